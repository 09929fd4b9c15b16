#pragma once
// What `lootrun author` and the level editor run on a level loaded in edit mode: an authoring
// command on one component, or a change of one authored field followed by the commands registered
// to re-run on it, and the check that the result would load again. Both front ends call these, so a
// button in the editor does exactly what the command line does.
#include <string>
#include <string_view>
#include <vector>

#include "platform/level/authoring.hpp"
#include "platform/level/level_file.hpp"

namespace lr {
class Component;
class Context;
class GameObject;
}  // namespace lr

namespace lr::app {

// Names used in messages: the level file and the object's path.
struct AuthoringWhere {
    std::string level;
    std::string object;
};

// The component of `obj` that offers `command`: the first of type `componentType` (any type when
// empty) that has it. Null with a message listing everything the object offers otherwise.
Component* FindCommandComponent(GameObject& obj, std::string_view command, std::string_view componentType,
                                const AuthoringWhere& where, const AuthoringCommand*& found,
                                std::string& error);

// The line a front end shows for each thing `what` (a command, or setting a field) could not keep:
// "LEVEL: WHAT on "OBJECT" cannot keep LOST".
std::string LossLine(const AuthoringWhere& where, std::string_view what, std::string_view lost);

// Runs the command; false with "LEVEL: COMMAND on "OBJECT" failed: reason" when it fails.
// References into what the command rebuilt are re-pointed at the new objects of the same path
// (KeptReferences); what the command could not keep (a pit outside a smaller city, a reference
// whose path is gone) is appended to `losses`, one line each, for the front end to show before it
// saves.
bool RunAuthoringCommand(Context& context, Component& component, const AuthoringCommand& command,
                         const AuthoringWhere& where, std::string& error,
                         std::vector<std::string>* losses = nullptr);

// Sets `field` of `component` from `jsonValue` (the level file's notation, checked as a loaded
// value is), then re-runs the commands registered for that field (their losses as above). `anchor`
// is the template instance root that local references ({"local": path}) are read against, or null.
bool SetFieldAndRerun(Context& context, Component& component, std::string_view field,
                      const std::string& jsonValue, const AuthoringWhere& where, std::string& error,
                      GameObject* anchor = nullptr, std::vector<std::string>* losses = nullptr);

// The level as canonical text, checked to load again in a fresh context: a level that would not
// load again is never written. False with the fault (naming its JSON path) otherwise.
bool LevelTextThatLoads(Context& context, const std::string& levelName, std::string& text, LevelStats& stats,
                        std::string& error);
// The second half of that check: loads `text` into `fresh`, an empty context, with the same fault.
bool LoadLevelTextAgain(Context& fresh, const std::string& levelName, const std::string& text,
                        LevelStats& stats, std::string& error);

}  // namespace lr::app
