#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/utf8.h"

namespace marivex {
namespace {

struct Utf8Case {
  std::string text;
  std::u32string decoded;
};

void PrintTo(const Utf8Case& utf8Case, std::ostream* out) {
  *out << testing::PrintToString(utf8Case.text);
}

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesTheCodePoints) {
  EXPECT_EQ(DecodeUtf8(GetParam().text), GetParam().decoded);
}

constexpr char32_t kBad = kReplacementCharacter;

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decode,
    testing::Values(Utf8Case{"", U""}, Utf8Case{"Score 42", U"Score 42"}, Utf8Case{"Счёт", U"Счёт"},
                    Utf8Case{"最高分", U"最高分"}, Utf8Case{"\xF0\x9F\x8E\xB1", U"\U0001F3B1"},
                    // a stray continuation byte
                    Utf8Case{"a\x80z", {U'a', kBad, U'z'}},
                    // a sequence cut off by the end and one cut off by a plain byte
                    Utf8Case{"\xE6\x9C", {kBad, kBad}}, Utf8Case{"\xD0z", {kBad, U'z'}},
                    // an overlong slash, a surrogate, past U+10FFFF, a byte that never starts one
                    Utf8Case{"\xC0\xAF", {kBad, kBad}},
                    Utf8Case{"\xED\xA0\x80", {kBad, kBad, kBad}},
                    Utf8Case{"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
                    Utf8Case{"\xFF", {kBad}}));

TEST(Utf8Encode, RoundTripsEveryLengthAndReplacesWhatIsNoCharacter) {
  std::string text;
  for (const char32_t c : std::u32string(U"a\u00e9\u6700\U0001F3B1")) AppendUtf8(c, text);
  EXPECT_EQ(DecodeUtf8(text), U"a\u00e9\u6700\U0001F3B1");
  std::string bad;
  AppendUtf8(0xD800, bad);
  AppendUtf8(0x110000, bad);
  EXPECT_EQ(DecodeUtf8(bad), (std::u32string{kBad, kBad}));
}

TEST(Utf8Boundary, StepsBackOverAWholeCharacter) {
  const std::string text = "Li\u660e";  // the last character is three bytes
  EXPECT_EQ(Utf8PreviousBoundary(text, text.size()), 2u);
  EXPECT_EQ(Utf8PreviousBoundary(text, 2), 1u);
  EXPECT_EQ(Utf8PreviousBoundary(text, 0), 0u);
  EXPECT_EQ(Utf8PreviousBoundary(text, 99), 2u);
}

}  // namespace
}  // namespace marivex
