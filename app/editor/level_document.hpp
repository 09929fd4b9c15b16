#pragma once
// The level being edited: the live level (loaded in edit mode, as `lootrun author` loads it), the
// saved text of every state it has been in, for undo and redo, and the file it came from.
//
// Every change runs on the live level and is then kept only if the level saves and loads again;
// the live level is then replaced by that fresh load. So each change starts from exactly what
// `lootrun author` would load from the file, the editor never shows a state the file could not
// hold, and a change that fails (a bad value, a command that cannot do its job, a result that would
// not load) leaves the level as it was, with the fault. Undo and redo load a kept text, so an
// undone change gives back the level byte for byte.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/object_address.hpp"
#include "platform/core/context.hpp"

namespace lr::editor {

// What a change left for the designer to read: the fault, or the lines the level's log got.
struct ChangeReport {
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;
    // What an authoring command could not keep of the level (a pit outside a smaller city, a
    // reference whose target is gone). A change with losses is not kept unless asked again with
    // the losses accepted, as `lootrun author` saves one only with --force.
    std::vector<std::string> losses;
};

class LevelDocument {
public:
    // At most this many changes are kept for undo; the oldest go first.
    static constexpr size_t kUndoDepth = 200;

    // Loads the level file. False with the loader's fault, or when the level's saved form would not
    // load again (such a level could not be edited without losing it).
    bool Open(const std::string& path, std::string& error);

    Context& context() { return *live_; }
    Scene& scene() { return live_->scene(); }
    const std::string& path() const { return path_; }
    // The canonical text of the current state (what Save writes).
    const std::string& text() const { return states_[current_].text; }
    // Moves on whenever the live level is replaced: objects and components of an older generation
    // are gone.
    uint64_t generation() const { return generation_; }

    // A change: `edit` changes the live level and returns false with a message when it cannot.
    // `selectAfter`, when given, is the selection once the change is kept.
    using Edit = std::function<bool(Context& context, std::string& error)>;
    ChangeReport Apply(std::string_view label, const Edit& edit, const ObjectAddress* selectAfter = nullptr);
    // Keeps changes made to the live level directly (a drag in the 3D view) as one change.
    ChangeReport Commit(std::string_view label);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < states_.size(); }
    // The label of the change that undo or redo would take back or make again.
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    bool Undo();
    bool Redo();

    // The current state differs from the file as last opened or saved.
    bool dirty() const { return states_[current_].text != savedText_; }
    // Writes the current state atomically, checked to load again; a state that is the file's as
    // last opened or saved writes the file's bytes again. A file that changed on disk since
    // it was opened or saved (someone ran `lootrun author` on it) is not overwritten unless
    // `overwriteChanged`; `changedOnDisk` tells the caller that was the reason.
    bool Save(std::string& error, bool overwriteChanged = false, bool* changedOnDisk = nullptr);

    const ObjectAddress& selection() const { return selection_; }
    void Select(ObjectAddress address) { selection_ = std::move(address); }
    // The selected object of the live level, or null.
    GameObject* selected() { return selection_.Resolve(live_->scene()); }

private:
    struct State {
        std::string text;
        std::string label;              // the change that led here
        ObjectAddress selectionBefore;  // the selection before that change
        ObjectAddress selectionAfter;
    };
    // Replaces the live level with a fresh load of `text`; false with the fault.
    bool Reload(const std::string& text, std::string& error);
    // Takes back whatever a failed change did to the live level.
    void Restore();
    ChangeReport Keep(std::string_view label, const ObjectAddress& selectAfter);

    std::string path_;
    std::unique_ptr<Context> live_;
    std::vector<State> states_;
    size_t current_ = 0;
    std::string savedText_;  // the canonical text of the file as last opened or saved
    std::string diskText_;   // the file's bytes as last read or written
    ObjectAddress selection_;
    uint64_t generation_ = 0;
};

}  // namespace lr::editor
