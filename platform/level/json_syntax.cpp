/*
 * Checks JSON text in a single pass without building a tree, and converts number text to doubles.
 * The scanner keeps a position, the kind of token expected next and a stack of open brackets; its
 * main loop picks a handler by each token's first character, and the handler moves the position
 * and sets the next expectation. The first fault ends the scan, with its place and message
 * recorded for the caller. Nesting lives on the bracket stack, not in recursive calls, so deep
 * input does not consume the call stack. The number conversion also serves the scanner, which uses
 * it to refuse values too large for a double.
 */
#include "platform/level/json_syntax.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/core/hex_digit.hpp"
#include "platform/level/utf8.hpp"

namespace lr {

namespace {

// Plain comparisons accept every char value, including the negative ones that non-ASCII bytes may
// have; std::isdigit would need a cast first.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// JSON allows just these four as white space, so a form feed or a no-break space between tokens is
// a fault.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What to expect next: the grammar's states between tokens.
enum class Expect {
    Value,         // a value (the document, after ':' or after ',' in an array)
    // Kept apart from Value so that "[]" passes while "[1,]" fails: after a comma the state is
    // Value, which does not admit a closing bracket. KeyOrClose and Key split objects the same
    // way.
    ValueOrClose,  // just after '['
    KeyOrClose,    // just after '{'
    Key,           // after ',' in an object
    Colon,         // after a member name
    CommaOrClose,  // after a value inside an array or object
    End,           // after the top-level value
};

// Serves one scan: Run starts from the initial position and state and nothing resets them. Each
// handler returns false once Fail has filled in the fault, and its caller must return at once so
// that no later message replaces the first.
class Scanner {
public:
    Scanner(std::string_view text, int maxDepth, JsonSyntaxFault& fault, std::vector<uint32_t>* itemCounts)
        : text_(text), maxDepth_(maxDepth), fault_(fault), itemCounts_(itemCounts) {
        // A negative depth would turn into a huge size when cast, so it counts as 0 here. With a
        // limit of 0 or less Open refuses every bracket, and only a bare string, number or literal
        // can pass.
        stack_.reserve(static_cast<size_t>(maxDepth > 0 ? maxDepth : 0));
        if (itemCounts_ != nullptr) {
            itemCounts_->clear();
            countAt_.reserve(stack_.capacity());
        }
    }

    bool Run();

private:
    bool Fail(size_t at, std::string what, bool tooDeep = false);
    // "'x'" for a printable character, "byte 0xNN" otherwise, "the end of the file" past the end;
    // a run of letters is shown whole ("'tru'").
    std::string Found(size_t at) const;
    std::string ExpectedText() const;
    bool Open(char bracket);
    bool Close(char bracket);
    bool String();
    bool Escape();
    bool Number();
    bool Literal();
    // Looks at the stack as it is now, so a closing bracket must be popped before this is called.
    void AfterValue() { expect_ = stack_.empty() ? Expect::End : Expect::CommaOrClose; }
    bool ExpectingValue() const { return expect_ == Expect::Value || expect_ == Expect::ValueOrClose; }

    std::string_view text_;
    int maxDepth_;
    JsonSyntaxFault& fault_;
    size_t pos_ = 0;
    Expect expect_ = Expect::Value;
    std::string stack_;  // the open brackets, innermost last
    std::vector<uint32_t>* itemCounts_;
    std::vector<size_t> countAt_;  // where each open bracket counts its items in *itemCounts_
};

bool Scanner::Fail(size_t at, std::string what, bool tooDeep) {
    fault_.offset = at;
    fault_.line = 1;
    fault_.column = 1;
    for (size_t i = 0; i < at && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++fault_.line;
            fault_.column = 1;
        } else if ((static_cast<unsigned char>(text_[i]) & 0xc0) != 0x80) {
            ++fault_.column;  // continuation bytes belong to the character before them
        }
    }
    fault_.what = std::move(what);
    fault_.tooDeep = tooDeep;
    return false;
}

std::string Scanner::Found(size_t at) const {
    if (at >= text_.size()) {
        return "the end of the file";
    }
    const auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
    };
    const char c = text_[at];
    if (isWordChar(c)) {
        size_t end = at;
        // The cap of 24 characters keeps a long run of letters from flooding the message.
        while (end < text_.size() && end - at < 24 && isWordChar(text_[end])) {
            ++end;
        }
        return fmt::format("'{}'", text_.substr(at, end - at));
    }
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
        return fmt::format("'{}'", c);
    }
    return fmt::format("byte 0x{:02X}", u);
}

