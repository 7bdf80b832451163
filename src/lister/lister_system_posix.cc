#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/code_page.h"
#include "common/system_charset.h"
#include "common/write_fully.h"
#include "lister/lister_system.h"
#include "lister/screen_name.h"

namespace fhk {
namespace {

ListerError SystemError(ListerProblem problem, int error_number) {
  return {problem, error_number, std::strerror(error_number)};
}

ListerProblem OpenProblem(int error_number) {
  switch (error_number) {
    case ENOENT:
      return ListerProblem::kNotFound;
    case EACCES:
    case EPERM:
      return ListerProblem::kNoPermission;
    case EISDIR:
      return ListerProblem::kDirectory;
    case ENOTDIR:
      return ListerProblem::kNotDirectoryOnPath;
    case ENAMETOOLONG:
      return ListerProblem::kNameTooLong;
    default:
      return ListerProblem::kOpenFailed;
  }
}

class PosixListedFile final : public ListedFile {
 public:
  PosixListedFile(int fd, std::uint64_t size, bool regular)
      : fd_(fd), size_(size), regular_(regular) {}
  ~PosixListedFile() override { close(fd_); }  // read-only: nothing to lose

  std::uint64_t size() const override { return size_; }
  bool regular() const override { return regular_; }

  ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    while (count > 0) {
      ssize_t n = pread(fd_, buffer, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = SystemError(ListerProblem::kReadFailed, errno);
        return ReadStatus::kFailed;
      }
      if (n == 0) {
        error_ = {ListerProblem::kShrunk, 0, {}};
        return ReadStatus::kShrunk;
      }
      buffer += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return ReadStatus::kOk;
  }

  long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) override {
    for (;;) {
      ssize_t n = read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      error = SystemError(ListerProblem::kReadFailed, errno);
      return -1;
    }
  }

  ListerError last_error() const override { return error_; }

 private:
  const int fd_;
  const std::uint64_t size_;
  const bool regular_;
  ListerError error_;
};

}  // namespace

std::vector<std::string> ListerArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

OpenedFile OpenListedFile(std::string_view name) {
  const std::string path(name);
  // O_NOCTTY: a terminal named as the file must not become ours.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {nullptr, SystemError(OpenProblem(errno), errno)};
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error_number = errno;
    close(fd);
    return {nullptr, SystemError(ListerProblem::kOpenFailed, error_number)};
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return {nullptr, SystemError(ListerProblem::kDirectory, EISDIR)};
  }
  const bool regular = S_ISREG(st.st_mode);
  // Read mostly front to back: a hint for the system's read-ahead, and of
  // no consequence when it is not taken.
  if (regular) (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const std::uint64_t size = regular ? static_cast<std::uint64_t>(st.st_size) : 0;
  return {std::make_unique<PosixListedFile>(fd, size, regular), {}};
}

bool StandardOutputIsTerminal() { return isatty(1) == 1; }

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  while (size > 0) {
    const ssize_t written = write(1, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // Someone made standard output non-blocking: wait until it takes more.
        pollfd fd{1, POLLOUT, 0};
        poll(&fd, 1, -1);
        continue;
      }
      error = SystemError(ListerProblem::kWriteFailed, errno);
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteToStandardError(std::string_view text) {
  // Nowhere is left to say that this failed; the status still tells.
  (void)WriteFully(2, text.data(), text.size());
}

std::string NameForScreen(std::string_view name) {
  return SystemNameToCp852(name, SystemCharsetIsUtf8(), SystemUpperHalf());
}

}  // namespace fhk
