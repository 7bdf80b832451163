#include "terminal_protocol/key_decoder.h"

#include "common/code_page.h"
#include "common/utf8.h"
#include "console/pc_keyboard.h"

// The byte grammar (which key or reply each sequence is, is TerminalKeys'
// business):
//   ESC                      Esc, once the input has been quiet for the gap
//   ESC <key>                <key> with Left Alt held (also before a sequence)
//   ESC [ P... I... F        a control sequence: parameter bytes 0x30-0x3f,
//                            intermediate bytes 0x20-0x2f, final byte 0x40-0x7e
//                            (where TERM names rxvt, '$' after digits ends one
//                            too: its Shift+key forms)
//   ESC O P... F             SS3, with the modifier some terminals put in it
//   ESC [ [ F                the Linux console's F1-F5
//   ESC [ M b x y            a mouse report in xterm's first form: three
//                            bytes of 32 and more after CSI M
//   ESC ] / P / _ / ^ / X    a string (OSC, DCS, APC, PM, SOS) up to BEL or
//                            ESC \; a control byte or another ESC inside cuts
//                            it off. Only when more follows at once: alone,
//                            these are Alt+] and the like
//   bytes 0-31, 127          control keys (3 is the interrupt)
//   UTF-8 or the locale's single-byte charset: typed characters
// A sequence that names no key is dropped whole.
namespace fhk {
namespace {

constexpr char kEsc = 0x1b;
constexpr char kBel = 0x07;
constexpr std::uint8_t kCtrlC = 3;
// A control sequence longer than this is neither a key nor a reply the
// device asks for; it is skipped up to its end.
constexpr std::size_t kMaxSequenceLength = 128;
// The most of an OSC kept: more than the cursor colour's reply takes.
constexpr std::size_t kMaxOscText = 64;
// OSC 12's reply: "12;" and the colour, letters, digits and ":/#." only
// (so that it can be sent back as it is, and nothing else goes with it).
constexpr std::string_view kCursorColourReply = "12;";

bool IsColourSpecification(std::string_view text) {
  if (text.empty() || text == "?") return false;
  for (char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain && c != ':' && c != '/' && c != '#' && c != '.') return false;
  }
  return true;
}

bool IsFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7e; }
bool IsParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3f; }
bool IsIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2f; }
bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
// The second byte of ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and
// ESC X (SOS).
bool StartsString(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

enum class Parse {
  kComplete,   // `length` bytes make up the sequence
  kMalformed,  // `length` bytes end like a sequence but break its grammar
  kBroken,     // a byte outside the grammar cut it off after `length` bytes
  kTooLong,    // far too long: `length` bytes read, the rest follows
  kNeedMore,   // no final byte yet
};

// Splits the control sequence at the start of `in`: ESC [ or ESC O and at
// least one byte more. `dollar_ends`: '$' after digits is a final byte.
Parse ParseControlSequence(std::string_view in, bool dollar_ends, ControlSequence& seq,
                           std::size_t& length) {
  const bool ss3 = in[1] == 'O';
  seq = ControlSequence{};
  seq.kind = ss3 ? ControlSequence::Kind::kSs3 : ControlSequence::Kind::kCsi;
  if (!ss3 && in[2] == '[') {
    if (in.size() == 3) return Parse::kNeedMore;
    auto f = static_cast<unsigned char>(in[3]);
    // Anything but a final byte starts something new and is kept.
    if (!IsFinalByte(f)) {
      length = 3;
      return Parse::kBroken;
    }
    seq.kind = ControlSequence::Kind::kLinuxFunction;
    seq.final = static_cast<char>(f);
    length = 4;
    return Parse::kComplete;
  }
  std::size_t params_end = 0;
  bool digits_only = true;
  for (std::size_t i = 2; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    // rxvt's n$ is a key: waiting for another final byte would eat the next.
    const bool dollar_final = dollar_ends && b == '$' && digits_only && i > 2;
    if (IsFinalByte(b) || dollar_final) {
      if (params_end == 0) params_end = i;
      seq.parameters = in.substr(2, params_end - 2);
      seq.intermediates = in.substr(params_end, i - params_end);
      seq.final = static_cast<char>(b);
      length = i + 1;
      for (char c : seq.intermediates) {
        if (!IsIntermediateByte(static_cast<unsigned char>(c))) return Parse::kMalformed;
      }
      return Parse::kComplete;
    }
    // SS3 takes no intermediate bytes.
    if (IsParameterByte(b) || (!ss3 && IsIntermediateByte(b))) {
      if (IsIntermediateByte(b) && params_end == 0) params_end = i;
      digits_only = digits_only && IsDigit(b);
      if (i + 1 >= kMaxSequenceLength) {
        length = i + 1;
        return Parse::kTooLong;
      }
      continue;
    }
    // A control byte or a non-ASCII byte inside: the sequence is broken.
    length = i;
    return Parse::kBroken;
  }
  return Parse::kNeedMore;
}

DecodedKey Key(KeyEvent key) { return {false, key, {}}; }

DecodedKey WithAlt(KeyEvent key) {
  key.control_state |= kLeftAltPressed;
  return Key(key);
}

DecodedKey ControlByte(std::uint8_t c) {
  if (c == kCtrlC) return {true, {}, {}};
  return Key(ControlKey(c));
}

// What a terminal without key releases leaves out after a key with Alt.
KeyEvent AltRelease() {
  KeyEvent release = KeyPress(scan::kLeftAlt, vk::kAlt);
  release.key_down = false;
  return release;
}

}  // namespace

