// The one table of the system's errors, for both programs: each error as
// fhk's code (error_codes.h) and as the kind of failure the lister names.
//
// Mapped by condition: no such file 2, no such directory 3, permission,
// read-only, directory or lock conflict 5, no space 101, device errors
// 150-162. One table per platform: os_error_posix.cc maps errno values,
// os_error_windows.cc the system error numbers (GetLastError).
#ifndef FHK_FILES_OS_ERROR_H_
#define FHK_FILES_OS_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "files/error_codes.h"

namespace fhk {

// What the lister tells apart when it says why a file did not open; any
// other failure is kOther.
enum class FileFailure : std::uint8_t {
  kOther,
  kNotFound,
  kNoPermission,
  kDirectory,  // a directory where a file was wanted
  kNotDirectoryOnPath,
  kNameTooLong,
};

// A failed file operation. `code` is 0 exactly when nothing failed.
struct FileError {
  std::uint16_t code = 0;  // fhk's code for it
  int system = 0;          // the system's own number; 0 when the layer refused by itself
  FileFailure failure = FileFailure::kOther;

  explicit operator bool() const { return code != 0; }
};

// The system error `error_number` as the table has it.
FileError MapOsError(int error_number);

// The same for a failed open of `path` (a name as the system takes it),
// where the error alone may not tell a missing file from a missing
// directory on the way to it; the second gets kPathNotFound.
FileError MapOpenError(int error_number, std::string_view path);

// The system's own words for `error_number`, on one line.
std::string OsErrorText(int error_number);

}  // namespace fhk

#endif  // FHK_FILES_OS_ERROR_H_
