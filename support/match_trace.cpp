/*
 * Passes match events on to an observer and, while a sink is set, as one line of JSON text. Event
 * builds that line from the frame number, the type and the keyed values, with AppendJsonString
 * quoting the strings. Tally keeps its per-player counters apart from this: recording an event
 * changes no counter.
 */
#include "support/match_trace.hpp"

#include <fmt/format.h>

#include "platform/core/context.hpp"

namespace lr {

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<int>(c));
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

}  // namespace

MatchTrace& MatchTrace::Of(Context& context) {
    return context.Statics<MatchTrace>();
}

uint64_t MatchTrace::frame() const {
    return context_.time().frameCount;
}

PlayerTally& MatchTrace::Tally(int player) {
    // Negative players share entry 0. Player 5 on an empty list grows it to 6 entries, and growing
    // can invalidate references returned earlier.
    const auto index = static_cast<size_t>(player < 0 ? 0 : player);
    if (index >= tallies_.size()) {
        tallies_.resize(index + 1);
    }
    return tallies_[index];
}

void MatchTrace::Event(std::string_view type, std::initializer_list<TraceValue> values) {
    if (observer_) {
        observer_(frame(), type, values);
    }
    if (!sink_) {
        return;
    }
    // The buffer is reused for the next event, so a sink must copy the text to keep it.
    line_.clear();
    line_ += fmt::format("{{\"frame\":{},\"event\":", frame());
    AppendJsonString(line_, type);
    for (const TraceValue& v : values) {
        line_.push_back(',');
        AppendJsonString(line_, v.key);
        line_.push_back(':');
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string_view>) {
                    AppendJsonString(line_, x);
                } else if constexpr (std::is_same_v<T, bool>) {
                    line_ += x ? "true" : "false";
                } else {
                    // Shortest text that reads back as the same number: the same on every build.
                    line_ += fmt::format("{}", x);
                }
            },
            v.value);
    }
    line_.push_back('}');
    sink_(line_);
}

}  // namespace lr
