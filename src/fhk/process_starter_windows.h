// The Windows side of RunAndWait: where the program is found and the command
// line it is given.
#ifndef FHK_FHK_PROCESS_STARTER_WINDOWS_H_
#define FHK_FHK_PROCESS_STARTER_WINDOWS_H_

#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// Where `program` would be started from: the directory of the running
// executable first, then each directory of `search_path` (PATH syntax:
// directories separated by `;`, each perhaps in double quotes, empty entries
// ignored), never the current directory unless the path names it. Nothing
// when not found.
std::optional<std::wstring> FindProgram(std::wstring_view program, std::wstring_view own_directory,
                                        std::wstring_view search_path);

// The command line: the program's name in double quotes (as it is when it
// holds one itself), two spaces, and the argument, quoted and escaped by the
// usual rules when it holds spaces, tabs or double quotes (or is empty), so
// that the started program's C runtime reads it back as one whole argument.
std::wstring CommandLine(std::wstring_view program, std::wstring_view argument);

}  // namespace fhk

#endif  // FHK_FHK_PROCESS_STARTER_WINDOWS_H_
