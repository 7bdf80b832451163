#include "common/system_charset_posix.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "common/code_page.h"
#include "common/utf8.h"

namespace fhk {
namespace {

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// The system's iconv is an independent witness for the upper half.
TEST(SystemCharsetTest, UpperHalfAgreesWithSystemIconv) {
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

TEST(SystemCharsetTest, SystemNamesConvertLettersAndBackslashes) {
  // The test runs in the C locale, whose charset counts as UTF-8.
  EXPECT_EQ(ToSystemName("dir\\f\xA0jl/x"), std::optional<std::string>("dir/fájl/x"));
  EXPECT_EQ(ToSystemName(std::string_view("a\0b", 3)), std::nullopt);
  EXPECT_EQ(ToSystemName("Proba.fhk"), std::optional<std::string>("Proba.fhk"));
}

}  // namespace
}  // namespace fhk