std::string Scanner::ExpectedText() const {
    switch (expect_) {
        case Expect::Value:
            return "expected a value";
        case Expect::ValueOrClose:
            return "expected a value or ']'";
        case Expect::KeyOrClose:
            return "expected a member name in double quotes or '}'";
        case Expect::Key:
            return "expected a member name in double quotes";
        case Expect::Colon:
            return "expected ':' after the member name";
        case Expect::CommaOrClose:
            // The stack cannot be empty here: AfterValue chooses CommaOrClose only while a bracket
            // is open.
            return stack_.back() == '{' ? "expected ',' or '}' after a member"
                                        : "expected ',' or ']' after an array item";
        case Expect::End:
            return "expected the end of the file after the value";
    }
    return "unexpected text";
}

// The caller has already checked that a value may start here. The depth is tested before pushing,
// so a limit of 2 accepts "[[1]]" and refuses the third bracket of "[[[".
bool Scanner::Open(char bracket) {
    if (static_cast<int>(stack_.size()) >= maxDepth_) {
        return Fail(pos_, fmt::format("nesting deeper than {} level{}", maxDepth_, maxDepth_ == 1 ? "" : "s"),
                    true);
    }
    stack_.push_back(bracket);
    if (itemCounts_ != nullptr) {
        // A slot is added when the bracket opens, so counts appear in the order of the opening
        // brackets, outer before inner. The slot is remembered by index because the vector may
        // move its storage as it grows.
        countAt_.push_back(itemCounts_->size());
        itemCounts_->push_back(0);
    }
    expect_ = bracket == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
    ++pos_;
    return true;
}

bool Scanner::Close(char bracket) {
    const char open = bracket == '}' ? '{' : '[';
    // Closing an empty container needs no look at the stack, since each of these two states is set
    // only by its own opening bracket. "[}" fails because '}' asks for KeyOrClose while the state
    // is ValueOrClose.
    const bool emptyClose = bracket == '}' ? expect_ == Expect::KeyOrClose : expect_ == Expect::ValueOrClose;
    if (!emptyClose && !(expect_ == Expect::CommaOrClose && stack_.back() == open)) {
        return Fail(pos_, fmt::format("{}, found '{}'", ExpectedText(), bracket));
    }
    stack_.pop_back();
    // Commas have counted every item but the last. For "[1,2]" the comma made the count 1 and this
    // makes it 2, while "[]" stays at 0.
    if (itemCounts_ != nullptr) {
        (*itemCounts_)[countAt_.back()] += emptyClose ? 0 : 1;  // the item after the last comma
        countAt_.pop_back();
    }
    ++pos_;
    AfterValue();
    return true;
}

