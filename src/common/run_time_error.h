// RunTimeError and the end of the process.
//
// Normal end and fatal stop share one closing sequence: the registered
// closing steps (newest first; the terminal is restored there), the fatal
// report after a fatal stop only, the flush of the standard C/C++ streams,
// the removal of the fault handler, and the immediate end of the process
// with the status. The program's own file streams are deliberately not
// flushed: after a fatal stop a partly written target stays on disk as it is.
//
// The fatal report goes to the standard output handle, one write per line,
// CR LF line ends:
//   Runtime error N at $XXXXXXXX
//     $XXXXXXXX                 (the same location)
//     $XXXXXXXX                 (up to nine return locations, inside out)
//   <empty line>
// Locations are offsets within the executable, so `addr2line -e fhk` reads them.
// Return locations come from the call stack and stop at the first
// frame outside the program's own code.
#ifndef FHK_COMMON_RUN_TIME_ERROR_H_
#define FHK_COMMON_RUN_TIME_ERROR_H_

#include <cstddef>
#include <cstdint>

namespace fhk {

// Stops the program with code `code`, reported at the caller's location.
[[noreturn]] void RunTimeError(std::uint16_t code);
// The same with an explicit code location (an address in the executable).
[[noreturn]] void RunTimeErrorAt(std::uint16_t code, const void* location);

// The code of a failed allocation: the heap has no room.
constexpr std::uint16_t kHeapOverflowCode = 203;
// From now on an allocation that fails (operator new finds no memory) stops
// the program with run-time error kHeapOverflowCode, reported where the
// allocation failed, instead of throwing an exception that would end the
// process by abort with the terminal left raw.
void StopOnFailedAllocation();

// Ends the process with `status` after the closing sequence (no report).
[[noreturn]] void EndProcess(int status);

// The fault handler's stop (async-signal-safe): closing steps, the report
// for `location` and `returns` (addresses in the executable, inside out, at
// most nine are listed), removal of the fault handler, the end with status
// `code`. The C and C++ streams are not flushed here: that is not safe inside
// a signal handler, and the program writes nothing through them.
[[noreturn]] void StopAtFault(std::uint16_t code, std::uintptr_t location,
                              const std::uintptr_t* returns, int return_count);

// A closing step must be idempotent and async-signal-safe: the same steps
// also run from the fault and termination handlers. At most a few exist.
using ClosingStep = void (*)();
void RegisterClosingStep(ClosingStep step);
// Runs every registered closing step, newest first (async-signal-safe).
void RunClosingSteps();

}  // namespace fhk

#endif  // FHK_COMMON_RUN_TIME_ERROR_H_
