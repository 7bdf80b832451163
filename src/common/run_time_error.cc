#include "common/run_time_error.h"

#include <cstdio>
#include <iostream>
#include <new>

#include "common/code_location.h"
#include "common/fault_handler.h"
#include "common/hex_digit.h"
#include "common/process.h"

namespace fhk {
namespace {

constexpr int kMaxClosingSteps = 4;
ClosingStep g_closing_steps[kMaxClosingSteps];
int g_closing_step_count = 0;

// One report line being built; no allocation, so the fault handler can use it.
class ReportLine {
 public:
  void Put(const char* text) {
    while (*text != '\0') PutChar(*text++);
  }
  void PutDecimal(unsigned value) {
    char digits[10];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0) PutChar(digits[--n]);
  }
  void PutHex8(std::uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) PutChar(HexDigit(value >> shift));
  }
  // Ends the line with CR LF and hands it to file descriptor 1 at once.
  void Send() {
    Put("\r\n");
    // Nothing useful can be done when the report itself can't be written;
    // the exit status still carries the code.
    (void)WriteStandardOutput(text_, length_);
    length_ = 0;
  }

 private:
  void PutChar(char c) {
    if (length_ < sizeof text_) text_[length_++] = c;
  }
  char text_[64];
  std::size_t length_ = 0;  // text_[0, length_) is the line so far
};

void WriteFatalReport(std::uint16_t code, std::uintptr_t location, const std::uintptr_t* returns,
                      int return_count) {
  ReportLine line;
  line.Put("Runtime error ");
  line.PutDecimal(code);
  line.Put(" at $");
  line.PutHex8(ProgramOffset(location));
  line.Send();
  line.Put("  $");
  line.PutHex8(ProgramOffset(location));
  line.Send();
  for (int i = 0; i < return_count && i < kMaxReturnLocations; ++i) {
    line.Put("  $");
    line.PutHex8(ProgramOffset(returns[i]));
    line.Send();
  }
  line.Send();
}

[[noreturn]] void Finish(int status) {
  std::cout.flush();
  std::fflush(nullptr);
  RemoveFaultHandler();
  ExitProcessNow(status);
}

}  // namespace

void RegisterClosingStep(ClosingStep step) {
  if (g_closing_step_count < kMaxClosingSteps) g_closing_steps[g_closing_step_count++] = step;
}

void RunClosingSteps() {
  for (int i = g_closing_step_count - 1; i >= 0; --i) g_closing_steps[i]();
}

// Not inlined: the walk below starts at this function's own frame.
[[gnu::noinline]] void RunTimeErrorAt(std::uint16_t code, const void* location) {
  RunClosingSteps();
  // The chain holds this function's callers down to `location` (the guard,
  // RunTimeError); the return locations are the frames beyond it.
  constexpr int kDepth = kMaxReturnLocations + 8;
  std::uintptr_t chain[kDepth];
  int count = CaptureReturnLocations(chain, kDepth);
  auto at = reinterpret_cast<std::uintptr_t>(location);
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (chain[i] == at) {
      first = i + 1;
      break;
    }
  }
  WriteFatalReport(code, at, chain + first, count - first);
  Finish(code);
}

[[gnu::noinline]] void RunTimeError(std::uint16_t code) {
  RunTimeErrorAt(code, __builtin_extract_return_addr(__builtin_return_address(0)));
}

namespace {

// The new handler: operator new calls it when it finds no memory. The
// report's location is here, the last of the program's own code before the
// allocator (whose frames the walk of return locations does not cross).
// Nothing below allocates: the closing steps and the report are built for
// the fault handler, which may not allocate either.
[[gnu::noinline]] void OnFailedAllocation() { RunTimeError(kHeapOverflowCode); }

}  // namespace

void StopOnFailedAllocation() { std::set_new_handler(&OnFailedAllocation); }

void EndProcess(int status) {
  RunClosingSteps();
  Finish(status);
}

void StopAtFault(std::uint16_t code, std::uintptr_t location, const std::uintptr_t* returns,
                 int return_count) {
  RunClosingSteps();
  WriteFatalReport(code, location, returns, return_count);
  RemoveFaultHandler();
  ExitProcessNow(code);
}

}  // namespace fhk
