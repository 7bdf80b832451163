#include "common/wait_tick.h"

#include <cassert>
#include <utility>

namespace fhk {
namespace {

// The tick of the WaitTick that lives now; set and cleared by it alone.
const std::function<void()>* g_tick = nullptr;

}  // namespace

WaitTick::WaitTick(std::function<void()> tick) : tick_(std::move(tick)) {
  assert(g_tick == nullptr && "one tick at a time");
  g_tick = &tick_;
}

WaitTick::~WaitTick() { g_tick = nullptr; }

void RunWaitTick() {
  if (g_tick != nullptr && *g_tick) (*g_tick)();
}

}  // namespace fhk
