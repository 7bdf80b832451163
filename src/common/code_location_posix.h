// The POSIX side of code locations: the frame-pointer walk and the main
// thread's stack, which the fault handler needs to read a faulting thread's
// chain and to tell a stack overflow from other faults.
#ifndef FHK_COMMON_CODE_LOCATION_POSIX_H_
#define FHK_COMMON_CODE_LOCATION_POSIX_H_

#include <cstdint>

#include "common/code_location.h"

namespace fhk {

// The return addresses of the frame chain starting at frame pointer `fp`,
// inside out, into `out` (at most `capacity`). Only frames inside
// [stack_low, stack_high) are read, each strictly above the one before, so a
// broken chain ends the walk instead of faulting. The walk also ends at the
// first return address outside the program's code (the C library's start-up
// code, a library without frame pointers). Returns the count.
int WalkReturnAddresses(std::uintptr_t fp, std::uintptr_t stack_low, std::uintptr_t stack_high,
                        std::uintptr_t* out, int capacity);

// The top (highest address) of the main thread's stack.
std::uintptr_t MainStackTop();
// True when `sp` lies on the main thread's stack (within its size limit
// below MainStackTop()).
bool OnMainStack(std::uintptr_t sp);

}  // namespace fhk

#endif  // FHK_COMMON_CODE_LOCATION_POSIX_H_
