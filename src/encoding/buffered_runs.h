// The encoder's fast path: every run that ends inside the source's buffer is
// scanned and emitted straight between the two streams' buffers.
//
// Contract: the same bytes and the same system calls, in the same order, as
// the byte-at-a-time loop of EncodeFile (ScanRun, EmitRun, SourceAtEnd one
// byte at a time); encoder_test compares the two on random sources. It never
// reads the source: a run that needs a refill is left to ScanRun.
#ifndef FHK_ENCODING_BUFFERED_RUNS_H_
#define FHK_ENCODING_BUFFERED_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encoding/fhk_format.h"
#include "encoding/file_stream.h"
#include "encoding/round_trip.h"

namespace fhk {

// EncodeFile's loop for the runs that begin at `lookahead` and end inside
// `source`'s buffer, leaving `lookahead` as that loop would. Called right
// after SourceAtEnd was false, so buffer[position] is data. Returns true
// when the data ended inside the buffer (SourceAtEnd is true again).
// `watch` hears every item written.
bool EncodeBufferedRuns(FileStream& source, FileStream& target, std::uint8_t& lookahead,
                        RoundTripWatch& watch);

// ScanRun's loop for as long as it stays inside the buffer in[pos, end):
// while the next byte is there and not EndOfDataByte, the look-ahead `next`
// equals `byte` and the run is short of MaxRunLength, count it and read on.
// Inline: both ScanRun and the fast path run it once per run.
inline void ExtendRunInBuffer(const std::uint8_t* in, std::size_t& pos, std::size_t end,
                              std::uint8_t byte, std::uint8_t& next, std::int32_t& length) {
  if (next == byte && byte != EndOfDataByte) {
    // Eight copies of `byte` compared as one word: none is 26, each equals
    // the run byte.
    const std::uint64_t same = 0x0101010101010101ull * byte;
    std::uint64_t word;
    while (pos + 8 <= end && length + 8 <= MaxRunLength &&
           (std::memcpy(&word, in + pos, sizeof word), word == same)) {
      length += 8;
      pos += 8;
    }
  }
  while (pos < end && in[pos] != EndOfDataByte && next == byte && length < MaxRunLength) {
    ++length;
    next = in[pos++];
  }
}

}  // namespace fhk

#endif  // FHK_ENCODING_BUFFERED_RUNS_H_
