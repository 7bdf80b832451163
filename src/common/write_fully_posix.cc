/*
 * Loops over write until all bytes are taken, the descriptor fails or the deadline passes,
 * sleeping in poll while it is full.
 */
#include "common/write_fully_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/monotonic_clock_posix.h"

namespace fhk {

bool WriteFully(int fd, const char* data, std::size_t size, int timeout_ms, std::size_t* written) {
  std::size_t unasked = 0;
  std::size_t& count = written != nullptr ? *written : unasked;
  count = 0;
  // One deadline for the whole call, so partial progress doesn't extend it. With 0, writes go on
  // until the first one that would block.
  const std::int64_t deadline = timeout_ms >= 0 ? MonotonicMs() + timeout_ms : 0;
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      count += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int wait = -1;
      if (timeout_ms >= 0) {
        const std::int64_t now = MonotonicMs();
        if (now >= deadline) {
          errno = EAGAIN;
          return false;
        }
        // Between 1 and timeout_ms here, so the narrowing loses nothing.
        wait = static_cast<int>(deadline - now);
      }
      pollfd out{fd, POLLOUT, 0};
      // The result isn't needed: after readiness, a timeout or a signal, the next write decides.
      poll(&out, 1, wait);
      continue;
    }
    // A write that takes nothing and names no error would loop forever.
    if (n == 0) errno = EIO;
    return false;
  }
  return true;
}

}  // namespace fhk
