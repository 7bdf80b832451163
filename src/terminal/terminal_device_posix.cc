#include "terminal/terminal_device_posix.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "common/code_page.h"
#include "common/monotonic_clock_posix.h"
#include "common/readable_wait_posix.h"
#include "common/system_charset_posix.h"
#include "common/wait_tick.h"
#include "common/write_fully_posix.h"
#include "terminal/terminal_modes_posix.h"
#include "terminal_protocol/key_decoder.h"
#include "terminal_protocol/terminal_screen.h"
#include "terminal_protocol/terminal_sequences.h"

namespace fhk {
namespace {

// The size of a terminal that doesn't say.
constexpr int kDefaultWidth = 80;
constexpr int kDefaultHeight = 25;
// What a console reports as its colours before the program sets any:
// light grey on black.
constexpr std::uint8_t kStartAttribute = 0x07;

void TerminalSize(int fd, int& width, int& height) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    width = ws.ws_col;
    height = ws.ws_row;
  } else {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
}

std::pair<int, int> StartSize(int fd) {
  int width, height;
  TerminalSize(fd, width, height);
  return {width, height};
}

// Code page 852 bytes for the upper half of the locale's single-byte
// charset. A multi-byte charset other than UTF-8 gets no entries: its
// non-ASCII input is dropped rather than misread.
KeyDecoder::SingleByteTable LocaleInputTable() {
  KeyDecoder::SingleByteTable table{};
  std::array<char32_t, 128> upper = SystemUpperHalf();
  for (int i = 0; i < 128; ++i) {
    if (upper[i] == 0) continue;
    std::optional<std::uint8_t> byte = UnicodeToCp852(upper[i]);
    if (byte && *byte >= 128) table[i] = byte;
  }
  return table;
}

// How long the keyboard-only device waits for the terminal's answers: as
// long as the program's pause before its first screen.
constexpr int kAnswerWaitMs = 100;

std::string_view TermVariable() {
  const char* term = std::getenv("TERM");
  return term == nullptr ? std::string_view() : std::string_view(term);
}

KeyDecoder MakeDecoder(TerminalFamily family) {
  return SystemCharsetIsUtf8() ? KeyDecoder(family) : KeyDecoder(LocaleInputTable(), family);
}

// What the terminal is asked at start-up; nothing where the terminal type
// says the queries would be misread: the Linux console takes CSI ? u as a
// cursor restore and CSI ? 4 m as a mouse pointer setting, st takes
// CSI ? 4 m as underline, and "dumb" is no terminal to ask.
std::string KeyboardQueries(std::string_view term) {
  if (term.empty() || term == "dumb" || FamilyOfTerm(term) == TerminalFamily::kLinux) return {};
  std::string queries(sequences::kKeyboardFlagsQuery);
  if (term != "st" && !term.starts_with("st-")) queries += sequences::kModifyOtherKeysQuery;
  queries += sequences::kCursorColourQuery;
  queries += sequences::kDeviceAttributesQuery;
  return queries;
}

// True when the environment variable `name` has a value (an empty one
// counts as none).
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool EnvironmentStartsWith(const char* name, std::string_view prefix) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string_view(value).starts_with(prefix);
}

// Terminals known to give their own cursor colour back on OSC 112, where
// none was reported: xterm and those that call themselves xterm (VTE,
// kitty, alacritty), kitty, foot, alacritty, and tmux, which passes it on.
// rxvt ignores it, and its cursor would stay black (on a dark profile,
// invisible); GNU screen drops OSC 12 altogether.
bool ResetsCursorColour(std::string_view term) {
  if (term.starts_with("rxvt") || EnvironmentStartsWith("COLORTERM", "rxvt")) return false;
  for (std::string_view known : {"xterm", "kitty", "foot", "alacritty", "tmux"}) {
    if (term.starts_with(known)) return true;
  }
  return IsSet("TMUX") || IsSet("VTE_VERSION");
}

// alacritty before its kitty protocol (0.11, Debian 12's) sends keypad
// Enter as a line feed, which is Ctrl+Enter, unless the keypad is in
// application mode; it says who it is by TERM or by its own variables.
bool SendsKeypadEnterAsLineFeed() {
  return TermVariable().starts_with("alacritty") || IsSet("ALACRITTY_WINDOW_ID") ||
         IsSet("ALACRITTY_SOCKET");
}

