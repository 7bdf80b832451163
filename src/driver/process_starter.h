// Starting the companion program and waiting for it.
//
// RunAndWait starts `program` (a name without a directory) with `argument` as
// its one argument, in the program's own terminal, environment and current
// directory, and blocks without time-out until it has ended. The console is
// handed over in the user's own mode for that time and taken back afterwards.
// Whether the start worked and how the program ended are not reported: a
// start that fails shows nothing. The POSIX variant is in
// process_starter_posix.cc; a Windows one would build the reference command
// line ("program"  argument) beside it.
#ifndef FHK_DRIVER_PROCESS_STARTER_H_
#define FHK_DRIVER_PROCESS_STARTER_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/byte_string.h"
#include "console/console_device.h"

namespace fhk {

void RunAndWait(ConsoleDevice& console, const ByteString& program, const ByteString& argument);

// Where `program` would be started from: the directory of the running
// executable first, then each directory of `search_path` (PATH syntax), never
// the current directory unless the path names it. Nothing when not found.
std::optional<std::string> FindProgram(std::string_view program, std::string_view own_directory,
                                       std::string_view search_path);

}  // namespace fhk

#endif  // FHK_DRIVER_PROCESS_STARTER_H_
