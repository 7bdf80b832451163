// The POSIX side of the fault handler: the four fault signals (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE) on an alternate signal stack, so that a stack
// overflow is caught too, and how a signal's facts map to a fault kind.
#ifndef FHK_COMMON_FAULT_HANDLER_POSIX_H_
#define FHK_COMMON_FAULT_HANDLER_POSIX_H_

#include "common/fault_handler.h"

namespace fhk {

// What the handler knows of a fault signal: its number, its si_code, whether
// the fault address lies just below the main stack's pointer (a stack
// overflow), and whether the faulting instruction is a privileged one (x86
// reports those as a general protection fault, SIGSEGV with SI_KERNEL).
struct SignalFault {
  int signal;
  int code;
  bool stack_overflow;
  bool privileged_instruction;
};

FaultKind ClassifySignalFault(const SignalFault& fault);

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_HANDLER_POSIX_H_
