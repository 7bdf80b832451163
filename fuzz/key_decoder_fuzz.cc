// libFuzzer target: the key decoder gives the same key events, and notes the
// same replies, however the terminal's bytes are split.
//
// Input: byte 0 picks the terminal's family and charset (UTF-8, or a
// single-byte table made from it), byte 1 the pattern of piece sizes; the
// rest is what the terminal sent. It is decoded once whole and once in
// pieces of 1 to 16 bytes, with waits shorter than the escape gap and keys
// taken out between the pieces, as the terminal device does. Any difference
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_key_decoders.h"
#include "terminal_protocol/key_decoder.h"

using fhk::fuzz::MakeDecoder;
using fhk::fuzz::TakeKeys;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t charset = data[0];
  unsigned step = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<fhk::DecodedKey> whole;
  fhk::KeyDecoder at_once = MakeDecoder(charset);
  at_once.Feed(bytes);
  at_once.Finish();
  TakeKeys(at_once, whole);
  if (at_once.Waiting()) std::abort();

  std::vector<fhk::DecodedKey> pieces;
  fhk::KeyDecoder split = MakeDecoder(charset);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t piece = 1 + (step & 15);
    step = step * 5 + 1;
    if (piece > bytes.size() - at) piece = bytes.size() - at;
    split.Feed(bytes.substr(at, piece));
    at += piece;
    // A wait that ends before the escape gap settles nothing.
    split.Timeout(static_cast<int>(step % fhk::KeyDecoder::kEscapeGapMs));
    TakeKeys(split, pieces);
  }
  split.Finish();
  TakeKeys(split, pieces);
  if (split.Waiting()) std::abort();

  if (pieces != whole) std::abort();
  const fhk::TerminalReplies& a = at_once.replies();
  const fhk::TerminalReplies& b = split.replies();
  if (a.device_attributes != b.device_attributes || a.keyboard_flags != b.keyboard_flags ||
      a.modify_other_keys != b.modify_other_keys) {
    std::abort();
  }
  return 0;
}
