#include "common/monotonic_clock_posix.h"

#include <time.h>

namespace fhk {

std::int64_t MonotonicMs() {
  timespec ts{};
  // CLOCK_MONOTONIC always exists on the systems the program runs on; the
  // call can't fail with a valid pointer.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace fhk
