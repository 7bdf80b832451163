// UTF-8: characters to bytes and back, for the system's names, the
// terminal's screen and the keys a UTF-8 terminal sends.
//
// The decoder is a pure step over the bytes at hand: it takes only
// well-formed characters (no overlong forms, no surrogates, nothing past
// U+10FFFF), so no other spelling of a control character gets through, and
// tells a character cut short by the end of the bytes from a malformed one.
#ifndef FHK_COMMON_UTF8_H_
#define FHK_COMMON_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace fhk {

// Appends `c` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

struct Utf8Step {
  enum class Result {
    kCharacter,   // `character`, in `length` bytes
    kIncomplete,  // a well-formed start that the bytes end in (`length` is all of them)
    kMalformed,   // `length` bytes (at least 1) that start no character: skip them
  };
  Result result;
  std::size_t length;
  char32_t character;  // kCharacter only
};

// The character at the start of `bytes` (not empty). A malformed start
// covers the lead byte and the continuation bytes that fit it, so the next
// step begins at the first byte that broke the form.
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace fhk

#endif  // FHK_COMMON_UTF8_H_
