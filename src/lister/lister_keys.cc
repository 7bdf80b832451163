/*
 * Maps a key code to a viewer action in two steps: plain characters first, then extended keys by
 * scan code. Keys without an action give kNone.
 */
#include "lister/lister_keys.h"

#include "console/pc_keyboard.h"

namespace fhk {

ListerKey ListerKeyFor(KeyCode key) {
  if (!key.extended) {
    // Every case here returns, so a plain code never reaches the scan codes below, where the same
    // number can mean another key.
    switch (key.code) {
      case control::kTab:
        return ListerKey::kNextView;
      case control::kEsc:
      case 'q':
      case 'Q':
        return ListerKey::kQuit;
      case ' ':
        return ListerKey::kPageDown;
      case control::CtrlLetter('Z'):
        return ListerKey::kSuspend;
      default:
        return ListerKey::kNone;
    }
  }
  switch (key.code) {
    case scan::kTab:  // Shift+Tab
      return ListerKey::kPreviousView;
    case scan::kF10:
      return ListerKey::kQuit;
    case scan::kUp:
      return ListerKey::kUp;
    case scan::kDown:
      return ListerKey::kDown;
    case scan::kPageUp:
      return ListerKey::kPageUp;
    case scan::kPageDown:
      return ListerKey::kPageDown;
    case scan::kHome:
    // The Ctrl forms of Home and Page Up share Home's action; those of End and Page Down share
    // End's.
    case CtrlBlockCode(scan::kHome):
    case CtrlBlockCode(scan::kPageUp):
      return ListerKey::kHome;
    case scan::kEnd:
    case CtrlBlockCode(scan::kEnd):
    case CtrlBlockCode(scan::kPageDown):
      return ListerKey::kEnd;
    case scan::kLeft:
      return ListerKey::kLeft;
    case scan::kRight:
      return ListerKey::kRight;
    default:
      return ListerKey::kNone;
  }
}

}  // namespace fhk