InputEvent InputEventOf(const DecodedKey& key) {
  InputEvent event;
  if (key.mouse) {
    event.kind = InputKind::kMouse;
    event.mouse = *key.mouse;
  } else {
    event.key = key.key;
  }
  return event;
}

KeyDecoder::KeyDecoder(TerminalFamily family) : family_(family) {}

KeyDecoder::KeyDecoder(const SingleByteTable& upper_half, TerminalFamily family)
    : single_byte_(upper_half), family_(family) {}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode(false);
}

void KeyDecoder::Timeout(int quiet_ms) {
  if (quiet_ms >= kStringGapMs && in_string_) {
    in_string_ = false;
    Decode(false);
  }
  if (quiet_ms < kEscapeGapMs) return;
  // A quiet gap ends any sequence, including one being skipped.
  skipping_sequence_ = false;
  if (!pending_.empty()) Decode(true);
}

int KeyDecoder::SettleAfterMs() const {
  if (!pending_.empty()) return kEscapeGapMs;
  if (in_string_) return kStringGapMs;
  return -1;
}

bool KeyDecoder::Next(DecodedKey& out) {
  if (ready_.empty()) return false;
  out = ready_.front();
  ready_.pop_front();
  return true;
}

void KeyDecoder::Emit(const DecodedKey& key) {
  ready_.push_back(key);
  if (key.interrupt || key.mouse) return;
  const KeyEvent& event = key.key;
  if (event.virtual_key == vk::kAlt) {
    alt_down_reported_ = event.key_down;
    return;
  }
  if (event.key_down && (event.control_state & (kLeftAltPressed | kRightAltPressed)) != 0 &&
      !alt_down_reported_) {
    ready_.push_back(Key(AltRelease()));
  }
}

void KeyDecoder::Decode(bool settle) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view in = std::string_view(pending_).substr(pos);
    if (in_string_) {
      std::size_t skipped = SkipString(in, settle);
      pos += skipped;
      if (in_string_) break;  // the string goes on, or its ESC waits for more
      continue;
    }
    if (skipping_sequence_) {
      auto c = static_cast<unsigned char>(in[0]);
      if (IsParameterByte(c) || IsIntermediateByte(c)) {
        ++pos;
        continue;
      }
      skipping_sequence_ = false;
      if (IsFinalByte(c)) {
        ++pos;
        continue;
      }
    }
    Step step = DecodeOne(in, settle, true);
    if (step.outcome == Outcome::kNeedMore) break;
    switch (step.outcome) {
      case Outcome::kKey:
        Emit(step.key);
        break;
      case Outcome::kDropAndSkip:
        skipping_sequence_ = true;
        break;
      case Outcome::kString:
        in_string_ = true;
        string_is_osc_ = in[1] == ']';
        osc_text_.clear();
        break;
      case Outcome::kReply:
        switch (step.reply.kind) {
          case TerminalReply::Kind::kDeviceAttributes:
            replies_.device_attributes = true;
            break;
          case TerminalReply::Kind::kKeyboardFlags:
            replies_.keyboard_flags = step.reply.value;
            break;
          case TerminalReply::Kind::kModifyOtherKeys:
            replies_.modify_other_keys = step.reply.value;
            break;
        }
        break;
      default:
        break;
    }
    pos += step.consumed;
  }
  pending_.erase(0, pos);
}

