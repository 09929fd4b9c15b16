#pragma once
// UTF-8 as level files and messages need it: which byte sequences are valid text (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
#include <cstddef>
#include <string_view>

namespace lr {

// Length (1 to 4) of the valid UTF-8 sequence that starts at `at`, or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
size_t ValidUtf8Length(std::string_view text, size_t at);

// The character at `at`: its whole UTF-8 sequence, or the single byte when that is not valid.
std::string_view OneCharacter(std::string_view text, size_t at);

}  // namespace lr
