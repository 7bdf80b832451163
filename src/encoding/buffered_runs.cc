#include "encoding/buffered_runs.h"

#include <algorithm>
#include <cstring>

#include "encoding/fhk_format.h"

namespace fhk {
namespace {

// The target's buffer while whole runs are copied into it; a full buffer is
// written out by WriteTargetByte when the next byte comes, as always.
class BufferedOutput {
 public:
  explicit BufferedOutput(FileStream& target) : target_(target), pos_(target.position) {}
  ~BufferedOutput() { target_.position = static_cast<std::uint16_t>(pos_); }

  void Put(std::uint8_t byte) {
    if (pos_ < StreamBufferSize) {
      target_.buffer[pos_++] = byte;
    } else {
      Spill(byte);
    }
  }

  void Put(const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
      if (pos_ == StreamBufferSize) {
        Spill(*bytes++);
        --n;
        continue;
      }
      std::size_t chunk = std::min(n, StreamBufferSize - pos_);
      std::memcpy(target_.buffer.data() + pos_, bytes, chunk);
      pos_ += chunk;
      bytes += chunk;
      n -= chunk;
    }
  }

 private:
  void Spill(std::uint8_t byte) {
    target_.position = static_cast<std::uint16_t>(pos_);
    WriteTargetByte(target_, byte);  // one write of the full buffer (guarded)
    pos_ = target_.position;
  }

  FileStream& target_;
  std::size_t pos_;  // target_.buffer[0, pos_) waits to be written
};

// Sixteen bytes compared lane by lane (SSE2 on x86-64, plain words elsewhere).
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// The index of the first i in [from, end) whose byte is 26 or equals the byte
// before it (in[from - 1] must exist), or `end` when there is none.
std::size_t FirstBreakInLiterals(const std::uint8_t* in, std::size_t from, std::size_t end) {
  const Bytes16 end_bytes = Bytes16{} + EndOfDataByte;
  // Lanes of 0xFF where the byte breaks a stretch of single-byte runs.
  auto breaks_at = [&](std::size_t i) {
    Bytes16 here, before;
    std::memcpy(&here, in + i, sizeof here);
    std::memcpy(&before, in + i - 1, sizeof before);
    Bytes16 lanes = reinterpret_cast<Bytes16>((here == before) | (here == end_bytes));
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    if (halves[0] != 0) return static_cast<std::size_t>(__builtin_ctzll(halves[0]) / 8);
    if (halves[1] != 0) return 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1]) / 8);
    return std::size_t{16};
  };
  std::size_t i = from;
  for (; i + 16 <= end; i += 16) {
    if (std::size_t lane = breaks_at(i); lane < 16) return i + lane;
  }
  if (i == end) return end;
  if (end - from >= 16) {
    // The last sixteen bytes once more, overlapping ones already found clean.
    std::size_t lane = breaks_at(end - 16);
    return lane < 16 ? end - 16 + lane : end;
  }
  while (i < end && in[i] != EndOfDataByte && in[i] != in[i - 1]) ++i;
  return i;
}

// How many bytes, counting from the look-ahead byte x0 = `first` followed by
// x1, x2, ... = in[pos, end), form runs of one byte each that end inside the
// buffer: x0 up to x(k-1) each differ from the next byte, none of x1..xk is
// the end byte 26, and the byte after xk (which ScanRun's end test looks at)
// is still in the buffer. Those k bytes go to the .fhk file as they are, and
// xk is the next look-ahead byte.
std::size_t LiteralStretch(const std::uint8_t* in, std::size_t pos, std::size_t end,
                           std::uint8_t first) {
  if (end - pos < 2 || in[pos] == EndOfDataByte || in[pos] == first) return 0;
  // x(j) = in[pos + j - 1]; f is the first j >= 2 whose x(j) breaks the stretch.
  std::size_t f = FirstBreakInLiterals(in, pos + 1, end) - pos + 1;
  return std::min(f - 1, end - pos - 1);
}

}  // namespace

// A run that ends inside the source's buffer makes no read, so encoding it
// straight on the two buffers writes the bytes, and makes the system calls,
// of the byte-at-a-time loop in their order. The first run that would need a
// refill is left untouched.
bool EncodeBufferedRuns(FileStream& source, FileStream& target, std::uint8_t& lookahead,
                        RoundTripWatch& watch) {
  if (target.state != StreamState::kWriting) return false;  // the guarded path reports it
  const std::uint8_t* in = source.buffer.data();
  const std::size_t end = source.end;
  std::size_t pos = source.position;
  // Locals, not the references: a byte store may alias anything.
  std::uint8_t next = lookahead;
  RoundTripWatch heard = watch;
  bool data_ended = false;
  {
    BufferedOutput out(target);
    for (;;) {
      // A stretch of single-byte runs is copied whole.
      if (std::size_t k = LiteralStretch(in, pos, end, next); k > 0) {
        out.Put(next);
        out.Put(in + pos, k - 1);
        heard.Run(next, 1);
        heard.Literals(in + pos, k - 1);
        next = in[pos + k - 1];
        pos += k;
        if (in[pos] == EndOfDataByte) {
          data_ended = true;
          break;
        }
      }
      // ScanRun on the buffer.
      const std::size_t start = pos;
      const std::uint8_t byte = next;
      std::int32_t length = 1;
      next = in[pos++];
      ExtendRunInBuffer(in, pos, end, byte, next, length);
      if (pos == end) {
        // The end test here would refill the buffer: ScanRun does this run.
        pos = start;
        next = byte;
        break;
      }
      // EmitRun.
      if (length >= MinEncodedRun) {
        const std::uint8_t record[] = {RunMarker, static_cast<std::uint8_t>(length), byte};
        out.Put(record, sizeof record);
      } else {
        for (std::int32_t i = 0; i < length; ++i) out.Put(byte);
      }
      heard.Run(byte, length);
      // SourceAtEnd, still inside the buffer.
      if (in[pos] == EndOfDataByte) {
        data_ended = true;
        break;
      }
    }
  }
  source.position = static_cast<std::uint16_t>(pos);
  lookahead = next;
  watch = heard;
  return data_ended;
}

}  // namespace fhk
