/*
 * Turns the lister's problems into words in two forms: short lines for the viewer's screen and one
 * full line that starts with the program's and the file's name. The screen form gives the system's
 * error number (code), the line form its text (detail), so an error from the system needs both
 * filled in. ProblemOf first brings format errors into the same set of problems.
 */
#include "lister/lister_errors.h"

#include "lister/lister_texts.h"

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
  // Reached only by a value that no case names; it is reported as a bad header.
  return ListerProblem::kBadHeader;
}

std::vector<std::string> ScreenMessage(const ListerError& error) {
  // Builds one line, or two when `second` is not empty, so callers must not count on a fixed
  // number.
  auto lines = [](std::string_view first, std::string_view second = {}) {
    std::vector<std::string> out{std::string(first)};
    if (!second.empty()) out.emplace_back(second);
    return out;
  };
  switch (error.problem) {
    case ListerProblem::kNone:
      // No problem gives no lines at all, whereas ErrorLine still writes a line, with "no error".
      return {};
    case ListerProblem::kNotFound:
      return lines(kCannotOpen, kNotFound);
    case ListerProblem::kNoPermission:
      return lines(kCannotOpen, kNoPermission);
    case ListerProblem::kDirectory:
      return lines(kCannotOpen, kIsDirectory);
    case ListerProblem::kNotDirectoryOnPath:
      return lines(kCannotOpen, kNotDirectoryOnPath);
    case ListerProblem::kNameTooLong:
      return lines(kCannotOpen, kNameTooLong);
    case ListerProblem::kNotRegular:
      return lines(kNotRegular);
    case ListerProblem::kOpenFailed:
      return lines(kCannotOpen, std::string(kSystemError) + " " + std::to_string(error.code));
    case ListerProblem::kEmpty:
      return lines(kEmptyFile);
    case ListerProblem::kHeaderOnly:
      return lines(kHeaderOnly);
    case ListerProblem::kBadHeader:
      return lines(kBadHeader);
    case ListerProblem::kReadFailed:
    case ListerProblem::kWriteFailed:
      // A failed read with code 5 gives kReadFailed, then kSystemError followed by " 5".
      return lines(kReadFailed, std::string(kSystemError) + " " + std::to_string(error.code));
    case ListerProblem::kShrunk:
      return lines(kShrunk);
  }
  return {};
}

std::string ErrorLine(std::string_view name, const ListerError& error) {
  std::string line(kListerName);
  line += ": ";
  // Unsigned, because where char is signed the bytes of a UTF-8 name would be negative, pass the
  // test for < 0x20 and be escaped.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      // A control character in the name would break the line or act on the terminal, so it is
      // written as its two hex digits: a line feed becomes \x0A.
      static constexpr char kDigits[] = "0123456789ABCDEF";
      line += "\\x";
      line += kDigits[c >> 4];
      line += kDigits[c & 15];
    } else {
      line += static_cast<char>(c);
    }
  }
  line += ": ";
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
    case ListerProblem::kWriteFailed:
      line += "cannot write the decoded data to standard output: " + error.detail;
      break;
  }
  // The line brings its own line feed, so the caller adds none.
  line += '\n';
  return line;
}

}  // namespace fhk
