// KeyDecoder: turns the bytes a terminal (or a pipe) sends into key events
// shaped like a PC keyboard's (US scan codes, control-key state), or an
// interrupt for Ctrl+C, and notes the terminal's replies to its queries.
//
// A pure parser: it is fed bytes and told how long the input has been quiet;
// it never reads a clock or a descriptor. How `read` splits the bytes never
// changes the result. Unknown or malformed sequences, replies and strings
// (OSC, DCS, APC, PM, SOS) are dropped whole and never come out as typed
// characters; a character the code page lacks gives no event. Mouse reports
// never come out as keys: a turn of the wheel is a mouse event, any other
// report is dropped. A key that
// carries Alt is followed by a release of Alt unless the terminal reported
// the Alt key's own press (so no Alt+keypad composition is left open).
// Memory stays bounded whatever the input.
#ifndef FHK_TERMINAL_PROTOCOL_KEY_DECODER_H_
#define FHK_TERMINAL_PROTOCOL_KEY_DECODER_H_

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.h"
#include "terminal_protocol/terminal_keys.h"

namespace fhk {

struct DecodedKey {
  bool interrupt = false;  // Ctrl+C: the process must end as interrupted
  KeyEvent key;            // meaningful when !interrupt and no mouse event
  // A turn of the mouse wheel, in place of a key (other mouse reports give
  // nothing).
  std::optional<MouseEvent> mouse;
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// The input event of a decoded key or wheel turn (not an interrupt).
InputEvent InputEventOf(const DecodedKey& key);

// What the terminal has answered so far to the queries of the device.
struct TerminalReplies {
  bool device_attributes = false;  // DA1: answered last, by every terminal
  int keyboard_flags = -1;         // the kitty keyboard protocol's flags; -1: no answer
  int modify_other_keys = -1;      // xterm's modifyOtherKeys level; -1: no answer
  // The cursor's colour as OSC 12 reported it ("rgb:ffff/ffff/ffff"), in
  // the form OSC 12 takes it back; empty: no answer.
  std::string cursor_colour;
};

class KeyDecoder {
 public:
  // How long an ESC (or an unfinished sequence) waits for the rest before it
  // counts as the Esc key (or is dropped).
  static constexpr int kEscapeGapMs = 50;
  // How long a string (OSC, DCS, ...) may pause before its end: longer than
  // any terminal takes to send a reply, so a string cut off by a typed Alt+]
  // and keys right after it gives the keyboard back.
  static constexpr int kStringGapMs = 1000;

  // Code page 852 bytes for the upper half (bytes 128-255) of a single-byte
  // terminal charset; nothing for bytes that have no character there.
  using SingleByteTable = std::array<std::optional<std::uint8_t>, 128>;

  // A decoder for a UTF-8 terminal.
  explicit KeyDecoder(TerminalFamily family = TerminalFamily::kXterm);
  // A decoder for a terminal with a single-byte charset.
  explicit KeyDecoder(const SingleByteTable& upper_half,
                      TerminalFamily family = TerminalFamily::kXterm);

  // Takes bytes as they arrived.
  void Feed(std::string_view bytes);
  // Tells the decoder the input has been quiet for `quiet_ms` since the last
  // byte. From kEscapeGapMs on, whatever waits for more is settled; from
  // kStringGapMs on, an unfinished string is given up.
  void Timeout(int quiet_ms);
  // The input has ended: settles whatever waits, as a long gap would.
  void Finish() { Timeout(kStringGapMs); }

  // Takes the next decoded key; false when none is ready.
  bool Next(DecodedKey& out);
  // True while bytes wait for more input or for a quiet gap.
  bool Waiting() const { return !pending_.empty() || in_string_; }
  // The quiet time after which Timeout() settles something; -1 for never.
  int SettleAfterMs() const;

  const TerminalReplies& replies() const { return replies_; }

 private:
  enum class Outcome { kKey, kDrop, kDropAndSkip, kReply, kString, kNeedMore };
  struct Step {
    Outcome outcome = Outcome::kDrop;
    std::size_t consumed = 0;
    DecodedKey key;
    TerminalReply reply;
  };

  void Decode(bool settle);
  // Drops the bytes of a string up to its end; how many it took.
  std::size_t SkipString(std::string_view in, bool settle);
  // A string ended whole: an OSC may be a reply.
  void EndString();
  Step DecodeOne(std::string_view in, bool settle, bool may_prefix) const;
  Step DecodeEscape(std::string_view in, bool settle, bool may_prefix) const;
  Step DecodeControlSequence(std::string_view in, bool settle) const;
  Step DecodeMultiByte(std::string_view in, bool settle) const;
  static Step MouseStep(MouseEvent mouse, std::size_t length);
  static Step DecodeFirstFormMouse(std::string_view in, std::size_t length, bool settle);
  void Emit(const DecodedKey& key);

  std::optional<SingleByteTable> single_byte_;
  TerminalFamily family_;
  std::string pending_;
  // After an over-long control sequence: its remaining parameter bytes are
  // skipped up to its final byte, so none of them leaks as text.
  bool skipping_sequence_ = false;
  // Inside a string: everything is dropped up to its terminator, but for
  // the start of an OSC, kept (up to kMaxOscText bytes) in case it is the
  // cursor colour's reply.
  bool in_string_ = false;
  bool string_is_osc_ = false;
  std::string osc_text_;
  // The terminal reported a press of Alt itself and not yet its release:
  // it reports releases, and Alt's will come.
  bool alt_down_reported_ = false;
  TerminalReplies replies_;
  std::deque<DecodedKey> ready_;
};

}  // namespace fhk

#endif  // FHK_TERMINAL_PROTOCOL_KEY_DECODER_H_
