// The .fhk format and the stream sizes: the one home of their constants.
//
// A .fhk file is the header byte RunMarker, a body of literal bytes and
// three-byte run records (RunMarker, count MinEncodedRun..MaxRunLength, the
// byte), and the last byte of the data as a literal. There is no length
// field, no escape for a literal 0 and no end marker.
#ifndef FHK_ENCODING_FHK_FORMAT_H_
#define FHK_ENCODING_FHK_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fhk {

// The header byte of every .fhk file and the first byte of every run record.
inline constexpr std::uint8_t RunMarker = 0;
// The shortest run written as a run record; shorter runs are literal bytes.
inline constexpr int MinEncodedRun = 4;
// The longest run collected; a longer stretch is cut into several runs.
inline constexpr int MaxRunLength = 255;
// Ends the source data (unless it is the first byte), and what reading
// yields when no byte is left.
inline constexpr std::uint8_t EndOfDataByte = 26;
// Each stream's buffer: one system read or write moves at most this much.
inline constexpr std::size_t StreamBufferSize = 256;
// Appended to the source name to form the target name.
inline constexpr std::string_view EncodedExtension = ".fhk";

static_assert(MaxRunLength <= 255, "a run record's count is one byte");
static_assert(MinEncodedRun > 3, "a run record must be shorter than the run it replaces");

}  // namespace fhk

#endif  // FHK_ENCODING_FHK_FORMAT_H_
