#include "common/ending_signals_posix.h"

#include <signal.h>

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

}  // namespace fhk
