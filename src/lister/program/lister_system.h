// The lister's side of the system beyond its file (listed_file.h) and its
// console (console/standard_console.h): the command line, the standard
// streams and the names.
//
// A write that fails says why in a ListerError, with the system's own
// words. One implementation per platform (lister_system_posix.cc,
// lister_system_windows.cc).
#ifndef FHK_LISTER_PROGRAM_LISTER_SYSTEM_H_
#define FHK_LISTER_PROGRAM_LISTER_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lister/core/lister_errors.h"
#include "lister/file/decode_output.h"

namespace fhk {

// The command line's arguments after the program's name, in the form
// OpenListedFile takes (on POSIX as given; on Windows in UTF-8, from the
// wide command line, so that no letter of a name is lost).
std::vector<std::string> ListerArguments(int argc, char** argv);

bool StandardInputIsTerminal();
// Stops the process and the rest of its job, as Ctrl+Z does in a terminal's
// own mode, until the shell continues it (fg); the terminal is the user's
// meanwhile. Nothing where there is no job control (Windows).
void SuspendProcess();

// Why standard output can take no data at all (it was closed when the
// process started); nothing when it can.
ListerError StandardOutputMissing();
// Readies standard output for a stream of decoded data: a pipe is given
// room for a mebibyte where the system allows it (best effort, nothing said
// when it does not), so that the lister and its reader take turns far less
// often. Says whether it is a pipe (on Windows it is taken as a file).
OutputKind PrepareStandardOutput();
// Writes all of bytes[0, size) to standard output; false with `error`
// filled in (and error.written: how many of the bytes went out) when it
// refuses them. A reader that has gone away (a pipe that nobody reads any
// more) ends the process quietly, as a filter ends: by SIGPIPE on POSIX,
// with the status a shell gives that (141) on Windows.
bool WriteToStandardOutput(const std::uint8_t* bytes, std::size_t size, ListerError& error);
// Best effort: there is nowhere else to report a failure.
void WriteToStandardError(std::string_view text);

// True when names and the lines about them are UTF-8 (on POSIX the
// locale's charset, on Windows always): Printable's way of reading them.
bool NamesAreUtf8();

// The name as the screen shows it: converted from the system's charset to
// code page 852, a character the code page lacks shown as '?'.
std::string NameForScreen(std::string_view name);

}  // namespace fhk

#endif  // FHK_LISTER_PROGRAM_LISTER_SYSTEM_H_
