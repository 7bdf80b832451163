#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "common/test_child.h"

namespace fhk {
namespace {

// A child is told, in this variable, which call of the test it is to run,
// the pipe to write to, and where the results of the earlier calls are:
// "INDEX;PIPE;RESULTS".
constexpr wchar_t kChildVariable[] = L"FHK_TEST_CHILD";

std::wstring Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring SelfPath() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

struct ChildMode {
  bool active = false;
  std::size_t index = 0;
  std::wstring pipe;
  std::wstring results;
};

ChildMode ReadChildMode() {
  ChildMode mode;
  wchar_t value[1024];
  DWORD n = GetEnvironmentVariableW(kChildVariable, value, 1024);
  if (n == 0 || n >= 1024) return mode;
  std::wstring text(value, n);
  std::size_t first = text.find(L';');
  std::size_t second = text.find(L';', first + 1);
  if (first == std::wstring::npos || second == std::wstring::npos) return mode;
  mode.active = true;
  mode.index = std::wcstoul(text.substr(0, first).c_str(), nullptr, 10);
  mode.pipe = text.substr(first + 1, second - first - 1);
  mode.results = text.substr(second + 1);
  return mode;
}

const ChildMode kChildMode = ReadChildMode();

// In a child, the test program's own output (GoogleTest's lines) goes
// nowhere: standard output is the body's alone.
[[maybe_unused]] const bool g_silenced = [] {
  if (!kChildMode.active) return false;
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, nul);
  return std::freopen("NUL", "w", stdout) != nullptr;
}();

// The results of a test's calls so far: in the parent as they came, in a
// child as the parent handed them over.
void SaveResults(const std::vector<ChildResult>& results, const std::wstring& path) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  for (const ChildResult& r : results) {
    out << r.exited << ' ' << r.status << ' ' << r.signal << ' ' << r.writes.size() << '\n';
    for (const std::string& w : r.writes) out << w.size() << '\n' << w;
  }
}

std::vector<ChildResult> LoadResults(const std::wstring& path) {
  std::vector<ChildResult> results;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  ChildResult r;
  std::size_t count;
  while (in >> r.exited >> r.status >> r.signal >> count) {
    in.get();
    r.writes.clear();
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t size;
      in >> size;
      in.get();
      std::string w(size, '\0');
      in.read(w.data(), static_cast<std::streamsize>(size));
      r.writes.push_back(std::move(w));
    }
    results.push_back(r);
  }
  return results;
}

[[noreturn]] void RunAsChild(const std::function<void()>& body) {
  HANDLE pipe =
      CreateFileW(kChildMode.pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) ExitProcess(255);
  // The handle and the C runtime's descriptor 1 both lead to the pipe, so
  // what the body prints through stdio arrives too.
  std::fflush(stdout);
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(pipe), _O_WRONLY | _O_BINARY);
  if (fd >= 0) _dup2(fd, _fileno(stdout));
  SetStdHandle(STD_OUTPUT_HANDLE, pipe);
  body();
  std::fflush(nullptr);
  ExitProcess(0);
}

