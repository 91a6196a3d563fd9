#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marivex {

// The code points of a UTF-8 text. A malformed sequence (a stray continuation byte, a cut-off
// sequence, an overlong form, a surrogate or a value past U+10FFFF) gives one U+FFFD for its
// first byte and decoding goes on with the next byte, so text from content or the network
// always draws.
std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (cleared first), reusing its storage: a text redrawn every frame costs no
// allocation once `out` has grown to fit.
void DecodeUtf8Into(std::string_view text, std::u32string& out);
// Appends the UTF-8 form of one code point (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(char32_t codePoint, std::string& out);
// The byte offset where the character that ends at `at` begins (0 at the start): how a text
// field removes the last character typed.
std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t at);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace marivex
