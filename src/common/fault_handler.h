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

namespace fhk {

void InstallFaultHandler();
void RemoveFaultHandler();

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_HANDLER_H_
