/*
 * Checks the code page 852 conversions over the whole byte range: bytes survive the trip to
 * Unicode and back, and no glyph is a control character.
 */
#include "common/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace fhk {
namespace {

TEST(CodePageTest, RoundTripsEveryByteFromHungarianLetters) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(UnicodeToCp852(Cp852ToUnicode(byte)), byte);
  }
  EXPECT_EQ(UnicodeToCp852(U'ő'), 0x8B);
  EXPECT_EQ(UnicodeToCp852(U'Ű'), 0xEB);
  EXPECT_EQ(UnicodeToCp852(U'€'), std::nullopt);
}

TEST(CodePageTest, ControlBytesShowAsGraphicsNeverAsControls) {
  EXPECT_EQ(Cp852Glyph(1), U'☺');
  EXPECT_EQ(Cp852Glyph(27), U'←');
  EXPECT_EQ(Cp852Glyph(127), U'⌂');
  for (int b = 0; b < 256; ++b) {
    char32_t g = Cp852Glyph(static_cast<std::uint8_t>(b));
    // 0x80 to 0x9F are control characters too; 0xA0, the glyph of byte 255, is a blank and passes.
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << "byte " << b;
  }
}

}  // namespace
}  // namespace fhk
