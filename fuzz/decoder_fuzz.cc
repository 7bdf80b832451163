// libFuzzer target: the streaming .fhk decoder against a plain reading of the
// format's rule, with the file fed in pieces of varying size.
//
// The first input byte picks the piece sizes; the rest is the file. Any
// difference in the decoded bytes or in the verdict aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/decoder.h"
#include "encoding/string_output.h"

namespace {

// The rule, one byte at a time over the whole file: header 0; the last byte
// is the final literal; before it, 0 COUNT BYTE with COUNT of 4 or more is a
// run when BYTE comes before the last byte; any other byte is itself. The
// file `00 1A` holds no data.
fhk::FhkError Reference(const std::uint8_t* f, std::size_t n, std::string& out) {
  if (n == 0) return fhk::FhkError::kEmpty;
  if (f[0] != 0) return fhk::FhkError::kBadHeader;
  if (n == 1) return fhk::FhkError::kHeaderOnly;
  const std::size_t last = n - 1;
  std::size_t i = 1;
  while (i < last) {
    if (f[i] == 0 && i + 2 < last && f[i + 1] >= 4) {
      out.append(f[i + 1], static_cast<char>(f[i + 2]));
      i += 3;
    } else {
      out += static_cast<char>(f[i++]);
    }
  }
  // `00 1A`: an empty source's file, no data.
  if (n > 2 || f[last] != 26) out += static_cast<char>(f[last]);
  return fhk::FhkError::kNone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned seed = data[0];
  ++data;
  --size;

  std::string expected;
  const fhk::FhkError expected_error = Reference(data, size, expected);

  // Every other seed takes the sixteen-byte steps on a processor with wider.
  fhk::Decoder decoder((seed & 2) != 0 ? fhk::DecoderSteps::kSixteenBytes
                                       : fhk::DecoderSteps::kWidest);
  // An output buffer of 1 to 64 bytes, so that the decoded data keeps
  // crossing its end, with and without room for sixteen-byte steps.
  fhk::StringOutput out(1 + (seed >> 2));
  // Pieces of 1 to 16 bytes in a pattern taken from the seed, or all at once.
  std::size_t at = 0;
  unsigned step = seed;
  while (at < size) {
    std::size_t piece = seed == 0 ? size : 1 + (step & 15);
    step = step * 5 + 1;
    if (piece > size - at) piece = size - at;
    decoder.Feed(data + at, piece, out);
    at += piece;
  }
  const fhk::FhkError error = decoder.Finish(out);
  if (error != expected_error) std::abort();
  if (error == fhk::FhkError::kNone && out.data() != expected) std::abort();
  if (error != fhk::FhkError::kNone && !out.data().empty()) std::abort();
  return 0;
}
