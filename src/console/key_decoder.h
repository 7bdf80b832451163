// KeyDecoder: turns the bytes a terminal (or a pipe) sends into key events
// shaped like a PC keyboard's (US scan codes, control-key state), or an
// interrupt for Ctrl+C.
//
// A pure parser: it is fed bytes and told how long the input has been quiet;
// it never reads a clock or a descriptor. How `read` splits the bytes never
// changes the result. Unknown or malformed sequences are dropped whole and
// never come out as typed characters; a character the code page lacks gives
// no event. Memory stays bounded whatever the input.
#ifndef FHK_CONSOLE_KEY_DECODER_H_
#define FHK_CONSOLE_KEY_DECODER_H_

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.h"

namespace fhk {

struct DecodedKey {
  bool interrupt = false;  // Ctrl+C: the process must end as interrupted
  KeyEvent key;            // meaningful when !interrupt
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

class KeyDecoder {
 public:
  // How long an ESC (or an unfinished sequence) waits for the rest before it
  // counts as the Esc key (or is dropped).
  static constexpr int kEscapeGapMs = 50;

  // Code page 852 bytes for the upper half (bytes 128-255) of a single-byte
  // terminal charset; nothing for bytes that have no character there.
  using SingleByteTable = std::array<std::optional<std::uint8_t>, 128>;

  // A decoder for a UTF-8 terminal.
  KeyDecoder() = default;
  // A decoder for a terminal with a single-byte charset.
  explicit KeyDecoder(const SingleByteTable& upper_half);

  // Takes bytes as they arrived.
  void Feed(std::string_view bytes);
  // Tells the decoder the input has been quiet for `quiet_ms` since the last
  // byte. From kEscapeGapMs on, whatever waits for more is settled.
  void Timeout(int quiet_ms);
  // The input has ended: settles whatever waits, as a long gap would.
  void Finish() { Timeout(kEscapeGapMs); }

  // Takes the next decoded key; false when none is ready.
  bool Next(DecodedKey& out);
  // True while bytes wait for more input or for the quiet gap.
  bool Waiting() const { return !pending_.empty(); }

 private:
  enum class Outcome { kKey, kDrop, kDropAndSkip, kNeedMore };
  struct Step {
    Outcome outcome = Outcome::kDrop;
    std::size_t consumed = 0;
    DecodedKey key;
  };

  void Decode(bool settle);
  Step DecodeOne(std::string_view in, bool settle, bool may_prefix) const;
  Step DecodeControlSequence(std::string_view in, bool settle) const;
  Step DecodeMultiByte(std::string_view in, bool settle) const;

  std::optional<SingleByteTable> single_byte_;
  std::string pending_;
  // After an over-long control sequence: its remaining parameter bytes are
  // skipped up to its final byte, so none of them leaks as text.
  bool skipping_sequence_ = false;
  std::deque<DecodedKey> ready_;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_KEY_DECODER_H_
