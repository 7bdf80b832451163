// Waiting for the program's own input when it has nothing to read yet (a
// source that is a FIFO without a writer, a pipe or a terminal that
// trickles): the console goes on meanwhile, so the console device makes the
// wait (SetReadableWait): keys, redraws, and the wait tick (wait_tick.h).
// Without such a device, a plain poll that runs the tick.
#ifndef FHK_COMMON_READABLE_WAIT_POSIX_H_
#define FHK_COMMON_READABLE_WAIT_POSIX_H_

namespace fhk {

// Returns once `fd` has something to read or its other end is gone.
using ReadableWait = void (*)(int fd);

// The wait from now on; nullptr for the plain poll.
void SetReadableWait(ReadableWait wait);

void WaitUntilReadable(int fd);

}  // namespace fhk

#endif  // FHK_COMMON_READABLE_WAIT_POSIX_H_
