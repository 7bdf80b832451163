// first_screen_timer FHK RUNS: how long fhk takes from its start to its first
// screen in a pseudo-terminal, for terminals that answer its keyboard
// queries in different ways; for bench/keyboard_bench.sh.
//
// Each case runs RUNS times, the cases taking turns so that the machine's
// noise falls on all alike. One line per case: its name and the median and
// the slowest time in milliseconds, from the start of the process (its
// execve) to the write that draws the title (the 100 ms pause before the
// first screen included), both timed by strace(1) so that none of the
// harness's own work counts.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "terminal_harness_posix.h"

namespace {

using fhk::e2e::SessionOptions;
using fhk::e2e::TerminalSession;

struct Case {
  const char* name;
  const char* term;
  bool kitty;
  bool answers;
  std::vector<double> ms;
};

// The time in seconds at the head of an strace -ttt line.
double Stamp(const std::string& line) {
  std::size_t space = line.find(' ');
  return std::atof(line.substr(space + 1).c_str());
}

double TimeToFirstScreen(const char* fhk, const Case& c) {
  SessionOptions options;
  options.environment = {"LC_ALL=C.UTF-8", std::string("TERM=") + c.term};
  options.kitty_keyboard = c.kitty;
  options.answer_queries = c.answers;
  options.working_directory = "/tmp";
  char log[] = "/tmp/first_screen_XXXXXX";
  int fd = mkstemp(log);
  if (fd < 0) std::exit(1);
  close(fd);
  {
    TerminalSession session({"/usr/bin/strace", "-f", "--seccomp-bpf", "-ttt", "-s", "8192", "-e",
                             "trace=execve,write", "-o", log, fhk},
                            options);
    if (!session.WaitForText("Futamhossz")) {
      std::fprintf(stderr, "first_screen_timer: no first screen for %s\n", c.name);
      std::exit(1);
    }
    session.Signal(SIGTERM);
    session.WaitForExit();
  }
  double start = -1, title = -1;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (start < 0 && line.find("execve(\"" + std::string(fhk)) != std::string::npos) {
      start = Stamp(line);
    }
    if (title < 0 && line.find("write(1, ") != std::string::npos &&
        line.find("Futamhossz") != std::string::npos) {
      title = Stamp(line);
    }
  }
  unlink(log);
  if (start < 0 || title < 0) {
    std::fprintf(stderr, "first_screen_timer: strace saw no start or no title\n");
    std::exit(1);
  }
  return (title - start) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: first_screen_timer FHK RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  std::vector<Case> cases = {
      {"asked-nothing", "dumb", false, true, {}},
      {"kitty-answers", "xterm-kitty", true, true, {}},
      {"attributes-only", "xterm-256color", false, true, {}},
      {"answers-nothing", "xterm-256color", false, false, {}},
  };
  for (int i = 0; i < runs; ++i) {
    for (Case& c : cases) c.ms.push_back(TimeToFirstScreen(argv[1], c));
  }
  for (Case& c : cases) {
    std::sort(c.ms.begin(), c.ms.end());
    std::printf("%s %.1f %.1f\n", c.name, c.ms[c.ms.size() / 2], c.ms.back());
  }
  return 0;
}