// Terminals that take modifyOtherKeys without saying so: xterm and those
// that call themselves xterm, and tmux (which passes it on where its
// extended-keys option allows). Others ignore the sequence.
bool TakesModifyOtherKeys(std::string_view term) {
  return term.starts_with("xterm") || std::getenv("TMUX") != nullptr;
}

class TerminalDevice final : public ConsoleDevice {
 public:
  // `draws`: false for a device that only reads the keyboard (and asks the
  // terminal for its keyboard protocol at once).
  TerminalDevice(int in_fd, int out_fd, bool draws, BufferSizing sizing)
      : TerminalDevice(in_fd, out_fd, draws, sizing, StartSize(out_fd)) {}

  ~TerminalDevice() override {
    SetReadableWait(nullptr);
    waiting_device_ = nullptr;
    if (in_tty_ || out_tty_) LeaveTerminalModes();
  }

  bool QueryScreen(ScreenInfo& info) override {
    if (!draws_) return false;
    info.width = screen_.width();
    info.height = screen_.height();
    info.window = {1, 1, screen_.width(), screen_.height()};
    info.cursor = screen_.cursor();
    info.attributes = kStartAttribute;
    return true;
  }

  void SetCursor(CellPos pos) override {
    if (draws_) screen_.SetCursor(pos);
  }

  void ShowCursor(bool shown) override {
    if (draws_) screen_.ShowCursor(shown);
  }

  // Turned on with the next frame, as the keyboard protocol is: both belong
  // to the program's screen, and go off with it on every way out.
  void ReportMouseWheel() override { mouse_wanted_ = in_tty_ && draws_; }

  void ReadKeysInBulk() override { read_in_bulk_ = true; }

