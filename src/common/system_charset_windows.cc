#include "common/system_charset_windows.h"
#include "common/system_charset.h"

#include "common/code_page.h"

namespace fhk {

// The wide-character calls take every character: as far as the program's
// conversions go, the system's charset is Unicode, and UTF-8 stands for it.
bool SystemCharsetIsUtf8() { return true; }

std::optional<std::string> Utf8ToSystem(std::string_view utf8) { return std::string(utf8); }

// Not a single-byte charset.
std::array<char32_t, 128> SystemUpperHalf() { return {}; }

std::optional<std::string> ToSystemName(std::string_view cp852_name) {
  std::string utf8;
  utf8.reserve(cp852_name.size() * 2);
  for (char ch : cp852_name) {
    auto byte = static_cast<std::uint8_t>(ch);
    if (byte == 0) return std::nullopt;
    AppendUtf8(utf8, byte == '\\' ? U'/' : Cp852ToUnicode(byte));
  }
  return utf8;
}

std::optional<std::wstring> Cp852ToWide(std::string_view cp852) {
  std::wstring wide;
  wide.reserve(cp852.size());
  for (char ch : cp852) {
    auto byte = static_cast<std::uint8_t>(ch);
    if (byte == 0) return std::nullopt;
    // Every letter of code page 852 lies in the Basic Multilingual Plane:
    // one UTF-16 unit each.
    wide.push_back(static_cast<wchar_t>(Cp852ToUnicode(byte)));
  }
  return wide;
}

std::optional<std::wstring> ToWideSystemName(std::string_view cp852_name) {
  std::optional<std::wstring> wide = Cp852ToWide(cp852_name);
  if (wide) {
    for (wchar_t& c : *wide) {
      if (c == L'/') c = L'\\';
    }
  }
  return wide;
}

}  // namespace fhk
