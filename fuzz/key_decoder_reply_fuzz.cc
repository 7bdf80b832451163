// libFuzzer target: no key event ever comes out of a terminal's reply or
// string, whatever it holds, however long it is and however it is split.
//
// Input: byte 0 picks the terminal's family and charset, byte 1 the kind of
// reply (OSC, DCS, APC, PM or SOS string ended by BEL or ST, or a control
// sequence with a private marker as replies have), byte 2 the pattern of
// piece sizes, byte 3 how many of the remaining bytes are typed before the
// reply; the rest becomes the reply's content. The typed bytes are decoded
// and settled by a quiet gap, then the reply comes in pieces (with waits
// shorter than the escape gap, as a terminal sends it), then the key x. The
// keys must be those of the typed bytes alone, then x: anything else aborts.
// Mouse reports give wheel turns, not keys, and are left out on both sides.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_key_decoders.h"
#include "terminal_protocol/key_decoder.h"

namespace {

using fhk::fuzz::MakeDecoder;
using fhk::fuzz::TakeKeys;

// A reply of kind `kind` made from `content`: strings hold no control bytes
// (terminals send none inside them), control sequences a private marker,
// parameters, intermediates and a final byte.
std::string MakeReply(std::uint8_t kind, std::string_view content) {
  std::string reply = "\x1b";
  static constexpr char kStringStarts[] = {']', 'P', '_', '^', 'X'};
  if (kind % 6 < 5) {
    reply += kStringStarts[kind % 6];
    for (char c : content) {
      auto b = static_cast<unsigned char>(c);
      reply += static_cast<char>(b < 0x20 || b == 0x7f ? (b | 0x40) & 0x7e : b);
    }
    // OSC may end with BEL; every string may end with ST.
    reply += (kind / 6) % 2 == 0 && kind % 6 == 0 ? "\x07" : "\x1b\\";
    return reply;
  }
  static constexpr char kMarkers[] = "?><=";
  static constexpr char kParameters[] = "0123456789;:";
  reply += '[';
  reply += kMarkers[(kind / 6) % 4];
  const std::size_t intermediates = (kind / 24) % 3;
  std::size_t i = 0;
  for (; i + intermediates + 1 < content.size(); ++i) {
    reply += kParameters[static_cast<unsigned char>(content[i]) % 12];
  }
  for (; i + 1 < content.size(); ++i) {
    reply += static_cast<char>(0x20 + static_cast<unsigned char>(content[i]) % 16);
  }
  const unsigned char last = content.empty() ? 0 : static_cast<unsigned char>(content.back());
  reply += static_cast<char>(0x40 + last % 63);
  return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t charset = data[0];
  const std::uint8_t kind = data[1];
  unsigned step = data[2];
  const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t typed_length = data[3] % (rest.size() + 1);
  const std::string_view typed = rest.substr(0, typed_length);
  const std::string reply = MakeReply(kind, rest.substr(typed_length));

  std::vector<fhk::DecodedKey> expected;
  fhk::KeyDecoder alone = MakeDecoder(charset);
  alone.Feed(typed);
  alone.Finish();
  TakeKeys(alone, expected);
  fhk::KeyDecoder x_decoder = MakeDecoder(charset);
  x_decoder.Feed("x");
  x_decoder.Finish();
  TakeKeys(x_decoder, expected);

  std::vector<fhk::DecodedKey> got;
  fhk::KeyDecoder decoder = MakeDecoder(charset);
  decoder.Feed(typed);
  decoder.Finish();
  TakeKeys(decoder, got);
  std::size_t at = 0;
  while (at < reply.size()) {
    std::size_t piece = 1 + (step & 31);
    step = step * 5 + 1;
    if (piece > reply.size() - at) piece = reply.size() - at;
    decoder.Feed(std::string_view(reply).substr(at, piece));
    at += piece;
    decoder.Timeout(static_cast<int>(step % fhk::KeyDecoder::kEscapeGapMs));
    TakeKeys(decoder, got);
  }
  decoder.Feed("x");
  decoder.Finish();
  TakeKeys(decoder, got);
  // A control sequence with the marker < and the final M or m is a mouse
  // report (SGR 1006): a wheel turn comes out as a mouse event, never as a
  // key, and is the one event a reply may give. The typed bytes may hold
  // mouse reports too (xterm's first form, ESC [ M and three bytes, has no
  // marker), so the turns leave both sides: only keys are compared.
  const auto is_mouse = [](const fhk::DecodedKey& key) { return key.mouse.has_value(); };
  std::erase_if(got, is_mouse);
  std::erase_if(expected, is_mouse);
  if (decoder.Waiting() || got != expected) std::abort();
  return 0;
}
