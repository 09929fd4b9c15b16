/*
 * Adds each message to a history of at most kKept lines, dropping the oldest first; a change
 * report yields its notes, then one closing line: done, or the error marked as a fault.
 */
#include "app/desktop/edit/edit_messages.hpp"

#include <cstdio>

namespace lr::desktop {

void EditMessages::Say(std::string text, bool fault) {
    if (echo_) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }
    lines_.push_back({std::move(text), fault});
    while (lines_.size() > kKept) {
        lines_.pop_front();
    }
}

void EditMessages::Report(std::string_view what, const editor::ChangeReport& report) {
    for (const std::string& note : report.notes) {
        Say(note);
    }
    if (report.ok) {
        Say(std::string(what) + ": done");
    } else {
        Say(report.error, true);
    }
}

}  // namespace lr::desktop