std::size_t KeyDecoder::SkipString(std::string_view in, bool settle) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == kBel) {
      EndString();
      return i + 1;
    }
    if (c == kEsc) {
      if (i + 1 == in.size() && !settle) return i;  // ST or something new: not known yet
      in_string_ = false;
      if (i + 1 < in.size() && in[i + 1] == '\\') {  // ST
        EndString();
        return i + 2;
      }
      return i;  // another sequence cuts it off, and is decoded itself
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      // No reply holds control bytes: this is a key typed into a string
      // that was never one (Alt+] and keys at once).
      in_string_ = false;
      return i;
    }
    if (string_is_osc_ && osc_text_.size() <= kMaxOscText) osc_text_.push_back(c);
  }
  return in.size();
}

void KeyDecoder::EndString() {
  in_string_ = false;
  if (!string_is_osc_ || osc_text_.size() > kMaxOscText) return;
  std::string_view text = osc_text_;
  if (text.starts_with(kCursorColourReply)) {
    text.remove_prefix(kCursorColourReply.size());
    if (IsColourSpecification(text)) replies_.cursor_colour = std::string(text);
  }
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view in, bool settle, bool may_prefix) const {
  auto c = static_cast<unsigned char>(in[0]);
  if (c == kEsc) return DecodeEscape(in, settle, may_prefix);
  if (c < 0x20 || c == 0x7f) return {Outcome::kKey, 1, ControlByte(c), {}};
  if (c < 0x7f) return {Outcome::kKey, 1, Key(PrintableKey(c)), {}};
  return DecodeMultiByte(in, settle);
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view in, bool settle, bool may_prefix) const {
  if (in.size() == 1) {
    // A lone ESC is the Esc key only once nothing followed it in time:
    // the same byte starts every sequence and every Alt combination.
    if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
    return {Outcome::kKey, 1, ControlByte(27), {}};
  }
  if (in[1] == '[' || in[1] == 'O') return DecodeControlSequence(in, settle);
  if (StartsString(in[1])) {
    if (in.size() > 2) return {Outcome::kString, 2, {}, {}};
    if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
  }
  // The second ESC of ESC ESC is the Esc key itself (Alt+Esc).
  if (!may_prefix) return {Outcome::kKey, 1, ControlByte(27), {}};
  Step inner = DecodeOne(in.substr(1), settle, false);
  if (inner.outcome == Outcome::kNeedMore) return inner;
  // A reply or a string right after an Esc typed by the user: the Esc
  // stands alone, and what follows is decoded by itself.
  if (inner.outcome == Outcome::kReply || inner.outcome == Outcome::kString) {
    return {Outcome::kKey, 1, ControlByte(27), {}};
  }
  inner.consumed += 1;
  if (inner.outcome == Outcome::kKey && !inner.key.interrupt) {
    inner.key.key.control_state |= kLeftAltPressed;
  }
  return inner;
}

