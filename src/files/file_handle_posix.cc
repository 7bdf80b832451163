#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "common/readable_wait_posix.h"
#include "common/system_charset_posix.h"
#include "files/file_handle.h"
#include "files/file_handle_posix.h"
#include "files/os_error.h"

namespace fhk {

// A handle here is the descriptor, and a regular file's size at its open.
struct SystemFile {
  int fd;
  std::optional<std::uint64_t> size;
};

int DescriptorOf(FileHandle handle) { return handle->fd; }

namespace {

// Files open for reading here, so that a target that is the same file (by
// another name, through a link) is refused even where locks don't work.
struct OpenSourceFile {
  FileHandle handle;
  dev_t device;
  ino_t inode;
};
constexpr int kMaxOpenSources = 8;
OpenSourceFile g_sources[kMaxOpenSources];
int g_source_count = 0;

void RememberSource(FileHandle handle, const struct stat& st) {
  if (g_source_count < kMaxOpenSources)
    g_sources[g_source_count++] = {handle, st.st_dev, st.st_ino};
}

void ForgetSource(FileHandle handle) {
  for (int i = 0; i < g_source_count; ++i) {
    if (g_sources[i].handle == handle) {
      g_sources[i] = g_sources[--g_source_count];
      return;
    }
  }
}

bool IsOpenSource(const struct stat& st) {
  for (int i = 0; i < g_source_count; ++i) {
    if (g_sources[i].device == st.st_dev && g_sources[i].inode == st.st_ino) return true;
  }
  return false;
}

// The share modes: the source holds a read lock, the target a write lock,
// each on the whole file. Open-file-description locks conflict between any
// two opens of the file, in this process or another, and go away with the
// descriptor. Returns nothing or the error for a conflict.
FileError LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however long it grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return {};
  // A file system (or file kind) without lock support is used without locks.
  if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return {};
  return MapOsError(errno);
}

off_t SizeOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// The handle for the open descriptor `fd`, which it then owns; on failure
// `fd` is closed and the error returned.
FileError Adopt(int fd, FileHandle& handle, std::optional<std::uint64_t> size = {}) {
  handle = new (std::nothrow) SystemFile{fd, size};
  if (handle != nullptr) return {};
  close(fd);
  return MapOsError(ENOMEM);
}

// The failure of a check on the open descriptor `fd`, which is closed.
FileError Refuse(int fd, FileError error) {
  close(fd);
  return error;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Descriptors are close-on-exec: the lister must not inherit them (and with
// them the locks). No controlling terminal is taken from a device name. A
// FIFO is opened the way the shell opens it: the open waits for the other
// end, so its data is read (or reaches a reader) whole.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY;
// New files: read and write for everyone, less the umask.
constexpr mode_t kNewFileMode = 0666;

// Opens the existing `path` for reading, refusing a directory (POSIX opens
// one for reading, but it is no file). On success `fd` is open and `st`
// says what it is; a regular file's size is its size now. `extra_flags`
// join the open's flags.
FileError OpenForReading(const std::string& path, int& fd, struct stat& st,
                         std::optional<std::uint64_t>& size, int extra_flags = 0) {
  fd = OpenRetrying(path.c_str(), O_RDONLY | kCommonFlags | extra_flags);
  if (fd < 0) return MapOpenError(errno, path);
  if (fstat(fd, &st) != 0) return Refuse(fd, MapOsError(errno));
  if (S_ISDIR(st.st_mode)) return Refuse(fd, MapOsError(EISDIR));
  if (S_ISREG(st.st_mode)) size = static_cast<std::uint64_t>(st.st_size);
  return {};
}

// fhk's source: a read lock keeps writers out.
//
// It is read without blocking (a regular file never blocks anyway): where
// it has nothing to read yet, the read waits in WaitUntilReadable, where the
// console goes on meanwhile (keys, redraws, the progress line). A FIFO is
// opened at once, and then waited for until its writer has written or gone:
// its open no longer waits for the writer itself, which would hold up
// everything else.
FileError OpenSource(const std::string& path, FileHandle& handle) {
  int fd;
  struct stat st;
  std::optional<std::uint64_t> size;
  if (FileError error = OpenForReading(path, fd, st, size, O_NONBLOCK)) return error;
  if (S_ISFIFO(st.st_mode)) WaitUntilReadable(fd);
  if (FileError error = LockWholeFile(fd, F_RDLCK)) return Refuse(fd, error);
  if (FileError error = Adopt(fd, handle, size)) return error;
  RememberSource(handle, st);
  return {};
}

// fhk's target.
FileError CreateTarget(const std::string& path, FileHandle& handle) {
  const char* p = path.c_str();
  // An existing file is opened without O_TRUNC: it is emptied only once its
  // lock is held and it has passed every check, so a refused target keeps
  // its content. O_EXCL tells a file made here from one found here.
  int fd = -1;
  bool created = false;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = OpenRetrying(p, O_WRONLY | O_CREAT | O_EXCL | kCommonFlags, kNewFileMode);
    if (fd >= 0) {
      created = true;
      break;
    }
    if (errno != EEXIST) return MapOpenError(errno, path);
    fd = OpenRetrying(p, O_WRONLY | kCommonFlags);
    // ENOENT: removed between the two opens (try again), or a symbolic link
    // to a file that doesn't exist yet (handled below).
    if (fd < 0 && errno != ENOENT) return MapOpenError(errno, path);
  }
  if (fd < 0) {
    // A link to a missing file: create the file it names, as the shell's
    // `>` does.
    fd = OpenRetrying(p, O_WRONLY | O_CREAT | kCommonFlags, kNewFileMode);
    if (fd < 0) return MapOpenError(errno, path);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return Refuse(fd, MapOsError(errno));
  // No write permission bit at all: a read-only file, refused even for
  // root, who could open it anyway.
  if (!created && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Refuse(fd, MapOsError(EACCES));
  }
  // The source itself, under another name or through a link: emptying it
  // would lose the data being encoded.
  if (IsOpenSource(st)) return Refuse(fd, MapOsError(EACCES));
  // In use by another process or another open of the file.
  if (FileError error = LockWholeFile(fd, F_WRLCK)) return Refuse(fd, error);
  // A file made just now is empty unless someone wrote it before the lock
  // was held; not truncating it spares ext4's flush-on-close that follows
  // every truncation to zero.
  if (S_ISREG(st.st_mode) && (!created || SizeOf(fd) != 0) && ftruncate(fd, 0) != 0) {
    return Refuse(fd, MapOsError(errno));  // an append-only or immutable file: EPERM
  }
  return Adopt(fd, handle);
}

// The lister's file: no lock, so that nobody else is kept out. `wait`
// false: the open of a FIFO does not wait for a writer (O_NONBLOCK, which is
// then taken off again, so that reads wait as usual).
FileError OpenListed(const std::string& path, bool wait, FileHandle& handle) {
  int fd;
  struct stat st;
  std::optional<std::uint64_t> size;
  if (FileError error = OpenForReading(path, fd, st, size, wait ? 0 : O_NONBLOCK)) return error;
  if (!wait) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      return Refuse(fd, MapOsError(errno));
    }
  }
  // Read mostly front to back: a hint for the system's read-ahead, and of
  // no consequence when it is not taken.
  if (size) (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return Adopt(fd, handle, size);
}

std::optional<FileIdentity> RegularFileIdentity(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileError OpenFileHandle(std::string_view name, OpenMode mode, FileHandle& handle) {
  handle = kNoFileHandle;
  if (mode == OpenMode::kListed || mode == OpenMode::kViewed) {
    return OpenListed(std::string(name), mode == OpenMode::kListed, handle);
  }
  // A NUL byte would cut the name short; a character the system's charset
  // lacks can't be named.
  std::optional<std::string> path = ToSystemName(name);
  if (!path) return MapOsError(EILSEQ);
  return mode == OpenMode::kSource ? OpenSource(*path, handle) : CreateTarget(*path, handle);
}

FileError OpenStandardInput(FileHandle& handle) {
  handle = kNoFileHandle;
  const int fd = fcntl(0, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return MapOsError(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) return Refuse(fd, MapOsError(errno));
  if (S_ISDIR(st.st_mode)) return Refuse(fd, MapOsError(EISDIR));
  std::optional<std::uint64_t> size;
  if (S_ISREG(st.st_mode)) size = static_cast<std::uint64_t>(st.st_size);
  return Adopt(fd, handle, size);
}

std::optional<std::uint64_t> SizeAtOpen(FileHandle handle) { return handle->size; }

std::optional<std::uint64_t> SizeNow(FileHandle handle) {
  if (!handle->size) return std::nullopt;
  const off_t size = SizeOf(handle->fd);
  if (size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

std::optional<FileIdentity> IdentityOf(FileHandle handle) {
  return RegularFileIdentity(handle->fd);
}

std::optional<FileIdentity> StandardOutputIdentity() { return RegularFileIdentity(1); }

ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size) {
  ssize_t n;
  for (;;) {
    n = read(handle->fd, buffer, size);
    if (n >= 0) break;
    if (errno == EINTR) continue;
    // Nothing to read yet from a source read without blocking: the same
    // read again once there is.
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    WaitUntilReadable(handle->fd);
  }
  if (n >= 0) return {static_cast<std::size_t>(n), {}};
  // A pipe whose writer is gone counts as the end of the data.
  if (errno == EPIPE) return {0, {}};
  return {0, MapOsError(errno)};
}

ReadResult ReadFromHandleAt(FileHandle handle, std::uint64_t offset, std::uint8_t* buffer,
                            std::size_t size) {
  ssize_t n;
  do {
    n = pread(handle->fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return {static_cast<std::size_t>(n), {}};
  return {0, MapOsError(errno)};
}

bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size) {
  ssize_t n;
  do {
    n = write(handle->fd, bytes, size);
  } while (n < 0 && errno == EINTR);
  return n >= 0 && static_cast<std::size_t>(n) == size;
}

std::uint16_t CloseFileHandle(FileHandle handle) {
  if (handle == kNoFileHandle) return 0;
  ForgetSource(handle);
  // Linux releases the descriptor even when close reports an error, so there
  // is nothing to retry.
  const int result = close(handle->fd);
  const int error = errno;
  delete handle;
  // EINTR: a signal cut short the wait for the file system's flush, which
  // goes on without us; it is no report that data was lost.
  if (result == 0 || error == EINTR) return 0;
  // The error belongs to writes the file system took earlier: a failed
  // write, unless it was the device's own (an I/O error keeps its code).
  const std::uint16_t code = MapOsError(error).code;
  return code >= kWriteProtected && code <= kDeviceError ? code : kDiskFull;
}

}  // namespace fhk
