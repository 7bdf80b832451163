// The console of the process: the platform's device on the standard handles
// (on POSIX the terminal on descriptors 0 and 1, on Windows the console on
// the standard handles). Opened once, at start-up,
// and alive until the process ends. `sizing` says whether the buffer keeps
// its start-up size (fhk) or follows a terminal's resizes (the lister); on
// a Windows console the lister draws on a screen buffer of its own, which
// reports a resize as an InputKind::kBufferSize event.
#ifndef FHK_CONSOLE_STANDARD_CONSOLE_H_
#define FHK_CONSOLE_STANDARD_CONSOLE_H_

#include <memory>

#include "console/console_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole(BufferSizing sizing = BufferSizing::kFixed);

}  // namespace fhk

#endif  // FHK_CONSOLE_STANDARD_CONSOLE_H_
