#pragma once
// Authored values changed for a balance run only: the game scene is loaded as the editor loads it,
// each `--set` is applied as `lootrun author ... set` applies it (re-running the generation that
// depends on the field), and the matches play the changed level from memory. Files stay as they are.
#include <memory>
#include <string>
#include <vector>

namespace lr {
class FileSceneSource;
}

namespace lr::app {

// [OBJECT:]COMPONENT.FIELD=VALUE. Without OBJECT every component of that type in the game scene
// changes: the scene's objects and the templates (so a computer-leader value reaches every rival).
// OBJECT is a scene path ("City/BLOCK, r: 0, c: 0") or a template's name ("AILeader").
struct FieldOverride {
    std::string option = "--set";  // the option that gave it, for messages
    std::string text;              // as written on the command line
    std::string object;
    std::string component;
    std::string field;
    std::string value;
};

// False with a one-line message when the text is not in that notation.
bool ParseFieldOverride(const std::string& option, const std::string& text, FieldOverride& out,
                        std::string& error);

// The levels every match of a run boots on: the scenes of the level directory (empty: the shipped
// levels) read once, the overrides applied to the game scene's text, every scene checked. False
// with the first fault in one line; nothing is written anywhere.
bool OpenLevels(const std::string& levelDir, const std::vector<FieldOverride>& overrides,
                std::shared_ptr<FileSceneSource>& levels, std::string& error);

}  // namespace lr::app
