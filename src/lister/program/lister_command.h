// The lister's command line: one .fhk file's name with the viewer's
// options, or --help, or --version.
//
// Pure: the arguments (without the program's own name) in, what to do out.
// "--" ends the options, so a file whose name starts with '-' can be named.
// The name "-" is standard input; so is no name at all, which the caller
// refuses as a usage error when standard input is a terminal.
// An option's value follows it as the next argument or after '='
// (--charset=utf-8).
#ifndef FHK_LISTER_PROGRAM_LISTER_COMMAND_H_
#define FHK_LISTER_PROGRAM_LISTER_COMMAND_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lister/core/charset.h"
#include "lister/core/text_layout.h"

namespace fhk {

struct ListerCommand {
  enum class Kind { kList, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kUsageError;
  std::string file;     // kList: the name, "-", or empty for none given
  std::string problem;  // kUsageError: what is wrong, in a few words
  // kList: --charset, the viewer's character set to start in.
  std::optional<Charset> charset;
  // kList: --width, the text view's record width; 0: rows end at line feeds.
  std::uint32_t record_width = 0;
};

inline constexpr std::string_view kStandardInputName = "-";

ListerCommand ParseListerCommand(const std::vector<std::string_view>& arguments);

}  // namespace fhk

#endif  // FHK_LISTER_PROGRAM_LISTER_COMMAND_H_
