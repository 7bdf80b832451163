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

namespace {

class StringSink : public fhk::DecodedSink {
 public:
  void Literals(const std::uint8_t* bytes, std::size_t count) override {
    data.append(reinterpret_cast<const char*>(bytes), count);
  }
  void Run(std::uint8_t byte, std::size_t count) override {
    data.append(count, static_cast<char>(byte));
  }
  std::string data;
};

// The rule, one byte at a time over the whole file: header 0; the last byte
// is the final literal; before it, 0 COUNT BYTE with COUNT of 4 or more is a
// run when BYTE comes before the last byte; any other byte is itself.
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
  out += static_cast<char>(f[last]);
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

  fhk::Decoder decoder;
  StringSink sink;
  // Pieces of 1 to 16 bytes in a pattern taken from the seed, or all at once.
  std::size_t at = 0;
  unsigned step = seed;
  while (at < size) {
    std::size_t piece = seed == 0 ? size : 1 + (step & 15);
    step = step * 5 + 1;
    if (piece > size - at) piece = size - at;
    decoder.Feed(data + at, piece, sink);
    at += piece;
  }
  const fhk::FhkError error = decoder.Finish(sink);
  if (error != expected_error) std::abort();
  if (error == fhk::FhkError::kNone && sink.data != expected) std::abort();
  if (error != fhk::FhkError::kNone && !sink.data.empty()) std::abort();
  return 0;
}
