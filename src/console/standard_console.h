// The console of the process: the platform's device on the standard handles
// (on POSIX the terminal on descriptors 0 and 1, on Windows the console on
// the standard handles). Opened once, at start-up,
// and alive until the process ends.
#ifndef FHK_CONSOLE_STANDARD_CONSOLE_H_
#define FHK_CONSOLE_STANDARD_CONSOLE_H_

#include <memory>

#include "console/console_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole();

}  // namespace fhk

#endif  // FHK_CONSOLE_STANDARD_CONSOLE_H_
