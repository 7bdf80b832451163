#include <windows.h>
// shellapi.h builds on windows.h's types.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "lister/lister_system.h"
#include "lister/screen_name.h"

namespace fhk {
namespace {

std::string WideToUtf8(const wchar_t* wide, int length) {
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// Nothing for text that is not UTF-8 (or holds a NUL, which would cut the
// name short).
bool Utf8ToWide(std::string_view utf8, std::wstring& wide) {
  if (utf8.find('\0') != std::string_view::npos) return false;
  if (utf8.empty()) {
    wide.clear();
    return true;
  }
  const int length = static_cast<int>(utf8.size());
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
  return true;
}

// The system's words for error `code`, on one line.
std::string Describe(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words =
      n > 0 ? WideToUtf8(text, static_cast<int>(n)) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

ListerError SystemError(ListerProblem problem, DWORD code) {
  return {problem, static_cast<int>(code), Describe(code)};
}

ListerProblem OpenProblem(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ListerProblem::kNotFound;
    case ERROR_ACCESS_DENIED:
      return ListerProblem::kNoPermission;
    case ERROR_DIRECTORY:
      return ListerProblem::kNotDirectoryOnPath;
    case ERROR_FILENAME_EXCED_RANGE:
      return ListerProblem::kNameTooLong;
    default:
      return ListerProblem::kOpenFailed;
  }
}

class WindowsListedFile final : public ListedFile {
 public:
  WindowsListedFile(HANDLE handle, std::uint64_t size, bool regular)
      : handle_(handle), size_(size), regular_(regular) {}
  ~WindowsListedFile() override { CloseHandle(handle_); }  // read-only: nothing to lose

  std::uint64_t size() const override { return size_; }
  bool regular() const override { return regular_; }

  ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    while (count > 0) {
      // On a handle opened for synchronous reads, the OVERLAPPED record
      // only says where to read.
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD n = 0;
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
      if (!ReadFile(handle_, buffer, ask, &n, &at)) {
        const DWORD code = GetLastError();
        if (code == ERROR_HANDLE_EOF) {
          error_ = {ListerProblem::kShrunk, 0, {}};
          return ReadStatus::kShrunk;
        }
        error_ = SystemError(ListerProblem::kReadFailed, code);
        return ReadStatus::kFailed;
      }
      if (n == 0) {
        error_ = {ListerProblem::kShrunk, 0, {}};
        return ReadStatus::kShrunk;
      }
      buffer += n;
      offset += n;
      count -= n;
    }
    return ReadStatus::kOk;
  }

  long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) override {
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (ReadFile(handle_, buffer, ask, &n, nullptr)) return static_cast<long>(n);
    const DWORD code = GetLastError();
    // A pipe whose writer has gone has simply ended.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error = SystemError(ListerProblem::kReadFailed, code);
    return -1;
  }

  ListerError last_error() const override { return error_; }

 private:
  const HANDLE handle_;
  const std::uint64_t size_;
  const bool regular_;
  ListerError error_;
};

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
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i], -1).c_str());
  LocalFree(wide);
  return arguments;
}

OpenedFile OpenListedFile(std::string_view name) {
  std::wstring path;
  if (!Utf8ToWide(name, path))
    return {nullptr, SystemError(ListerProblem::kOpenFailed, ERROR_INVALID_NAME)};
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // What opening it would say (access denied) would not tell why.
    return {nullptr, {ListerProblem::kDirectory, ERROR_ACCESS_DENIED, "Is a directory"}};
  }
  // Others may go on reading, writing or even deleting the file: the lister
  // only looks, and a file that changes under it is told when it is read.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return {nullptr, SystemError(OpenProblem(code), code)};
  }
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (regular && !GetFileSizeEx(handle, &size)) {
    const DWORD code = GetLastError();
    CloseHandle(handle);
    return {nullptr, SystemError(ListerProblem::kOpenFailed, code)};
  }
  return {std::make_unique<WindowsListedFile>(
              handle, regular ? static_cast<std::uint64_t>(size.QuadPart) : 0, regular),
          {}};
}

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error) {
  if (WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size)) return true;
  error = SystemError(ListerProblem::kWriteFailed, GetLastError());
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
