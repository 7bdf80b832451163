#include "lister/lister_keys.h"

namespace fhk {
namespace {

// PC keyboard codes: the ordinary ones are characters, the extended ones
// the keys' scan codes (with Ctrl, their own set).
constexpr std::uint8_t kTabCode = 9;
constexpr std::uint8_t kEscCode = 27;
constexpr std::uint8_t kShiftTabCode = 15;
constexpr std::uint8_t kF10Code = 68;
constexpr std::uint8_t kHomeCode = 71;
constexpr std::uint8_t kUpCode = 72;
constexpr std::uint8_t kPageUpCode = 73;
constexpr std::uint8_t kLeftCode = 75;
constexpr std::uint8_t kRightCode = 77;
constexpr std::uint8_t kEndCode = 79;
constexpr std::uint8_t kDownCode = 80;
constexpr std::uint8_t kPageDownCode = 81;
constexpr std::uint8_t kCtrlEndCode = 117;
constexpr std::uint8_t kCtrlPageDownCode = 118;
constexpr std::uint8_t kCtrlHomeCode = 119;
constexpr std::uint8_t kCtrlPageUpCode = 132;

}  // namespace

ListerKey ListerKeyFor(std::uint8_t code, bool extended) {
  if (!extended) {
    switch (code) {
      case kTabCode:
        return ListerKey::kNextView;
      case kEscCode:
      case 'q':
      case 'Q':
        return ListerKey::kQuit;
      case ' ':
        return ListerKey::kPageDown;
      default:
        return ListerKey::kNone;
    }
  }
  switch (code) {
    case kShiftTabCode:
      return ListerKey::kPreviousView;
    case kF10Code:
      return ListerKey::kQuit;
    case kUpCode:
      return ListerKey::kUp;
    case kDownCode:
      return ListerKey::kDown;
    case kPageUpCode:
      return ListerKey::kPageUp;
    case kPageDownCode:
      return ListerKey::kPageDown;
    case kHomeCode:
    case kCtrlHomeCode:
    case kCtrlPageUpCode:
      return ListerKey::kHome;
    case kEndCode:
    case kCtrlEndCode:
    case kCtrlPageDownCode:
      return ListerKey::kEnd;
    case kLeftCode:
      return ListerKey::kLeft;
    case kRightCode:
      return ListerKey::kRight;
    default:
      return ListerKey::kNone;
  }
}

}  // namespace fhk
