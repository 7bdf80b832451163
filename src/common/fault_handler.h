// The processor-fault handler.
//
// Installed at start, removed just before the process ends. A fault
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, a stack overflow caught on an alternate
// signal stack) runs the closing steps and writes the fatal report with the
// fault's number (200 division by zero, 202 stack overflow, 205/206/207
// floating point, 215 integer overflow, 216 access violation or illegal
// instruction, 217 other error faults, 218 privileged instruction, 255 other),
// then ends the process with that number. Only async-signal-safe calls.
#ifndef FHK_COMMON_FAULT_HANDLER_H_
#define FHK_COMMON_FAULT_HANDLER_H_

#include <cstdint>

namespace fhk {

// Installs the handler for the four fault signals on its own alternate
// signal stack. Calling it again does nothing.
void InstallFaultHandler();
// Puts back the actions found at install time and drops the alternate stack.
// Async-signal-safe; the closing sequence calls it last.
void RemoveFaultHandler();

// What the handler knows of a fault: the signal, its si_code, whether the
// fault address lies just below the main stack's pointer (a stack overflow),
// and whether the faulting instruction is a privileged one (x86 reports those
// as a general protection fault, SIGSEGV with SI_KERNEL).
struct FaultFacts {
  int signal;
  int code;
  bool stack_overflow;
  bool privileged_instruction;
};

// The run-time error number a fault is reported with.
std::uint16_t FaultNumber(const FaultFacts& fault);

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_HANDLER_H_
