// The signals whose default action ends the process, apart from the faults
// (the fault handler reports those) and SIGKILL (which can't be caught):
// those that the terminal restores itself for, and that the program passes
// on to the lister it waits for.
#ifndef FHK_COMMON_ENDING_SIGNALS_POSIX_H_
#define FHK_COMMON_ENDING_SIGNALS_POSIX_H_

namespace fhk {

bool IsEndingSignal(int sig);

}  // namespace fhk

#endif  // FHK_COMMON_ENDING_SIGNALS_POSIX_H_
