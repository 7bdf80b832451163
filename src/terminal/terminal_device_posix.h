// The console device on a POSIX terminal.
//
// The caller hands over the keyboard and screen descriptors (the program
// passes 0 and 1; tests a pty or a pipe) and keeps them open. The screen is
// drawn only when `out_fd` is a terminal; otherwise QueryScreen fails and
// nothing at all is written to it. Keys come from `in_fd` in raw mode when
// it is a terminal, or as the bytes of a pipe or file otherwise; when such
// input ends during a wait the process ends with status 1 and one line on
// standard error, and a terminal that disappears ends it as a hang-up does.
// Ctrl+C ends the process as SIGINT does. One device at a time.
//
// With both descriptors on a terminal, the device asks the terminal at once
// for the keyboard protocols it has (the kitty keyboard protocol, xterm's
// modifyOtherKeys), reads the answers during the pause before the first
// screen, and turns the best one on with that screen, off on every way out.
//
// The buffer's size is the terminal's, bounded to a size a console can have
// (BoundedBufferSize: a terminal may report 65535 x 65535); a larger
// terminal shows its top-left part. It keeps its start-up size (kFixed: on a resize the
// device repaints the view from its shadow by itself) or takes the
// terminal's size at each resize (kFollowWindow: every cell becomes unknown,
// the device draws nothing itself, and WaitForInput returns so that the
// program draws its next frame at the new size).
#ifndef FHK_TERMINAL_TERMINAL_DEVICE_POSIX_H_
#define FHK_TERMINAL_TERMINAL_DEVICE_POSIX_H_

#include <memory>

#include "console/console_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenTerminalConsole(int in_fd, int out_fd,
                                                   BufferSizing sizing = BufferSizing::kFixed);

// A device that reads the keyboard only and never draws (its screen calls do
// nothing): it waits up to 100 ms for the terminal's answers and turns the
// keyboard protocol on before it returns. For the key-code dump.
std::unique_ptr<ConsoleDevice> OpenTerminalKeyboard(int in_fd, int out_fd);

}  // namespace fhk

#endif  // FHK_TERMINAL_TERMINAL_DEVICE_POSIX_H_
