// libFuzzer target: the streaming .fhk decoder against a plain reading of the
// format's rule (decoding_rule.h), with the file fed in pieces of varying
// size, in each of the decoder's ways of stepping over literals.
//
// The first input byte picks the steps and the output buffer's size, the
// second the piece sizes; the rest is the file. Any difference in the decoded bytes
// or in the verdict aborts. The seed corpus has literal zeros followed by
// 0-3 and by counts, and 26s as the body, a count, a run's byte and the
// final byte, at the ends of the 16- and 32-byte steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/decoder.h"
#include "encoding/decoding_rule.h"
#include "encoding/string_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned seed = data[0];
  const unsigned pieces = data[1];
  data += 2;
  size -= 2;

  std::string expected;
  const fhk::FhkError expected_error = fhk::DecodeByTheRule(data, size, expected);

  // Half the seeds take the widest steps this processor has, a quarter the
  // sixteen-byte ones, a quarter the plain words.
  const fhk::DecoderSteps steps = (seed & 2) == 0   ? fhk::DecoderSteps::kWidest
                                  : (seed & 1) == 0 ? fhk::DecoderSteps::kSixteenBytes
                                                    : fhk::DecoderSteps::kPlainWords;
  fhk::Decoder decoder(steps);
  // An output buffer of 1 to 48 bytes, so that the decoded data keeps
  // crossing its end, with and without room for a step, or of 64 to 1024.
  const unsigned buffer = seed >> 2;
  fhk::StringOutput out(buffer < 48 ? 1 + buffer : 64 * (buffer - 47));
  // Pieces of 1 to `pieces` bytes in a pattern taken from the seed, or all
  // at once: pieces longer than a step and a byte let the steps run.
  std::size_t at = 0;
  unsigned step = seed;
  while (at < size) {
    std::size_t piece = pieces == 0 ? size : 1 + step % pieces;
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
