// Test helper: runs a piece of code in a forked child and collects what it
// wrote to standard output and how it ended.
//
// The child's file descriptor 1 is one end of a SOCK_SEQPACKET socket pair,
// so every write(2) the child makes arrives as one message of its own: tests
// can check that each report line is handed over in one write. The child ends
// with _exit(0) when `body` returns.
#ifndef FHK_COMMON_TEST_CHILD_H_
#define FHK_COMMON_TEST_CHILD_H_

#include <functional>
#include <string>
#include <vector>

namespace fhk {

struct ChildResult {
  bool exited = false;   // ended by _exit/exit; `status` holds the exit status
  int status = -1;
  int signal = 0;        // the signal that ended it otherwise
  std::vector<std::string> writes;  // each write(2) to fd 1, in order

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

// `addr2line -f -C -e SelfExecutable() 0xOFFSET`'s function line, or nothing
// when addr2line is not installed.
std::string FunctionAtOffset(unsigned offset);

}  // namespace fhk

#endif  // FHK_COMMON_TEST_CHILD_H_
