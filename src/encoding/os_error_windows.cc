#include <windows.h>

#include "encoding/os_error.h"

namespace fhk {

std::uint16_t MapOsError(int error_number) {
  switch (error_number) {
    // Another open of the file refuses this one: it is in use.
    case ERROR_SHARING_VIOLATION:  // 32
    case ERROR_LOCK_VIOLATION:     // 33
    case ERROR_DIR_NOT_EMPTY:      // 145
    case ERROR_ALREADY_EXISTS:     // 183
      return kAccessDenied;
    case ERROR_DISK_FULL:  // 112
      return kDiskFull;
    default:
      break;
  }
  // The device errors, from a write-protected medium (19) to a general
  // failure (31), become 150-162.
  if (error_number >= ERROR_WRITE_PROTECT && error_number <= ERROR_GEN_FAILURE) {
    return static_cast<std::uint16_t>(error_number + 131);
  }
  // Windows's own numbers are the program's codes otherwise: 2 no such file,
  // 3 no such directory, 5 access denied, 123 a name it can't take, ...
  return static_cast<std::uint16_t>(error_number);
}

// Windows tells a missing directory (3) from a missing file (2) itself.
std::uint16_t MapOpenError(int error_number, std::string_view) { return MapOsError(error_number); }

}  // namespace fhk