// Checks an escape and steps over it without decoding it. Faults are reported at the backslash,
// even when the wrong character comes later.
bool Scanner::Escape() {
    // pos_ is on the backslash.
    const size_t at = pos_;
    if (pos_ + 1 >= text_.size()) {
        return Fail(at, "the file ends inside a string");
    }
    const char e = text_[pos_ + 1];
    if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
        pos_ += 2;
        return true;
    }
    if (e != 'u') {
        return Fail(at,
                    fmt::format("invalid escape \\{} in a string (escapes are \\\" \\\\ \\/ \\b \\f \\n \\r "
                                "\\t and \\uXXXX)",
                                OneCharacter(text_, pos_ + 1)));
    }
    // Reads four hex digits, highest first: "00e9" gives 0, 0, 14 and then 14 * 16 + 9 = 233. The
    // length is tested before any digit is read, so text that ends early is refused.
    const auto hex4 = [this](size_t from, unsigned& value) {
        value = 0;
        if (from + 4 > text_.size()) {
            return false;
        }
        for (size_t i = from; i < from + 4; ++i) {
            const int h = HexDigitValue(text_[i]);
            if (h < 0) {
                return false;
            }
            value = value * 16 + static_cast<unsigned>(h);
        }
        return true;
    };
    unsigned unit = 0;
    if (!hex4(pos_ + 2, unit)) {
        return Fail(at, "\\u in a string must be followed by four hexadecimal digits");
    }
    // Steps over the backslash, the 'u' and four digits, so a second half, if needed, must start
    // exactly at the new position.
    pos_ += 6;
    if (unit >= 0xdc00 && unit <= 0xdfff) {
        return Fail(at,
                    fmt::format("\\u{:04X} in a string is the second half of a surrogate pair without its "
                                "first half",
                                unit));
    }
    if (unit >= 0xd800 && unit <= 0xdbff) {
        unsigned low = 0;
        if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u' ||
            !hex4(pos_ + 2, low) || low < 0xdc00 || low > 0xdfff) {
            return Fail(at, fmt::format("\\u{:04X} in a string is the first half of a surrogate pair without "
                                        "its second half",
                                        unit));
        }
        pos_ += 6;
    }
    return true;
}

// Expects the position on the opening quote and leaves it just after the closing one. The caller
// sets the next state, because a string may be a member name or a value.
bool Scanner::String() {
    const size_t start = pos_;
    ++pos_;  // the opening quote
    while (true) {
        if (pos_ >= text_.size()) {
            // Reported at the opening quote; the place where the text ran out would say little
            // about which string was left open.
            return Fail(start, "a string that never ends (no closing '\"')");
        }
        const auto u = static_cast<unsigned char>(text_[pos_]);
        if (u == '"') {
            ++pos_;
            return true;
        }
        if (u == '\\') {
            if (!Escape()) {
                return false;
            }
            // Escape has already moved past the whole sequence, so an escaped quote is never taken
            // for the closing one.
            continue;
        }
        if (u < 0x20) {
            return Fail(pos_, fmt::format("control character U+{:04X} inside a string (write it as an escape "
                                          "such as \\n)",
                                          u));
        }
        if (u < 0x80) {
            ++pos_;
            continue;
        }
        // A length of 0 means the bytes here form no valid character. Any other length is the
        // whole character, so the next turn starts on a character boundary.
        const size_t n = ValidUtf8Length(text_, pos_);
        if (n == 0) {
            return Fail(pos_, fmt::format("byte 0x{:02X} inside a string is not valid UTF-8 (level files are "
                                          "UTF-8 text)",
                                          u));
        }
        pos_ += n;
    }
}

// Follows the JSON grammar: an optional minus, a whole part, then an optional fraction and
// exponent. It stops at the first character that does not fit and leaves it to Run, so "1x" passes
// here and then fails because 'x' is not what may follow a value.
bool Scanner::Number() {
    const size_t start = pos_;
    bool inexact = false;  // a fraction or exponent: read as a double, which may overflow
    if (text_[pos_] == '-') {
        ++pos_;
    }
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
        return Fail(start, fmt::format("a number needs a digit after '-', found {}", Found(pos_)));
    }
    if (text_[pos_] == '0') {
        ++pos_;
        // Refuses "01" and "-01", while "0", "0.5" and "0e3" go on.
        if (pos_ < text_.size() && IsDigit(text_[pos_])) {
            return Fail(start, "a number cannot start with 0 unless it is 0 (no leading zeros)");
        }
    } else {
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
            return Fail(pos_, fmt::format("a number needs a digit after '.', found {}", Found(pos_)));
        }
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
        inexact = true;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
            return Fail(pos_, fmt::format("a number needs a digit in its exponent, found {}", Found(pos_)));
        }
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
        inexact = true;
    }
    // Whole numbers too long for 64 bits are read as doubles as well.
    if (inexact || pos_ - start > 19) {
        const std::string_view digits = text_.substr(start, pos_ - start);
        // Only overflow is refused, such as 1e400. A number too small for a double, such as
        // 1e-400, is not infinite and passes.
        if (std::isinf(JsonNumberValue(digits))) {
            return Fail(start, fmt::format("the number {} is too large",
                                           digits.size() > 40 ? std::string(digits.substr(0, 40)) + "..."
                                                              : std::string(digits)));
        }
    }
    AfterValue();
    return true;
}

