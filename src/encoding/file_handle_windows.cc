#include <windows.h>

#include <optional>
#include <string>

#include "common/system_charset_windows.h"
#include "encoding/file_handle.h"
#include "encoding/os_error.h"

namespace fhk {
namespace {

// A FileHandle here is the system's HANDLE itself.
FileHandle Wrap(HANDLE h) { return reinterpret_cast<FileHandle>(h); }
HANDLE Unwrap(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Both files are opened the same way: the access asked for, others may read
// but not write the file while it is open (so a file that someone else is
// writing is refused, and nobody can write the source while it is read),
// normal attributes. The handles are not inherited: the lister starts when
// both are closed, and no other program needs them.
std::uint16_t Open(std::string_view name, DWORD access, DWORD creation, FileHandle& handle) {
  handle = kNoFileHandle;
  std::optional<std::wstring> path = ToWideSystemName(name);
  if (!path) return kInvalidName;
  HANDLE h = CreateFileW(path->c_str(), access, FILE_SHARE_READ, nullptr, creation,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return MapOpenError(static_cast<int>(GetLastError()), {});
  // A device name (CON, NUL, COM1, ...) opens the device, whatever the
  // directory or extension: the console's input would then be read as the
  // source, or the console written as the target, under the program's own
  // screens. Devices are not files; they are refused like a directory.
  if (GetFileType(h) == FILE_TYPE_CHAR) {
    CloseHandle(h);
    return kAccessDenied;
  }
  handle = Wrap(h);
  return 0;
}

}  // namespace

std::uint16_t OpenHandleForReading(std::string_view name, FileHandle& handle) {
  // A directory is refused by the system itself (access denied).
  return Open(name, GENERIC_READ, OPEN_EXISTING, handle);
}

std::uint16_t CreateHandleForWriting(std::string_view name, FileHandle& handle) {
  // The system refuses, before emptying anything, a read-only file, a
  // directory, and a file open elsewhere without leave to write it: the
  // source itself (opened above with reading shared only) and a file another
  // program writes. Each is access denied or a sharing violation, both 5.
  return Open(name, GENERIC_WRITE, CREATE_ALWAYS, handle);
}

std::optional<std::uint64_t> SizeAtOpen(FileHandle handle) {
  // Nobody else may write the file while it is open here (reading alone is
  // shared), so its size now is its size at the open.
  HANDLE h = Unwrap(handle);
  LARGE_INTEGER size;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size) {
  DWORD count = 0;
  if (ReadFile(Unwrap(handle), buffer, static_cast<DWORD>(size), &count, nullptr)) {
    return {count, 0};
  }
  DWORD error = GetLastError();
  // A pipe whose writer is gone counts as the end of the data.
  if (error == ERROR_BROKEN_PIPE) return {0, 0};
  return {0, MapOsError(static_cast<int>(error))};
}

bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size) {
  DWORD count = 0;
  return WriteFile(Unwrap(handle), bytes, static_cast<DWORD>(size), &count, nullptr) &&
         count == size;
}

std::uint16_t CloseFileHandle(FileHandle handle) {
  if (handle == kNoFileHandle) return 0;
  if (CloseHandle(Unwrap(handle))) return 0;
  // An error the system kept for the close belongs to earlier writes: a
  // failed write, unless it was the device's own (its code is kept).
  const std::uint16_t code = MapOsError(static_cast<int>(GetLastError()));
  return code >= kWriteProtected && code <= kDeviceError ? code : kDiskFull;
}

}  // namespace fhk
