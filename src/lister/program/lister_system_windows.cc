#include <windows.h>
// shellapi.h builds on windows.h's types.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "common/console_text_windows.h"
#include "common/process.h"
#include "common/run_time_error.h"
#include "common/system_charset_windows.h"
#include "files/os_error.h"
#include "lister/program/lister_system.h"
#include "lister/program/screen_name.h"

namespace fhk {
namespace {

// The status a POSIX shell gives a writer that SIGPIPE ended.
constexpr int kBrokenPipeStatus = 141;

ListerError WriteError(int code, std::uint64_t written) {
  ListerError error{ListerProblem::kWriteFailed, code, OsErrorText(code)};
  error.written = written;
  return error;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::vector<std::string> ListerArguments(int, char**) {
  // The ANSI arguments have lost every letter outside the ANSI code page:
  // the wide command line has them all.
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool StandardInputIsTerminal() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

// A console has no job control: Ctrl+Z is a key like others.
void SuspendProcess() {}

ListerError StandardOutputMissing() {
  if (StandardOutputClosedAtStart()) return WriteError(ERROR_INVALID_HANDLE, 0);
  return {};
}

// A pipe's buffer is set by its maker here.
// Decoded data goes out in whole buffers to a pipe too: the lister's reader
// on Windows was never measured for the shorter writes.
OutputKind PrepareStandardOutput() { return OutputKind::kFile; }

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::uint64_t written = 0;
  while (size > 0) {
    DWORD count = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(out, bytes, ask, &count, nullptr) || count == 0) {
      const DWORD code = GetLastError();
      // The reader of a pipe has gone: the filter's quiet end.
      if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE) {
        RunClosingSteps();
        ExitProcessNow(kBrokenPipeStatus);
      }
      error = WriteError(static_cast<int>(code), written);
      return false;
    }
    bytes += count;
    size -= count;
    written += count;
  }
  return true;
}

void WriteToStandardError(std::string_view text) {
  // Nowhere is left to say that this failed; the status still tells.
  (void)WriteTextToHandle(GetStdHandle(STD_ERROR_HANDLE), text);
}

// The command line's names come in UTF-8 (ListerArguments).
bool NamesAreUtf8() { return true; }

std::string NameForScreen(std::string_view name) {
  // ListerArguments gave the name in UTF-8.
  return SystemNameToCp852(name, true, {});
}

}  // namespace fhk
