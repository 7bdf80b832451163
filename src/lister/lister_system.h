// The lister's side of the system beyond its file (listed_file.h): the
// command line, and the standard output and error streams.
//
// A write that fails says why in a ListerError, with the system's own
// words. One implementation per platform (lister_system_posix.cc,
// lister_system_windows.cc).
#ifndef FHK_LISTER_LISTER_SYSTEM_H_
#define FHK_LISTER_LISTER_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lister/lister_errors.h"

namespace fhk {

// The command line's arguments after the program's name, in the form
// OpenListedFile takes (on POSIX as given; on Windows in UTF-8, from the
// wide command line, so that no letter of a name is lost).
std::vector<std::string> ListerArguments(int argc, char** argv);

bool StandardOutputIsTerminal();
// Writes all of bytes[0, size) to standard output; false with `error` filled
// in when it refuses them.
bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error);
// Best effort: there is nowhere else to report a failure.
void WriteToStandardError(std::string_view text);

// The name as the screen shows it: converted from the system's charset to
// code page 852, a character the code page lacks shown as '?'.
std::string NameForScreen(std::string_view name);

}  // namespace fhk

#endif  // FHK_LISTER_LISTER_SYSTEM_H_
