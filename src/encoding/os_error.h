// The one table that maps the system's errors to the program's codes
// (error_codes.h), for the platform's handle layer.
//
// Mapped by condition: no such file 2, no such directory 3, permission,
// read-only, directory or lock conflict 5, no space 101, device errors
// 150-162. One table per platform: os_error_posix.cc maps errno values,
// os_error_windows.cc the system error numbers (GetLastError).
#ifndef FHK_ENCODING_OS_ERROR_H_
#define FHK_ENCODING_OS_ERROR_H_

#include <cstdint>
#include <string_view>

#include "encoding/error_codes.h"

namespace fhk {

// The program's code for the system error `error_number`.
std::uint16_t MapOsError(int error_number);

// The same for a failed open of `path` (a name as the system takes it),
// where the error alone may not tell a missing file from a missing
// directory on the way to it; the second gives kPathNotFound.
std::uint16_t MapOpenError(int error_number, std::string_view path);

}  // namespace fhk

#endif  // FHK_ENCODING_OS_ERROR_H_
