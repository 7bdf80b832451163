#include "common/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace fhk {
namespace {

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// The system's iconv is an independent witness for the upper half.
TEST(CodePageTest, UpperHalfAgreesWithSystemIconv) {
  iconv_t cd = iconv_open("UTF-8", "CP852");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks CP852";
  for (int b = 128; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1));
    EXPECT_EQ(Utf8Of(Cp852ToUnicode(static_cast<std::uint8_t>(b))),
              std::string(out, sizeof out - out_left))
        << "byte " << b;
  }
  iconv_close(cd);
}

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
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << "byte " << b;
  }
}

TEST(CodePageTest, SystemNamesConvertLettersAndBackslashes) {
  // The test runs in the C locale, whose charset counts as UTF-8.
  EXPECT_EQ(ToSystemName("dir\\f\xA0jl/x"), std::optional<std::string>("dir/fájl/x"));
  EXPECT_EQ(ToSystemName(std::string_view("a\0b", 3)), std::nullopt);
  EXPECT_EQ(ToSystemName("Proba.fhk"), std::optional<std::string>("Proba.fhk"));
}

}  // namespace
}  // namespace fhk
