// The system side of the file streams: open, read, write and close a handle.
//
// Names are the program's code page 852 bytes; the layer converts them for
// the system. Opening returns 0 or the program's error code (error_codes.h)
// and never leaves a handle open on failure. The platform layers are
// file_handle_posix.cc and file_handle_windows.cc; tests link an in-memory
// fake instead.
#ifndef FHK_ENCODING_FILE_HANDLE_H_
#define FHK_ENCODING_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fhk {

// An open file as the platform's layer keeps it (a descriptor on POSIX, a
// HANDLE on Windows); only that layer looks inside. A handle is valid from a
// successful open until CloseFileHandle.
struct SystemFile;
using FileHandle = SystemFile*;
inline constexpr FileHandle kNoFileHandle = nullptr;

// Opens the existing file `name` for reading; other processes may read it
// but not write it while it is open. A directory is refused.
std::uint16_t OpenHandleForReading(std::string_view name, FileHandle& handle);

// Creates `name`, or empties the existing file, and opens it for writing;
// other processes may read it but not write it while it is open. A file
// that is in use, read-only, or the same file as one open for reading here
// is refused and left as it was.
std::uint16_t CreateHandleForWriting(std::string_view name, FileHandle& handle);

// The size a file opened for reading had when it was opened, where it has
// one (a regular file); nothing for pipes, terminals and other devices.
std::optional<std::uint64_t> SizeAtOpen(FileHandle handle);

struct ReadResult {
  std::size_t count;    // bytes read; 0 with error 0 is the end of the data
  std::uint16_t error;  // the program's code, 0 for none
};

// One read of up to `size` bytes.
ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size);

// One write; true when all `size` bytes were written.
bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size);

// Closes the handle, which is gone afterwards whatever the result; 0, or the
// code of an error the system kept for the close (a file system that reports
// failed writes late, as network file systems and quotas do): kDiskFull, or
// a device error's own code. kNoFileHandle is left alone.
std::uint16_t CloseFileHandle(FileHandle handle);

}  // namespace fhk

#endif  // FHK_ENCODING_FILE_HANDLE_H_
