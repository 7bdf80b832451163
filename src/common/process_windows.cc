#include <windows.h>

#include <string>

#include "common/console_text_windows.h"
#include "common/fault_handler.h"
#include "common/process.h"
#include "common/run_time_error.h"

namespace fhk {
namespace {

// Ctrl+C and Ctrl+Break end the program at once, as the console's default
// handling does on Windows, and with its status (STATUS_CONTROL_C_EXIT), so
// that an interrupted run never reads as a successful one: Wine's default
// handling ends the process with status 0. Closing the console, logging off
// and shutting down are left to the default. The closing steps run first,
// as on every other way out (the lister gives the user's screen buffer back
// there).
BOOL WINAPI OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  RunClosingSteps();
  ExitProcessNow(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

bool output_closed_at_start = false;

}  // namespace

void StartPlatformProcess() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  output_closed_at_start = out == nullptr || out == INVALID_HANDLE_VALUE;
  // A drive without a medium (or a network drive that is gone) fails the
  // open with an error code instead of stopping everything for a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  InstallFaultHandler();
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

namespace {

bool WriteStandardHandle(DWORD which, const char* data, std::size_t size) {
  HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool StandardOutputClosedAtStart() { return output_closed_at_start; }

bool WriteStandardOutput(const char* data, std::size_t size) {
  return WriteStandardHandle(STD_OUTPUT_HANDLE, data, size);
}

bool WriteStandardError(const char* data, std::size_t size) {
  return WriteStandardHandle(STD_ERROR_HANDLE, data, size);
}

const std::string_view kStandardLineEnd = "\r\n";

bool WriteStandardErrorLine(std::string_view utf8) {
  std::string line(utf8);
  line += kStandardLineEnd;
  return WriteTextToHandle(GetStdHandle(STD_ERROR_HANDLE), line);
}

void ExitProcessNow(int status) {
  // TerminateProcess, not ExitProcess: no library is told of the end, so
  // nothing can wait for a lock that a faulting thread still holds.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace fhk
