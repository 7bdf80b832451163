#include "encoding/os_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace fhk {

std::uint16_t MapOsError(int error_number) {
  switch (error_number) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    // A link loop: the path leads nowhere, as a missing directory does.
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    // A conflicting lock held through another open file description.
    case EAGAIN:
    case EEXIST:
    case ENOTEMPTY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
    case ENOBUFS:
      return kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    // A name component longer than the file system allows, a byte sequence
    // it rejects, or (open(2)'s EINVAL) characters it can't store.
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
      return kInvalidName;
    // A file system mounted read-only: the medium is write-protected.
    case EROFS:
      return kWriteProtected;
    // No device behind a device file, no medium in the drive, or a FIFO
    // with no reader yet.
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDeviceNotReady;
    case EIO:
    default:
      return kDeviceError;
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

std::uint16_t MapOpenError(int error_number, std::string_view path) {
  if (error_number == ENOENT && !path.empty() && !ParentIsDirectory(path)) return kPathNotFound;
  return MapOsError(error_number);
}

}  // namespace fhk
