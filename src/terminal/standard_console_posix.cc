#include <fcntl.h>
#include <unistd.h>

#include "console/standard_console.h"
#include "terminal/terminal_device_posix.h"

namespace fhk {
namespace {

// The process's own terminal (its controlling terminal), whatever standard
// input is; -1 where it can't be opened. The descriptor stays open until
// the process ends, as the device needs.
int OpenOwnTerminal() { return open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY); }

}  // namespace

std::unique_ptr<ConsoleDevice> OpenStandardConsole(const ConsoleOptions& options) {
  if (options.needs_terminal && isatty(1) != 1) return nullptr;
  int keys = options.keys == KeySource::kOwnTerminal ? OpenOwnTerminal() : -1;
  if (keys < 0) {
    keys = 0;
    if (options.needs_terminal && isatty(keys) != 1) return nullptr;
  }
  return OpenTerminalConsole(keys, 1, options.sizing);
}

}  // namespace fhk
