#include "platform/level/level_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/float_text.hpp"
#include "platform/level/json_syntax.hpp"
#include "platform/level/utf8.hpp"

namespace lr {

bool ParseJsonText(std::string_view text, const std::string& fileName, int maxDepth, LevelJson& doc,
                   std::string& error) {
    JsonSyntaxFault fault;
    if (!CheckJsonSyntax(text, maxDepth, fault)) {
        error = OneLineMessage(fmt::format("{}: line {}, column {}: {}{}", fileName, fault.line, fault.column,
                                           fault.tooDeep ? "" : "not JSON: ", fault.what));
        return false;
    }
    try {
        doc = LevelJson::parse(text.begin(), text.end());
    } catch (const LevelJson::exception& e) {
        // The check accepts only what the library parses; should they ever disagree, say what the
        // library found without its internal code.
        std::string_view what = e.what();
        if (what.starts_with("[json.exception.")) {
            const size_t close = what.find("] ");
            what.remove_prefix(close == std::string_view::npos ? 0 : close + 2);
        }
        error = OneLineMessage(fmt::format("{}: not JSON: {}", fileName, what));
        return false;
    }
    return true;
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
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const size_t n = ValidUtf8Length(text, i);
            if (n == 0) {
                out += fmt::format("\\x{:02x}", u);
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            out += fmt::format("\\u{:04x}", u);
        } else {
            out += c;
        }
        ++i;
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
