/*
 * Turns an address's query string into typed options and a list of complaints. ParseUrlOptions
 * cuts the query at each '&' and each pair at its first '=', then decodes both halves and picks a
 * value parser by key. The parsers write their output only on success, so a rejected value leaves
 * the field as it was, and a key given twice ends with its last valid value.
 */
#include "app/url_options.hpp"

#include <charconv>

#include "platform/core/hex_digit.hpp"

namespace lr::app {

namespace {

// Form decoding: '+' is a space, %XX a byte; a broken escape stays as written.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, the letter A,
            // while the percent sign of a trailing "%4" is copied as it stands.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "1", "true", "yes", "on" or nothing ("?mute") switch a flag on; "0", "false", "no", "off" off.
bool ParseFlag(const std::string& value, bool& out) {
    if (value.empty() || value == "1" || value == "true" || value == "yes" || value == "on") {
        out = true;
        return true;
    }
    if (value == "0" || value == "false" || value == "no" || value == "off") {
        out = false;
        return true;
    }
    return false;
}

bool ParseSeed(const std::string& value, uint64_t& out) {
    uint64_t seed = 0;
    const char* end = value.data() + value.size();
    const auto result = std::from_chars(value.data(), end, seed);
    // from_chars accepts no sign or leading space here and reports overflow through ec. The
    // pointer test refuses trailing text, so "7x" fails instead of giving 7.
    if (value.empty() || result.ec != std::errc{} || result.ptr != end) {
        return false;
    }
    out = seed;
    return true;
}

// Keeps what the page shows in a message short and printable.
std::string Shown(const std::string& text) {
    std::string out;
    // Works on bytes, so a character encoded in several bytes shows as one question mark per byte.
    for (const char c : text.substr(0, 40)) {
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text.size() > 40 ? out + "..." : out;
}

}  // namespace

ParsedUrlOptions ParseUrlOptions(std::string_view query) {
    ParsedUrlOptions parsed;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const size_t eq = pair.find('=');
        // Decoding comes after the cuts, so an escaped '&' or '=' is part of the text and splits
        // nothing.
        const std::string key = Decode(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string{} : Decode(pair.substr(eq + 1));
        UrlOptions& o = parsed.options;
        bool ok = true;
        if (key == "seed") {
            ok = ParseSeed(value, o.seed);
        } else if (key == "autopilot") {
            ok = ParseFlag(value, o.autopilot);
        } else if (key == "mute") {
            ok = ParseFlag(value, o.mute);
        } else if (key == "frame-stats" || key == "frame_stats") {
            ok = ParseFlag(value, o.frameStats);
        } else {
            parsed.problems.push_back("unknown option \"" + Shown(key) + "\" ignored");
            // Skips the value check below, so an unknown key is reported once.
            continue;
        }
        if (!ok) {
            parsed.problems.push_back("option " + key + ": \"" + Shown(value) +
                                      "\" is not a valid value; kept the default");
        }
    }
    return parsed;
}

}  // namespace lr::app
