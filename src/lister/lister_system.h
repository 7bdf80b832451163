// The lister's side of the system: the listed file, and the standard
// output and error streams.
//
// The file's name is used as the command line gave it (ListerArguments). An
// open that fails says why in a ListerError; so do reads and writes, with
// the system's own words. One implementation per platform
// (lister_system_posix.cc, lister_system_windows.cc).
#ifndef FHK_LISTER_LISTER_SYSTEM_H_
#define FHK_LISTER_LISTER_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lister/byte_source.h"
#include "lister/lister_errors.h"

namespace fhk {

class ListedFile : public ByteSource {
 public:
  // True for a file that can be read at any offset (and has a size).
  virtual bool regular() const = 0;
  // The next bytes in order, for decoding the whole file: how many came
  // (0 at the end), or -1 with `error` filled in.
  virtual long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) = 0;
  // Why the last ReadAt failed.
  virtual ListerError last_error() const = 0;
};

struct OpenedFile {
  std::unique_ptr<ListedFile> file;  // null when the open failed
  ListerError error;
};

// The command line's arguments after the program's name, in the form
// OpenListedFile takes (on POSIX as given; on Windows in UTF-8, from the
// wide command line, so that no letter of a name is lost).
std::vector<std::string> ListerArguments(int argc, char** argv);

// Opens `name` for reading. A directory is refused.
OpenedFile OpenListedFile(std::string_view name);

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
