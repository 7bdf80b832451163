// Code page 852: the program's byte encoding, and its conversion to the
// system's charset for the screen and for file names.
//
// Cells and texts are code page 852 bytes. The terminal shows each byte as its
// character (bytes 0-31 and 127 as the code page's graphic characters, so no
// byte ever reaches the terminal as a control byte); typed characters come
// back as their byte. File and program names reach the system converted, with
// `\` as a directory separator like `/`. The system charset is UTF-8 unless
// the locale names another (a C/POSIX locale counts as UTF-8).
#ifndef FHK_COMMON_CODE_PAGE_H_
#define FHK_COMMON_CODE_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// The character a cell byte shows (graphic characters for 0-31 and 127).
char32_t Cp852Glyph(std::uint8_t byte);
// The character a byte of a name or typed text stands for (ASCII as itself).
char32_t Cp852ToUnicode(std::uint8_t byte);
// The byte of a typed character, or nothing when the code page lacks it.
std::optional<std::uint8_t> UnicodeToCp852(char32_t c);

// Appends `c` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The system's charset, read once from the locale (LC_CTYPE as set by the
// program's setlocale call); true when it is UTF-8 or C/POSIX.
bool SystemCharsetIsUtf8();
// Converts UTF-8 text to the system charset; nothing when a character has no
// form there. Identity when the charset is UTF-8.
std::optional<std::string> Utf8ToSystem(std::string_view utf8);

// A name as the system takes it: charset converted, every `\` made `/`.
// Nothing when the name holds a NUL byte (it would be cut short) or a
// character that the system charset lacks.
std::optional<std::string> ToSystemName(std::string_view cp852_name);

}  // namespace fhk

#endif  // FHK_COMMON_CODE_PAGE_H_
