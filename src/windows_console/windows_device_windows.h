// The console device on a Windows console.
//
// The caller hands over the console's input and output handles (the program
// passes its standard handles; tests a console of their own) and keeps them
// open. Cells hold code page 852 bytes and are written through the
// wide-character calls as the letters of code page 852, whatever the
// console's code page; typed characters come back as their code page 852
// byte. Cells put along a row are written together, at the latest by
// Present(); every other call takes effect at once. Key waits block on the
// input handle.
// When the output is not a console QueryScreen fails and nothing is shown.
#ifndef FHK_WINDOWS_CONSOLE_WINDOWS_DEVICE_WINDOWS_H_
#define FHK_WINDOWS_CONSOLE_WINDOWS_DEVICE_WINDOWS_H_

#include <memory>

#include "console/console_device.h"

namespace fhk {

// `input` and `output` are HANDLEs. With kFollowWindow (the full-screen
// viewer) the device draws on a screen buffer of its own, of the window's
// size, made active at its first use; the buffer shown before is made
// active again when the device goes and in the closing steps (so on every
// way out), untouched. The console reports each new buffer size as an
// input event (kBufferSize), which ends a wait. With kFixed it draws on
// `output` itself. Either way the program draws on the visible window.
std::unique_ptr<ConsoleDevice> OpenWindowsConsole(void* input, void* output,
                                                  BufferSizing sizing = BufferSizing::kFixed);

}  // namespace fhk

#endif  // FHK_WINDOWS_CONSOLE_WINDOWS_DEVICE_WINDOWS_H_
