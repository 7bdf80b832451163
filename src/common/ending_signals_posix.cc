#include "common/ending_signals_posix.h"

#include <signal.h>
#include <unistd.h>

namespace fhk {
namespace {

// SIGABRT is among them so that an abort (std::terminate, a failed
// assertion) never leaves the terminal raw; the real-time signals join them
// at run time (SIGRTMIN is not a constant).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTRAP, SIGABRT,   SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,  // Linux only, as is SIGPWR
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

}  // namespace

bool IsEndingSignal(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return true;
  for (int ending : kEndingSignals) {
    if (sig == ending) return true;
  }
  return false;
}

void RaiseWithDefaultAction(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void EndBySignal(int sig) {
  RaiseWithDefaultAction(sig);
  _exit(128 + sig);  // only if the default action did not end the process
}

}  // namespace fhk
