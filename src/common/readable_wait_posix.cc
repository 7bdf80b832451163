#include "common/readable_wait_posix.h"

#include <poll.h>

#include "common/wait_tick.h"

namespace fhk {
namespace {

// Set by the console device that lives now, cleared by it at its end.
ReadableWait g_wait = nullptr;

void PollAlone(int fd) {
  for (;;) {
    pollfd source{fd, POLLIN, 0};
    // Anything but a time-out ends the wait: data, the other end gone (a
    // hang-up), an error (which the read then reports), a signal (the
    // caller's read looks again).
    if (poll(&source, 1, kWaitTickMs) != 0) return;
    RunWaitTick();
  }
}

}  // namespace

void SetReadableWait(ReadableWait wait) { g_wait = wait; }

void WaitUntilReadable(int fd) {
  if (g_wait != nullptr) {
    g_wait(fd);
  } else {
    PollAlone(fd);
  }
}

}  // namespace fhk
