/*
 * Multiplies test deadlines by a factor taken from the environment, which is read on the first
 * call and then kept for the whole process.
 */
#include "time_scale.h"

#include <cstdlib>

namespace fhk::e2e {

double TimeScale() {
  static const double kScale = [] {
    const char* text = std::getenv("FHK_TEST_TIME_SCALE");
    if (text == nullptr) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // Below 1 would shorten deadlines chosen for a loaded machine.
    return end != text && scale >= 1.0 && scale <= 1000.0 ? scale : 1.0;
  }();
  return kScale;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
  // The cast drops fractions: 15 ms at 1.5 becomes 22.
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
      static_cast<double>(timeout.count()) * TimeScale()));
}

}  // namespace fhk::e2e
