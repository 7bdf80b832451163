// The Windows side of the fault handler: processor exceptions, a stack
// overflow included, and how an exception code maps to a fault kind.
#ifndef FHK_COMMON_FAULT_HANDLER_WINDOWS_H_
#define FHK_COMMON_FAULT_HANDLER_WINDOWS_H_

#include <cstdint>

#include "common/fault_handler.h"

namespace fhk {

// The kind of the exception with code `code` (EXCEPTION_ACCESS_VIOLATION,
// EXCEPTION_INT_DIVIDE_BY_ZERO, ...).
FaultKind ClassifyException(std::uint32_t code);

}  // namespace fhk

#endif  // FHK_COMMON_FAULT_HANDLER_WINDOWS_H_
