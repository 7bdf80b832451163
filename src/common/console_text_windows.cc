/*
 * Writes UTF-8 text to a Windows handle by way of UTF-16, which both paths start from. A console
 * gets the wide characters directly; a file or pipe gets them converted once more, into a code
 * page. Both writers loop until everything is taken, and report failure as soon as a call fails or
 * makes no progress.
 */
#include "common/console_text_windows.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

namespace fhk {
namespace {

bool WriteBytes(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    // A call that succeeds with nothing written counts as failure, or the loop would never end.
    if (!WriteFile(handle, data, ask, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool WriteWide(HANDLE console, const std::wstring& wide) {
  const wchar_t* data = wide.data();
  std::size_t size = wide.size();
  while (size > 0) {
    DWORD written = 0;
    // Long text goes out in pieces of at most 16384 UTF-16 units: 40000 units take three calls, of
    // 16384, 16384 and 7232, when each piece is taken whole.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 14));
    if (!WriteConsoleW(console, data, ask, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Malformed UTF-8 (there should be none: names come escaped) becomes U+FFFD.
std::wstring Widen(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  // The first call has no buffer and only measures. As the length is passed explicitly, no
  // terminating zero is counted; a result of 0 gives an empty string.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string InCodePage(const std::wstring& wide, UINT code_page) {
  const int length = static_cast<int>(wide.size());
  // UTF-8 and the other code pages that have every letter take no default
  // character (the call refuses one).
  const bool all_letters = code_page == CP_UTF8 || code_page == CP_UTF7;
  const char* fallback = all_letters ? nullptr : "?";
  const int size =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, fallback, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(code_page, 0, wide.data(), length, bytes.data(), size, fallback, nullptr);
  }
  return bytes;
}

}  // namespace

bool WriteTextToHandle(void* handle_value, std::string_view utf8) {
  const HANDLE handle = static_cast<HANDLE>(handle_value);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (utf8.empty()) return true;
  try {
    const std::wstring wide = Widen(utf8);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so its success is what selects the wide path; the
    // mode itself is not used.
    if (GetConsoleMode(handle, &mode)) return WriteWide(handle, wide);
    UINT code_page = GetConsoleOutputCP();
    if (code_page == 0) code_page = GetACP();
    const std::string bytes = InCodePage(wide, code_page);
    return WriteBytes(handle, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return WriteBytes(handle, utf8.data(), utf8.size());
  }
}

}  // namespace fhk
