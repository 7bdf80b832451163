// The program's I/O error codes: what users see as "Runtime error N" and as
// the exit status N.
//
// The same on every platform; each platform's error table (os_error.h) maps
// its own system errors onto them by condition.
#ifndef FHK_FILES_ERROR_CODES_H_
#define FHK_FILES_ERROR_CODES_H_

#include <cstdint>

namespace fhk {

inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kNotEnoughMemory = 8;
inline constexpr std::uint16_t kDiskFull = 101;  // also: any failed or short write
inline constexpr std::uint16_t kFileNotOpen = 103;
inline constexpr std::uint16_t kFileNotOpenForInput = 104;
inline constexpr std::uint16_t kFileNotOpenForOutput = 105;
// A name the system can't take: a NUL byte in it, a character the system
// charset lacks, a component too long for the file system.
inline constexpr std::uint16_t kInvalidName = 123;
inline constexpr std::uint16_t kWriteProtected = 150;
inline constexpr std::uint16_t kDeviceNotReady = 152;
inline constexpr std::uint16_t kDeviceError = 162;

}  // namespace fhk

#endif  // FHK_FILES_ERROR_CODES_H_
