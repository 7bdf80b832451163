/*
 * Takes the name one character at a time, finds its Unicode value by the route the charset needs,
 * and adds one byte for it, so a two-byte UTF-8 letter fills a single cell.
 */
#include "lister/program/screen_name.h"

#include <optional>

#include "common/code_page.h"
#include "common/utf8.h"

namespace fhk {

std::string SystemNameToCp852(std::string_view name, bool utf8,
                              const std::array<char32_t, 128>& upper_half) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = 1;
    std::optional<char32_t> c;
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (utf8) {
      // A byte that starts no whole character is taken alone.
      const Utf8Step step = DecodeUtf8(name.substr(i));
      if (step.result == Utf8Step::Result::kCharacter) {
        c = step.character;
        length = step.length;
      }
    } else if (b < 0x80) {
      c = b;
    } else if (upper_half[b - 0x80] != 0) {
      // Entry 0 of the table stands for byte 0x80; a zero entry leaves `c` empty.
      c = upper_half[b - 0x80];
    }
    std::optional<std::uint8_t> byte = c ? UnicodeToCp852(*c) : std::nullopt;
    out += static_cast<char>(byte ? *byte : '?');
    i += length;
  }
  return out;
}

}  // namespace fhk
