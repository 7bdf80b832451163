#include <windows.h>

#include <optional>
#include <string>

#include "common/system_charset_windows.h"
#include "console/console.h"
#include "fhk/process_starter.h"
#include "fhk/process_starter_windows.h"

namespace fhk {
namespace {

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Candidate(std::wstring_view directory, std::wstring_view program) {
  std::wstring path(directory);
  if (path.back() != L'\\' && path.back() != L'/') path.push_back(L'\\');
  path.append(program);
  return path;
}

std::wstring OwnDirectory() {
  // Long enough for any path the system hands out (32767 units).
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring SearchPath() {
  DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (n == 0) return {};
  std::wstring path(n, L'\0');
  n = GetEnvironmentVariableW(L"PATH", path.data(), n);
  path.resize(n);
  return path;
}

}  // namespace

std::optional<std::wstring> FindProgram(std::wstring_view program, std::wstring_view own_directory,
                                        std::wstring_view search_path) {
  if (!own_directory.empty()) {
    std::wstring candidate = Candidate(own_directory, program);
    if (IsFile(candidate)) return candidate;
  }
  for (std::size_t start = 0; start <= search_path.size();) {
    std::size_t end = search_path.find(L';', start);
    if (end == std::wstring_view::npos) end = search_path.size();
    std::wstring_view directory = search_path.substr(start, end - start);
    // "C:\Program Files\Tools" may come quoted; the quotes are no part of
    // the name.
    if (directory.size() >= 2 && directory.front() == L'"' && directory.back() == L'"') {
      directory = directory.substr(1, directory.size() - 2);
    }
    // An empty entry names no directory (it is not the current one).
    if (!directory.empty()) {
      std::wstring candidate = Candidate(directory, program);
      if (IsFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::wstring CommandLine(std::wstring_view program, std::wstring_view argument) {
  std::wstring line;
  if (program.find(L'"') == std::wstring_view::npos) {
    line.append(L"\"").append(program).append(L"\"");
  } else {
    line.append(program);
  }
  line.append(L"  ");
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return line.append(argument);
  }
  // The C runtime's rules: backslashes are literal except before a double
  // quote, where 2n of them stand for n, and 2n+1 for n and a literal quote.
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(2 * backslashes + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  // Before the closing quote, every backslash is doubled.
  line.append(2 * backslashes, L'\\');
  line.push_back(L'"');
  return line;
}

StartResult RunAndWait(const ByteString& program, const ByteString& argument) {
  // The argument is the name as typed, letter for letter in UTF-16; its `/`
  // stay, as the file system takes them too.
  std::optional<std::wstring> program_name = Cp852ToWide(program);
  std::optional<std::wstring> argument_text = Cp852ToWide(argument);
  if (!program_name) return StartResult::kNotFound;
  // The program is started by the path found here, so the system does no
  // search of its own (which would try the current directory first).
  std::optional<std::wstring> path = FindProgram(*program_name, OwnDirectory(), SearchPath());
  if (!path) return StartResult::kNotFound;
  // A NUL byte would cut the name short: it can't be handed over.
  if (!argument_text) return StartResult::kFailed;
  if (argument_text->starts_with(L'-')) argument_text->insert(0, L".\\");
  std::wstring line = CommandLine(*program_name, *argument_text);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_SHOWNORMAL;  // no effect: dwFlags names no option
  PROCESS_INFORMATION process{};
  ReleaseConsole();
  // No handle inheritance; no new console: the lister shares this one; the
  // environment and the current directory are inherited.
  bool started = CreateProcessW(path->c_str(), line.data(), nullptr, nullptr, FALSE,
                                NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process) != 0;
  if (started) {
    // A failed wait counts as the end of the lister.
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  ReclaimConsole();
  return started ? StartResult::kStarted : StartResult::kFailed;
}

}  // namespace fhk
