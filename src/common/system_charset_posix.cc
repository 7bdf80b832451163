#include "common/system_charset_posix.h"

#include <iconv.h>
#include <langinfo.h>

#include "common/code_page.h"
#include "common/utf8.h"

namespace fhk {
namespace {

const char* SystemCharset() {
  static const char* const kCharset = nl_langinfo(CODESET);
  return kCharset;
}

}  // namespace

bool SystemCharsetIsUtf8() {
  static const bool kUtf8 = [] {
    std::string_view cs = SystemCharset();
    // "ANSI_X3.4-1968" is glibc's name for the C/POSIX locale's charset.
    return cs == "UTF-8" || cs == "utf8" || cs == "ANSI_X3.4-1968" || cs.empty();
  }();
  return kUtf8;
}

std::optional<std::string> Utf8ToSystem(std::string_view utf8) {
  if (SystemCharsetIsUtf8()) return std::string(utf8);
  iconv_t cd = iconv_open(SystemCharset(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

std::array<char32_t, 128> SystemUpperHalf() {
  std::array<char32_t, 128> table{};
  iconv_t cd = iconv_open("UTF-32LE", SystemCharset());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8];
    char* in_ptr = &in;
    std::size_t in_left = 1;
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    // Back to the initial shift state, so that one byte's failure doesn't
    // colour the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A byte that converts to anything but exactly one character (a lead
    // byte of a multi-byte charset) stands for none.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
        out_left != 4) {
      continue;
    }
    auto u = [&out](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
    table[b - 128] = u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
  }
  iconv_close(cd);
  return table;
}

std::optional<std::string> ToSystemName(std::string_view cp852_name) {
  // POSIX file names separate directories with `/` alone; the program's
  // names take `\` too, as the Windows console's users type them.
  std::string utf8;
  utf8.reserve(cp852_name.size() * 2);
  for (char ch : cp852_name) {
    auto byte = static_cast<std::uint8_t>(ch);
    if (byte == 0) return std::nullopt;
    AppendUtf8(utf8, byte == '\\' ? U'/' : Cp852ToUnicode(byte));
  }
  return Utf8ToSystem(utf8);
}

}  // namespace fhk
