#include <windows.h>
// shellapi.h builds on windows.h's types.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "common/system_charset_windows.h"
#include "files/os_error.h"
#include "lister/lister_system.h"
#include "lister/screen_name.h"

namespace fhk {
namespace {

bool WriteAll(HANDLE handle, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(handle, data, ask, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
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

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  if (WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size)) return true;
  const int code = static_cast<int>(GetLastError());
  error = {ListerProblem::kWriteFailed, code, OsErrorText(code)};
  return false;
}

void WriteToStandardError(std::string_view text) {
  // Nowhere is left to say that this failed; the status still tells.
  (void)WriteAll(GetStdHandle(STD_ERROR_HANDLE), reinterpret_cast<const std::uint8_t*>(text.data()),
                 text.size());
}

std::string NameForScreen(std::string_view name) {
  // ListerArguments gave the name in UTF-8.
  return SystemNameToCp852(name, true, {});
}

}  // namespace fhk
