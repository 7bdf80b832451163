#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "common/code_page.h"
#include "common/ending_signals_posix.h"
#include "common/process.h"
#include "common/run_time_error.h"
#include "common/system_charset_posix.h"
#include "common/write_fully_posix.h"
#include "files/os_error.h"
#include "lister/program/lister_system.h"
#include "lister/program/screen_name.h"

namespace fhk {
namespace {

constexpr int kPipeSize = 1 << 20;

ListerError WriteError(int error_number, std::uint64_t written) {
  ListerError error{ListerProblem::kWriteFailed, error_number, OsErrorText(error_number)};
  error.written = written;
  return error;
}

// The reader of the output has gone away. For a filter that is no error
// (`Vendrako.exe x.fhk | head`): it ends as the system ends a writer to a
// pipe nobody reads, by SIGPIPE, which a shell reports as status 141 and
// does not remark on. The signal is ignored until now so that every other
// failed write comes back as an error to report.
[[noreturn]] void EndByBrokenPipe() {
  RunClosingSteps();  // the terminal among them, were it in the program's modes
  EndBySignal(SIGPIPE);
}

}  // namespace

std::vector<std::string> ListerArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

bool StandardInputIsTerminal() { return isatty(0) == 1; }

void SuspendProcess() {
  // To the whole process group, as the terminal sends it: a job stops only
  // when all of its processes do (fhk waiting for the lister among them).
  // The terminal device's handler puts the terminal back before the stop,
  // and raw again after it, waking the viewer to draw.
  kill(0, SIGTSTP);
}

ListerError StandardOutputMissing() {
  if (StandardOutputClosedAtStart()) return WriteError(EBADF, 0);
  return {};
}

OutputKind PrepareStandardOutput() {
  struct stat st;
  if (fstat(1, &st) != 0 || !S_ISFIFO(st.st_mode)) return OutputKind::kFile;
  // A 64 KiB pipe wakes its reader for every few writes: with a mebibyte,
  // decoding to a pipe took a third to a half less time. Beyond the system's
  // limit for unprivileged processes the pipe keeps the size it has.
  (void)fcntl(1, F_SETPIPE_SZ, kPipeSize);
  return OutputKind::kPipe;
}

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  std::size_t written = 0;
  if (WriteFully(1, reinterpret_cast<const char*>(bytes), size, kWaitForever, &written)) {
    return true;
  }
  if (errno == EPIPE) EndByBrokenPipe();
  error = WriteError(errno, written);
  return false;
}

void WriteToStandardError(std::string_view text) {
  // Nowhere is left to say that this failed; the status still tells.
  (void)WriteFully(2, text.data(), text.size());
}

bool NamesAreUtf8() { return SystemCharsetIsUtf8(); }

std::string NameForScreen(std::string_view name) {
  return SystemNameToCp852(name, SystemCharsetIsUtf8(), SystemUpperHalf());
}

}  // namespace fhk
