/*
 * Ends child processes through RunTimeError, the I/O status guard, a failed allocation and
 * EndProcess, then checks their exit status and captured writes. Where closing steps write first,
 * ParseFatalReport is told how many writes precede the report. The reported offsets are resolved
 * to function names, so the helper functions here are built to keep real, recognisable call
 * frames.
 */
#include "common/run_time_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "common/io_status.h"
#include "common/process.h"
#include "common/test_child.h"

namespace fhk {
namespace {

void Mark(const char* text) { (void)WriteStandardOutput(text, std::strlen(text)); }
void CloseA() { Mark("closing A"); }
void CloseB() { Mark("closing B"); }

[[gnu::noinline]] void StopWithCode42() { RunTimeError(42); }

// Called through a pointer so that the compiler can't see that it never returns.
void (*volatile g_stop)() = StopWithCode42;

// Each level must leave its own return address on the stack, so neither inlining nor a tail jump
// may remove a frame.
[[gnu::noinline]] void Nest(int depth) {
  if (depth == 0) {
    g_stop();
  } else {
    Nest(depth - 1);
  }
  asm volatile("" ::: "memory");  // keeps the calls real calls, not jumps
}

// Without the barrier the guard could be reached by a jump, and its return address would then lie
// in this function's caller rather than here.
[[gnu::noinline]] void GuardedStep() {
  CheckIoStatus();
  asm volatile("" ::: "memory");
}

void ExpectFunction(unsigned offset, const char* name) {
  std::string function = FunctionAtOffset(offset);
  if (function.empty()) return;  // no addr2line on this machine
  // A substring match, so a namespace or parameter list around the name does no harm.
  EXPECT_NE(function.find(name), std::string::npos) << function << " is not " << name;
}

TEST(RunTimeErrorTest, ReportsTheCallerAndNineReturnLocationsAfterTheClosingSteps) {
  ChildResult child = RunInChild([] {
    RegisterClosingStep(CloseA);
    RegisterClosingStep(CloseB);
    // Depths 12 to 0 leave 13 return addresses in Nest, more than the nine a report lists, so the
    // limit is reached and all nine must resolve to Nest.
    Nest(12);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 42);
  ASSERT_GE(child.writes.size(), 2u);
  // Closing steps run newest first, before anything of the report.
  EXPECT_EQ(child.writes[0], "closing B");
  EXPECT_EQ(child.writes[1], "closing A");
  ParsedReport report = ParseFatalReport(child.writes, 2);
  ASSERT_EQ(report.error, "");
  EXPECT_EQ(report.code, 42u);
  ASSERT_EQ(report.returns.size(), 9u);
  ExpectFunction(report.location, "StopWithCode42");
  for (unsigned offset : report.returns) ExpectFunction(offset, "Nest");
}

TEST(RunTimeErrorTest, GuardStopsWithThePendingCodeOnlyWhenThereIsOne) {
  ChildResult failing = RunInChild([] {
    // Stands in for a failed operation: the guard takes this code and must blame GuardedStep, not
    // CheckIoStatus.
    IoStatus = 101;
    GuardedStep();
  });
  ASSERT_TRUE(failing.exited);
  EXPECT_EQ(failing.status, 101);
  ParsedReport report = ParseFatalReport(failing.writes);
  ASSERT_EQ(report.error, "");
  EXPECT_EQ(report.code, 101u);
  ExpectFunction(report.location, "GuardedStep");
  EXPECT_FALSE(report.returns.empty());

  ChildResult passing = RunInChild([] {
    IoStatus = 0;
    GuardedStep();
    Mark("went on");
  });
  EXPECT_TRUE(passing.exited);
  EXPECT_EQ(passing.status, 0);
  EXPECT_EQ(passing.Output(), "went on");
}

TEST(RunTimeErrorTest, CodeIsWrittenInDecimalWithoutPadding) {
  // 255 is the largest code that a POSIX exit status, which keeps eight bits, can carry unchanged.
  for (std::uint16_t code : {std::uint16_t{1}, std::uint16_t{5}, std::uint16_t{255}}) {
    ChildResult child = RunInChild([code] { RunTimeError(code); });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, code);
    ParsedReport report = ParseFatalReport(child.writes);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.code, code);
  }
}

// More than any machine has: the allocation fails at once.
volatile std::size_t g_too_much = std::size_t{1} << (sizeof(std::size_t) * 8 - 2);

TEST(RunTimeErrorTest, AFailedAllocationStopsWithCode203AfterTheClosingSteps) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reports a too large allocation itself";
#endif
  ChildResult child = RunInChild([] {
    RegisterClosingStep(CloseA);
    StopOnFailedAllocation();
    // With a 64-bit size_t this asks for 2^62 bytes; operator new then calls the installed
    // handler, which doesn't return, so "allocated" is never written.
    void* memory = ::operator new(g_too_much);
    Mark("allocated");
    ::operator delete(memory);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 203);
  ASSERT_GE(child.writes.size(), 1u);
  EXPECT_EQ(child.writes[0], "closing A");
  ParsedReport report = ParseFatalReport(child.writes, 1);
  ASSERT_EQ(report.error, "");
  EXPECT_EQ(report.code, 203u);
}

TEST(RunTimeErrorTest, EndProcessRunsTheClosingStepsThenFlushesTheStreams) {
  ChildResult child = RunInChild([] {
    RegisterClosingStep(CloseA);
    // Neither text ends in a newline or is flushed, so both wait in a buffer until EndProcess.
    std::printf("buffered ");
    std::cout << "stream";
    EndProcess(7);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 7);
  // The closing step writes straight to the handle and so comes first, although the buffered texts
  // were produced earlier; their presence proves the flush.
  EXPECT_EQ(child.Output(), "closing Abuffered stream");
}

}  // namespace
}  // namespace fhk
