#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/os_error.h"

namespace fhk {

FileError MapOsError(int error_number) {
  auto row = [error_number](std::uint16_t code, FileFailure failure = FileFailure::kOther) {
    return FileError{code, error_number, failure};
  };
  switch (error_number) {
    case 0:
      return {};
    case ENOENT:
      return row(kFileNotFound, FileFailure::kNotFound);
    case ENOTDIR:
      return row(kPathNotFound, FileFailure::kNotDirectoryOnPath);
    // A link loop: the path leads nowhere, as a missing directory does.
    case ELOOP:
      return row(kPathNotFound);
    case EMFILE:
    case ENFILE:
      return row(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
      return row(kAccessDenied, FileFailure::kNoPermission);
    case EISDIR:
      return row(kAccessDenied, FileFailure::kDirectory);
    case ETXTBSY:
    case EBUSY:
    // A conflicting lock held through another open file description.
    case EAGAIN:
    case EEXIST:
    case ENOTEMPTY:
      return row(kAccessDenied);
    case EBADF:
      return row(kInvalidHandle);
    case ENOMEM:
    case ENOBUFS:
      return row(kNotEnoughMemory);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return row(kDiskFull);
    // A name component longer than the file system allows, a byte sequence
    // it rejects, or (open(2)'s EINVAL) characters it can't store.
    case ENAMETOOLONG:
      return row(kInvalidName, FileFailure::kNameTooLong);
    case EILSEQ:
    case EINVAL:
      return row(kInvalidName);
    // A file system mounted read-only: the medium is write-protected.
    case EROFS:
      return row(kWriteProtected);
    // No device behind a device file, no medium in the drive, or a FIFO
    // with no reader yet.
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return row(kDeviceNotReady);
    case EIO:
    default:
      return row(kDeviceError);
  }
}

namespace {

// POSIX says ENOENT both for a missing file and for a missing directory on
// the way to it: the parent directory tells them apart.
bool ParentIsDirectory(std::string_view path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "dir/" names dir
  std::size_t slash = path.rfind('/', end - 1);
  // No slash: the current directory; "/name": the root.
  std::string parent = slash == std::string_view::npos
                           ? std::string(1, '.')
                           : std::string(path.substr(0, slash == 0 ? 1 : slash));
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileError MapOpenError(int error_number, std::string_view path) {
  FileError error = MapOsError(error_number);
  // Still a missing file to the lister, which names no directory.
  if (error_number == ENOENT && !path.empty() && !ParentIsDirectory(path)) {
    error.code = kPathNotFound;
  }
  return error;
}

// The lister's process keeps the C locale's messages (it sets only the
// character type), so these are the system's English words.
std::string OsErrorText(int error_number) { return std::strerror(error_number); }

}  // namespace fhk
