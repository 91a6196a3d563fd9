#pragma once

#include <string>
#include <string_view>

namespace marivex {

// The code points of a UTF-8 text. A malformed sequence (a stray continuation byte, a cut-off
// sequence, an overlong form, a surrogate or a value past U+10FFFF) gives one U+FFFD for its
// first byte and decoding goes on with the next byte, so text from content or the network
// always draws.
std::u32string DecodeUtf8(std::string_view text);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace marivex
