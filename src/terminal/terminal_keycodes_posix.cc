// fhk_keycodes: shows, for each key pressed, the key event the terminal
// device makes of it and the key codes the key reader turns it into, so a
// new terminal can be checked by hand. `q` ends it; Ctrl+C interrupts it.
// The terminal is restored either way.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "console/key_reader.h"
#include "terminal/terminal_device_posix.h"
#include "terminal/terminal_modes_posix.h"

namespace {

void Print(const std::string& line) {
  std::string out = line;
  out.append("\r\n");
  (void)!write(1, out.data(), out.size());
}

std::string Describe(const fhk::KeyEvent& key) {
  char text[160];
  std::snprintf(text, sizeof text, "vk 0x%02X  scan %3u  char 0x%02X  state%s%s%s%s%s%s",
                key.virtual_key, key.scan_code & 0xFFu, key.character,
                key.control_state & fhk::kShiftPressed ? " Shift" : "",
                key.control_state & fhk::kLeftCtrlPressed ? " LeftCtrl" : "",
                key.control_state & fhk::kRightCtrlPressed ? " RightCtrl" : "",
                key.control_state & fhk::kLeftAltPressed ? " LeftAlt" : "",
                key.control_state & fhk::kRightAltPressed ? " RightAlt" : "",
                key.control_state & fhk::kEnhancedKey ? " Enhanced" : "");
  return text;
}

const char* ProtocolName(fhk::KeyboardProtocol protocol) {
  switch (protocol) {
    case fhk::KeyboardProtocol::kKitty:
      return "the kitty keyboard protocol";
    case fhk::KeyboardProtocol::kModifyOtherKeys:
      return "xterm's modifyOtherKeys (level 2)";
    case fhk::KeyboardProtocol::kLegacy:
      break;
  }
  return "nothing but plain terminal keys";
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  // The device reads the keyboard only; this tool prints plain lines itself.
  auto device = fhk::OpenTerminalKeyboard(0, 1);
  fhk::KeyReader reader;
  // What was asked for, which is all the program knows: a terminal may take
  // a request without acting on it (alacritty 0.11 and tmux without
  // extended-keys take modifyOtherKeys, and Ctrl+Enter still gives 13).
  Print(std::string("Asked the terminal for ") + ProtocolName(fhk::KeyboardProtocolInForce()) +
        "; the codes below show what it sends.");
  Print("Press keys to see their events and codes; q ends, Ctrl+C interrupts.");
  for (;;) {
    fhk::InputEvent event;
    if (!device->ReadInput(event)) {
      if (!device->WaitForInput(-1)) break;  // keys from a pipe that ran out
      continue;
    }
    std::string line = (event.key.key_down ? "press    " : "release  ") + Describe(event.key);
    if (reader.Feed(event)) {
      line += "  ->  codes";
      while (reader.HasCode()) {
        line += ' ';
        line += std::to_string(reader.Deliver());
      }
    }
    Print(line);
    if (event.key.key_down && event.key.character == 'q' && event.key.control_state == 0) break;
  }
  device.reset();
  return 0;
}
