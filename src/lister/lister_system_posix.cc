/*
 * Serves the lister's arguments, output streams and screen names through POSIX calls, with a
 * failed write to standard output reported in a ListerError and one to standard error dropped.
 */
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <string>

#include "common/code_page.h"
#include "common/system_charset.h"
#include "common/write_fully.h"
#include "files/os_error.h"
#include "lister/lister_system.h"
#include "lister/screen_name.h"

namespace fhk {
namespace {

ListerError WriteError(int error_number) {
  return {ListerProblem::kWriteFailed, error_number, OsErrorText(error_number)};
}

}  // namespace

std::vector<std::string> ListerArguments(int argc, char** argv) {
  // min keeps the range valid when argc is 0: both ends are then argv, and the list is empty.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

bool StandardOutputIsTerminal() { return isatty(1) == 1; }

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  while (size > 0) {
    const ssize_t written = write(1, bytes, size);
    if (written < 0) {
      // A signal came before any byte was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // Someone made standard output non-blocking: wait until it takes more.
        pollfd fd{1, POLLOUT, 0};
        poll(&fd, 1, -1);
        continue;
      }
      error = WriteError(errno);
      return false;
    }
    // write may take fewer bytes than asked: 3 of 10 leaves 7, from the fourth byte on, for the
    // next round.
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
