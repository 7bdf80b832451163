// RoundTripWatch: tells, as the encoder writes a .fhk body, whether the
// decoder will read it back as written.
//
// The format does not escape a literal 0, so a literal 0, then a literal
// byte from MinEncodedRun up, then any further byte of the body read back as
// a run record: the data that comes back differs from the data encoded. The
// watch hears each item of the body in order (a run record, or literal
// bytes) and remembers at most the last two literals; it never fails. All
// inline, and small enough to copy: a loop that stores bytes keeps a local
// copy, which then lives in registers (a byte store may alias any member).
#ifndef FHK_ENCODING_ROUND_TRIP_H_
#define FHK_ENCODING_ROUND_TRIP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encoding/fhk_format.h"

namespace fhk {

class RoundTripWatch {
 public:
  // A run as EmitRun writes it: a run record from MinEncodedRun up, else
  // `length` literal copies of `byte`. Without branches: runs of random
  // data would mispredict one at nearly every byte.
  void Run(std::uint8_t byte, std::int32_t length) {
    const bool record = length >= MinEncodedRun;
    const std::uint8_t first = After(tail_, byte);
    // Whatever comes after a literal 0 and a count completes a record.
    misread_ |= tail_ == kZeroThenCount;
    // A second literal copy follows the first: after a 0 it is a 0 (no
    // count), after a count it completes a record.
    misread_ |= !record & (length >= 2) & (first == kZeroThenCount);
    const std::uint8_t repeated = byte == RunMarker ? kLiteralZero : kPlain;
    tail_ = record ? kPlain : (length >= 2 ? repeated : first);
  }
  // Literal bytes in[0, size), in order.
  void Literals(const std::uint8_t* in, std::size_t size) {
    std::size_t i = 0;
    for (;;) {
      while (i < size && tail_ != kPlain) Run(in[i++], 1);
      if (i == size) return;
      if (size - i < 16) {
        // Too short for memchr's start-up to pay.
        while (i < size) Run(in[i++], 1);
        return;
      }
      // Only a literal 0 starts anything: the bytes up to the next one go
      // by at memchr's speed, which keeps text-like data cheap.
      const void* zero = std::memchr(in + i, RunMarker, size - i);
      if (zero == nullptr) return;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - in);
      Run(in[i++], 1);
    }
  }

  // True once the body holds a literal 0 that the decoder will take for
  // the start of a run record.
  bool misread() const { return misread_; }

 private:
  // What the body's last bytes mean for the next one.
  static constexpr std::uint8_t kPlain = 0;          // nothing pending
  static constexpr std::uint8_t kLiteralZero = 1;    // a literal 0
  static constexpr std::uint8_t kZeroThenCount = 2;  // a literal 0 and a literal count

  // The tail after one literal `byte` follows `tail`.
  static std::uint8_t After(std::uint8_t tail, std::uint8_t byte) {
    const bool count = (tail == kLiteralZero) & (byte >= MinEncodedRun);
    return static_cast<std::uint8_t>((byte == RunMarker ? kLiteralZero : kPlain) |
                                     (count ? kZeroThenCount : kPlain));
  }

  std::uint8_t tail_ = kPlain;
  bool misread_ = false;
};

// How the data of an encode comes back from its .fhk file.
enum class RoundTrip : std::uint8_t {
  kExact,    // byte for byte
  kCut,      // a byte 26 after the first ended the data: the source's rest is not in the file
  kDiffers,  // every byte encoded, but some read back as other bytes
};

}  // namespace fhk

#endif  // FHK_ENCODING_ROUND_TRIP_H_
