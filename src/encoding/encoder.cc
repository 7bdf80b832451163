#include "encoding/encoder.h"

#include "encoding/fhk_format.h"

namespace fhk {

std::uint8_t Lookahead = 0;
std::uint8_t RunByte = 0;
std::int32_t RunLength = 0;

void ScanRun(FileStream& source, std::uint8_t& run_byte, std::int32_t& run_length) {
  // Locals, not the variables themselves: a byte store may alias anything,
  // and the loop would reload every field after each one.
  std::uint8_t byte = Lookahead;
  std::int32_t length = 1;
  std::uint8_t next = ReadSourceByte(source);
  // The end test comes first: the byte that ends the data is never read, and
  // the final byte is never counted into the run.
  while (!SourceAtEnd(source) && next == byte && length < MaxRunLength) {
    ++length;
    next = ReadSourceByte(source);
  }
  run_byte = byte;
  run_length = length;
  Lookahead = next;
}

void EmitRun(FileStream& target, std::uint8_t& run_byte, std::int32_t& run_length) {
  if (run_length >= MinEncodedRun) {
    WriteTargetByte(target, RunMarker);
    WriteTargetByte(target, static_cast<std::uint8_t>(run_length));
    WriteTargetByte(target, run_byte);
  } else {
    for (std::int32_t i = 0; i < run_length; ++i) WriteTargetByte(target, run_byte);
  }
}

namespace {

// The loop of EncodeFile (ScanRun, EmitRun, SourceAtEnd) for every run that
// ends inside the source's buffer, straight on the two buffers. Such a run
// makes no read, so the bytes written and the system calls made, in their
// order, are exactly those of the byte-at-a-time loop. It stops at the first
// run that would need a refill and leaves that run untouched for ScanRun.
// Called right after SourceAtEnd was false, so buffer[position] is data.
// Returns true when the data ended (SourceAtEnd is true again, in the buffer).
bool EncodeBufferedRuns(FileStream& source, FileStream& target) {
  if (target.state != StreamState::kWriting) return false;  // the guarded path reports it
  const std::uint8_t* in = source.buffer.data();
  const unsigned end = source.end;
  unsigned pos = source.position;
  std::uint8_t next = Lookahead;
  std::uint8_t* out = target.buffer.data();
  unsigned out_pos = target.position;
  auto put = [&](std::uint8_t byte) {
    if (out_pos < StreamBufferSize) {
      out[out_pos++] = byte;
    } else {
      target.position = static_cast<std::uint16_t>(out_pos);
      WriteTargetByte(target, byte);  // writes the full buffer out (guarded)
      out_pos = target.position;
    }
  };
  bool data_ended = false;
  std::uint8_t last_byte = RunByte;
  std::int32_t last_length = RunLength;
  for (;;) {
    // ScanRun on the buffer.
    const unsigned start = pos;
    const std::uint8_t byte = next;
    std::int32_t length = 1;
    next = in[pos++];
    while (pos < end && in[pos] != EndOfDataByte && next == byte && length < MaxRunLength) {
      ++length;
      next = in[pos++];
    }
    if (pos == end) {
      // The end test here would refill the buffer: ScanRun does this run.
      pos = start;
      next = byte;
      break;
    }
    // EmitRun.
    if (length >= MinEncodedRun) {
      put(RunMarker);
      put(static_cast<std::uint8_t>(length));
      put(byte);
    } else {
      for (std::int32_t i = 0; i < length; ++i) put(byte);
    }
    last_byte = byte;
    last_length = length;
    // SourceAtEnd, still inside the buffer.
    if (in[pos] == EndOfDataByte) {
      data_ended = true;
      break;
    }
  }
  source.position = static_cast<std::uint16_t>(pos);
  target.position = static_cast<std::uint16_t>(out_pos);
  Lookahead = next;
  RunByte = last_byte;
  RunLength = last_length;
  return data_ended;
}

}  // namespace

void EncodeFile(FileStream& source, FileStream& target) {
  // No end test before the first read: an empty source gives EndOfDataByte
  // here, and a first byte 26 is data.
  Lookahead = ReadSourceByte(source);
  WriteTargetByte(target, RunMarker);
  while (!SourceAtEnd(source)) {
    if (EncodeBufferedRuns(source, target)) continue;
    ScanRun(source, RunByte, RunLength);
    EmitRun(target, RunByte, RunLength);
  }
  WriteTargetByte(target, Lookahead);
  CloseStream(source);
  CloseStream(target);
}

}  // namespace fhk
