#include "console/key_reader.h"

#include <cassert>

#include "console/pc_keyboard.h"

namespace fhk {
namespace {

constexpr std::uint32_t kAltKeys = kLeftAltPressed | kRightAltPressed;
constexpr std::uint32_t kCtrlKeys = kLeftCtrlPressed | kRightCtrlPressed;

bool IsModifierKey(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case vk::kShift:
    case vk::kControl:
    case vk::kAlt:
    case vk::kCapsLock:
    case vk::kNumLock:
    case vk::kScrollLock:
      return true;
    default:
      return false;
  }
}

std::uint8_t ByModifier(KeyModifier modifier, std::uint8_t none, std::uint8_t shift,
                        std::uint8_t ctrl, std::uint8_t alt) {
  switch (modifier) {
    case KeyModifier::kShift:
      return shift;
    case KeyModifier::kCtrl:
      return ctrl;
    case KeyModifier::kAlt:
      return alt;
    case KeyModifier::kNone:
      break;
  }
  return none;
}

std::uint8_t Plus(std::uint8_t code, int offset) {
  return static_cast<std::uint8_t>(code + offset);
}

}  // namespace

KeyModifier ModifierOf(std::uint32_t control_state) {
  if (control_state & kAltKeys) return KeyModifier::kAlt;
  if (control_state & kCtrlKeys) return KeyModifier::kCtrl;
  if (control_state & kShiftPressed) return KeyModifier::kShift;
  return KeyModifier::kNone;
}

KeyCode TranslateScanCode(std::uint8_t scan_code, KeyModifier m) {
  const std::uint8_t same = scan_code;
  std::uint8_t code = same;
  if (scan_code == scan::kEnter) {
    // With Alt the main Enter and the keypad's alike.
    if (m == KeyModifier::kAlt) return ExtendedCode(166);
    return OrdinaryCode(m == KeyModifier::kCtrl ? control::kLineFeed : control::kCarriageReturn);
  }
  if (scan_code >= scan::k1 && scan_code <= scan::kEquals) {
    code = ByModifier(m, same, same, same, Plus(scan_code, 118));
  } else if (scan_code == scan::kTab) {
    code = ByModifier(m, same, same, 148, same);
  } else if (scan_code == scan::kSlash) {
    code = ByModifier(m, same, same, 149, 164);
  } else if (scan_code == scan::kPadStar) {
    code = ByModifier(m, same, same, 150, same);
  } else if (scan_code >= scan::kF1 && scan_code <= scan::kF10) {
    code = ByModifier(m, same, Plus(scan_code, 25), Plus(scan_code, 35), Plus(scan_code, 45));
  } else if (scan_code >= scan::kHome && scan_code <= scan::kDelete) {
    // Alt gives scan + 80 on the cursor keys; the keypad's own keys (minus,
    // 5, plus) keep their code, and Left/Right fall in that pattern too.
    std::uint8_t ctrl = CtrlBlockCode(static_cast<ScanCode>(scan_code));
    bool own_alt =
        scan_code == scan::kPadMinus || scan_code == scan::kCenter || scan_code == scan::kPadPlus;
    code = ByModifier(m, same, same, ctrl, own_alt ? same : Plus(scan_code, 80));
  } else if (scan_code == scan::kF11 || scan_code == scan::kF12) {
    int i = scan_code - scan::kF11;
    code = ByModifier(m, Plus(133, i), Plus(135, i), Plus(137, i), Plus(139, i));
  }
  return ExtendedCode(code);
}

bool KeyReader::Feed(const InputEvent& event) {
  assert(!has_pending_);
  if (event.kind != InputKind::kKey) return false;
  const KeyEvent& key = event.key;
  if (!key.key_down) {
    // Releasing Alt ends an Alt+keypad composition, unless its value is 0:
    // then nothing happens and the composition goes on.
    if (key.virtual_key == vk::kAlt && composing_ && composition_value_ != 0) {
      SetPending(OrdinaryCode(composition_value_));
      composing_ = false;
      composition_value_ = 0;
    }
    return has_pending_;
  }
  if (IsModifierKey(key.virtual_key)) return false;
  Press(key);
  return has_pending_;
}

void KeyReader::Press(const KeyEvent& key) {
  const auto scan_code = static_cast<std::uint8_t>(key.scan_code & 0xFF);
  // Only Left Alt forces the scan code: Right Alt is AltGr on many layouts,
  // where it types characters.
  bool by_scan_code = key.character == 0 || (key.control_state & kEnhancedKey) ||
                      (key.control_state & kLeftAltPressed);
  KeyCode code;
  if (by_scan_code) {
    code = TranslateScanCode(scan_code, ModifierOf(key.control_state));
  } else if (key.character == control::kTab && (key.control_state & kShiftPressed)) {
    code = ExtendedCode(scan::kTab);
  } else {
    code = OrdinaryCode(key.character);
  }
  // The cursor block shares the keypad's scan codes (it is told apart only
  // by the enhanced flag), so its keys count as digits too while Alt is held.
  const int digit = KeypadDigitOfScan(scan_code);
  if ((key.control_state & kAltKeys) && digit >= 0) {
    composing_ = true;
    composition_value_ = static_cast<std::uint8_t>((composition_value_ * 10 + digit) % 256);
    return;
  }
  SetPending(code);
}

void KeyReader::SetPending(KeyCode code) {
  pending_ = code.code;
  extended_ = code.extended;
  has_pending_ = true;
}

KeyCode KeyReader::Take() {
  assert(has_pending_);
  has_pending_ = false;
  return {pending_, extended_};
}

std::uint8_t KeyReader::Deliver() {
  assert(has_pending_);
  if (extended_) {
    extended_ = false;
    return 0;
  }
  has_pending_ = false;
  return pending_;
}

}  // namespace fhk
