#include "platform/level/level_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/core/float_text.hpp"
#include "platform/core/hex_digit.hpp"
#include "platform/level/json_syntax.hpp"
#include "platform/level/utf8.hpp"

namespace lr {

namespace {

// Builds the document of a text CheckJsonSyntax accepted, value for value as the library's parser
// builds it: the same types (a whole number without '-' is unsigned, with '-' signed, either one
// too large for 64 bits a double), the same doubles, members in the order written, and a repeated
// key's last value in the key's first place. One pass without recursion, reading strings a run at
// a time and giving each array and object its room at once: over twice as fast as the library's
// parser, which reads a character at a time. Relies on the check: it does not look for faults
// again.
class CheckedJsonBuilder {
public:
    // `itemCounts`: what CheckJsonSyntax counted in the text.
    CheckedJsonBuilder(std::string_view text, const std::vector<uint32_t>& itemCounts)
        : p_(text.data()), end_(text.data() + text.size()), itemCounts_(itemCounts) {}

    // False when a number is one the library refuses (a double too large): then the library
    // parses the text and says so.
    bool Build(LevelJson& doc) {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
            p_ += 3;  // a UTF-8 byte order mark, which the library skips too
        }
        open_.clear();
        LevelJson* slot = &doc;
        while (true) {
            SkipSpace();
            const char c = *p_;
            if (c == '{' || c == '[') {
                const bool object = c == '{';
                *slot = object ? LevelJson::value_t::object : LevelJson::value_t::array;
                const uint32_t items = itemCounts_[opened_++];
                if (object) {
                    slot->get_ref<LevelJson::object_t&>().reserve(items);
                } else {
                    slot->get_ref<LevelJson::array_t&>().reserve(items);
                }
                ++p_;
                SkipSpace();
                if (*p_ != (object ? '}' : ']')) {
                    open_.push_back(slot);
                    slot = object ? &MemberSlot(*slot) : &ElementSlot(*slot);
                    continue;
                }
                ++p_;
            } else if (c == '"') {
                *slot = LevelJson::value_t::string;
                ReadString(slot->get_ref<LevelJson::string_t&>());
            } else if (!ReadScalar(*slot)) {
                return false;
            }
            // After a value: close what ends here, up to the next value's place.
            while (true) {
                SkipSpace();
                if (open_.empty()) {
                    return true;
                }
                LevelJson& container = *open_.back();
                if (*p_++ == ',') {
                    slot = container.is_object() ? &MemberSlot(container) : &ElementSlot(container);
                    break;
                }
                open_.pop_back();  // '}' or ']'
            }
        }
    }

private:
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }

    LevelJson& ElementSlot(LevelJson& array) {
        auto& elements = array.get_ref<LevelJson::array_t&>();
        elements.emplace_back();
        return elements.back();
    }

    // Reads a key and its ':'; the place of its value (the first place of a repeated key).
    LevelJson& MemberSlot(LevelJson& object) {
        SkipSpace();
        key_.clear();
        ReadString(key_);
        SkipSpace();
        ++p_;  // ':'
        return object.get_ref<LevelJson::object_t&>()[key_];
    }

    unsigned Hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value * 16 + static_cast<unsigned>(HexDigitValue(*p_++));
        }
        return value;
    }

    // p_ on the opening quote; leaves it past the closing one.
    void ReadString(std::string& out) {
        ++p_;
        while (true) {
            const char* run = p_;
            while (*p_ != '"' && *p_ != '\\') {
                ++p_;
            }
            out.append(run, static_cast<size_t>(p_ - run));
            if (*p_++ == '"') {
                return;
            }
            const char e = *p_++;
            switch (e) {
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    AppendCodePoint(out);
                    break;
                default:
                    out += e;
                    break;  // '"', '\\' and '/' stand for themselves
            }
        }
    }

    // p_ past "\\u": the code point of one escape or of a surrogate pair, as UTF-8.
    void AppendCodePoint(std::string& out) {
        unsigned cp = Hex4();
        if (cp >= 0xd800 && cp <= 0xdbff) {
            p_ += 2;  // "\\u" of the second half
            cp = 0x10000 + ((cp - 0xd800) << 10) + (Hex4() - 0xdc00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    bool ReadScalar(LevelJson& slot) {
        switch (*p_) {
            case 't':
                slot = true;
                p_ += 4;
                return true;
            case 'f':
                slot = false;
                p_ += 5;
                return true;
            case 'n':
                slot = nullptr;
                p_ += 4;
                return true;
            default:
                return ReadNumber(slot);
        }
    }

    bool ReadNumber(LevelJson& slot) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        bool whole = true;
        while (p_ < end_) {
            const char c = *p_;
            if (c == '.' || c == 'e' || c == 'E') {
                whole = false;
            } else if (!(c >= '0' && c <= '9') && c != '-' && c != '+') {
                break;
            }
            ++p_;
        }
        if (whole) {
            if (negative) {
                int64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc()) {
                    slot = value;
                    return true;
                }
            } else {
                uint64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc()) {
                    slot = value;
                    return true;
                }
            }
        }
        const double value = JsonNumberValue(std::string_view(start, static_cast<size_t>(p_ - start)));
        if (!std::isfinite(value)) {
            return false;
        }
        slot = value;
        return true;
    }

    const char* p_;
    const char* end_;
    const std::vector<uint32_t>& itemCounts_;
    size_t opened_ = 0;             // arrays and objects opened so far
    std::vector<LevelJson*> open_;  // the arrays and objects not yet closed, outermost first
    std::string key_;
};

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& fileName, int maxDepth, LevelJson& doc,
                   std::string& error) {
    JsonSyntaxFault fault;
    std::vector<uint32_t> itemCounts;
    if (!CheckJsonSyntax(text, maxDepth, fault, &itemCounts)) {
        error = OneLineMessage(fmt::format("{}: line {}, column {}: {}{}", fileName, fault.line, fault.column,
                                           fault.tooDeep ? "" : "not JSON: ", fault.what));
        return false;
    }
    if (LevelJson built; CheckedJsonBuilder(text, itemCounts).Build(built)) {
        doc = std::move(built);
        return true;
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
