// The signals whose default action ends the process, apart from the faults
// (the fault handler reports those) and SIGKILL (which can't be caught):
// those that the terminal restores itself for, and that the program passes
// on to the lister it waits for. And the way to take a signal's default
// action from anywhere, a signal handler included (async-signal-safe).
#ifndef FHK_COMMON_ENDING_SIGNALS_POSIX_H_
#define FHK_COMMON_ENDING_SIGNALS_POSIX_H_

namespace fhk {

bool IsEndingSignal(int sig);

// Takes signal `sig` with its default action at once, whatever handling it
// had: an ending signal ends the process; a stop stops it until SIGCONT,
// and then this returns (with the default action left in place).
void RaiseWithDefaultAction(int sig);

// Ends the process as signal `sig`'s default action does, so that a shell
// reports it so; with status 128 + sig where that action would not end it.
// Nothing else runs on the way (no closing steps).
[[noreturn]] void EndBySignal(int sig);

}  // namespace fhk

#endif  // FHK_COMMON_ENDING_SIGNALS_POSIX_H_
