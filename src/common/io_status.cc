#include "common/io_status.h"

#include "common/run_time_error.h"

namespace fhk {

std::uint16_t IoStatus = 0;

// Not inlined: the report names the guarded operation's caller, so the
// return address must belong to the code that called the guard.
[[gnu::noinline]] void CheckIoStatus() {
  if (IoStatus == 0) return;
  std::uint16_t code = TakeIoStatus();
  RunTimeErrorAt(code, __builtin_extract_return_addr(__builtin_return_address(0)));
}

}  // namespace fhk
