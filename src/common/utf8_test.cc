/*
 * Checks UTF-8 encoding and decoding against each other and against fixed bytes, then checks how
 * decoding classifies input that holds no whole character at its start.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace fhk {
namespace {

using Result = Utf8Step::Result;

TEST(Utf8Test, DecodesWellFormedCharactersAtTheirBoundaries) {
  // Both sides of each change in encoded length (0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
  // 0x10000), the neighbours of the surrogate gap, and both ends of the range.
  const char32_t kCharacters[] = {0x00,   0x7F,   0x80,   0x7FF,   0x800,    0xD7FF,
                                  0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF, U'ő'};
  for (char32_t c : kCharacters) {
    std::string bytes;
    AppendUtf8(bytes, c);
    SCOPED_TRACE(static_cast<unsigned>(c));
    // The extra "x" proves that the length covers the character's own bytes and not whatever
    // follows.
    const Utf8Step step = DecodeUtf8(bytes + "x");
    EXPECT_EQ(step.result, Result::kCharacter);
    EXPECT_EQ(step.length, bytes.size());
    EXPECT_EQ(step.character, c);
  }
  std::string out;
  AppendUtf8(out, U'ő');
  AppendUtf8(out, 0x1F600);
  // Literal bytes catch an error that encoder and decoder share: U+0151 splits into 00101 and
  // 010001, giving C5 91.
  EXPECT_EQ(out, "\xC5\x91\xF0\x9F\x98\x80");
}

TEST(Utf8Test, MalformedAndCutShortStartsSayHowFarTheyReach) {
  struct Case {
    const char* what;
    std::string bytes;
    Result result;
    // Bytes up to the first one that can't continue the character, at least 1: E2 82 "a" gives 2,
    // but E0 80 8A gives 1, as E0 needs A0 to BF next.
    std::size_t length;
  };
  // Literals are split before "a" because a hex escape would take it in as another digit.
  const Case kCases[] = {
      {"stray continuation byte",
       "\x80"
       "a",
       Result::kMalformed, 1},
      {"C0 starts nothing", "\xC0\xAF", Result::kMalformed, 1},
      {"C1 starts nothing", "\xC1\xBF", Result::kMalformed, 1},
      {"F5 starts nothing", "\xF5\x80\x80\x80", Result::kMalformed, 1},
      {"FF starts nothing", "\xFF", Result::kMalformed, 1},
      {"overlong three bytes", "\xE0\x80\x8A", Result::kMalformed, 1},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", Result::kMalformed, 1},
      {"surrogate", "\xED\xA0\x80", Result::kMalformed, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Result::kMalformed, 1},
      {"second byte not a continuation",
       "\xC5"
       "a",
       Result::kMalformed, 1},
      {"third byte not a continuation",
       "\xE2\x82"
       "a",
       Result::kMalformed, 2},
      {"fourth byte not a continuation",
       "\xF0\x9F\x98"
       "a",
       Result::kMalformed, 3},
      {"new lead inside a character", "\xE2\xC5\x91", Result::kMalformed, 1},
      {"two-byte start cut short", "\xC5", Result::kIncomplete, 1},
      {"three-byte start cut short", "\xE2\x82", Result::kIncomplete, 2},
      {"four-byte start cut short", "\xF0\x9F\x98", Result::kIncomplete, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Utf8Step step = DecodeUtf8(c.bytes);
    EXPECT_EQ(step.result, c.result);
    EXPECT_EQ(step.length, c.length);
  }
}

}  // namespace
}  // namespace fhk
