#include "platform/level/utf8.hpp"

namespace lr {

size_t ValidUtf8Length(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t n = 0;
    unsigned char low = 0x80;  // the range of the second byte, narrowed for the lead bytes that need it
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // E0 80..9F would be overlong
        high = lead == 0xed ? 0x9f : 0xbf;  // ED A0..BF would be a surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;   // F0 80..8F would be overlong
        high = lead == 0xf4 ? 0x8f : 0xbf;  // F4 90.. would pass U+10FFFF
    } else {
        return 0;  // a continuation byte, C0/C1 (overlong) or F5..FF
    }
    if (at + n > text.size()) {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (size_t i = 2; i < n; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return n;
}

std::string_view OneCharacter(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return {};
    }
    const size_t n = ValidUtf8Length(text, at);
    return text.substr(at, n == 0 ? 1 : n);
}

}  // namespace lr
