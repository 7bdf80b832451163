#include "common/system_charset_windows.h"
#include "common/system_charset.h"

#include <gtest/gtest.h>

namespace fhk {
namespace {

TEST(SystemCharsetTest, NamesBecomeUtf16LetterForLetter) {
  // A0 is á, 8B is ő, FB is ű in code page 852.
  EXPECT_EQ(Cp852ToWide("dir\\f\xA0jl/x"), std::optional<std::wstring>(L"dir\\f\u00E1jl/x"));
  EXPECT_EQ(ToWideSystemName("dir\\f\xA0jl/x"), std::optional<std::wstring>(L"dir\\f\u00E1jl\\x"));
  EXPECT_EQ(ToWideSystemName("\x8B\xFB"), std::optional<std::wstring>(L"\u0151\u0171"));
  EXPECT_EQ(Cp852ToWide(std::string_view("a\0b", 3)), std::nullopt);
  EXPECT_EQ(ToWideSystemName(std::string_view("a\0b", 3)), std::nullopt);
}

TEST(SystemCharsetTest, TheWideCallsTakeEveryCharacter) {
  EXPECT_TRUE(SystemCharsetIsUtf8());
  EXPECT_EQ(ToSystemName("dir\\f\xA0jl/x"), std::optional<std::string>("dir/f\xC3\xA1jl/x"));
}

}  // namespace
}  // namespace fhk
