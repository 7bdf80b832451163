// What can go wrong in the lister, and how it is told: on the viewer's
// screen in Hungarian (code page 852), or as one line on standard error.
//
// The system layer fills in the problem, the system's error number and its
// own words for it; these functions only choose the texts, from one table
// (lister_errors.cc) that gives each problem its texts and its exit status.
#ifndef FHK_LISTER_CORE_LISTER_ERRORS_H_
#define FHK_LISTER_CORE_LISTER_ERRORS_H_

#include <string>
#include <string_view>
#include <vector>

#include "encoding/decoder.h"

namespace fhk {

enum class ListerProblem : std::uint8_t {
  kNone,
  // Opening the file.
  kNotFound,
  kNoPermission,
  kDirectory,
  kNotDirectoryOnPath,
  kNameTooLong,
  kNotRegular,  // the viewer needs a file it can read at any offset
  kOpenFailed,  // any other reason
  // Its content.
  kEmpty,
  kHeaderOnly,
  kBadHeader,
  // Later on.
  kReadFailed,
  kShrunk,
  kChanged,        // its content no longer matches what the viewer read before
  kWriteFailed,    // standard output refused the decoded data
  kOutputIsInput,  // standard output writes to the listed file itself
};

struct ListerError {
  ListerProblem problem = ListerProblem::kNone;
  int code = 0;               // the system's error number, where there is one
  std::string detail;         // the system's own words for it (for standard error)
  std::uint64_t written = 0;  // kWriteFailed: the bytes written before it

  explicit operator bool() const { return problem != ListerProblem::kNone; }
};

ListerProblem ProblemOf(FhkError error);

// The message for the viewer's screen, a line per entry (code page 852).
std::vector<std::string> ScreenMessage(const ListerError& error);

// The status the lister ends with after `problem` (0 for kNone).
int ExitStatus(ListerProblem problem);

// `text` safe on one line of a terminal: its control characters (C0, DEL
// and C1) shown as \xNN, byte by byte. With `utf8` (the system's charset is
// UTF-8), C1 comes both raw and as UTF-8 (U+0080-U+009F), and every byte
// that is not part of a well-formed character is shown so too; otherwise
// each byte is a character of its own.
std::string Printable(std::string_view text, bool utf8 = true);

// "Vendrako.exe: NAME: what went wrong\n". The name is Printable in the
// system's charset (`names_utf8`: NamesAreUtf8()), so it can neither break
// the line nor reach the terminal as a control sequence.
std::string ErrorLine(std::string_view name, const ListerError& error, bool names_utf8);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_LISTER_ERRORS_H_
