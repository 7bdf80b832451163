// IoStatus: the one pending I/O error code of the process (0 = none).
//
// A failing text or file operation leaves its code here. Every guarded
// operation is followed at once by CheckIoStatus(), which takes a non-zero
// code, clears it and stops the program with RunTimeError at the caller's
// code location. The source opening reads and clears it as its result instead.
#ifndef FHK_COMMON_IO_STATUS_H_
#define FHK_COMMON_IO_STATUS_H_

#include <cstdint>

namespace fhk {

extern std::uint16_t IoStatus;

// The guard after a guarded operation. Returns only when IoStatus is 0.
void CheckIoStatus();

// Takes the pending code and clears it.
inline std::uint16_t TakeIoStatus() {
  std::uint16_t code = IoStatus;
  IoStatus = 0;
  return code;
}

}  // namespace fhk

#endif  // FHK_COMMON_IO_STATUS_H_
