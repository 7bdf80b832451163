// The lister's command line: one .fhk file's name, or --help, or --version.
//
// Pure: the arguments (without the program's own name) in, what to do out.
// "--" ends the options, so a file whose name starts with '-' can be named.
#ifndef FHK_LISTER_LISTER_COMMAND_H_
#define FHK_LISTER_LISTER_COMMAND_H_

#include <string>
#include <string_view>
#include <vector>

namespace fhk {

struct ListerCommand {
  enum class Kind { kList, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kUsageError;
  std::string file;     // kList
  std::string problem;  // kUsageError: what is wrong, in a few words
};

ListerCommand ParseListerCommand(const std::vector<std::string_view>& arguments);

}  // namespace fhk

#endif  // FHK_LISTER_LISTER_COMMAND_H_
