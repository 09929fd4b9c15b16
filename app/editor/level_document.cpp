/*
 * Holds a level open for editing as one live Context and a list of saved texts, one per undo step.
 * A change is made on the live level, saved to text and loaded again, and only a text that loads
 * becomes a new state; on failure the current state is loaded back. Undo and Redo step through the
 * list and load in the same way. Each load replaces live_, so pointers into the old Context must
 * not be kept.
 */
#include "app/editor/level_document.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/level/level_file.hpp"

namespace lr::editor {

namespace {

void TakeLogLines(Context& context, std::vector<std::string>& notes) {
    for (const LogLine& line : context.log().Lines()) {
        notes.push_back(line.text);
    }
    context.log().Clear();
}

}  // namespace

// On failure live_ stays empty, which is why Keep calls Restore before it returns. generation_
// goes up only when a new level is in place.
bool LevelDocument::Reload(const std::string& text, std::string& error) {
    // One level at a time: the old one goes before the fresh one is made.
    live_.reset();
    auto fresh = std::make_unique<Context>();
    if (!LoadLevelText(*fresh, text, path_, error, LevelLoadOptions{.editMode = true})) {
        return false;
    }
    live_ = std::move(fresh);
    ++generation_;
    return true;
}

// Drops whatever was done to the live level since the current state; selection_ is left to the
// caller.
void LevelDocument::Restore() {
    std::string error;
    if (!Reload(states_[current_].text, error)) {
        // Every kept state was loaded once already; this would be a fault of the loader itself.
        std::fprintf(stderr, "lootrun edit: %s\n", error.c_str());
        std::abort();
    }
}

bool LevelDocument::Open(const std::string& path, std::string& error) {
    path_ = path;
    std::string disk;
    if (!ReadLevelFileText(path, disk, error)) {
        return false;
    }
    std::string canonical;
    {
        // Loading and saving once gives the text in the saver's own form, so a difference in
        // layout alone does not later count as an edit. The block ends this Context before Reload
        // makes the next.
        Context first;
        if (!LoadLevelText(first, disk, path, error, LevelLoadOptions{.editMode = true})) {
            return false;
        }
        if (!SaveLevelText(first, canonical, error)) {
            error = fmt::format("{}: cannot be edited: {}", path, error);
            return false;
        }
    }
    if (!Reload(canonical, error)) {
        error = fmt::format("{}: cannot be edited: its saved form would not load again: {}", path, error);
        return false;
    }
    states_.assign(1, State{canonical, "", {}, {}});
    current_ = 0;
    savedText_ = std::move(canonical);
    diskText_ = std::move(disk);
    selection_ = {};
    return true;
}

ChangeReport LevelDocument::Keep(std::string_view label, const ObjectAddress& selectAfter) {
    ChangeReport report;
    std::string text;
    std::string error;
    if (!SaveLevelText(*live_, text, error)) {
        Restore();
        report.error = fmt::format("{}: {}", path_, error);
        return report;
    }
    if (!Reload(text, error)) {
        Restore();
        report.error =
            fmt::format("{}: the change was not made, the level would not load again: {}", path_, error);
        return report;
    }
    report.ok = true;
    // Compared before the list is cut, so a change that alters nothing keeps the redo states.
    if (text == states_[current_].text) {
        return report;  // nothing to undo
    }
    // A new change drops the states ahead: with five states and current_ at 2, three stay and the
    // new one gets index 3.
    states_.resize(current_ + 1);
    states_.push_back(State{std::move(text), std::string(label), selection_, selectAfter});
    // The extra one is the current state, which sits beside the kUndoDepth states that can be gone
    // back to.
    if (states_.size() > kUndoDepth + 1) {
        states_.erase(states_.begin());
    }
    current_ = states_.size() - 1;
    selection_ = selectAfter;
    return report;
}

ChangeReport LevelDocument::Apply(std::string_view label, const Edit& edit,
                                  const ObjectAddress* selectAfter) {
    live_->log().Clear();
    std::string error;
    const bool ok = edit(*live_, error);
    std::vector<std::string> notes;
    // The log must be read now: both Restore and Keep replace the live Context.
    TakeLogLines(*live_, notes);
    ChangeReport report;
    if (!ok) {
        Restore();
        report.error = error.empty() ? fmt::format("{} failed", label) : error;
    } else {
        report = Keep(label, selectAfter != nullptr ? *selectAfter : selection_);
    }
    report.notes.insert(report.notes.begin(), notes.begin(), notes.end());
    return report;
}

ChangeReport LevelDocument::Commit(std::string_view label) {
    return Keep(label, selection_);
}

// A state's label names the change that led to it, so undo reads the current state and redo the
// one after it.
std::string LevelDocument::UndoLabel() const {
    return CanUndo() ? states_[current_].label : std::string();
}

std::string LevelDocument::RedoLabel() const {
    return CanRedo() ? states_[current_ + 1].label : std::string();
}

bool LevelDocument::Undo() {
    if (!CanUndo()) {
        return false;
    }
    // The selection to bring back is stored with the state being left, so it is read before
    // current_ moves.
    const ObjectAddress before = states_[current_].selectionBefore;
    --current_;
    Restore();
    selection_ = before;
    return true;
}

bool LevelDocument::Redo() {
    if (!CanRedo()) {
        return false;
    }
    ++current_;
    Restore();
    selection_ = states_[current_].selectionAfter;
    return true;
}

bool LevelDocument::Save(std::string& error, bool overwriteChanged, bool* changedOnDisk) {
    if (changedOnDisk != nullptr) {
        *changedOnDisk = false;
    }
    // Changes made to the live level directly are checked like any other before they are written.
    const ChangeReport pending = Commit("Edit");
    if (!pending.ok) {
        error = pending.error;
        return false;
    }
    std::error_code ec;
    // If the file is gone there is nothing to compare, and the save goes on to the write.
    if (!overwriteChanged && std::filesystem::exists(path_, ec)) {
        std::string disk;
        std::string unreadable;  // a file that cannot be read back is written over as it would be anyway
        if (ReadLevelFileText(path_, disk, unreadable) && disk != diskText_) {
            if (changedOnDisk != nullptr) {
                *changedOnDisk = true;
            }
            error = fmt::format(
                "{}: the file changed on disk since it was opened; save again to overwrite it", path_);
            return false;
        }
    }
    // A level saved as it was opened keeps the file's own bytes, however the file lays them out:
    // the canonical text is only written once something changed.
    const std::string& bytes = dirty() ? text() : diskText_;
    if (!WriteFileAtomically(path_, bytes, error)) {
        return false;
    }
    // diskText_ has to follow what was written, or the next Save would take this write for a
    // change made elsewhere.
    if (dirty()) {
        savedText_ = text();
        diskText_ = text();
    }
    return true;
}

}  // namespace lr::editor
