#include "console/standard_console.h"

#include "terminal/terminal_device_posix.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole(BufferSizing sizing) {
  return OpenTerminalConsole(0, 1, sizing);
}

}  // namespace fhk
