#include <windows.h>

#include <string>

#include "common/system_charset_windows.h"
#include "files/os_error.h"

namespace fhk {

FileError MapOsError(int error_number) {
  auto row = [error_number](std::uint16_t code, FileFailure failure = FileFailure::kOther) {
    return FileError{code, error_number, failure};
  };
  switch (error_number) {
    case ERROR_FILE_NOT_FOUND:  // 2
    case ERROR_PATH_NOT_FOUND:  // 3
      return row(static_cast<std::uint16_t>(error_number), FileFailure::kNotFound);
    case ERROR_INVALID_DRIVE:  // 15: a drive letter with no drive behind it
      return row(ERROR_INVALID_DRIVE, FileFailure::kNotFound);
    case ERROR_ACCESS_DENIED:  // 5
      return row(kAccessDenied, FileFailure::kNoPermission);
    // 267: a file where the path needs a directory.
    case ERROR_DIRECTORY:
      return row(ERROR_DIRECTORY, FileFailure::kNotDirectoryOnPath);
    case ERROR_FILENAME_EXCED_RANGE:  // 206
      return row(ERROR_FILENAME_EXCED_RANGE, FileFailure::kNameTooLong);
    // Another open of the file refuses this one: it is in use.
    case ERROR_SHARING_VIOLATION:  // 32
    case ERROR_LOCK_VIOLATION:     // 33
    case ERROR_DIR_NOT_EMPTY:      // 145
    case ERROR_ALREADY_EXISTS:     // 183
      return row(kAccessDenied);
    case ERROR_DISK_FULL:  // 112
      return row(kDiskFull);
    default:
      break;
  }
  // The device errors, from a write-protected medium (19) to a general
  // failure (31), become 150-162.
  if (error_number >= ERROR_WRITE_PROTECT && error_number <= ERROR_GEN_FAILURE) {
    return row(static_cast<std::uint16_t>(error_number + 131));
  }
  // Windows's own numbers are the program's codes otherwise: 2 no such file,
  // 3 no such directory, 5 access denied, 123 a name it can't take, ...
  return row(static_cast<std::uint16_t>(error_number));
}

// Windows tells a missing directory (3) from a missing file (2) itself.
FileError MapOpenError(int error_number, std::string_view) { return MapOsError(error_number); }

std::string OsErrorText(int error_number) {
  const DWORD code = static_cast<DWORD>(error_number);
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words =
      n > 0 ? WideToUtf8(std::wstring_view(text, n)) : "error " + std::to_string(error_number);
  if (text != nullptr) LocalFree(text);
  // The system ends its messages with a full stop and a line break.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

}  // namespace fhk
