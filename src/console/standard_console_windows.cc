#include <windows.h>

#include "console/standard_console.h"
#include "console/windows_device.h"

namespace fhk {

// The console's buffer is the console's own: the viewer draws on its visible
// window, and a resize comes as a buffer-size event.
std::unique_ptr<ConsoleDevice> OpenStandardConsole(BufferSizing sizing) {
  return OpenWindowsConsole(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            sizing);
}

}  // namespace fhk
