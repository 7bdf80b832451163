// Test helper: runs a piece of code in a child process and collects what it
// wrote to standard output and how it ended.
//
// Every write the child makes to its standard output arrives as one message
// of its own, so tests can check that each report line is handed over in one
// write. The child ends with status 0 when `body` returns. On POSIX the child
// is forked (test_child_posix.cc: a SOCK_SEQPACKET socket pair). Windows has
// no fork: the test program runs again, only the current test, up to this
// call, with the results of the test's earlier calls handed over so it takes
// the same way there (test_child_windows.cc: a message-mode pipe).
#ifndef FHK_COMMON_TEST_CHILD_H_
#define FHK_COMMON_TEST_CHILD_H_

#include <functional>
#include <string>
#include <vector>

namespace fhk {

struct ChildResult {
  bool exited = false;              // ended by _exit/exit; `status` holds the exit status
  int status = -1;                  // on Windows: the exit code, whatever ended it
  int signal = 0;                   // the signal that ended it otherwise (POSIX)
  std::vector<std::string> writes;  // each write to standard output, in order

  std::string Output() const;
};

ChildResult RunInChild(const std::function<void()>& body);

// A fatal report taken apart; `error` says what is wrong with its form
// (empty when every line is as it should be, each in a write of its own).
struct ParsedReport {
  std::string error;
  unsigned code = 0;
  unsigned location = 0;
  std::vector<unsigned> returns;
};

// Parses the report made of writes[first...] (all the remaining writes).
ParsedReport ParseFatalReport(const std::vector<std::string>& writes, std::size_t first = 0);

// The path of the running test executable, for addr2line.
std::string SelfExecutable();

// addr2line's function line for the code location `offset` of
// SelfExecutable() (on Windows the cross toolchain's, run by Wine), or
// nothing when addr2line can't be run.
std::string FunctionAtOffset(unsigned offset);

}  // namespace fhk

#endif  // FHK_COMMON_TEST_CHILD_H_
