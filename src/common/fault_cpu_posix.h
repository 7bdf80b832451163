// What the fault handler reads of the processor at a fault: the registers
// from the signal's context and whether an instruction is privileged. One
// file per processor family (fault_cpu_x86_64_posix.cc, and
// fault_cpu_other_posix.cc where the report names no locations but keeps its
// form).
#ifndef FHK_COMMON_FAULT_CPU_POSIX_H_
#define FHK_COMMON_FAULT_CPU_POSIX_H_

#include <cstdint>

namespace fhk {

struct FaultRegisters {
  std::uintptr_t pc = 0;
  std::uintptr_t sp = 0;
  std::uintptr_t fp = 0;
};

// `context` is the ucontext_t a SA_SIGINFO handler is given.
FaultRegisters ReadFaultRegisters(const void* context);

// True when the instruction at `pc`, just fetched for execution and so
// readable, is one that only the kernel may run.
bool IsPrivilegedInstruction(std::uintptr_t pc);

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_CPU_POSIX_H_
