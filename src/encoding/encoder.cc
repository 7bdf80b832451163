#include "encoding/encoder.h"

#include <cstdint>

#include "encoding/buffered_runs.h"
#include "encoding/fhk_format.h"

namespace fhk {

void ScanRun(FileStream& source, std::uint8_t& lookahead, std::uint8_t& run_byte,
             std::int32_t& run_length) {
  // Locals, not the references: a byte store may alias anything, and the
  // loop would reload every one after each store.
  const std::uint8_t byte = lookahead;
  std::int32_t length = 1;
  std::uint8_t next = ReadSourceByte(source);
  for (;;) {
    std::size_t pos = source.position;
    ExtendRunInBuffer(source.buffer.data(), pos, source.end, byte, next, length);
    source.position = static_cast<std::uint16_t>(pos);
    // The end test comes first: the byte that ends the data is never read,
    // and the final byte is never counted into the run. At the end of the
    // buffer this is where the refill happens.
    if (SourceAtEnd(source) || next != byte || length >= MaxRunLength) break;
    ++length;
    next = ReadSourceByte(source);
  }
  run_byte = byte;
  run_length = length;
  lookahead = next;
}

void EmitRun(FileStream& target, std::uint8_t run_byte, std::int32_t run_length) {
  if (run_length >= MinEncodedRun) {
    WriteTargetByte(target, RunMarker);
    WriteTargetByte(target, static_cast<std::uint8_t>(run_length));
    WriteTargetByte(target, run_byte);
  } else {
    for (std::int32_t i = 0; i < run_length; ++i) WriteTargetByte(target, run_byte);
  }
}

namespace {

// How the data comes back, once the last run is written: `final_byte` is
// the data's last byte and `source_bytes` the bytes taken.
RoundTrip RoundTripOf(const FileStream& source, const RoundTripWatch& watch,
                      std::uint64_t source_bytes, std::uint8_t final_byte) {
  // The data ended at a byte 26 still waiting in the buffer: that byte and
  // whatever follows it are not in the file. (At the true end the buffer
  // is used up.)
  if (source.position < source.end) return RoundTrip::kCut;
  // A source of the single byte 26 gives the file 00 1A, which is read as
  // the far likelier empty source.
  if (watch.misread() || (source_bytes == 1 && final_byte == EndOfDataByte)) {
    return RoundTrip::kDiffers;
  }
  return RoundTrip::kExact;
}

void Encode(FileStream& source, FileStream& target, EncodeObserver* observer) {
  // No end test before the first read: an empty source gives EndOfDataByte
  // here, and a first byte 26 is data. The byte read ahead: the first byte
  // of the next run, and after the last run the final byte of the data.
  std::uint8_t lookahead = ReadSourceByte(source);
  WriteTargetByte(target, RunMarker);
  // The observer hears of the bytes read so far once per kProgressStep: one
  // comparison per buffer or run, nothing per byte.
  std::uint64_t next_report = observer != nullptr ? kProgressStep : UINT64_MAX;
  RoundTripWatch watch;
  while (!SourceAtEnd(source)) {
    if (source.moved >= next_report) {
      observer->Progress(BytesTaken(source), BytesPut(target));
      next_report = source.moved + kProgressStep;
    }
    if (EncodeBufferedRuns(source, target, lookahead, watch)) continue;
    std::uint8_t run_byte;
    std::int32_t run_length;
    ScanRun(source, lookahead, run_byte, run_length);
    EmitRun(target, run_byte, run_length);
    watch.Run(run_byte, run_length);
  }
  WriteTargetByte(target, lookahead);
  // Counted before the closes, which empty the streams' buffers.
  const std::uint64_t source_bytes = BytesTaken(source);
  const std::uint64_t encoded_bytes = BytesPut(target);
  const RoundTrip round_trip = RoundTripOf(source, watch, source_bytes, lookahead);
  CloseStream(source);
  CloseStream(target);
  if (observer != nullptr) observer->Finished(source_bytes, encoded_bytes, round_trip);
}

}  // namespace

void EncodeFile(FileStream& source, FileStream& target) { Encode(source, target, nullptr); }

void EncodeFile(FileStream& source, FileStream& target, EncodeObserver& observer) {
  Encode(source, target, &observer);
}

}  // namespace fhk
