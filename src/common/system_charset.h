// The system's charset: how names and screen characters reach the system.
//
// Code page 852 names reach the system converted to its charset, with `\` a
// directory separator like `/`. On POSIX the charset is the locale's (read
// once, after the program's setlocale call): UTF-8 unless the locale names
// another, and a C/POSIX locale counts as UTF-8. On Windows names reach the
// wide-character calls in UTF-16 (system_charset_windows.h), and UTF-8
// stands for the system charset here. One implementation per platform
// (system_charset_posix.cc, system_charset_windows.cc).
#ifndef FHK_COMMON_SYSTEM_CHARSET_H_
#define FHK_COMMON_SYSTEM_CHARSET_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// True when the system charset is UTF-8 (or C/POSIX).
bool SystemCharsetIsUtf8();
// Converts UTF-8 text to the system charset; nothing when a character has no
// form there. Identity when the charset is UTF-8.
std::optional<std::string> Utf8ToSystem(std::string_view utf8);
// The characters of bytes 128-255 of a single-byte system charset, 0 where a
// byte stands for none (and everywhere for a multi-byte charset).
std::array<char32_t, 128> SystemUpperHalf();

// A name as the system takes it: charset converted, every `\` made `/`.
// Nothing when the name holds a NUL byte (it would be cut short) or a
// character that the system charset lacks.
std::optional<std::string> ToSystemName(std::string_view cp852_name);

}  // namespace fhk

#endif  // FHK_COMMON_SYSTEM_CHARSET_H_
