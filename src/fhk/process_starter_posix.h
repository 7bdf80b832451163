// The POSIX lookup of the program RunAndWait starts.
#ifndef FHK_FHK_PROCESS_STARTER_POSIX_H_
#define FHK_FHK_PROCESS_STARTER_POSIX_H_

#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// Where `program` would be started from: the directory of the running
// executable first, then each directory of `search_path` (PATH syntax:
// directories separated by `:`, an empty entry meaning the current
// directory), never the current directory unless the path names it.
// Nothing when not found.
std::optional<std::string> FindProgram(std::string_view program, std::string_view own_directory,
                                       std::string_view search_path);

}  // namespace fhk

#endif  // FHK_FHK_PROCESS_STARTER_POSIX_H_
