// A stand-in for the companion lister, for the program's scenario tests.
//
// It records what it was given and what it found into the file named by
// FAKE_LISTER_RECORD, one "key=value" line each: its process id, argc, every
// argument, its working directory, the FHK_TEST_MARK variable, the named file's bytes in
// hex, whether its parent still holds the file open, and with
// FAKE_LISTER_READ set, the keys already waiting for it on standard input.
// Then it optionally writes FAKE_LISTER_SAY to the terminal, waits until the
// file named by FAKE_LISTER_WAIT_FOR exists, and exits with FAKE_LISTER_STATUS.
// With FAKE_LISTER_IGNORE_SIGNALS set it ignores the signals that would end
// it (hang-up, interrupt, quit, terminate), as a hung program seems to.
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hex.h"

using fhk::e2e::Hex;

namespace {

// True when the parent process has `path` open on any descriptor.
bool ParentHolds(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return false;
  std::string fd_dir = "/proc/" + std::to_string(getppid()) + "/fd";
  DIR* dir = opendir(fd_dir.c_str());
  if (dir == nullptr) return false;
  bool holds = false;
  while (dirent* entry = readdir(dir)) {
    char target[PATH_MAX];
    std::string link = fd_dir + "/" + entry->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == resolved) holds = true;
  }
  closedir(dir);
  return holds;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("FAKE_LISTER_IGNORE_SIGNALS") != nullptr) {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) std::signal(sig, SIG_IGN);
  }
  std::ostringstream record;
  record << "pid=" << getpid() << "\n";
  record << "argc=" << argc << "\n";
  for (int i = 0; i < argc; ++i) record << "arg" << i << "=" << argv[i] << "\n";
  char cwd[PATH_MAX];
  record << "cwd=" << (getcwd(cwd, sizeof cwd) ? cwd : "?") << "\n";
  const char* mark = std::getenv("FHK_TEST_MARK");
  record << "mark=" << (mark ? mark : "") << "\n";
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    record << "readable=" << (in ? "yes" : "no") << "\n";
    record << "content=" << Hex(bytes) << "\n";
    record << "parent_holds=" << (ParentHolds(argv[1]) ? "yes" : "no") << "\n";
  }
  if (std::getenv("FAKE_LISTER_READ") != nullptr) {
    // Keys typed before the lister started are already in the terminal's
    // queue; a second is plenty for them to be seen.
    std::string keys;
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, 1000) > 0) {
      char buf[256];
      ssize_t n = read(0, buf, sizeof buf);
      if (n > 0) keys.assign(buf, static_cast<std::size_t>(n));
    }
    record << "keys=" << keys << "\n";
  }
  if (const char* path = std::getenv("FAKE_LISTER_RECORD")) {
    std::ofstream(path) << record.str();
  }
  if (const char* say = std::getenv("FAKE_LISTER_SAY")) {
    std::string text = std::string(say) + "\r\n";
    (void)!write(1, text.data(), text.size());
  }
  if (const char* wait_for = std::getenv("FAKE_LISTER_WAIT_FOR")) {
    // A test fixture waiting on its test; a short nap between looks.
    while (access(wait_for, F_OK) != 0) {
      timespec nap{0, 10'000'000};
      nanosleep(&nap, nullptr);
    }
  }
  const char* status = std::getenv("FAKE_LISTER_STATUS");
  return status ? std::atoi(status) : 0;
}
