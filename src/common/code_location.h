// Code locations for the fatal report: executable offsets and the call stack.
//
// A location is an address in the running executable less its load address,
// so `addr2line -e <executable>` names it. Return locations come from the
// frame-pointer chain (the build keeps frame pointers). Everything here is
// async-signal-safe once PrepareCodeLocations() has run; the fault handler
// calls that at install time, the other entry points call it themselves.
#ifndef FHK_COMMON_CODE_LOCATION_H_
#define FHK_COMMON_CODE_LOCATION_H_

#include <cstddef>
#include <cstdint>

namespace fhk {

// The most return locations a report lists.
constexpr int kMaxReturnLocations = 9;

// Reads the executable's load address and code range (once; later calls do
// nothing). Not async-signal-safe the first time only in theory: it reads the
// auxiliary vector and the loaded program headers, and takes no lock.
void PrepareCodeLocations();

// True when `address` lies in an executable segment of the program itself
// (not of a shared library).
bool InProgramCode(std::uintptr_t address);

// `address` as an offset within the executable, cut to the report's 32 bits.
std::uint32_t ProgramOffset(std::uintptr_t address);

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

#endif  // FHK_COMMON_CODE_LOCATION_H_
