// Starting the companion program and waiting for it.
//
// RunAndWait starts `program` (a name without a directory) with `argument` as
// its one argument, in the program's own console, environment and current
// directory, and blocks without time-out until it has ended. The console is
// handed over (ReleaseConsole) for that time and taken back afterwards.
// Whether the start worked and how the program ended are not reported: a
// start that fails shows nothing. Where the program is looked for and how
// the argument reaches it is the platform's (process_starter_posix.cc).
#ifndef FHK_DRIVER_PROCESS_STARTER_H_
#define FHK_DRIVER_PROCESS_STARTER_H_

#include "common/byte_string.h"

namespace fhk {

void RunAndWait(const ByteString& program, const ByteString& argument);

}  // namespace fhk

#endif  // FHK_DRIVER_PROCESS_STARTER_H_
