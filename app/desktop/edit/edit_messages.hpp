#pragma once
// What the editor tells the designer: the outcome of each change (its fault, or what the command
// logged), kept as a short history for the status bar and the log panel.
#include <deque>
#include <string>
#include <string_view>

#include "app/editor/level_document.hpp"

namespace lr::desktop {

struct EditMessage {
    std::string text;
    bool fault = false;
};

class EditMessages {
public:
    static constexpr size_t kKept = 200;

    void Say(std::string text, bool fault = false);
    // Each message also goes to standard output (fixed runs, for scripts and tests).
    void SetEcho(bool echo) { echo_ = echo; }
    // A change's outcome under the name of what was done.
    void Report(std::string_view what, const editor::ChangeReport& report);

    const std::deque<EditMessage>& all() const { return lines_; }
    const EditMessage* last() const { return lines_.empty() ? nullptr : &lines_.back(); }

private:
    std::deque<EditMessage> lines_;
    bool echo_ = false;
};

}  // namespace lr::desktop
