/*
 * Checks the 255-byte limit of the text type from both sides, on construction and on joining, and
 * that bytes come back unchanged.
 */
#include "common/byte_string.h"

#include <gtest/gtest.h>

#include <string>

namespace fhk {
namespace {

TEST(ByteStringTest, KeepsFirst255BytesOfLongerInput) {
  std::string long_text(300, 'x');
  // Index 254 is the last byte kept, so the mark shows the cut falls right after it.
  long_text[254] = 'y';
  ByteString s(long_text);
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s[254], 'y');
}

TEST(ByteStringTest, JoinCutsAtTheBoundaryAndNeverFails) {
  struct Case {
    std::size_t first, second, expected;
  } cases[] = {{0, 0, 0},     {100, 155, 255}, {100, 156, 255},
               {254, 1, 255}, {255, 10, 255},  {200, 200, 255}};
  for (const Case& c : cases) {
    std::string a(c.first, 'a'), b(c.second, 'b');
    // With 100 and 156 bytes, the second piece finds room for 155 and loses its last byte.
    ByteString joined = Join({a, b});
    EXPECT_EQ(joined.size(), c.expected) << c.first << "+" << c.second;
    std::string full = (a + b).substr(0, 255);
    EXPECT_EQ(joined.view(), full);
  }
}

TEST(ByteStringTest, HoldsEveryByteValueIncludingNul) {
  std::string all;
  for (int b = 0; b < 255; ++b) all.push_back(static_cast<char>(b));
  // Passes the string's length along; as a plain C string it would end at the leading 0.
  ByteString s(all);
  ASSERT_EQ(s.size(), 255u);
  // Indexing yields unsigned bytes, so values from 128 up compare equal to b.
  for (int b = 0; b < 255; ++b) EXPECT_EQ(s[b], b);
}

}  // namespace
}  // namespace fhk
