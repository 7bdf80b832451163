#include "common/run_time_error.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "common/fault_handler.h"

// Early version: the report's return locations and executable offsets are
// still to come with the fault handler.
namespace fhk {
namespace {

constexpr int kMaxClosingSteps = 4;
ClosingStep g_closing_steps[kMaxClosingSteps];
int g_closing_step_count = 0;

void WriteLine(const char* text, std::size_t n) {
  // Nothing useful can be done if the report can't be written.
  (void)!write(1, text, n);
}

[[noreturn]] void Finish(int status) {
  std::cout.flush();
  std::fflush(nullptr);
  RemoveFaultHandler();
  _exit(status);
}

}  // namespace

void RegisterClosingStep(ClosingStep step) {
  if (g_closing_step_count < kMaxClosingSteps) g_closing_steps[g_closing_step_count++] = step;
}

void RunClosingSteps() {
  for (int i = g_closing_step_count - 1; i >= 0; --i) g_closing_steps[i]();
}

[[noreturn]] void RunTimeErrorAt(std::uint16_t code, const void* location) {
  RunClosingSteps();
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %u at $%08lX\r\n", code,
                        reinterpret_cast<unsigned long>(location) & 0xFFFFFFFFul);
  WriteLine(line, static_cast<std::size_t>(n));
  WriteLine("\r\n", 2);
  Finish(code);
}

[[gnu::noinline]] void RunTimeError(std::uint16_t code) {
  RunTimeErrorAt(code, __builtin_extract_return_addr(__builtin_return_address(0)));
}

void EndProcess(int status) {
  RunClosingSteps();
  Finish(status);
}

}  // namespace fhk
