#include "lister/core/lister_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace fhk {
namespace {

// Nothing a terminal could take for a control character gets through, in
// either form of C1; letters, UTF-8 or the bytes of an 8-bit charset, stay.
TEST(PrintableTest, ControlCharactersAndBrokenUtf8AreShownAsHex) {
  const struct {
    std::string text;
    bool utf8;
    std::string shown;
  } cases[] = {
      {"Proba.fhk", true, "Proba.fhk"},
      {"\x1b[2J\x1b]0;title\a", true, "\\x1B[2J\\x1B]0;title\\x07"},
      {"a\nb\rc\td\x7f", true, "a\\x0Ab\\x0Dc\\x09d\\x7F"},
      // C1 raw: a continuation byte with no lead, in UTF-8.
      {"-\x9b"
       "2J",
       true, "-\\x9B2J"},
      // C1 in UTF-8: U+009B, U+0085, U+0080; U+009F and U+00A0 on either side.
      {"\xc2\x9b"
       "2J\xc2\x85\xc2\x80",
       true, "\\xC2\\x9B2J\\xC2\\x85\\xC2\\x80"},
      {"\xc2\x9f\xc2\xa0", true, "\\xC2\\x9F\xc2\xa0"},
      {"árvíz tűrő.fhk", true, "árvíz tűrő.fhk"},
      {"\xe2\x80\xa8\xf0\x9f\x98\x80", true, "\xe2\x80\xa8\xf0\x9f\x98\x80"},
      // Not UTF-8: a stray byte, a lead without its continuation, an
      // overlong ESC, a surrogate, a character cut short by the end.
      {"\xff.fhk", true, "\\xFF.fhk"},
      {"\xc3(x", true, "\\xC3(x"},
      {"\xc0\x9b", true, "\\xC0\\x9B"},
      {"\xed\xa0\x80", true, "\\xED\\xA0\\x80"},
      {"x\xe2\x82", true, "x\\xE2\\x82"},
      // An 8-bit charset: C1 and C0 escaped, its letters kept.
      {"\xe1rv\xedz\x9b\x1b", false, "\xe1rv\xedz\\x9B\\x1B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(c.text, c.utf8), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace fhk
