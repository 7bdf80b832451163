// The .fhk decoder: the bytes of a .fhk file in, the data they encode out.
//
// NextItem is the pure core: it reads one item of the body (a stretch of
// literal bytes, a run record, or the final byte) where an item starts.
// Decoder streams a whole file through it in pieces of any size with
// constant memory: it holds back at most three bytes, because an item is
// only known once a byte follows it. A file that is empty, holds only the
// header or does not start with RunMarker is refused; nothing is guessed.
#ifndef FHK_ENCODING_DECODER_H_
#define FHK_ENCODING_DECODER_H_

#include <cstddef>
#include <cstdint>

namespace fhk {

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

// Where decoded bytes go, an item at a time.
class DecodedSink {
 public:
  virtual ~DecodedSink() = default;
  virtual void Literals(const std::uint8_t* bytes, std::size_t count) = 0;
  virtual void Run(std::uint8_t byte, std::size_t count) = 0;
};

class Decoder {
 public:
  // Takes the next `size` bytes of the file and hands `out` what they
  // decode to. False once the file is known not to be a .fhk file (its first
  // byte is wrong); later calls then do nothing.
  bool Feed(const std::uint8_t* in, std::size_t size, DecodedSink& out);
  // The file has ended: hands `out` the last items, and says whether the
  // file was a .fhk file. Call once, after the last Feed.
  FhkError Finish(DecodedSink& out);

  std::uint64_t bytes_fed() const { return fed_; }

 private:
  // Decodes the items in[0, size) begins with; returns how many bytes they
  // took (the rest is too short to settle and must wait).
  std::size_t DecodeItems(const std::uint8_t* in, std::size_t size, bool at_end,
                          DecodedSink& out);

  std::uint64_t fed_ = 0;
  FhkError error_ = FhkError::kNone;
  // held_[0, held_size_): the start of an item that the next bytes settle.
  std::uint8_t held_[3] = {};
  std::size_t held_size_ = 0;
};

}  // namespace fhk

#endif  // FHK_ENCODING_DECODER_H_
