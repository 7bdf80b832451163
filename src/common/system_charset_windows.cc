#include "common/system_charset_windows.h"
#include "common/system_charset.h"

#include <windows.h>

#include "common/code_page.h"

namespace fhk {

// The wide-character calls take every character: as far as the program's
// conversions go, the system's charset is Unicode, and UTF-8 stands for it.
std::optional<std::string> Utf8ToSystem(std::string_view utf8) { return std::string(utf8); }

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

std::optional<std::wstring> Utf8ToWide(std::string_view utf8) {
  // A NUL would cut a name short.
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace fhk
