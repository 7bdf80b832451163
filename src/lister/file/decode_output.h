// Decoding a whole .fhk file to an output: what the lister does when its
// standard output is not a terminal.
//
// Reads the file in order through the Decoder into an output buffer, and
// writes the buffer whole each time it is full. Memory is the two buffers,
// whatever the file's size. Nothing is written for a file that is not a .fhk
// file; the first failure (a read, a write, the format) ends it and is
// returned, after what was decoded before a failed read has been written.
#ifndef FHK_LISTER_FILE_DECODE_OUTPUT_H_
#define FHK_LISTER_FILE_DECODE_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "lister/core/lister_errors.h"

namespace fhk {

// Small enough for both to stay in the processor's cache, so that the
// system's copies in and out find them there; large enough that a system
// call's cost is small beside its copy.
inline constexpr std::size_t kDecodeInputBuffer = 256 * 1024;
inline constexpr std::size_t kDecodeOutputBuffer = 256 * 1024;

// Reads up to `size` bytes: how many (0 at the end), or -1 with the error.
using ReadFunction = std::function<long(std::uint8_t* buffer, std::size_t size, ListerError&)>;
// Writes all of bytes[0, size); false with the error, whose `written` says
// how many of these bytes went out (DecodeAll adds those of earlier calls).
using WriteFunction =
    std::function<bool(const std::uint8_t* bytes, std::size_t size, ListerError&)>;

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write);

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DECODE_OUTPUT_H_
