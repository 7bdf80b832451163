#include <windows.h>

#include <optional>
#include <string>

#include "common/fault_handler.h"
#include "common/process.h"
#include "common/run_time_error.h"
#include "common/system_charset_windows.h"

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
  std::optional<std::wstring> wide = Utf8ToWide(utf8);
  if (!wide) return false;
  *wide += L"\r\n";
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode)) {
    // A console shows every letter this way, whatever its code page.
    const wchar_t* data = wide->data();
    std::size_t left = wide->size();
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(error, data, static_cast<DWORD>(left), &written, nullptr) ||
          written == 0) {
        return false;
      }
      data += written;
      left -= written;
    }
    return true;
  }
  // Redirected: in the code page the console shows bytes in, so that the
  // text reads right when it is shown there (type, more); the ANSI code page
  // when there is no console. A letter the code page lacks becomes its
  // default character.
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetACP();
  const int length = static_cast<int>(wide->size());
  const int size =
      WideCharToMultiByte(code_page, 0, wide->data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide->data(), length, bytes.data(), size, nullptr, nullptr);
  return WriteStandardError(bytes.data(), bytes.size());
}

void ExitProcessNow(int status) {
  // TerminateProcess, not ExitProcess: no library is told of the end, so
  // nothing can wait for a lock that a faulting thread still holds.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace fhk
