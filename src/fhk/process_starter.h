// Starting the companion program and waiting for it.
//
// RunAndWait starts `program` (a name without a directory) with `argument` as
// its one argument, in the program's own console, environment and current
// directory, and blocks without time-out until it has ended. The console is
// handed over (ReleaseConsole) for that time and taken back afterwards.
// It says whether the program could be started; how it ended is not
// reported. An argument that starts with '-' is handed over with the current
// directory in front (`./-x.fhk`, on Windows `.\-x.fhk`), so that no option
// parser can take it for an option. Where the program is looked for and how the argument reaches it
// is the platform's (process_starter_posix.cc, process_starter_windows.cc).
#ifndef FHK_FHK_PROCESS_STARTER_H_
#define FHK_FHK_PROCESS_STARTER_H_

#include "common/byte_string.h"

namespace fhk {

enum class StartResult {
  kStarted,   // it ran, and has ended
  kNotFound,  // nowhere to be found; the console was not handed over
  kFailed,    // found but not started; the console may have been handed
              // over and taken back meanwhile, so what it showed may be gone
};

StartResult RunAndWait(const ByteString& program, const ByteString& argument);

}  // namespace fhk

#endif  // FHK_FHK_PROCESS_STARTER_H_
