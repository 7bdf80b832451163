// WriteFully: hands a whole byte string to a descriptor.
//
// Retries interrupted and short writes, and waits in poll when the
// descriptor is non-blocking and full: as long as it takes, or at most
// `timeout_ms` in all. Only a non-blocking descriptor keeps to the limit (a
// blocking write waits inside the kernel). Async-signal-safe (write, poll and
// the monotonic clock only), so the fatal report and the terminal restore in
// signal handlers use it too. Returns false when the descriptor refuses the
// rest (errno says why: EIO, EPIPE, ...) or the time ran out (errno EAGAIN);
// what was written by then stays written, and `*written` (when given) counts
// it.
#ifndef FHK_COMMON_WRITE_FULLY_POSIX_H_
#define FHK_COMMON_WRITE_FULLY_POSIX_H_

#include <cstddef>

namespace fhk {

// No time limit: wait for the descriptor as long as it takes.
constexpr int kWaitForever = -1;

bool WriteFully(int fd, const char* data, std::size_t size, int timeout_ms = kWaitForever,
                std::size_t* written = nullptr);

}  // namespace fhk

#endif  // FHK_COMMON_WRITE_FULLY_POSIX_H_
