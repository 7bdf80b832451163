/*
 * Forks a child whose standard output is a socket that keeps message boundaries, so each recv
 * yields one write. The parent reads to the end before it waits, so a child blocked on a full
 * socket can still finish. The path and function lookups serve tests that check reported
 * locations.
 */
#include "common/test_child.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fhk {

ChildResult RunInChild(const std::function<void()>& body) {
  ChildResult result;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return result;
  std::fflush(nullptr);  // nothing buffered in the parent may be written twice
  pid_t pid = fork();
  if (pid == 0) {
    // A child that dies of a signal on purpose leaves no core file behind.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(fds[1], 1);
    close(fds[0]);
    body();
    // _exit flushes no stdio buffers, so a body that prints through stdio must flush by itself.
    _exit(0);
  }
  // While the parent held this end open, recv would never report the end of the stream.
  close(fds[1]);
  char buffer[65536];
  for (;;) {
    ssize_t n = recv(fds[0], buffer, sizeof buffer, 0);
    if (n <= 0) break;
    result.writes.emplace_back(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    // After a signal, `exited` stays false and `status` keeps its -1.
    result.exited = WIFEXITED(status);
    if (result.exited) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  return result;
}

std::string SelfExecutable() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string FunctionAtOffset(unsigned offset) {
  if (access("/usr/bin/addr2line", X_OK) != 0) return "";
  char command[4200];
  std::snprintf(command, sizeof command, "/usr/bin/addr2line -f -C -e '%s' 0x%x",
                SelfExecutable().c_str(), offset);
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return "";
  char line[1024] = "";
  // With -f the function name comes first, so one line is enough.
  if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
  pclose(pipe);
  std::string name(line);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}

}  // namespace fhk
