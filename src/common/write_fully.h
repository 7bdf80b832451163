// WriteFully: hands a whole byte string to a descriptor.
//
// Retries interrupted and short writes, and waits in poll when someone made
// the descriptor non-blocking. Async-signal-safe (write and poll only), so
// the fatal report and the terminal restore in signal handlers use it too.
// Returns false when the descriptor refuses the rest (EIO, EPIPE, ...).
#ifndef FHK_COMMON_WRITE_FULLY_H_
#define FHK_COMMON_WRITE_FULLY_H_

#include <cstddef>

namespace fhk {

bool WriteFully(int fd, const char* data, std::size_t size);

}  // namespace fhk

#endif  // FHK_COMMON_WRITE_FULLY_H_
