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

// Every problem is told on the screen and on standard error, and ends the
// lister with status 1; only kNone says nothing and ends it with 0.
TEST(ListerErrorsTest, EveryProblemHasItsTextsAndItsStatus) {
  for (int i = 0; i <= static_cast<int>(ListerProblem::kOutputIsInput); ++i) {
    const ListerError error{static_cast<ListerProblem>(i), 5, "Input/output error", 7};
    const bool none = error.problem == ListerProblem::kNone;
    EXPECT_EQ(ScreenMessage(error).empty(), none) << i;
    EXPECT_EQ(ExitStatus(error.problem), none ? 0 : 1) << i;
    const std::string line = ErrorLine("x.fhk", error, true);
    EXPECT_TRUE(line.starts_with("Vendrako.exe: x.fhk: ")) << line;
    EXPECT_GT(line.size(), std::string("Vendrako.exe: x.fhk: \n").size()) << i;
    EXPECT_TRUE(line.ends_with('\n')) << i;
  }
  const ListerError open{ListerProblem::kOpenFailed, 13, "Permission denied", 0};
  EXPECT_EQ(ScreenMessage(open), (std::vector<std::string>{"A f\xA0jl nem nyithat\xA2 meg.",
                                                           "Rendszerhiba, k\xA2"
                                                           "dja: 13"}));
  EXPECT_EQ(ErrorLine("x", open, true), "Vendrako.exe: x: cannot open: Permission denied\n");
  const ListerError write{ListerProblem::kWriteFailed, 28, "No space left on device", 1234};
  EXPECT_EQ(ErrorLine("x", write, true),
            "Vendrako.exe: x: cannot write the decoded data to standard output after 1234 bytes: "
            "No space left on device\n");
}

}  // namespace
}  // namespace fhk
