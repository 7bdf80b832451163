// libFuzzer target: the key reader and the line editor, as ReadLine drives
// them, against a model of their rules written apart from their code.
//
// Input: 4 bytes per console event (flags and control keys, scan code,
// character, virtual key). Each event goes to the KeyReader; every code it
// makes ready is taken whole, as ReadLine takes it, and acted on by the
// LineEditor; a copy of the reader hands the same code out as ReadKey does
// (a 0, then the extended code). The model predicts each code, the echo of
// each key, the line and the position; a finished line starts the next.
// Only the scan-code table is shared (TranslateScanCode, checked by tables).
// Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/console_device.h"
#include "console/key_reader.h"
#include "console/line_editor.h"

namespace {

struct Code {
  std::uint8_t code;
  bool extended;
};

// The key reader's rules for one event.
class ModelReader {
 public:
  std::optional<Code> Feed(const fhk::InputEvent& event) {
    if (event.kind != fhk::InputKind::kKey) return std::nullopt;
    const fhk::KeyEvent& key = event.key;
    const std::uint32_t state = key.control_state;
    const bool alt = state & (fhk::kLeftAltPressed | fhk::kRightAltPressed);
    if (!key.key_down) {
      // Alt (18) released: a composition with a value other than 0 ends.
      if (key.virtual_key == 18 && composing_ && value_ != 0) {
        Code code{value_, false};
        composing_ = false;
        value_ = 0;
        return code;
      }
      return std::nullopt;
    }
    // Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll Lock.
    switch (key.virtual_key) {
      case 16:
      case 17:
      case 18:
      case 20:
      case 144:
      case 145:
        return std::nullopt;
      default:
        break;
    }
    const auto scan = static_cast<std::uint8_t>(key.scan_code & 0xFF);
    Code code;
    if (key.character == 0 || (state & fhk::kEnhancedKey) || (state & fhk::kLeftAltPressed)) {
      fhk::KeyModifier modifier = alt ? fhk::KeyModifier::kAlt
                                  : (state & (fhk::kLeftCtrlPressed | fhk::kRightCtrlPressed))
                                      ? fhk::KeyModifier::kCtrl
                                  : (state & fhk::kShiftPressed) ? fhk::KeyModifier::kShift
                                                                 : fhk::KeyModifier::kNone;
      fhk::KeyCode translated = fhk::TranslateScanCode(scan, modifier);
      code = {translated.code, translated.extended};
    } else if (key.character == 9 && (state & fhk::kShiftPressed)) {
      code = {15, true};
    } else {
      code = {key.character, false};
    }
    // The keypad's digit positions: with Alt held they compose a code.
    static constexpr struct {
      std::uint8_t scan, digit;
    } kDigits[] = {{82, 0}, {79, 1}, {80, 2}, {81, 3}, {75, 4},
                   {76, 5}, {77, 6}, {71, 7}, {72, 8}, {73, 9}};
    if (alt) {
      for (const auto& d : kDigits) {
        if (d.scan == scan) {
          composing_ = true;
          value_ = static_cast<std::uint8_t>((value_ * 10 + d.digit) % 256);
          return std::nullopt;
        }
      }
    }
    return code;
  }

 private:
  bool composing_ = false;
  std::uint8_t value_ = 0;
};

// The line editor's rules: the line, the position and the echo of each key.
class ModelEditor {
 public:
  std::string Act(Code c) {
    std::string echo;
    if (c.extended) {
      switch (c.code) {
        case 71:  // Home
          while (p_ > 0) --p_, echo += '\b';
          break;
        case 75:  // Left
          if (p_ > 0) --p_, echo += '\b';
          break;
        case 77:  // Right
          if (p_ < line_.size()) echo += line_[p_++];
          break;
        case 79:  // End
          End(echo);
          break;
        case 53:  // the keypad slash types a slash
          Type('/', echo);
          break;
        default:
          break;
      }
      return echo;
    }
    switch (c.code) {
      case 13:
        complete_ = true;
        return "\r\n";
      case 8:
      case 19:
        Backspace(echo);
        break;
      case 27:
      case 25:
        End(echo);
        while (!line_.empty()) Backspace(echo);
        break;
      case 26:
        break;
      default:
        Type(static_cast<char>(c.code), echo);
        break;
    }
    return echo;
  }

  const std::string& line() const { return line_; }
  std::size_t position() const { return p_; }
  bool complete() const { return complete_; }

 private:
  void Type(char byte, std::string& echo) {
    if (p_ == 254) return;  // the 255th byte is dropped
    if (p_ == line_.size()) {
      line_ += byte;
    } else {
      line_[p_] = byte;  // typing replaces
    }
    ++p_;
    echo += byte;
  }
  void Backspace(std::string& echo) {
    if (p_ != line_.size() || line_.empty()) return;
    line_.pop_back();
    --p_;
    echo += "\b \b";
  }
  void End(std::string& echo) {
    while (p_ < line_.size()) echo += line_[p_++];
  }

  std::string line_;
  std::size_t p_ = 0;
  bool complete_ = false;
};

fhk::InputEvent EventFrom(const std::uint8_t* b) {
  fhk::InputEvent event;
  // One event in 128 is not a key (a mouse, focus or size event).
  if ((b[0] & 0x80) && (b[3] & 0x80)) {
    event.kind = static_cast<fhk::InputKind>(1 + b[3] % 4);
    return event;
  }
  fhk::KeyEvent& key = event.key;
  key.key_down = !(b[0] & 1);
  const std::uint32_t states[] = {fhk::kShiftPressed,     fhk::kLeftCtrlPressed,
                                  fhk::kRightCtrlPressed, fhk::kLeftAltPressed,
                                  fhk::kRightAltPressed,  fhk::kEnhancedKey};
  for (int i = 0; i < 6; ++i) {
    if (b[0] & (2 << i)) key.control_state |= states[i];
  }
  key.scan_code = b[1];
  key.character = b[2];
  // Mostly the modifier keys and a few others; otherwise any value.
  static constexpr std::uint16_t kVirtualKeys[] = {0, 16, 17, 18, 20, 144, 145, 0x41};
  key.virtual_key = (b[3] & 0x40) ? b[3] : kVirtualKeys[b[3] % 8];
  return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fhk::KeyReader reader;
  ModelReader model_reader;
  fhk::LineEditor editor;
  ModelEditor model;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const fhk::InputEvent event = EventFrom(data + i);
    const bool ready = reader.Feed(event);
    const std::optional<Code> expected = model_reader.Feed(event);
    if (ready != expected.has_value() || ready != reader.HasCode()) std::abort();
    if (!ready) continue;
    // As ReadKey takes it: a 0 says an extended code follows.
    fhk::KeyReader by_bytes = reader;
    std::uint8_t code = by_bytes.Deliver();
    const bool extended = code == 0;
    if (extended) {
      if (!by_bytes.HasCode()) std::abort();
      code = by_bytes.Deliver();
    }
    if (by_bytes.HasCode()) std::abort();
    if (code != expected->code || extended != expected->extended) std::abort();
    // As ReadLine takes it: whole.
    const fhk::KeyCode key = reader.Take();
    if (reader.HasCode() || key != fhk::KeyCode{code, extended}) std::abort();

    const std::string echo = editor.Act(key);
    if (echo != model.Act(*expected)) std::abort();
    if (editor.line() != model.line() || editor.position() != model.position() ||
        editor.complete() != model.complete()) {
      std::abort();
    }
    if (editor.complete()) {
      editor = fhk::LineEditor();
      model = ModelEditor();
    }
  }
  return 0;
}
