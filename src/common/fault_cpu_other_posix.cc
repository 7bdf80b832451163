#include "common/fault_cpu_posix.h"

// Processors whose registers the handler doesn't read: the report keeps its
// form with zero locations, and privileged instructions count as illegal.
namespace fhk {

FaultRegisters ReadFaultRegisters(const void*) { return {}; }

bool IsPrivilegedInstruction(std::uintptr_t) { return false; }

}  // namespace fhk
