// The .fhk decoder: the bytes of a .fhk file in, the data they encode out.
//
// NextItem is the pure core for readers that jump about (the lister's
// index): it reads one item of the body (a stretch of literal bytes, a run
// record, or the final byte) where an item starts. Decoder streams a whole
// file in pieces of any size into a DecodedOutput with constant memory: it
// holds back at most three bytes, because a 0 is only known to begin a run
// record once a byte follows the record. A file that is empty, holds only the
// header or does not start with RunMarker is refused; nothing is guessed.
#ifndef FHK_ENCODING_DECODER_H_
#define FHK_ENCODING_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encoding/fhk_format.h"

namespace fhk {

// True for the file `00 1A` (`size` bytes, the last of them `last`): what
// an empty source encodes to, the end of its data read as the byte 26. A
// source of the single byte 26 encodes to the same two bytes; the empty
// source is by far the likelier, so the file decodes to no data at all.
constexpr bool IsEmptySourceEncoding(std::uint64_t size, std::uint8_t last) {
  return size == 2 && last == EndOfDataByte;
}

// Why a file is not a .fhk file.
enum class FhkError : std::uint8_t { kNone, kEmpty, kHeaderOnly, kBadHeader };

struct FhkItem {
  enum class Kind : std::uint8_t {
    kNeedMore,  // the bytes given do not settle what comes next
    kLiterals,  // `size` bytes of data, each written as itself
    kRun,       // a run record: `count` copies of `byte`
    kFinal,     // the last byte of the file, `byte`
  };
  Kind kind = Kind::kNeedMore;
  std::size_t size = 0;  // encoded bytes taken: the literals, 3 for a run, 1 for the final byte
  std::uint8_t count = 0;
  std::uint8_t byte = 0;
};

// The item at in[0, size), a place in the body where an item starts; `at_end`
// says that the file ends at in[size]. The format does not escape a literal
// 0: RunMarker, a count from MinEncodedRun up and one more byte before the
// final byte are read as a run record, as the encoder writes one; a 0 that
// can't begin one (its count is too small, or the record would reach the
// final byte) is a literal. Never reads past in[size - 1]; a stretch of
// literals stops before the first run record and before the last byte given.
FhkItem NextItem(const std::uint8_t* in, std::size_t size, bool at_end);

// Where the decoder puts what it decodes: a buffer it fills a stretch at a
// time, handed on by Drain() each time it is full. Filling is inline and
// cheap; only a full buffer costs a call.
class DecodedOutput {
 public:
  virtual ~DecodedOutput() = default;

  void Put(const std::uint8_t* bytes, std::size_t count) {
    if (count <= Room()) {
      std::memcpy(at_, bytes, count);
      at_ += count;
    } else {
      PutInPieces(bytes, count);
    }
  }
  void PutRun(std::uint8_t byte, std::size_t count) {
    if (count + kRunSlack <= Room()) {
      // Sixteen bytes a step, up to kRunSlack of them past the run (the
      // next bytes put overwrite them). For runs this short, faster than the
      // string instruction compilers put in place of memset. The pattern
      // and the place are locals: stores of bytes may alias any member, so
      // a member would be read again after each one.
      const std::uint64_t pattern = 0x0101010101010101ull * byte;
      std::uint8_t* const to = at_;
      for (std::size_t i = 0; i < count; i += 16) {
        std::memcpy(to + i, &pattern, 8);
        std::memcpy(to + i + 8, &pattern, 8);
      }
      at_ = to + count;
    } else {
      PutRunInPieces(byte, count);
    }
  }
  // Puts the bytes from `p` on up to the first place before `end` where a
  // run record may begin (a 0 followed by a count, or a 0 that is the last
  // byte given), and returns it (`end` if there is none), Step::kWidth
  // bytes a step. The decoder's hot loop (decoder.cc has the steps).
  template <typename Step>
  const std::uint8_t* PutUntilMarker(const std::uint8_t* p, const std::uint8_t* end);
  // Hands on what has been put and not yet drained.
  void Flush() {
    if (at_ != begin_) Drain();
  }

 protected:
  // The buffer to fill next; the derived class sets it before the first Put
  // and in each Drain.
  void SetBuffer(std::uint8_t* begin, std::size_t size) {
    begin_ = at_ = begin;
    end_ = begin + size;
  }
  const std::uint8_t* filled() const { return begin_; }
  std::size_t filled_size() const { return static_cast<std::size_t>(at_ - begin_); }
  // Takes filled()[0, filled_size()) and calls SetBuffer with room to fill
  // (the same buffer or another one).
  virtual void Drain() = 0;
  // From now on a stretch of literals of at least `size` bytes that the
  // decoder finds whole in its input goes to PutStretch instead of the
  // buffer, after what the buffer holds has been drained. (Never, unless a
  // derived class asks for it.)
  void PutStretchesFrom(std::size_t size) { stretch_from_ = size; }
  // Takes bytes[0, count), valid only during the call.
  virtual void PutStretch(const std::uint8_t* bytes, std::size_t count) {
    PutInPieces(bytes, count);
  }

 private:
  static constexpr std::size_t kRunSlack = 15;
  std::size_t Room() const { return static_cast<std::size_t>(end_ - at_); }
  void PutInPieces(const std::uint8_t* bytes, std::size_t count);
  void PutRunInPieces(std::uint8_t byte, std::size_t count);

  std::uint8_t* begin_ = nullptr;
  std::uint8_t* at_ = nullptr;
  std::uint8_t* end_ = nullptr;
  std::size_t stretch_from_ = static_cast<std::size_t>(-1);
};

// How the decoder steps over literal bytes: the widest way this processor
// has (32 bytes with AVX2), 16 bytes (SSE2 where the build has it), or 16
// bytes in plain words as where it has no vectors (the last two for tests,
// so that every way is checked on a machine with the widest).
enum class DecoderSteps : std::uint8_t { kWidest, kSixteenBytes, kPlainWords };

class Decoder {
 public:
  explicit Decoder(DecoderSteps steps = DecoderSteps::kWidest);

  // Takes the next `size` bytes of the file and puts what they decode to in
  // `out`. False once the file is known not to be a .fhk file (its first
  // byte is wrong); later calls then do nothing.
  bool Feed(const std::uint8_t* in, std::size_t size, DecodedOutput& out);
  // The file has ended: puts the last bytes in `out` (without flushing it),
  // and says whether the file was a .fhk file. Call once, after the last Feed.
  FhkError Finish(DecodedOutput& out);

  std::uint64_t bytes_fed() const { return fed_; }

 private:
  using BodyDecoder = std::size_t (*)(const std::uint8_t*, std::size_t, DecodedOutput&);
  BodyDecoder decode_body_;
  std::uint64_t fed_ = 0;
  FhkError error_ = FhkError::kNone;
  // held_[0, held_size_): a 0 and the bytes after it, which the next bytes
  // settle.
  std::uint8_t held_[3] = {};
  std::size_t held_size_ = 0;
};

}  // namespace fhk

#endif  // FHK_ENCODING_DECODER_H_
