/*
 * Checks how Windows exceptions turn into fault numbers. PlatformFaults supplies faults to raise
 * for real, paired with the expected number and, for the overflow, the function expected at fault.
 * The tests below run one fault in a child process with the handler taken out again, and check the
 * mapping itself by passing codes through ClassifyException and FaultNumber without raising
 * anything.
 */
#include "common/fault_handler_windows.h"

#include <float.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "common/process.h"
#include "common/test_child.h"
#include "common/test_faults.h"

namespace fhk {
namespace {

void Mark(const char* text) { (void)WriteStandardOutput(text, std::strlen(text)); }

FHK_FAULT void OverflowADouble() {
  // A zero mask only reads the control word; clearing _EM_OVERFLOW in it makes overflow trap
  // instead of yielding infinity.
  _controlfp(_controlfp(0, 0) & ~static_cast<unsigned>(_EM_OVERFLOW), _MCW_EM);
  // volatile keeps the multiplication at run time; 1e318 is beyond a double's limit of about
  // 1.8e308.
  volatile double x = 1e308;
  x = x * 1e10;
}

// Exceptions a program raises itself: one of error severity, one of
// informational severity.
FHK_FAULT void RaiseAnError() { RaiseException(0xE0000001, 0, 0, nullptr); }
FHK_FAULT void RaiseANotice() { RaiseException(0x60000001, 0, 0, nullptr); }

}  // namespace

std::vector<FaultCase> PlatformFaults() {
  // The top two bits of a code are its severity: 0xE0000001 has 11 (error) and gives 217,
  // 0x60000001 has 01 (informational) and gives 255.
  return {
      {"floating-point overflow", OverflowADouble, 205, "OverflowADouble"},
      {"raised error", RaiseAnError, 217, nullptr},
      {"raised notice", RaiseANotice, 255, nullptr},
  };
}

namespace {

TEST(FaultHandlerTest, RemovedHandlerLeavesFaultsToTheSystem) {
  ChildResult child = RunInChild([] {
    // No error box, no debugger: the system just ends the process.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    InstallFaultHandler();
    RemoveFaultHandler();
    DivideByZero();
    // Reached only if the division doesn't end the child; the write would then fail the check for
    // no output.
    Mark("no fault");
  });
  ASSERT_TRUE(child.exited);
  // An unhandled exception's code becomes the exit status; both sides are cast because its high
  // bit is set.
  EXPECT_EQ(static_cast<DWORD>(child.status), static_cast<DWORD>(EXCEPTION_INT_DIVIDE_BY_ZERO));
  EXPECT_TRUE(child.writes.empty());
}

// Exceptions this processor does not raise still get their numbers.
TEST(FaultHandlerTest, NumbersForEveryKindOfException) {
  struct Case {
    DWORD code;
    unsigned number;
  } cases[] = {
      {EXCEPTION_INT_DIVIDE_BY_ZERO, 200},
      {EXCEPTION_FLT_DIVIDE_BY_ZERO, 200},
      {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 201},
      {EXCEPTION_STACK_OVERFLOW, 202},
      {EXCEPTION_FLT_OVERFLOW, 205},
      {EXCEPTION_FLT_UNDERFLOW, 206},
      {EXCEPTION_FLT_DENORMAL_OPERAND, 206},
      {EXCEPTION_FLT_INEXACT_RESULT, 207},
      {EXCEPTION_FLT_INVALID_OPERATION, 207},
      {EXCEPTION_FLT_STACK_CHECK, 207},
      {EXCEPTION_INT_OVERFLOW, 215},
      {EXCEPTION_ACCESS_VIOLATION, 216},
      {EXCEPTION_ILLEGAL_INSTRUCTION, 216},
      {EXCEPTION_PRIV_INSTRUCTION, 218},
      {EXCEPTION_IN_PAGE_ERROR, 217},
      {EXCEPTION_DATATYPE_MISALIGNMENT, 255},
      {EXCEPTION_BREAKPOINT, 255},
      {0xE06D7363, 217},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FaultNumber(ClassifyException(c.code)), c.number) << std::hex << c.code;
  }
}

}  // namespace
}  // namespace fhk
