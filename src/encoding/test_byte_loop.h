// Tests only: the encoding loop one byte at a time through the stream
// operations, with no shortcut. EncodeFile must be indistinguishable from it
// in the bytes it writes and in the system calls it makes, in their order.
#ifndef FHK_ENCODING_TEST_BYTE_LOOP_H_
#define FHK_ENCODING_TEST_BYTE_LOOP_H_

#include <cstdint>

#include "encoding/encoder.h"
#include "encoding/fhk_format.h"
#include "encoding/file_stream.h"

namespace fhk {

inline void EncodeByteAtATime(FileStream& source, FileStream& target) {
  std::uint8_t lookahead = ReadSourceByte(source);
  WriteTargetByte(target, RunMarker);
  while (!SourceAtEnd(source)) {
    const std::uint8_t run_byte = lookahead;
    std::int32_t run_length = 1;
    lookahead = ReadSourceByte(source);
    while (!SourceAtEnd(source) && lookahead == run_byte && run_length < MaxRunLength) {
      ++run_length;
      lookahead = ReadSourceByte(source);
    }
    EmitRun(target, run_byte, run_length);
  }
  WriteTargetByte(target, lookahead);
  CloseStream(source);
  CloseStream(target);
}

}  // namespace fhk

#endif  // FHK_ENCODING_TEST_BYTE_LOOP_H_
