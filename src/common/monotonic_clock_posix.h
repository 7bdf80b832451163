// MonotonicMs: milliseconds on the system's monotonic clock, for deadlines
// and the gaps between key bytes. Unaffected by changes to the wall clock;
// its zero is arbitrary, so only differences mean anything.
// Async-signal-safe (clock_gettime only): the terminal restore in signal
// handlers bounds its waits with it.
#ifndef FHK_COMMON_MONOTONIC_CLOCK_POSIX_H_
#define FHK_COMMON_MONOTONIC_CLOCK_POSIX_H_

#include <cstdint>

namespace fhk {

std::int64_t MonotonicMs();

}  // namespace fhk

#endif  // FHK_COMMON_MONOTONIC_CLOCK_POSIX_H_
