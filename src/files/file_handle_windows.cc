#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "common/system_charset_windows.h"
#include "files/file_handle.h"
#include "files/os_error.h"

namespace fhk {

// A handle here is the system's HANDLE, and a disk file's size at its open.
struct SystemFile {
  HANDLE handle;
  std::optional<std::uint64_t> size;
};

namespace {

// The error of the call that just failed.
FileError LastError() { return MapOsError(static_cast<int>(GetLastError())); }

// No single read or write asks for more than a DWORD holds.
DWORD Chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)); }

// fhk's source and target are opened the same way but for the access and
// creation: others may read but not write the file while it is open (so a
// file that someone else is writing is refused, and nobody can write the
// source while it is read), normal attributes. The system refuses, before
// emptying anything, a read-only target, a directory, and a target open
// elsewhere without leave to write it: the source itself (opened with
// reading shared only) and a file another program writes. Each is access
// denied or a sharing violation, both 5.
HANDLE OpenForFhk(const std::wstring& path, OpenMode mode) {
  const bool source = mode == OpenMode::kSource;
  return CreateFileW(path.c_str(), source ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                     source ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The lister only looks: others may go on reading, writing or even deleting
// the file, and a file that changes under it is told when it is read.
HANDLE OpenListed(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The handle for the open `h`, which it then owns; on failure `h` is closed.
FileError Adopt(HANDLE h, FileHandle& handle) {
  std::optional<std::uint64_t> size;
  if (GetFileType(h) == FILE_TYPE_DISK) {
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(h, &bytes)) {
      const FileError error = LastError();
      CloseHandle(h);
      return error;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
  }
  handle = new (std::nothrow) SystemFile{h, size};
  if (handle != nullptr) return {};
  CloseHandle(h);
  return MapOsError(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace

FileError OpenFileHandle(std::string_view name, OpenMode mode, FileHandle& handle) {
  handle = kNoFileHandle;
  // (No open here waits: the viewer's file opens as the lister's does.)
  const bool listed = mode == OpenMode::kListed || mode == OpenMode::kViewed;
  std::optional<std::wstring> path = listed ? Utf8ToWide(name) : ToWideSystemName(name);
  if (!path) return MapOsError(ERROR_INVALID_NAME);
  if (listed) {
    // What opening a directory would say (access denied) would not tell why.
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return {kAccessDenied, ERROR_ACCESS_DENIED, FileFailure::kDirectory};
    }
  }
  HANDLE h = listed ? OpenListed(*path) : OpenForFhk(*path, mode);
  if (h == INVALID_HANDLE_VALUE) return MapOpenError(static_cast<int>(GetLastError()), {});
  // A device name (CON, NUL, COM1, ...) opens the device, whatever the
  // directory or extension: the console's input would then be read as the
  // source, or the console written as the target, under the program's own
  // screens. Devices are not files; fhk refuses them like a directory. (The
  // lister says of one that it is no regular file.)
  if (!listed && GetFileType(h) == FILE_TYPE_CHAR) {
    CloseHandle(h);
    return MapOsError(ERROR_ACCESS_DENIED);
  }
  return Adopt(h, handle);
}

FileError OpenStandardInput(FileHandle& handle) {
  handle = kNoFileHandle;
  HANDLE own = INVALID_HANDLE_VALUE;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &own, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return LastError();
  }
  return Adopt(own, handle);
}

std::optional<std::uint64_t> SizeAtOpen(FileHandle handle) { return handle->size; }

std::optional<std::uint64_t> SizeNow(FileHandle handle) {
  LARGE_INTEGER bytes;
  if (!handle->size || !GetFileSizeEx(handle->handle, &bytes)) return std::nullopt;
  return static_cast<std::uint64_t>(bytes.QuadPart);
}

namespace {

std::optional<FileIdentity> DiskFileIdentity(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(h, &info)) {
    return std::nullopt;
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(FileHandle handle) {
  return DiskFileIdentity(handle->handle);
}

std::optional<FileIdentity> StandardOutputIdentity() {
  return DiskFileIdentity(GetStdHandle(STD_OUTPUT_HANDLE));
}

ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size) {
  DWORD count = 0;
  if (ReadFile(handle->handle, buffer, Chunk(size), &count, nullptr)) return {count, {}};
  const DWORD error = GetLastError();
  // A pipe whose writer is gone counts as the end of the data.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, {}};
  return {0, MapOsError(static_cast<int>(error))};
}

ReadResult ReadFromHandleAt(FileHandle handle, std::uint64_t offset, std::uint8_t* buffer,
                            std::size_t size) {
  // On a handle opened for synchronous reads, the OVERLAPPED record only
  // says where to read.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  if (ReadFile(handle->handle, buffer, Chunk(size), &count, &at)) return {count, {}};
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF) return {0, {}};
  return {0, MapOsError(static_cast<int>(error))};
}

bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size) {
  DWORD count = 0;
  return WriteFile(handle->handle, bytes, static_cast<DWORD>(size), &count, nullptr) &&
         count == size;
}

std::uint16_t CloseFileHandle(FileHandle handle) {
  if (handle == kNoFileHandle) return 0;
  const bool closed = CloseHandle(handle->handle);
  const DWORD error = GetLastError();
  delete handle;
  if (closed) return 0;
  // An error the system kept for the close belongs to earlier writes: a
  // failed write, unless it was the device's own (its code is kept).
  const std::uint16_t code = MapOsError(static_cast<int>(error)).code;
  return code >= kWriteProtected && code <= kDeviceError ? code : kDiskFull;
}

}  // namespace fhk
