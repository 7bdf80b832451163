// The processor-fault handler.
//
// Installed at start, removed just before the process ends. A fault (an
// access violation, a division by zero, a stack overflow, ...) runs the
// closing steps and writes the fatal report with the fault's number, then
// ends the process with that number. The handler itself is platform code
// (fault_handler_posix.cc, fault_handler_windows.cc); the numbers are one
// table here, and so is the report step both handlers end in.
#ifndef FHK_COMMON_FAULT_HANDLER_H_
#define FHK_COMMON_FAULT_HANDLER_H_

#include <cstdint>

#include "common/code_location.h"

namespace fhk {

// Installs the handler. Calling it again does nothing.
void InstallFaultHandler();
// Puts back what was there at install time. Async-signal-safe; the closing
// sequence calls it last.
void RemoveFaultHandler();

// The kinds of fault the report tells apart, whatever the platform calls them.
enum class FaultKind {
  kDivisionByZero,
  kArrayBounds,
  kStackOverflow,
  kFloatOverflow,
  kFloatUnderflow,  // also a denormal operand
  kFloatOther,      // inexact result, invalid operation, stack check
  kIntegerOverflow,
  kAccessViolation,
  kIllegalInstruction,
  kPrivilegedInstruction,
  kOtherError,  // any other fault of error severity
  kOther,       // anything else, such as a fault signal another process sent
};

// The run-time error number a fault is reported with.
std::uint16_t FaultNumber(FaultKind kind);

// The most return addresses a handler needs to walk for ReportFault.
constexpr int kFaultChainCapacity = kMaxReturnLocations + 1;

// The platform handlers' last step: the fatal stop (StopAtFault) with the
// number of `kind`, at `pc`, with the faulting thread's return addresses
// `chain[0, count)` (inside out, each in the program's own code). A fault
// outside the program's code (a library routine handed a bad pointer) is
// reported at the nearest frame of the program itself. Async-signal-safe.
[[noreturn]] void ReportFault(FaultKind kind, std::uintptr_t pc, const std::uintptr_t* chain,
                              int count);

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_HANDLER_H_
