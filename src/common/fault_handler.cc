/*
 * Turns a classified fault into its run-time error number and the place to blame, then hands both
 * to the fatal stop, which does not return.
 */
#include "common/fault_handler.h"

#include "common/run_time_error.h"

namespace fhk {

std::uint16_t FaultNumber(FaultKind kind) {
  switch (kind) {
    case FaultKind::kDivisionByZero:
      return 200;
    case FaultKind::kArrayBounds:
      return 201;
    case FaultKind::kStackOverflow:
      return 202;
    case FaultKind::kFloatOverflow:
      return 205;
    case FaultKind::kFloatUnderflow:
      return 206;
    case FaultKind::kFloatOther:
      return 207;
    case FaultKind::kIntegerOverflow:
      return 215;
    case FaultKind::kAccessViolation:
    case FaultKind::kIllegalInstruction:
      return 216;
    case FaultKind::kOtherError:
      return 217;
    case FaultKind::kPrivilegedInstruction:
      return 218;
    case FaultKind::kOther:
      break;
  }
  return 255;
}

void ReportFault(FaultKind kind, std::uintptr_t pc, const std::uintptr_t* chain, int count) {
  const std::uint16_t number = FaultNumber(kind);
  if (InProgramCode(pc) || count == 0) {
    // The chain can hold one address more than a report lists, because the other branch uses up
    // chain[0] as the location; here the surplus is cut off.
    StopAtFault(number, pc, chain, count < kMaxReturnLocations ? count : kMaxReturnLocations);
  }
  // Reached only with pc outside the program and at least one frame, so chain[0] exists.
  StopAtFault(number, chain[0], chain + 1, count - 1);
}

}  // namespace fhk