std::size_t g_child_calls = 0;  // in a child: the calls met so far
std::string g_test;             // in the parent: the test the results are of
std::vector<ChildResult> g_results;

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  if (kChildMode.active) {
    ++g_child_calls;
    if (g_child_calls == kChildMode.index) RunAsChild(body);
    static const std::vector<ChildResult> kEarlier = LoadResults(kChildMode.results);
    return g_child_calls <= kEarlier.size() ? kEarlier[g_child_calls - 1] : ChildResult{};
  }

  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  if (test != g_test) {
    g_test = test;
    g_results.clear();
  }
  ChildResult result;
  static int serial = 0;
  std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
  std::wstring pipe_name = L"\\\\.\\pipe\\fhk-test-child-" + tag;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring results_path = std::wstring(temp) + L"fhk-test-child-" + tag;
  SaveResults(g_results, results_path);

  // A message-mode pipe: each write of the child is one message.
  HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 65536,
                                 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return result;
  std::wstring mode =
      std::to_wstring(g_results.size() + 1) + L";" + pipe_name + L";" + results_path;
  SetEnvironmentVariableW(kChildVariable, mode.c_str());
  std::wstring line = L"\"" + SelfPath() + L"\" --gtest_filter=" + Wide(test);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::fflush(nullptr);
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &process);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  if (started) {
    CloseHandle(process.hThread);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool connected = ConnectNamedPipe(pipe, &overlapped) != 0;
    if (!connected) {
      DWORD error = GetLastError();
      connected = error == ERROR_PIPE_CONNECTED;
      if (error == ERROR_IO_PENDING) {
        // Connected, or the child ended without ever opening the pipe.
        HANDLE waits[] = {overlapped.hEvent, process.hProcess};
        DWORD which = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        DWORD ignored;
        connected =
            which == WAIT_OBJECT_0 && GetOverlappedResult(pipe, &overlapped, &ignored, FALSE) != 0;
        if (!connected) CancelIo(pipe);
      }
    }
    while (connected) {
      std::string buffer(65536, '\0');
      DWORD n = 0;
      ResetEvent(overlapped.hEvent);
      BOOL ok = ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &n, &overlapped);
      if (!ok && GetLastError() == ERROR_IO_PENDING) {
        ok = GetOverlappedResult(pipe, &overlapped, &n, TRUE);
      }
      if (!ok) break;  // ERROR_BROKEN_PIPE: the child has ended
      buffer.resize(n);
      result.writes.push_back(std::move(buffer));
    }
    CloseHandle(overlapped.hEvent);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    result.exited = true;
    result.status = static_cast<int>(code);
  }
  CloseHandle(pipe);
  DeleteFileW(results_path.c_str());
  g_results.push_back(result);
  return result;
}

std::string SelfExecutable() { return Utf8(SelfPath()); }

namespace {

// The Unix name of a file, under Wine; nothing elsewhere.
std::optional<std::string> UnixFileName(const std::wstring& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return std::nullopt;
  char* unix_path = convert(path.c_str());
  if (unix_path == nullptr) return std::nullopt;
  std::string name(unix_path);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return name;
}

}  // namespace

std::string FunctionAtOffset(unsigned offset) {
  // Under Wine the cross toolchain's addr2line can be run as it is. Wine
  // hands a Unix program no Windows pipe as its output, and its process
  // handle says nothing of its end; so a shell writes what it prints into a
  // file and then renames the file to the name looked for. A child running
  // the test again only passes by the calls before its own: their names
  // would go unused.
  if (kChildMode.active) return "";
  wchar_t temp_dir[MAX_PATH + 1];
  wchar_t temp_file[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temp_dir) == 0 ||
      GetTempFileNameW(temp_dir, L"a2l", 0, temp_file) == 0) {
    return "";
  }
  DeleteFileW(temp_file);
  std::wstring done_file = std::wstring(temp_file) + L".done";
  std::optional<std::string> self = UnixFileName(SelfPath());
  std::optional<std::string> out = UnixFileName(temp_file);
  std::optional<std::string> done = UnixFileName(done_file);
  std::string name;
  if (self && out && done) {
    // addr2line takes the address the executable was linked for: its
    // preferred image base plus the offset.
    auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + static_cast<std::uintptr_t>(dos->e_lfanew));
    char address[32];
    std::snprintf(address, sizeof address, "0x%llx",
                  static_cast<unsigned long long>(nt->OptionalHeader.ImageBase + offset));
    std::string command = "/usr/bin/x86_64-w64-mingw32-addr2line -f -C -e '" + *self + "' " +
                          address + " > '" + *out + "' 2>/dev/null; mv '" + *out + "' '" + *done +
                          "'";
    std::wstring line = L"/bin/sh -c \"" + Wide(command) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
      for (int i = 0; i < 1000 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES;
           ++i) {
        Sleep(10);
      }
      std::ifstream in{std::filesystem::path(done_file)};
      std::getline(in, name);
    }
  }
  DeleteFileW(temp_file);
  DeleteFileW(done_file.c_str());
  while (!name.empty() && name.back() == '\r') name.pop_back();
  return name;
}

}  // namespace fhk
