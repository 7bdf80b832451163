#include <windows.h>

#include "console/standard_console.h"
#include "console/windows_device.h"

namespace fhk {

std::unique_ptr<ConsoleDevice> OpenStandardConsole() {
  return OpenWindowsConsole(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace fhk
