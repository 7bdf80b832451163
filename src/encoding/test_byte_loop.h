// Tests only: the encoding loop one byte at a time through the stream
// operations, with no shortcut. EncodeFile must be indistinguishable from it
// in the bytes it writes and in the system calls it makes, in their order.
#ifndef FHK_ENCODING_TEST_BYTE_LOOP_H_
#define FHK_ENCODING_TEST_BYTE_LOOP_H_

#include "encoding/encoder.h"
#include "encoding/fhk_format.h"
#include "encoding/file_stream.h"

namespace fhk {

inline void EncodeByteAtATime(FileStream& source, FileStream& target) {
  Lookahead = ReadSourceByte(source);
  WriteTargetByte(target, RunMarker);
  while (!SourceAtEnd(source)) {
    RunByte = Lookahead;
    RunLength = 1;
    Lookahead = ReadSourceByte(source);
    while (!SourceAtEnd(source) && Lookahead == RunByte && RunLength < MaxRunLength) {
      ++RunLength;
      Lookahead = ReadSourceByte(source);
    }
    EmitRun(target, RunByte, RunLength);
  }
  WriteTargetByte(target, Lookahead);
  CloseStream(source);
  CloseStream(target);
}

}  // namespace fhk

#endif  // FHK_ENCODING_TEST_BYTE_LOOP_H_
