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
  // Text for the system stays UTF-8, whatever the ANSI code page lacks.
  EXPECT_EQ(Utf8ToSystem("f\xC3\xA1jl \xE2\x82\xAC \xF0\x9F\x98\x80"),
            std::optional<std::string>("f\xC3\xA1jl \xE2\x82\xAC \xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace fhk
