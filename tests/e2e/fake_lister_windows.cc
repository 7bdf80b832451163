// A stand-in for the companion lister, for the Windows scenario tests.
//
// It records what it was given into the file named by FAKE_LISTER_RECORD,
// one "key=value" line each, in UTF-8: its whole command line, argc and every
// argument as the C runtime's rules split it, its working directory, the
// FHK_TEST_MARK variable, and the named file's bytes in hex. Then it
// optionally writes FAKE_LISTER_SAY to the console and exits with
// FAKE_LISTER_STATUS.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hex.h"

namespace {

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::wstring Variable(const wchar_t* name) {
  wchar_t value[4096];
  DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring();
}

}  // namespace

int main() {
  std::ostringstream record;
  const wchar_t* line = GetCommandLineW();
  record << "line=" << Utf8(line) << "\n";
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line, &argc);
  record << "argc=" << argc << "\n";
  for (int i = 0; i < argc; ++i) record << "arg" << i << "=" << Utf8(argv[i]) << "\n";
  wchar_t cwd[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  record << "cwd=" << Utf8(cwd) << "\n";
  record << "mark=" << Utf8(Variable(L"FHK_TEST_MARK").c_str()) << "\n";
  if (argc > 1) {
    std::ifstream in(std::filesystem::path(argv[1]), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    record << "readable=" << (in ? "yes" : "no") << "\n";
    record << "content=" << fhk::e2e::Hex(bytes) << "\n";
  }
  std::wstring path = Variable(L"FAKE_LISTER_RECORD");
  if (!path.empty()) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << record.str();
  }
  std::string say = Utf8(Variable(L"FAKE_LISTER_SAY").c_str());
  if (!say.empty()) {
    say += "\r\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), say.data(), static_cast<DWORD>(say.size()), &written,
              nullptr);
  }
  std::wstring status = Variable(L"FAKE_LISTER_STATUS");
  return status.empty() ? 0 : std::wcstol(status.c_str(), nullptr, 10);
}
