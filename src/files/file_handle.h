// The one file layer of both programs: open, read, write and close a handle.
//
// A file is opened in one of three modes: fhk's source and target, which
// keep other writers out for as long as they are open, and the lister's
// listed file, which leaves the file to others. Failures come back as a
// FileError from the platform's one error table (os_error.h); an open that
// fails never leaves a handle open. The platform layers are
// file_handle_posix.cc and file_handle_windows.cc; fhk's stream tests link
// an in-memory fake instead (file_handle_fake.h).
#ifndef FHK_FILES_FILE_HANDLE_H_
#define FHK_FILES_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "files/os_error.h"

namespace fhk {

// An open file as the platform's layer keeps it (a descriptor on POSIX, a
// HANDLE on Windows); only that layer looks inside. A handle is valid from a
// successful open until CloseFileHandle.
struct SystemFile;
using FileHandle = SystemFile*;
inline constexpr FileHandle kNoFileHandle = nullptr;

enum class OpenMode : std::uint8_t {
  // fhk's source: the existing file, for reading; others may read it but
  // not write it while it is open. A directory or a device is refused.
  kSource,
  // fhk's target: created, or the existing file emptied, for writing;
  // others may read it but not write it while it is open. A file in use,
  // read-only, or the same file as a source open here is refused and left
  // as it was.
  kTarget,
  // The lister's file: the existing file, for reading; others may go on
  // reading, writing and deleting it (a change shows when it is read). A
  // directory is refused. A FIFO's open waits for a writer, as the shell's
  // does.
  kListed,
  // The viewer's file: as kListed, but the open never waits: a FIFO without
  // a writer opens at once (and is then no regular file to view).
  kViewed,
};

// Opens `name` in `mode`, setting `handle` (kNoFileHandle on failure). The
// source's and target's names are the program's code page 852 bytes, which
// the layer converts for the system; the listed file's name is taken as the
// command line gave it (on Windows in UTF-8).
FileError OpenFileHandle(std::string_view name, OpenMode mode, FileHandle& handle);

// A handle of its own on the process's standard input, as the lister's
// file (its size as SizeAtOpen tells); closing it leaves standard input open.
FileError OpenStandardInput(FileHandle& handle);

// The size a file had when it was opened, where it has one (a regular
// file); nothing for pipes, terminals and other devices.
std::optional<std::uint64_t> SizeAtOpen(FileHandle handle);
// The size of that file now (nothing where SizeAtOpen has none, or when the
// system can't tell).
std::optional<std::uint64_t> SizeNow(FileHandle handle);

// Which file on which device: the same for every open of one file, by any
// of its names.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The regular file `handle` is open on (nothing for anything else).
std::optional<FileIdentity> IdentityOf(FileHandle handle);
// The regular file standard output writes to (nothing for anything else).
std::optional<FileIdentity> StandardOutputIdentity();

struct ReadResult {
  std::size_t count;  // bytes read; 0 without an error is the end of the data
  FileError error;
};

// One read of up to `size` bytes from where the last one ended.
ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size);

// One read of up to `size` bytes from `offset` of a regular file; 0 without
// an error where the file, as it is now, ends.
ReadResult ReadFromHandleAt(FileHandle handle, std::uint64_t offset, std::uint8_t* buffer,
                            std::size_t size);

// One write; true when all `size` bytes were written.
bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size);

// Closes the handle, which is gone afterwards whatever the result; 0, or the
// code of an error the system kept for the close (a file system that reports
// failed writes late, as network file systems and quotas do): kDiskFull, or
// a device error's own code. kNoFileHandle is left alone.
std::uint16_t CloseFileHandle(FileHandle handle);

}  // namespace fhk

#endif  // FHK_FILES_FILE_HANDLE_H_