  void FillRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint8_t byte,
               std::uint8_t attribute) override {
    if (draws_) screen_.Fill(row, left, right, byte, attribute);
  }

  void PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) override {
    if (draws_) screen_.Put(pos.column, pos.row, byte, attribute);
  }

  void ScrollUp(CellRect rect, std::uint8_t fill_attribute) override {
    if (draws_) screen_.ScrollUp(rect, fill_attribute);
  }

  void Present() override {
    if (!draws_) return;
    TakeResize();
    frame_.clear();
    if (!ProgramScreenShown()) {
      // The program's screen comes with its first frame (and again with the
      // first after another program or a stop); it starts blank.
      if (!screen_.HasContent()) return;
      screen_.RedrawKnown();
      EnterProgramScreen(frame_);
    }
    // Once the terminal has answered (or the pause for its answers is
    // over), the keyboard protocol and the cursor colour come on with the
    // program's screen: the kitty protocol's flags belong to the screen they
    // are pushed on.
    if (!query_open_ && !keyboard_chosen_) ChooseKeyboard();
    EnterKeyboardProtocol(frame_);
    EnterCursorColour(frame_);
    if (mouse_wanted_) EnterMouseReports(frame_);
    if (screen_.BuildFrame(frame_) || !frame_.empty()) WriteFrame();
    SetShownRows(screen_.shown_rows());
  }

  bool ReadInput(InputEvent& event) override {
    if (keys_.empty()) Pump();
    if (keys_.empty()) return false;
    event = keys_.front();
    keys_.pop_front();
    return true;
  }

  bool WaitForInput(int timeout_ms) override {
    const std::int64_t deadline = timeout_ms < 0 ? -1 : MonotonicMs() + timeout_ms;
    for (;;) {
      if (keys_.empty()) Pump();
      if (!keys_.empty() || TakeResized()) return true;
      if (input_ended_) return false;
      int wait = -1;
      if (deadline >= 0) {
        wait = static_cast<int>(std::max<std::int64_t>(deadline - MonotonicMs(), 0));
        if (wait == 0) return true;
      }
      if (int settle = decoder_.SettleAfterMs(); settle >= 0) {
        auto gap = settle - (MonotonicMs() - last_byte_ms_);
        int until_gap = static_cast<int>(std::max<std::int64_t>(gap, 0));
        wait = wait < 0 ? until_gap : std::min(wait, until_gap);
      }
      PollOnce(wait, true);
    }
  }

  void Sleep(int milliseconds) override {
    const std::int64_t deadline = MonotonicMs() + std::max(milliseconds, 0);
    for (;;) {
      std::int64_t left = deadline - MonotonicMs();
      // While the terminal's answers are awaited, its input is read: keys
      // that come with them wait in the queue as they would in the kernel's.
      // The pause is all the time they get: no answer means no protocol.
      if (left <= 0) {
        query_open_ = false;
        return;
      }
      PollOnce(static_cast<int>(left), query_open_);
    }
  }

  // As after a resize: the terminal is painted afresh from the shadow
  // (or, at a new size, the program draws it anew).
  void Repaint() override {
    if (draws_) ReadTerminalSize();
  }

  void ReleaseForChild() override {
    Present();
    const bool kitty = KeyboardProtocolInForce() == KeyboardProtocol::kKitty;
    SuspendTerminalModes();
    // Releases and other events sent before the protocol went off would
    // reach the other program as strange keys: they are taken here, and a
    // key pressed meanwhile waits for this program instead.
    if (kitty) DrainInput();
  }

  // Only a keyboard protocol needs this: it sends Ctrl+C as a key sequence,
  // which only the program can read, where the plain terminal turns byte 3
  // into SIGINT by itself (ISIG). Under a protocol the waiting input is
  // taken into the queue, and TakeDecoded ends the program on Ctrl+C.
  void CheckForInterrupt() override {
    if (in_tty_ && KeyboardProtocolInForce() != KeyboardProtocol::kLegacy) DrainInput();
  }

  // The program's own screen comes back at once, as it was before the other
  // program: the user sees that this program still runs (and waits for a
  // key), whatever the other program left on the user's screen.
  void ReclaimAfterChild() override {
    ResumeTerminalModes();
    if (!draws_) return;
    ReadTerminalSize();
    Present();
  }

 private:
  // The buffer starts at the terminal's size. kFixed keeps it for the whole
  // run: nothing the console layer computes changes with a resize.
  TerminalDevice(int in_fd, int out_fd, bool draws, BufferSizing sizing, std::pair<int, int> size)
      : in_fd_(in_fd),
        out_fd_(out_fd),
        in_tty_(isatty(in_fd) == 1),
        out_tty_(isatty(out_fd) == 1),
        draws_(draws && out_tty_),
        follows_window_(sizing == BufferSizing::kFollowWindow),
        screen_(MakeGlyphTable(SystemCharsetIsUtf8()), size.first, size.second),
        decoder_(MakeDecoder(FamilyOfTerm(TermVariable()))) {
    if (in_tty_ || out_tty_) EnterTerminalModes(in_fd_, in_tty_, out_fd_, out_tty_);
    if (in_tty_ && out_tty_) AskTerminal();
    waiting_device_ = this;
    SetReadableWait(&WaitUntilReadableHere);
    if (!draws && out_tty_) {
      const std::int64_t deadline = MonotonicMs() + kAnswerWaitMs;
      while (query_open_ && MonotonicMs() < deadline) {
        PollOnce(static_cast<int>(deadline - MonotonicMs()), true);
      }
      std::string on;
      ChooseKeyboard();
      EnterKeyboardProtocol(on);
      if (!on.empty()) WriteBytes(on);
    }
  }

  // The program's own input has nothing to read yet (WaitUntilReadable):
  // while it waits, the screen is drawn again after a resize or a continue,
  // an interrupt key that only the program can read (a keyboard protocol
  // is on) ends it at once, other keys wait in the queue, and the wait tick
  // runs (the progress line). No key is read without a protocol: Ctrl+C is
  // a signal then, and keys typed ahead stay in the kernel's queue.
  static void WaitUntilReadableHere(int fd) { waiting_device_->WaitForDescriptor(fd); }

  void WaitForDescriptor(int fd) {
    std::int64_t next_tick = MonotonicMs() + kWaitTickMs;
    for (;;) {
      pollfd fds[3];
      nfds_t n = 0;
      if (int wake = TerminalWakeFd(); wake >= 0) fds[n++] = {wake, POLLIN, 0};
      const bool keys = in_tty_ && KeyboardProtocolInForce() != KeyboardProtocol::kLegacy;
      const nfds_t keyboard = n;
      if (keys) fds[n++] = {in_fd_, POLLIN, 0};
      const nfds_t source = n;
      fds[n++] = {fd, POLLIN, 0};
      const auto wait = static_cast<int>(std::max<std::int64_t>(next_tick - MonotonicMs(), 0));
      const int rc = poll(fds, n, wait);
      if (draws_) {
        Present();
      } else {
        TakeRedrawRequest();
      }
      if (rc > 0 && keys && fds[keyboard].revents != 0) DrainInput();
      // Data, the other end gone, or an error that the read then reports.
      if (rc > 0 && fds[source].revents != 0) return;
      if (MonotonicMs() >= next_tick) {
        RunWaitTick();
        next_tick = MonotonicMs() + kWaitTickMs;
      }
    }
  }

  // After a resize (or a continue) the terminal may show anything: the
  // next frame paints all of it again, at the size it has now.
  void TakeResize() {
    if (TakeRedrawRequest() && draws_) ReadTerminalSize();
  }

  // A buffer that follows the terminal takes its new size empty, and the
  // program draws it anew: painting the old cells first would only show a
  // frame that the program's own replaces at once. At an unchanged size
  // (a resize there and back, a continue) the shadow still fits and is
  // repainted as a fixed buffer's is.
  void ReadTerminalSize() {
    int width, height;
    TerminalSize(out_fd_, width, height);
    const BufferSize buffer = BoundedBufferSize(width, height);
    if (follows_window_ && (buffer.width != screen_.width() || buffer.height != screen_.height())) {
      screen_.Resize(width, height);
      resized_ = true;
    } else {
      screen_.SetTerminalSize(width, height);
    }
  }

  // True once after the buffer took a new size.
  bool TakeResized() { return std::exchange(resized_, false); }

  // Blocks up to `timeout_ms` (-1: no limit) for a resize or, when
  // `with_input`, for keys, and handles what came.
  void PollOnce(int timeout_ms, bool with_input) {
    pollfd fds[2];
    nfds_t n = 0;
    int wake = TerminalWakeFd();
    if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
    const bool poll_input = with_input && !input_ended_;
    if (poll_input) fds[n++] = {in_fd_, POLLIN, 0};
    int rc = poll(fds, n, timeout_ms);
    if (rc < 0) return;  // EINTR: a signal came; the caller's loop looks again
    // Draws again after a resize or a continue (and empties the self-pipe,
    // which would otherwise keep the poll awake).
    if (draws_) {
      Present();
    } else {
      TakeRedrawRequest();
    }
    if (poll_input && rc > 0) Pump();
  }

  // Asks the terminal which keyboard protocols it has; the answers come
  // during the pause before the first screen (ChooseKeyboard).
  void AskTerminal() {
    std::string queries = KeyboardQueries(TermVariable());
    if (queries.empty()) return;
    WriteBytes(queries);
    query_open_ = true;
  }

  // Picks the best protocol the terminal has said it has, and the cursor
  // colour to give back; answers that come later are dropped by the decoder
  // like any other reply.
  void ChooseKeyboard() {
    keyboard_chosen_ = true;
    query_open_ = false;
    const TerminalReplies& replies = decoder_.replies();
    if (out_tty_) ChooseCursorColour(replies.cursor_colour, ResetsCursorColour(TermVariable()));
    if (!in_tty_ || !out_tty_) return;
    KeyboardProtocol protocol = KeyboardProtocol::kLegacy;
    if (replies.keyboard_flags >= 0) {
      protocol = KeyboardProtocol::kKitty;
    } else if (replies.modify_other_keys >= 0 || TakesModifyOtherKeys(TermVariable())) {
      protocol = KeyboardProtocol::kModifyOtherKeys;
    }
    ChooseKeyboardProtocol(protocol);
    // With the kitty protocol every keypad key is told apart already.
    ChooseApplicationKeypad(protocol != KeyboardProtocol::kKitty && SendsKeypadEnterAsLineFeed());
  }

  // Takes everything the keyboard has sent so far.
  void DrainInput() {
    while (!input_ended_) {
      pollfd fd{in_fd_, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) break;
      char bytes[256];
      ssize_t n = read(in_fd_, bytes, sizeof bytes);
      if (n <= 0) break;  // an end or an error shows again at the next read
      last_byte_ms_ = MonotonicMs();
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    }
    TakeDecoded();
  }

  // Reads what the keyboard has sent, without blocking, decodes it and
  // settles a lone ESC once the gap has passed.
  void Pump() {
    if (!input_ended_) {
      pollfd fd{in_fd_, POLLIN, 0};
      if (poll(&fd, 1, 0) > 0) ReadKeys();
    }
    if (decoder_.Waiting() && !input_ended_) {
      std::int64_t quiet = MonotonicMs() - last_byte_ms_;
      decoder_.Timeout(static_cast<int>(std::min<std::int64_t>(quiet, 1 << 30)));
    }
    TakeDecoded();
  }

  // Takes keyboard bytes one at a time and only until a key is complete:
  // keys typed ahead stay in the kernel's queue, where a program started
  // meanwhile (the lister shares the keyboard) can still read them. Read in
  // bulk, a piece of what waits at a time: a paste costs a read a piece,
  // not a read and a poll a byte, and the queue of keys stays a piece long.
  void ReadKeys() {
    for (;;) {
      char bytes[4096];
      ssize_t n = read(in_fd_, bytes, read_in_bulk_ ? sizeof bytes : 1);
      if (n > 0) {
        last_byte_ms_ = MonotonicMs();
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        TakeDecoded();
        pollfd fd{in_fd_, POLLIN, 0};
        if (!keys_.empty() || poll(&fd, 1, 0) <= 0) return;
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      // End of input, or an error that won't go away (EIO: the terminal hung
      // up). A terminal that disappears ends the program as a hang-up does.
      if (in_tty_) DieBySignal(SIGHUP);
      input_ended_ = true;
      decoder_.Finish();
      return;
    }
  }

  void TakeDecoded() {
    DecodedKey key;
    while (decoder_.Next(key)) {
      // Ctrl+C ends the program at once, whatever is still queued before it.
      if (key.interrupt) DieBySignal(SIGINT);
      keys_.push_back(InputEventOf(key));
    }
    if (query_open_ && decoder_.replies().device_attributes) query_open_ = false;
  }

  void WriteFrame() { WriteBytes(frame_); }

  void WriteBytes(std::string_view bytes) {
    // EIO and the like: the terminal is gone.
    if (!WriteFully(out_fd_, bytes.data(), bytes.size())) DieBySignal(SIGHUP);
  }

  const int in_fd_;
  const int out_fd_;
  const bool in_tty_;
  const bool out_tty_;
  const bool draws_;
  const bool follows_window_;
  TerminalScreen screen_;
  KeyDecoder decoder_;
  std::deque<InputEvent> keys_;  // keys and the mouse's wheel, decoded
  std::int64_t last_byte_ms_ = 0;
  bool input_ended_ = false;
  // The start-up queries are out and DA1's answer has not come yet.
  bool query_open_ = false;
  bool keyboard_chosen_ = false;
  // The program asked for the mouse wheel: its reports come on with the
  // program's screen.
  bool mouse_wanted_ = false;
  // No program started meanwhile takes the keys: ReadKeys takes many.
  bool read_in_bulk_ = false;
  // The buffer took a new size that the program has not been woken for.
  bool resized_ = false;
  std::string frame_;
  // The device whose WaitForDescriptor the program's input waits in: this
  // one, while it lives (one device at a time, as the terminal's modes).
  static inline TerminalDevice* waiting_device_ = nullptr;
};

}  // namespace

std::unique_ptr<ConsoleDevice> OpenTerminalConsole(int in_fd, int out_fd, BufferSizing sizing) {
  return std::make_unique<TerminalDevice>(in_fd, out_fd, true, sizing);
}

std::unique_ptr<ConsoleDevice> OpenTerminalKeyboard(int in_fd, int out_fd) {
  return std::make_unique<TerminalDevice>(in_fd, out_fd, false, BufferSizing::kFixed);
}

}  // namespace fhk
