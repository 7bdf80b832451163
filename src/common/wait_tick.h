// Work the program shows while it waits for its input instead of working
// (an encode's progress line while the source has nothing to read yet).
//
// The part that shows the work sets the tick for as long as it shows it (a
// WaitTick lives that long; one at a time); the part that waits runs it
// about every kWaitTickMs (RunWaitTick), never from a signal handler.
#ifndef FHK_COMMON_WAIT_TICK_H_
#define FHK_COMMON_WAIT_TICK_H_

#include <functional>

namespace fhk {

inline constexpr int kWaitTickMs = 50;

class WaitTick {
 public:
  explicit WaitTick(std::function<void()> tick);
  ~WaitTick();
  WaitTick(const WaitTick&) = delete;
  WaitTick& operator=(const WaitTick&) = delete;

 private:
  std::function<void()> tick_;
};

// Runs the tick set now, if any.
void RunWaitTick();

}  // namespace fhk

#endif  // FHK_COMMON_WAIT_TICK_H_
