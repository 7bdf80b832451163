// Code locations for the fatal report: executable offsets and the call stack.
//
// A location is an address in the running executable less its load address,
// so `addr2line -e <executable>` names it (on Windows after adding the image
// base, 0x140000000). Return locations come from the call stack (on POSIX
// the frame-pointer chain: the build keeps frame pointers; on Windows the
// system's walk by the unwind tables). Everything here is async-signal-safe once
// PrepareCodeLocations() has run; the fault handler calls that at install
// time, the other entry points call it themselves. The table of the
// program's code is kept here (code_location.cc); the platform files read it
// from the executable's headers and walk the stack.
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

// The return locations of the calling code, inside out (the innermost
// frames may be this function's own helpers), into `out` (at most
// `capacity`). Stops at the first frame outside the program's own code.
// For the run-time error's report; not for signal handlers. Returns the count.
int CaptureReturnLocations(std::uintptr_t* out, int capacity);

// For the platform files: the program's code as its headers describe it.
struct ProgramCode {
  static constexpr int kMaxRanges = 8;
  struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
  };
  // What ProgramOffset counts from: the load bias on POSIX (the load address
  // less the linked one), the image's load address on Windows.
  std::uintptr_t base = 0;
  Range ranges[kMaxRanges] = {};
  int count = 0;  // ranges[0, count) are the executable ranges found so far

  // Adds [begin, begin + size); ranges past kMaxRanges are left out.
  void Add(std::uintptr_t begin, std::uintptr_t size);
};

// The platform's part of PrepareCodeLocations, run by it once: fills `code`
// from the executable's headers and reads whatever else the platform's
// stack walk needs.
void ReadProgramCode(ProgramCode& code);

}  // namespace fhk

#endif  // FHK_COMMON_CODE_LOCATION_H_
