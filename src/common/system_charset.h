// The system's charset: how the program's texts reach the system.
//
// On POSIX the charset is the locale's (read once, after the program's
// setlocale call): UTF-8 unless the locale names another, and a C/POSIX
// locale counts as UTF-8; names and the locale's single-byte tables are in
// system_charset_posix.h. On Windows text reaches the wide-character calls
// in UTF-16 (system_charset_windows.h), and UTF-8 stands for the system
// charset here. One implementation per platform (system_charset_posix.cc,
// system_charset_windows.cc).
#ifndef FHK_COMMON_SYSTEM_CHARSET_H_
#define FHK_COMMON_SYSTEM_CHARSET_H_

#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// Converts UTF-8 text to the system charset; nothing when a character has no
// form there. Identity when the charset is UTF-8.
std::optional<std::string> Utf8ToSystem(std::string_view utf8);

}  // namespace fhk

#endif  // FHK_COMMON_SYSTEM_CHARSET_H_