KeyDecoder::Step KeyDecoder::DecodeControlSequence(std::string_view in, bool settle) const {
  if (in.size() == 2) {
    if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
    // Nothing followed in time: the user typed Alt+[ or Alt+Shift+O.
    return {Outcome::kKey, 2, WithAlt(PrintableKey(static_cast<std::uint8_t>(in[1]))), {}};
  }
  ControlSequence seq;
  std::size_t length = 0;
  switch (ParseControlSequence(in, family_ == TerminalFamily::kRxvt, seq, length)) {
    case Parse::kNeedMore:
      if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
      return {Outcome::kDrop, in.size(), {}, {}};  // cut short: dropped, never typed
    case Parse::kMalformed:
    case Parse::kBroken:
      return {Outcome::kDrop, length, {}, {}};
    case Parse::kTooLong:
      return {Outcome::kDropAndSkip, length, {}, {}};
    case Parse::kComplete:
      break;
  }
  if (std::optional<TerminalReply> reply = ReplyOfSequence(seq)) {
    return {Outcome::kReply, length, {}, *reply};
  }
  if (seq.kind == ControlSequence::Kind::kCsi && seq.final == 'M' && seq.parameters.empty() &&
      seq.intermediates.empty()) {
    return DecodeFirstFormMouse(in, length, settle);
  }
  if (std::optional<MouseEvent> mouse = MouseOfSequence(seq)) return MouseStep(*mouse, length);
  std::optional<SequenceKey> key = KeyOfSequence(seq, family_);
  if (!key) return {Outcome::kDrop, length, {}, {}};
  if (key->interrupt) return {Outcome::kKey, length, {true, {}, {}}, {}};
  return {Outcome::kKey, length, Key(key->key), {}};
}

KeyDecoder::Step KeyDecoder::MouseStep(MouseEvent mouse, std::size_t length) {
  if (mouse.wheel == 0) return {Outcome::kDrop, length, {}, {}};
  DecodedKey event;
  event.mouse = mouse;
  return {Outcome::kKey, length, event, {}};
}

KeyDecoder::Step KeyDecoder::DecodeFirstFormMouse(std::string_view in, std::size_t length,
                                                  bool settle) {
  // CSI M and three bytes, each a value plus 32: the button, the column and
  // the row. Their values are no bytes of a key, so none of them leaks.
  constexpr std::size_t kValues = 3;
  for (std::size_t i = 0; i < kValues && length + i < in.size(); ++i) {
    // A control byte is no value: the report was cut off, and what cut it
    // is decoded by itself.
    if (static_cast<unsigned char>(in[length + i]) < 0x20) {
      return {Outcome::kDrop, length + i, {}, {}};
    }
  }
  if (in.size() < length + kValues) {
    if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
    return {Outcome::kDrop, in.size(), {}, {}};  // cut short: dropped, never typed
  }
  const int button = static_cast<unsigned char>(in[length]) - 0x20;
  // This form has no releases of their own: button 3 means "released".
  return MouseStep(MouseOfButton(button, true), length + kValues);
}

KeyDecoder::Step KeyDecoder::DecodeMultiByte(std::string_view in, bool settle) const {
  auto lead = static_cast<unsigned char>(in[0]);
  auto typed = [](std::uint8_t byte, std::size_t consumed) {
    return Step{Outcome::kKey, consumed, Key(KeyPress(ScanCode{}, VirtualKey{}, byte)), {}};
  };
  if (single_byte_) {
    std::optional<std::uint8_t> byte = (*single_byte_)[lead - 128];
    if (!byte) return {Outcome::kDrop, 1, {}, {}};
    return typed(*byte, 1);
  }
  // UTF-8. Malformed forms and stray continuation bytes are dropped, so no
  // other spelling of a control character gets through.
  const Utf8Step step = DecodeUtf8(in);
  switch (step.result) {
    case Utf8Step::Result::kIncomplete:
      if (!settle) return {Outcome::kNeedMore, 0, {}, {}};
      return {Outcome::kDrop, step.length, {}, {}};
    case Utf8Step::Result::kMalformed:
      return {Outcome::kDrop, step.length, {}, {}};
    case Utf8Step::Result::kCharacter:
      break;
  }
  std::optional<std::uint8_t> byte = UnicodeToCp852(step.character);
  // Below 128 only ASCII comes back, and that can't be spelt this way.
  if (!byte || *byte < 128) return {Outcome::kDrop, step.length, {}, {}};
  return typed(*byte, step.length);
}

}  // namespace fhk
