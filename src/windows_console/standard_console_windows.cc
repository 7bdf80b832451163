#include <windows.h>

#include "console/standard_console.h"
#include "windows_console/windows_device_windows.h"

namespace fhk {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The console's own input, whatever standard input is; null where it
// can't be opened. The handle stays open until the process ends, as the
// device needs.
HANDLE OpenConsoleInput() {
  const HANDLE keys =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return keys == INVALID_HANDLE_VALUE ? nullptr : keys;
}

}  // namespace

// fhk draws on the console's buffer as it finds it; the viewer on a buffer
// of its own in the console, and a resize comes as a buffer-size event.
std::unique_ptr<ConsoleDevice> OpenStandardConsole(const ConsoleOptions& options) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (options.needs_terminal && !IsConsole(out)) return nullptr;
  HANDLE keys = options.keys == KeySource::kOwnTerminal ? OpenConsoleInput() : nullptr;
  if (keys == nullptr) {
    keys = GetStdHandle(STD_INPUT_HANDLE);
    if (options.needs_terminal && !IsConsole(keys)) return nullptr;
  }
  return OpenWindowsConsole(keys, out, options.sizing);
}

}  // namespace fhk
