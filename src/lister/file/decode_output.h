// Decoding a whole .fhk file to an output: what the lister does when its
// standard output is not a terminal.
//
// Reads the file in order through the Decoder into an output buffer, and
// writes the buffer whole each time it is full (to a pipe, long stretches
// of literals go out from the input buffer in between). Memory is the two buffers,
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

// Where the data goes. A pipe takes long stretches of literals straight
// from the input buffer, a copy fewer; a file takes whole buffers only (more
// and smaller writes cost a file more than the copy saves).
enum class OutputKind : std::uint8_t { kFile, kPipe };
// Stretches of literals from this long go to a pipe from the input buffer:
// half a buffer, so that the writes stay large (at 16 KiB, data with runs
// every few dozen KiB went out in many mid-sized writes, and the reader
// took more time than the copy saved).
inline constexpr std::size_t kDirectStretch = 128 * 1024;

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write,
                      OutputKind kind = OutputKind::kFile);

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DECODE_OUTPUT_H_
