#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/ending_signals_posix.h"
#include "common/system_charset_posix.h"
#include "console/console.h"
#include "fhk/process_starter.h"
#include "fhk/process_starter_posix.h"

extern char** environ;

namespace fhk {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string SearchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  // Without PATH, the system's default search path, as the shells use.
  std::size_t n = confstr(_CS_PATH, nullptr, 0);
  std::string path(n, '\0');
  if (n > 0) confstr(_CS_PATH, path.data(), n);
  if (!path.empty() && path.back() == '\0') path.pop_back();
  return path;
}

std::string Candidate(std::string_view directory, std::string_view program) {
  // An empty PATH entry means the current directory, as PATH has always meant.
  if (directory.empty()) directory = ".";
  bool slash = directory.back() == '/';
  std::string path;
  path.reserve(directory.size() + 1 + program.size());
  path.append(directory);
  if (!slash) path.push_back('/');
  path.append(program);
  return path;
}

// While the program waits for the other one, a signal that would end it is
// passed on to the other program first: the program ends only once that one
// has ended too, so that none is left drawing on a terminal that the shell
// has taken back. One that has not ended within a second (it ignores the
// signal, or hangs in its own handler) is killed. Then the signal is handled
// as it was before the wait: the terminal is restored and the program ends
// by it.
//
// Handler state, as signal handlers need it: set up before the handlers are
// installed, read by them.
volatile sig_atomic_t g_waited_for = 0;  // the other program's id while it runs
struct sigaction g_before[NSIG];
bool g_passing[NSIG] = {};
sigset_t g_passed;  // the signals passed on

// How long the other program gets to end after the signal: 100 naps of 10
// ms. Counted in naps, so no clock is needed; signals that cut a nap short
// (a resize) let it go on where it stopped.
constexpr int kGraceNaps = 100;
constexpr long kNapNs = 10'000'000;

// True once `child` has ended within the grace time (and is reaped, or
// belongs to this process no more).
bool EndsInTime(pid_t child) {
  for (int nap = 0;; ++nap) {
    const pid_t got = waitpid(child, nullptr, WNOHANG);
    if (got == child || (got < 0 && errno != EINTR)) return true;
    if (nap == kGraceNaps) return false;
    timespec left{0, kNapNs};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
}

void PassOn(int sig) {
  const int saved_errno = errno;
  if (const pid_t child = g_waited_for; child > 0) {
    kill(child, sig);
    if (!EndsInTime(child)) {
      kill(child, SIGKILL);
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    g_waited_for = 0;
  }
  // The handling from before takes the signal again, at once: unblocking it
  // delivers it before this returns.
  sigaction(sig, &g_before[sig], nullptr);
  raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Still here: the handling from before did not end the process.
  errno = saved_errno;
}

// Takes over every ending signal that would end the program now: neither
// an ignored one, nor one that something else handles with the details of
// its cause (a sanitizer, a profiler).
void PassEndingSignalsOn() {
  struct sigaction pass {};
  pass.sa_handler = PassOn;
  // Nothing else is handled meanwhile (a stop, a second ending signal); a
  // fault still reaches the fault handler.
  sigfillset(&pass.sa_mask);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&pass.sa_mask, fault);
  sigemptyset(&g_passed);
  for (int sig = 1; sig < NSIG; ++sig) {
    g_passing[sig] = false;
    if (!IsEndingSignal(sig) || sigaction(sig, nullptr, &g_before[sig]) != 0) continue;
    const struct sigaction& before = g_before[sig];
    if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler == SIG_IGN) continue;
    g_passing[sig] = true;
    sigaddset(&g_passed, sig);
    sigaction(sig, &pass, nullptr);
  }
}

void StopPassingSignalsOn() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_passing[sig]) sigaction(sig, &g_before[sig], nullptr);
    g_passing[sig] = false;
  }
}

// Waits for `child` without a time-out; the id is no longer passed signals
// when this returns.
void WaitForChild(pid_t child) {
  // Waited for without reaping: until the id is taken from the handlers,
  // it still names this child, never another process.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  sigset_t before;
  sigprocmask(SIG_BLOCK, &g_passed, &before);
  g_waited_for = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // A failed wait counts as the end of the child (a handler may have reaped
  // it already); EINTR (a resize) is not one.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view program, std::string_view own_directory,
                                       std::string_view search_path) {
  if (!own_directory.empty()) {
    std::string candidate = Candidate(own_directory, program);
    if (IsExecutableFile(candidate)) return candidate;
  }
  for (std::size_t start = 0;;) {
    std::size_t colon = search_path.find(':', start);
    std::string_view dir = search_path.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    std::string candidate = Candidate(dir, program);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

StartResult RunAndWait(const ByteString& program, const ByteString& argument) {
  // Both names reach the system like every file name: converted to its
  // charset, `\` as `/`. The argument is one word whatever spaces or quotes
  // it holds; no shell sees it.
  std::optional<std::string> program_name = ToSystemName(program);
  std::optional<std::string> argument_name = ToSystemName(argument);
  if (!program_name) return StartResult::kNotFound;
  std::optional<std::string> path = FindProgram(*program_name, OwnDirectory(), SearchPath());
  if (!path) return StartResult::kNotFound;
  // A name the system can't take (a NUL byte, a character its charset
  // lacks) can't be handed to the program.
  if (!argument_name) return StartResult::kFailed;
  if (argument_name->starts_with('-')) argument_name->insert(0, "./");

  // The child starts with default signal actions and an empty mask: the
  // program ignores SIGPIPE and SIGXFSZ itself, and ignored signals would
  // otherwise stay ignored across exec.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string argv0(*program_name);
  char* argv[] = {argv0.data(), argument_name->data(), nullptr};

  PassEndingSignalsOn();
  ReleaseConsole();
  // An ending signal that comes while the child starts waits until the
  // handlers know its id.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &g_passed, &before);
  pid_t child = 0;
  int rc = posix_spawn(&child, path->c_str(), nullptr, &attributes, argv, environ);
  if (rc == 0) g_waited_for = child;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  posix_spawnattr_destroy(&attributes);
  if (rc == 0) WaitForChild(child);
  StopPassingSignalsOn();
  ReclaimConsole();
  return rc == 0 ? StartResult::kStarted : StartResult::kFailed;
}

}  // namespace fhk
