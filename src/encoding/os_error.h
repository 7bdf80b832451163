// The program's I/O error codes and the one table that maps system errors
// to them.
//
// The codes are what users see (run-time error N, exit status N). System
// errors are mapped by condition: no such file 2, no such directory 3,
// permission/read-only/directory/lock conflict 5, no space 101, device
// errors 150-162.
#ifndef FHK_ENCODING_OS_ERROR_H_
#define FHK_ENCODING_OS_ERROR_H_

#include <cstdint>
#include <string_view>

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

// The program's code for errno value `error_number`.
std::uint16_t MapOsError(int error_number);

// The same for a failed open of `path`. POSIX says ENOENT both for a missing
// file and for a missing directory on the way to it; the second is told
// apart by looking at the parent directory, and gives kPathNotFound.
std::uint16_t MapOpenError(int error_number, std::string_view path);

}  // namespace fhk

#endif  // FHK_ENCODING_OS_ERROR_H_
