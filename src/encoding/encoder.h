// The run-length encoder: the open source stream in, the .fhk target out.
//
// EncodeFile writes the header, the body (literal bytes and run records) and
// the final byte in one forward pass, then closes the source and the target.
// Memory is constant: the look-ahead byte, the run being collected and the
// streams' buffers, all owned by one call of EncodeFile.
// A failing stream operation stops the program; the target keeps what
// reached it by then.
#ifndef FHK_ENCODING_ENCODER_H_
#define FHK_ENCODING_ENCODER_H_

#include <cstdint>

#include "encoding/file_stream.h"
#include "encoding/round_trip.h"

namespace fhk {

// Told how an encode goes, for a progress display: the encoder itself shows
// nothing. Progress() comes from EncodeFile's loop about every
// kProgressStep source bytes, never per byte; Finished() once both files are
// closed, with how the data will come back from the .fhk file. The counts
// are source bytes taken (the data's bytes) and bytes written to the .fhk
// file.
class EncodeObserver {
 public:
  virtual void Progress(std::uint64_t source_bytes, std::uint64_t encoded_bytes) = 0;
  virtual void Finished(std::uint64_t source_bytes, std::uint64_t encoded_bytes,
                        RoundTrip round_trip) = 0;

 protected:
  ~EncodeObserver() = default;
};

inline constexpr std::uint64_t kProgressStep = 16384;

// Encodes all of `source` (open for reading) into `target` (open for
// writing) and closes both, the source first; `observer` hears how it goes.
void EncodeFile(FileStream& source, FileStream& target);
void EncodeFile(FileStream& source, FileStream& target, EncodeObserver& observer);

// Collects the run that begins at `lookahead`, the byte read ahead:
// `run_length` (1 to MaxRunLength) copies of `run_byte` are consumed and
// `lookahead` becomes the byte after them. The final byte of the data is
// never counted into a run.
void ScanRun(FileStream& source, std::uint8_t& lookahead, std::uint8_t& run_byte,
             std::int32_t& run_length);

// Writes the run: a run record for MinEncodedRun or more, else the bytes.
void EmitRun(FileStream& target, std::uint8_t run_byte, std::int32_t run_length);

}  // namespace fhk

#endif  // FHK_ENCODING_ENCODER_H_
