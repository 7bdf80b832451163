/*
 * Puts the process's console on descriptor 0 for keys, 1 for output.
 */
#include "console/standard_console.h"

#include "console/terminal_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole(BufferSizing sizing) {
  return OpenTerminalConsole(0, 1, sizing);
}

}  // namespace fhk
