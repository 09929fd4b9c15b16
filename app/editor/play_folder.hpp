#pragma once
// Playing the level being edited: a folder of its own with a build list and the scenes, the edited
// scene holding the editor's current text (saved or not), so the game runs what the designer sees
// and the level file and the editor stay exactly as they were.
#include <string>

namespace lr::editor {

// A temporary folder that removes itself.
class PlayFolder {
public:
    PlayFolder() = default;
    PlayFolder(const PlayFolder&) = delete;
    PlayFolder& operator=(const PlayFolder&) = delete;
    ~PlayFolder() { Remove(); }

    // Fills a fresh temporary folder: when the level's own folder has a build list naming the level,
    // every scene of it, the level's place taken by `levelText`; otherwise a build list of the level
    // alone. False with a message.
    bool Prepare(const std::string& levelPath, const std::string& levelText, std::string& error);
    const std::string& path() const { return path_; }
    void Remove();

private:
    std::string path_;
};

}  // namespace lr::editor
