// The locale's charset on POSIX: whether it is UTF-8, the characters of its
// upper half, and names as the system takes them.
//
// Code page 852 names reach the system converted to the locale's charset,
// with `\` a directory separator like `/`.
#ifndef FHK_COMMON_SYSTEM_CHARSET_POSIX_H_
#define FHK_COMMON_SYSTEM_CHARSET_POSIX_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/system_charset.h"

namespace fhk {

// True when the system charset is UTF-8 (or C/POSIX).
bool SystemCharsetIsUtf8();
// The characters of bytes 128-255 of a single-byte system charset, 0 where a
// byte stands for none (and everywhere for a multi-byte charset).
std::array<char32_t, 128> SystemUpperHalf();

// A name as the system takes it: charset converted, every `\` made `/`.
// Nothing when the name holds a NUL byte (it would be cut short) or a
// character that the system charset lacks.
std::optional<std::string> ToSystemName(std::string_view cp852_name);

}  // namespace fhk

#endif  // FHK_COMMON_SYSTEM_CHARSET_POSIX_H_
