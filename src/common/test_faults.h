// Faults made on purpose, for the fault handler's tests on every platform:
// each function ends in the fault its name says (the stack overflow once
// g_depth_limit is left at -1). Kept out of line, and out of the sanitizers'
// reach, so that the fault happens where the test expects it and is the
// handler's to report. fault_handler_test.cc runs them all, with the faults
// each platform makes its own way (PlatformFaults).
#ifndef FHK_COMMON_TEST_FAULTS_H_
#define FHK_COMMON_TEST_FAULTS_H_

#include <vector>

#define FHK_FAULT [[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) inline

namespace fhk {

// A leaf function without unwind data on Windows: the case mingw's
// start-up code would otherwise catch first.
FHK_FAULT void WriteThroughNull() {
  volatile int* volatile pointer = nullptr;
  *pointer = 1;
}

FHK_FAULT void DivideByZero() {
  volatile int one = 1;
  volatile int zero = 0;
  volatile int result = one / zero;
  (void)result;
}

// The depth at which Recurse turns back; -1: never.
inline volatile int g_depth_limit = -1;

FHK_FAULT int Recurse(int depth) {
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  if (depth == g_depth_limit) return 0;
  return Recurse(depth + 1) + pad[0];
}

FHK_FAULT void OverflowTheStack() { (void)Recurse(0); }

FHK_FAULT void Halt() { asm volatile("hlt"); }

FHK_FAULT void ExecuteUndefinedInstruction() { asm volatile("ud2"); }

// A fault, the number its report must carry, and the function the report
// must place it in (null: not checked).
struct FaultCase {
  const char* what;
  void (*make_fault)();
  unsigned number;
  const char* function;
};

// The faults every platform makes the same way.
inline const FaultCase kCommonFaults[] = {
    {"null write", WriteThroughNull, 216, "WriteThroughNull"},
    {"integer division by zero", DivideByZero, 200, "DivideByZero"},
    {"stack overflow", OverflowTheStack, 202, "Recurse"},
    {"privileged instruction", Halt, 218, "Halt"},
    {"illegal instruction", ExecuteUndefinedInstruction, 216, "ExecuteUndefinedInstruction"},
};

// The faults this platform makes its own way (in fault_handler_posix_test.cc
// and fault_handler_windows_test.cc).
std::vector<FaultCase> PlatformFaults();

}  // namespace fhk

#endif  // FHK_COMMON_TEST_FAULTS_H_
