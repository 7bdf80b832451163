/*
 * Runs each fault in a child process with the handler installed and checks what the child leaves
 * behind: its exit status, the order of its writes and the parsed report. The list joins the
 * common faults with those PlatformFaults() adds, so one test body serves every platform.
 */
#include "common/fault_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/process.h"
#include "common/run_time_error.h"
#include "common/test_child.h"
#include "common/test_faults.h"

namespace fhk {
namespace {

void Mark(const char* text) { (void)WriteStandardOutput(text, std::strlen(text)); }
void MarkClosed() { Mark("closed"); }

// The function addr2line names at a code location of the test program.
void ExpectFunctionAt(unsigned offset, const char* function) {
  const std::string found = FunctionAtOffset(offset);
  EXPECT_NE(found.find(function), std::string::npos) << std::hex << offset << ": " << found;
}

TEST(FaultHandlerTest, FaultsEndWithTheirNumberAndTheFatalReport) {
  std::vector<FaultCase> cases(std::begin(kCommonFaults), std::end(kCommonFaults));
  for (const FaultCase& c : PlatformFaults()) cases.push_back(c);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult child = RunInChild([&c] {
      InstallFaultHandler();
      // The closing step leaves a mark, which shows that it ran and that it ran before the report.
      RegisterClosingStep(MarkClosed);
      c.make_fault();
      // Written only when the fault did not end the child.
      Mark("no fault");
    });
    ASSERT_TRUE(child.exited) << "signal " << child.signal;
    EXPECT_EQ(child.status, static_cast<int>(c.number));
    ASSERT_FALSE(child.writes.empty());
    EXPECT_EQ(child.writes[0], "closed");
    // Write 0 is the closing step's mark, so the report is parsed from write 1 on.
    ParsedReport report = ParseFatalReport(child.writes, 1);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.code, c.number);
    // The number is the one users look up with addr2line, as the README says.
    if (c.function != nullptr) ExpectFunctionAt(report.location, c.function);
  }
}

TEST(FaultHandlerTest, StackOverflowReportListsTheRecursion) {
  ChildResult child = RunInChild([] {
    InstallFaultHandler();
    OverflowTheStack();
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.status, 202);
  ParsedReport report = ParseFatalReport(child.writes);
  ASSERT_EQ(report.error, "");
  ASSERT_EQ(report.returns.size(), 9u);
  // The recursion is far deeper than the nine listed callers, so each of them must be the
  // recursive function itself.
  for (unsigned offset : report.returns) ExpectFunctionAt(offset, "Recurse");
}

}  // namespace
}  // namespace fhk
