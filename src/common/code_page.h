// Code page 852: the program's byte encoding and its characters.
//
// Cells and texts are code page 852 bytes. A screen shows each byte as its
// character (bytes 0-31 and 127 as the code page's graphic characters, so no
// byte ever reaches a terminal as a control byte); typed characters come
// back as their byte. Pure tables: system_charset.h does the conversions
// that depend on the platform.
#ifndef FHK_COMMON_CODE_PAGE_H_
#define FHK_COMMON_CODE_PAGE_H_

#include <cstdint>
#include <optional>

namespace fhk {

// The character a cell byte shows (graphic characters for 0-31 and 127).
char32_t Cp852Glyph(std::uint8_t byte);
// The character a byte of a name or typed text stands for (ASCII as itself).
char32_t Cp852ToUnicode(std::uint8_t byte);
// The byte of a typed character, or nothing when the code page lacks it.
std::optional<std::uint8_t> UnicodeToCp852(char32_t c);

}  // namespace fhk

#endif  // FHK_COMMON_CODE_PAGE_H_
