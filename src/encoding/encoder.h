// The run-length encoder: the open source stream in, the .fhk target out.
//
// EncodeFile writes the header, the body (literal bytes and run records) and
// the final byte in one forward pass, then closes the source and the target.
// Memory is constant: the three variables below and the streams' buffers.
// A failing stream operation stops the program; the target keeps what
// reached it by then.
#ifndef FHK_ENCODING_ENCODER_H_
#define FHK_ENCODING_ENCODER_H_

#include <cstdint>

#include "encoding/file_stream.h"

namespace fhk {

// The byte read ahead: the first byte of the next run, and after the last
// run the final byte of the data.
extern std::uint8_t Lookahead;
// The run being collected: its byte and its length (1 to MaxRunLength
// whenever ScanRun returns).
extern std::uint8_t RunByte;
extern std::int32_t RunLength;

// Encodes all of `source` (open for reading) into `target` (open for
// writing) and closes both, the source first.
void EncodeFile(FileStream& source, FileStream& target);

// Collects the run that begins at Lookahead: `run_length` copies of
// `run_byte` are consumed and Lookahead holds the byte after them. The final
// byte of the data is never counted into a run.
void ScanRun(FileStream& source, std::uint8_t& run_byte, std::int32_t& run_length);

// Writes the run: a run record for MinEncodedRun or more, else the bytes.
void EmitRun(FileStream& target, std::uint8_t& run_byte, std::int32_t& run_length);

}  // namespace fhk

#endif  // FHK_ENCODING_ENCODER_H_
