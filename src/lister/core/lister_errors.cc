#include "lister/core/lister_errors.h"

#include <iterator>

#include "common/hex_digit.h"
#include "common/utf8.h"
#include "lister/core/lister_texts.h"

namespace fhk {

ListerProblem ProblemOf(FhkError error) {
  switch (error) {
    case FhkError::kNone:
      return ListerProblem::kNone;
    case FhkError::kEmpty:
      return ListerProblem::kEmpty;
    case FhkError::kHeaderOnly:
      return ListerProblem::kHeaderOnly;
    case FhkError::kBadHeader:
      return ListerProblem::kBadHeader;
  }
  return ListerProblem::kBadHeader;
}

namespace {

// What follows a problem's words on standard error.
enum class LineDetail : std::uint8_t {
  kNone,
  kSystem,   // ": " and the system's own words
  kWritten,  // the bytes written before it, then the system's words
};

// What each problem says on the screen (a line, and a second one: a text,
// or with `code` the system's error number after kMessageSystemError), what
// its line on standard error says, and the status the lister ends with.
struct ProblemTexts {
  ListerProblem problem;
  std::string_view screen;
  std::string_view screen_second;
  bool code;
  std::string_view line;
  LineDetail detail;
  int status;
};

constexpr ProblemTexts kProblems[] = {
    {ListerProblem::kNone, {}, {}, false, kLineNoError, LineDetail::kNone, 0},
    {ListerProblem::kNotFound, kMessageCannotOpen, kMessageNotFound, false, kLineCannotOpen,
     LineDetail::kSystem, 1},
    {ListerProblem::kNoPermission, kMessageCannotOpen, kMessageNoPermission, false, kLineCannotOpen,
     LineDetail::kSystem, 1},
    {ListerProblem::kDirectory, kMessageCannotOpen, kMessageIsDirectory, false, kLineCannotOpen,
     LineDetail::kSystem, 1},
    {ListerProblem::kNotDirectoryOnPath, kMessageCannotOpen, kMessageNotDirectoryOnPath, false,
     kLineCannotOpen, LineDetail::kSystem, 1},
    {ListerProblem::kNameTooLong, kMessageCannotOpen, kMessageNameTooLong, false, kLineCannotOpen,
     LineDetail::kSystem, 1},
    {ListerProblem::kNotRegular,
     kMessageNotRegular,
     {},
     false,
     kLineNotRegular,
     LineDetail::kNone,
     1},
    {ListerProblem::kOpenFailed, kMessageCannotOpen, kMessageSystemError, true, kLineCannotOpen,
     LineDetail::kSystem, 1},
    {ListerProblem::kEmpty, kMessageEmptyFile, {}, false, kLineEmpty, LineDetail::kNone, 1},
    {ListerProblem::kHeaderOnly,
     kMessageHeaderOnly,
     {},
     false,
     kLineHeaderOnly,
     LineDetail::kNone,
     1},
    {ListerProblem::kBadHeader, kMessageBadHeader, {}, false, kLineBadHeader, LineDetail::kNone, 1},
    {ListerProblem::kReadFailed, kMessageReadFailed, kMessageSystemError, true, kLineReadFailed,
     LineDetail::kSystem, 1},
    {ListerProblem::kShrunk, kMessageShrunk, {}, false, kLineShrunk, LineDetail::kNone, 1},
    {ListerProblem::kChanged, kMessageChanged, {}, false, kLineChanged, LineDetail::kNone, 1},
    {ListerProblem::kWriteFailed, kMessageReadFailed, kMessageSystemError, true, kLineWriteFailed,
     LineDetail::kWritten, 1},
    {ListerProblem::kOutputIsInput, kMessageReadFailed, kMessageSystemError, true,
     kLineOutputIsInput, LineDetail::kNone, 1},
};

// The table's rows stand in the order of the problems, each once.
constexpr bool InProblemOrder() {
  for (std::size_t i = 0; i < std::size(kProblems); ++i) {
    if (static_cast<std::size_t>(kProblems[i].problem) != i) return false;
  }
  return std::size(kProblems) == static_cast<std::size_t>(ListerProblem::kOutputIsInput) + 1;
}
static_assert(InProblemOrder());

const ProblemTexts& TextsOf(ListerProblem problem) {
  return kProblems[static_cast<std::size_t>(problem)];
}

}  // namespace

std::vector<std::string> ScreenMessage(const ListerError& error) {
  const ProblemTexts& texts = TextsOf(error.problem);
  std::vector<std::string> lines;
  if (texts.screen.empty()) return lines;
  lines.emplace_back(texts.screen);
  if (texts.code) {
    lines.push_back(std::string(texts.screen_second) + " " + std::to_string(error.code));
  } else if (!texts.screen_second.empty()) {
    lines.emplace_back(texts.screen_second);
  }
  return lines;
}

int ExitStatus(ListerProblem problem) { return TextsOf(problem).status; }

namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
  for (unsigned char c : bytes) {
    out += "\\x";
    out += HexDigit(c >> 4);
    out += HexDigit(c & 15);
  }
}

// C0, DEL and C1: what a terminal may take for (part of) a control sequence.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string Printable(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = 1;
    bool safe;
    if (!utf8 || static_cast<unsigned char>(text[0]) < 0x80) {
      safe = !IsControl(static_cast<unsigned char>(text[0]));
    } else {
      // A character cut short at the end, or a malformed one, is escaped
      // byte by byte as far as it goes: a terminal that decodes UTF-8 its
      // own way must find no control character in it.
      const Utf8Step step = DecodeUtf8(text);
      length = step.length;
      safe = step.result == Utf8Step::Result::kCharacter && !IsControl(step.character);
    }
    if (safe) {
      out.append(text.substr(0, length));
    } else {
      AppendEscaped(out, text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string ErrorLine(std::string_view name, const ListerError& error, bool names_utf8) {
  std::string line(kListerName);
  line += ": " + Printable(name, names_utf8) + ": ";
  const ProblemTexts& texts = TextsOf(error.problem);
  line += texts.line;
  if (texts.detail == LineDetail::kWritten && error.written > 0) {
    line += " " + std::string(kLineAfter) + " " + std::to_string(error.written) + " " +
            std::string(kLineBytes);
  }
  if (texts.detail != LineDetail::kNone) line += ": " + error.detail;
  line += '\n';
  return line;
}

}  // namespace fhk
