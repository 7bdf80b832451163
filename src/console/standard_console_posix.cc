#include "console/standard_console.h"

#include "console/terminal_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole() { return OpenTerminalConsole(0, 1); }

}  // namespace fhk