bool Scanner::Literal() {
    for (const std::string_view word :
         {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        // Compares only the word's own length. "truex" matches "true" here, and the leftover 'x'
        // is refused on the next turn of Run.
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            AfterValue();
            return true;
        }
    }
    return Fail(pos_,
                fmt::format("{}, found {} (a value is a string, a number, true, false, null, an array or "
                            "an object)",
                            ExpectedText(), Found(pos_)));
}

// Each turn skips white space and takes one token. Success needs the text to run out in the End
// state, so both an unclosed bracket and anything after the top-level value are faults.
bool Scanner::Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        // Only the scan position skips the mark; offsets in a fault still count from the first
        // byte of the text.
        pos_ = 3;  // a UTF-8 byte order mark
    } else if (text_.substr(0, 2) == "\xFF\xFE" || text_.substr(0, 2) == "\xFE\xFF") {
        return Fail(0, "the file is UTF-16 text; level files are UTF-8");
    }
    while (true) {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            if (expect_ == Expect::End) {
                return true;
            }
            // An empty stack with a value still expected occurs only before the first token, so
            // this text was empty or all white space.
            if (stack_.empty() && expect_ == Expect::Value) {
                return Fail(pos_, "the file holds no JSON value");
            }
            return Fail(pos_, fmt::format("{}, found the end of the file", ExpectedText()));
        }
        const char c = text_[pos_];
        switch (c) {
            case '{':
            case '[':
                if (!ExpectingValue()) {
                    return Fail(pos_, fmt::format("{}, found '{}'", ExpectedText(), c));
                }
                if (!Open(c)) {
                    return false;
                }
                break;
            case '}':
            case ']':
                if (!Close(c)) {
                    return false;
                }
                break;
            case ',':
                if (expect_ != Expect::CommaOrClose) {
                    return Fail(pos_, fmt::format("{}, found ','", ExpectedText()));
                }
                // Moves to the states without a closing bracket, which is what makes a trailing
                // comma a fault.
                expect_ = stack_.back() == '{' ? Expect::Key : Expect::Value;
                if (itemCounts_ != nullptr) {
                    // Counts the item before the comma; Close adds the one after the last comma.
                    ++(*itemCounts_)[countAt_.back()];
                }
                ++pos_;
                break;
            case ':':
                if (expect_ != Expect::Colon) {
                    return Fail(pos_, fmt::format("{}, found ':'", ExpectedText()));
                }
                expect_ = Expect::Value;
                ++pos_;
                break;
            case '"': {
                // The same token is a member name or a value depending on the state, and this must
                // be noted before the state changes below.
                const bool key = expect_ == Expect::Key || expect_ == Expect::KeyOrClose;
                if (!key && !ExpectingValue()) {
                    return Fail(pos_, fmt::format("{}, found a string", ExpectedText()));
                }
                if (!String()) {
                    return false;
                }
                if (key) {
                    expect_ = Expect::Colon;
                } else {
                    AfterValue();
                }
                break;
            }
            default:
                // The state is checked before the text is read, so a stray word after a complete
                // value is reported as misplaced and not as a bad literal.
                if (!ExpectingValue()) {
                    return Fail(pos_, fmt::format("{}, found {}", ExpectedText(), Found(pos_)));
                }
                if (c == '-' || IsDigit(c)) {
                    if (!Number()) {
                        return false;
                    }
                } else if (!Literal()) {
                    return false;
                }
                break;
        }
    }
}

}  // namespace

