/*
 * Converts between UTF-8 bytes and code points. Decoding rests on DecodeOne, which takes the
 * length from the lead byte, adds six bits from each further byte and returns 0 for a malformed
 * sequence; DecodeUtf8Into then decides how far to move on. AppendUtf8 does the reverse, and
 * Utf8PreviousBoundary steps back by byte pattern alone, without checking validity.
 */
#include "platform/core/utf8.h"

namespace marivex {

namespace {

struct Lead {
  int length;          // bytes in the sequence, 0 when the byte cannot start one
  char32_t valueBits;  // the code point bits the lead byte carries
  char32_t smallest;   // below this the sequence is an overlong form
};

Lead ReadLead(unsigned char byte) {
  if (byte < 0x80) return {1, byte, 0};
  if ((byte & 0xE0) == 0xC0) return {2, byte & 0x1Fu, 0x80};
  if ((byte & 0xF0) == 0xE0) return {3, byte & 0x0Fu, 0x800};
  if ((byte & 0xF8) == 0xF0) return {4, byte & 0x07u, 0x10000};
  return {0, 0, 0};
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at `at`; returns its length, or 0 when it is malformed.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& codePoint) {
  const Lead lead = ReadLead(static_cast<unsigned char>(text[at]));
  // Checked before the loop, which would otherwise read past the end of a cut-off text.
  if (lead.length == 0 || at + static_cast<std::size_t>(lead.length) > text.size()) return 0;
  char32_t value = lead.valueBits;
  for (int i = 1; i < lead.length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if (!IsContinuation(byte)) return 0;
    // E2 82 AC builds up as 0x2, 0x82 and then 0x20AC.
    value = (value << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // C0 80 would give 0, below the 0x80 where two-byte forms begin, so it is refused.
  if (value < lead.smallest || surrogate || value > 0x10FFFF) return 0;
  codePoint = value;
  return static_cast<std::size_t>(lead.length);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  DecodeUtf8Into(text, decoded);
  return decoded;
}

void DecodeUtf8Into(std::string_view text, std::u32string& decoded) {
  decoded.clear();
  // Each step consumes at least one byte, so there are never more code points than bytes.
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeOne(text, at, codePoint);
    if (length == 0) {
      decoded.push_back(kReplacementCharacter);
      // E2 82 41 gives two replacements and then A, because only the first byte of a broken
      // sequence is skipped.
      ++at;
      continue;
    }
    decoded.push_back(codePoint);
    at += length;
  }
}

void AppendUtf8(char32_t codePoint, std::string& out) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    codePoint = kReplacementCharacter;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits, 3, go into the lead byte and the low six into the
    // next.
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t at) {
  if (at > text.size()) at = text.size();
  if (at == 0) return 0;
  std::size_t start = at - 1;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
  // In malformed text a run of stray continuation bytes is stepped over together, though decoding
  // gives a replacement for each.
  return start;
}

}  // namespace marivex
