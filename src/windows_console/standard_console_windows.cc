#include <windows.h>

#include "console/standard_console.h"
#include "windows_console/windows_device_windows.h"

namespace fhk {

// fhk draws on the console's buffer as it finds it; the viewer on a buffer
// of its own in the console, and a resize comes as a buffer-size event.
std::unique_ptr<ConsoleDevice> OpenStandardConsole(BufferSizing sizing) {
  return OpenWindowsConsole(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            sizing);
}

}  // namespace fhk
