#include "platform/level/level_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/float_text.hpp"

namespace lr {

int JsonNestingDepth(std::string_view text, int limit, size_t& offset) {
    int depth = 0;
    int deepest = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == '"') {
            // A string ends at the next quote that an even number of backslashes precedes; jump
            // from quote to quote instead of stepping through the text.
            const char* from = p + 1;
            while (true) {
                const auto* quote =
                    static_cast<const char*>(std::memchr(from, '"', static_cast<size_t>(end - from)));
                if (quote == nullptr) {
                    offset = text.size();
                    return deepest;
                }
                size_t backslashes = 0;
                for (const char* b = quote; b > from && b[-1] == '\\'; --b) {
                    ++backslashes;
                }
                from = quote + 1;
                if (backslashes % 2 == 0) {
                    break;
                }
            }
            p = from - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    offset = static_cast<size_t>(p - begin);
                    return deepest;
                }
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    offset = text.size();
    return deepest;
}

LevelJson JsonFloat(float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinities; the reader refuses non-finite values, so none are written.
        return LevelJson(0.0);
    }
    const double shortest = ShortestDecimal(value);
    // The reader takes the double and narrows it; keep the exact value if that would not round trip.
    if (static_cast<float>(shortest) != value) {
        return LevelJson(static_cast<double>(value));
    }
    return LevelJson(shortest);
}

namespace {

std::string EscapePointer(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

constexpr size_t kLineWidth = 100;

// `column` is where the value starts on its line.
void Append(const LevelJson& value, int indent, size_t column, std::string& out) {
    const bool container = value.is_object() || value.is_array();
    if (!container || value.empty()) {
        out += value.dump();
        return;
    }
    std::string inline_ = value.dump();
    if (column + inline_.size() <= kLineWidth) {
        out += inline_;
        return;
    }
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += pad;
            const std::string quoted = LevelJson(key).dump();
            out += quoted;
            out += ": ";
            Append(item, indent + 2, pad.size() + quoted.size() + 2, out);
        }
    } else {
        for (const auto& item : value) {
            out += first ? "" : ",\n";
            first = false;
            out += pad;
            Append(item, indent + 2, pad.size(), out);
        }
    }
    out += '\n';
    out.append(static_cast<size_t>(indent), ' ');
    out += value.is_object() ? '}' : ']';
}

}  // namespace

std::string JsonPathKey(const std::string& path, std::string_view key) {
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out += path;
    out += '/';
    if (key.find_first_of("~/") == std::string_view::npos) {
        out += key;
    } else {
        out += EscapePointer(key);
    }
    return out;
}

std::string JsonPathIndex(const std::string& path, size_t index) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), index).ptr;
    std::string out;
    out.reserve(path.size() + 1 + static_cast<size_t>(end - digits));
    out += path;
    out += '/';
    out.append(digits, end);
    return out;
}

std::string JsonPlace::str() const {
    const std::string from = parent_ != nullptr ? parent_->str() : std::string(base_);
    switch (step_) {
        case Step::Key:
            return JsonPathKey(from, key_);
        case Step::Index:
            return JsonPathIndex(from, index_);
        case Step::None:
            break;
    }
    return from;
}

std::string OneLineMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            out += fmt::format("\\u{:04x}", u);
        } else {
            out += c;
        }
    }
    return out;
}

std::string CanonicalJsonText(const LevelJson& doc) {
    std::string out;
    Append(doc, 0, 0, out);
    out += '\n';
    return out;
}

}  // namespace lr