namespace {

// Whole numbers from 2^53 up are not all doubles.
constexpr uint64_t kExactWholeLimit = uint64_t{1} << 53;
// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Most numbers in a level are a few digits with a point: their digits make a whole number below
// 2^53 and their scale is a power of ten up to 1e22. Both are exact doubles, so one product or
// quotient of them, rounded once, is the nearest double to the text, which is what strtod gives.
// False for any other number (and any text that is not a JSON number), which strtod then reads.
bool ExactNumberValue(std::string_view digits, double& value) {
#if FLT_EVAL_METHOD == 0
    size_t i = 0;
    const size_t n = digits.size();
    const bool negative = i < n && digits[i] == '-';
    i += negative ? 1 : 0;
    uint64_t whole = 0;
    int significant = 0;
    int scale = 0;
    bool anyDigit = false;
    const auto take = [&](char c) {
        anyDigit = true;
        // Zeros before the first other digit do not use up the 19 places, but after the point they
        // still lower the scale. 0.0025 becomes whole 25 with scale -4.
        if (whole == 0 && c == '0') {
            return true;  // leading zeros add no digit
        }
        // Nineteen nines are still below 2^64, so `whole` cannot wrap around.
        if (++significant > 19) {
            return false;  // the digits no longer fit 64 bits
        }
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
        return true;
    };
    for (; i < n && IsDigit(digits[i]); ++i) {
        if (!take(digits[i])) {
            return false;
        }
    }
    if (i < n && digits[i] == '.') {
        for (++i; i < n && IsDigit(digits[i]); ++i) {
            if (!take(digits[i])) {
                return false;
            }
            --scale;
        }
    }
    if (i < n && (digits[i] == 'e' || digits[i] == 'E')) {
        ++i;
        const bool down = i < n && digits[i] == '-';
        i += i < n && (digits[i] == '-' || digits[i] == '+') ? 1 : 0;
        if (i >= n) {
            return false;
        }
        int exponent = 0;
        for (; i < n && IsDigit(digits[i]); ++i) {
            exponent = std::min(exponent * 10 + (digits[i] - '0'), 100000);
        }
        scale += down ? -exponent : exponent;
    }
    // Also turns away text with no digits or with characters left over. The limit itself is
    // allowed, as 2^53 is an exact double.
    if (!anyDigit || i != n || whole > kExactWholeLimit) {
        return false;
    }
    // Handled before the scale is tested, so 0e999 is simply 0. The sign is kept, so "-0" gives
    // negative zero.
    if (whole == 0) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    // Keeps the index below within the table as well as the power of ten exact.
    if (scale < -22 || scale > 22) {
        return false;
    }
    // 1.5e3 has whole 15 and scale -1 + 3 = 2, giving 15 * 100 = 1500; 12.5 has whole 125 and
    // scale -1, giving 125 / 10. A negative scale divides because 0.1 and its powers are not exact
    // doubles.
    const auto exact = static_cast<double>(whole);
    value = scale >= 0 ? exact * kExactTens[static_cast<size_t>(scale)]
                       : exact / kExactTens[static_cast<size_t>(-scale)];
    value = negative ? -value : value;
    return true;
#else
    // Arithmetic carried wider than double would round twice.
    (void)digits;
    (void)value;
    return false;
#endif
}

}  // namespace

// Expects text that already passed the number grammar. strtod stops at the first character it
// cannot use and reports nothing here, so other text would give a value without any sign of
// trouble.
double JsonNumberValue(std::string_view digits) {
    if (double value = 0.0; ExactNumberValue(digits, value)) {
        return value;
    }
    // strtod wants the text to end with a 0; numbers are short, so the copy is on the stack.
    std::array<char, 64> buffer;
    // Strictly less leaves room for the terminator: up to 63 characters use the buffer, longer
    // ones a heap copy.
    if (digits.size() < buffer.size()) {
        std::memcpy(buffer.data(), digits.data(), digits.size());
        buffer[digits.size()] = '\0';
        return std::strtod(buffer.data(), nullptr);
    }
    return std::strtod(std::string(digits).c_str(), nullptr);
}

// On success `fault` is left at its defaults, and `itemCounts`, when given, holds one entry per
// array or object in the order they open: {"a":[1,2]} gives 1, 2. After a failure the counts cover
// only what was reached. Passing null skips the counting.
bool CheckJsonSyntax(std::string_view text, int maxDepth, JsonSyntaxFault& fault,
                     std::vector<uint32_t>* itemCounts) {
    fault = JsonSyntaxFault{};
    Scanner scanner(text, maxDepth, fault, itemCounts);
    return scanner.Run();
}

}  // namespace lr
