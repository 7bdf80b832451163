#include "common/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>

#include <string>

#include "common/fault_handler.h"
#include "common/system_charset.h"
#include "common/write_fully_posix.h"

namespace fhk {
namespace {

// A standard descriptor that was closed at start is opened on /dev/null, so
// that no later descriptor (a file, the resize pipe) can take its number:
// closed input then reads as input that ended, closed output as no screen.
bool output_closed_at_start = false;

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    if (fd == 1) output_closed_at_start = true;
    int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open takes the lowest free number, which is `fd` itself here.
    if (null_fd >= 0 && null_fd != fd) close(null_fd);
  }
}

}  // namespace

void StartPlatformProcess() {
  OpenClosedStandardDescriptors();
  // The locale's charset is what names and screen characters are converted to.
  std::setlocale(LC_CTYPE, "");
  InstallFaultHandler();
  // Failed writes must come back as errors (101), not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool StandardOutputClosedAtStart() { return output_closed_at_start; }

bool WriteStandardOutput(const char* data, std::size_t size) { return WriteFully(1, data, size); }

bool WriteStandardError(const char* data, std::size_t size) { return WriteFully(2, data, size); }

const std::string_view kStandardLineEnd = "\n";

bool WriteStandardErrorLine(std::string_view utf8) {
  // A charset without these letters gets the UTF-8 bytes: better than nothing.
  std::string line = Utf8ToSystem(utf8).value_or(std::string(utf8));
  line += kStandardLineEnd;
  return WriteStandardError(line.data(), line.size());
}

void ExitProcessNow(int status) { _exit(status); }

}  // namespace fhk
