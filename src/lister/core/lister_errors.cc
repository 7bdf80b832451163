#include "lister/core/lister_errors.h"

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

std::vector<std::string> ScreenMessage(const ListerError& error) {
  auto lines = [](std::string_view first, std::string_view second = {}) {
    std::vector<std::string> out{std::string(first)};
    if (!second.empty()) out.emplace_back(second);
    return out;
  };
  switch (error.problem) {
    case ListerProblem::kNone:
      return {};
    case ListerProblem::kNotFound:
      return lines(kMessageCannotOpen, kMessageNotFound);
    case ListerProblem::kNoPermission:
      return lines(kMessageCannotOpen, kMessageNoPermission);
    case ListerProblem::kDirectory:
      return lines(kMessageCannotOpen, kMessageIsDirectory);
    case ListerProblem::kNotDirectoryOnPath:
      return lines(kMessageCannotOpen, kMessageNotDirectoryOnPath);
    case ListerProblem::kNameTooLong:
      return lines(kMessageCannotOpen, kMessageNameTooLong);
    case ListerProblem::kNotRegular:
      return lines(kMessageNotRegular);
    case ListerProblem::kOpenFailed:
      return lines(kMessageCannotOpen,
                   std::string(kMessageSystemError) + " " + std::to_string(error.code));
    case ListerProblem::kEmpty:
      return lines(kMessageEmptyFile);
    case ListerProblem::kHeaderOnly:
      return lines(kMessageHeaderOnly);
    case ListerProblem::kBadHeader:
      return lines(kMessageBadHeader);
    case ListerProblem::kReadFailed:
    case ListerProblem::kWriteFailed:
    case ListerProblem::kOutputIsInput:
      return lines(kMessageReadFailed,
                   std::string(kMessageSystemError) + " " + std::to_string(error.code));
    case ListerProblem::kShrunk:
      return lines(kMessageShrunk);
    case ListerProblem::kChanged:
      return lines(kMessageChanged);
  }
  return {};
}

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
  switch (error.problem) {
    case ListerProblem::kNone:
      line += "no error";
      break;
    case ListerProblem::kNotFound:
    case ListerProblem::kNoPermission:
    case ListerProblem::kDirectory:
    case ListerProblem::kNotDirectoryOnPath:
    case ListerProblem::kNameTooLong:
    case ListerProblem::kOpenFailed:
      line += "cannot open: " + error.detail;
      break;
    case ListerProblem::kNotRegular:
      line += "not a regular file";
      break;
    case ListerProblem::kEmpty:
      line += "not a .fhk file: it is empty";
      break;
    case ListerProblem::kHeaderOnly:
      line += "not a .fhk file: it holds only the header byte";
      break;
    case ListerProblem::kBadHeader:
      line += "not a .fhk file: its first byte is not 0";
      break;
    case ListerProblem::kReadFailed:
      line += "read error: " + error.detail;
      break;
    case ListerProblem::kShrunk:
      line += "the file became shorter while it was read";
      break;
    case ListerProblem::kChanged:
      line += "the file changed while it was read";
      break;
    case ListerProblem::kWriteFailed:
      line += "cannot write the decoded data to standard output";
      if (error.written > 0) line += " after " + std::to_string(error.written) + " bytes";
      line += ": " + error.detail;
      break;
    case ListerProblem::kOutputIsInput:
      line += "standard output is this file itself: nothing was written";
      break;
  }
  line += '\n';
  return line;
}

}  // namespace fhk
