#include "console/terminal_device.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "common/code_page.h"
#include "common/run_time_error.h"
#include "common/system_charset.h"
#include "common/write_fully.h"
#include "console/key_decoder.h"
#include "console/terminal_modes.h"
#include "console/terminal_screen.h"

namespace fhk {
namespace {

// The size of a terminal that doesn't say.
constexpr int kDefaultWidth = 80;
constexpr int kDefaultHeight = 25;
// What a console reports as its colours before the program sets any:
// light grey on black.
constexpr std::uint8_t kStartAttribute = 0x07;

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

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

class TerminalDevice final : public ConsoleDevice {
 public:
  TerminalDevice(int in_fd, int out_fd) : TerminalDevice(in_fd, out_fd, StartSize(out_fd)) {}

  ~TerminalDevice() override {
    if (in_tty_ || out_tty_) LeaveTerminalModes();
  }

  bool QueryScreen(ScreenInfo& info) override {
    if (!out_tty_) return false;
    info.width = screen_.width();
    info.height = screen_.height();
    info.window = {1, 1, screen_.width(), screen_.height()};
    info.cursor = screen_.cursor();
    info.attributes = kStartAttribute;
    return true;
  }

  void SetCursor(CellPos pos) override {
    if (out_tty_) screen_.SetCursor(pos);
  }

  void FillRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint8_t byte,
               std::uint8_t attribute) override {
    if (out_tty_) screen_.Fill(row, left, right, byte, attribute);
  }

  void PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) override {
    if (out_tty_) screen_.Put(pos.column, pos.row, byte, attribute);
  }

  void ScrollUp(CellRect rect, std::uint8_t fill_attribute) override {
    if (out_tty_) screen_.ScrollUp(rect, fill_attribute);
  }

  void Present() override {
    if (!out_tty_) return;
    TakeResize();
    frame_.clear();
    if (!ProgramScreenShown()) {
      // The program's screen comes with its first frame (and again with the
      // first after another program or a stop); it starts blank.
      if (!screen_.HasContent()) return;
      screen_.RedrawKnown();
      EnterProgramScreen(frame_);
    }
    if (screen_.BuildFrame(frame_)) WriteFrame();
  }

  bool ReadInput(InputEvent& event) override {
    if (keys_.empty()) Pump();
    if (keys_.empty()) return false;
    event.kind = InputKind::kKey;
    event.key = keys_.front();
    keys_.pop_front();
    return true;
  }

  void WaitForInput(int timeout_ms) override {
    const std::int64_t deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
    for (;;) {
      if (keys_.empty()) Pump();
      if (!keys_.empty()) return;
      if (input_ended_) {
        static constexpr char kMessage[] = "fhk: input ended while waiting for a key\n";
        // Said on the user's own screen, where it stays: the terminal is put
        // back first. Standard error is the only place left to say it; if
        // that fails too, the status still tells.
        RestoreTerminal();
        (void)!write(2, kMessage, sizeof kMessage - 1);
        EndProcess(1);
      }
      int wait = -1;
      if (deadline >= 0) {
        wait = static_cast<int>(std::max<std::int64_t>(deadline - NowMs(), 0));
        if (wait == 0) return;
      }
      if (decoder_.Waiting()) {
        auto gap = KeyDecoder::kEscapeGapMs - (NowMs() - last_byte_ms_);
        int until_gap = static_cast<int>(std::max<std::int64_t>(gap, 0));
        wait = wait < 0 ? until_gap : std::min(wait, until_gap);
      }
      PollOnce(wait, true);
    }
  }

  void Sleep(int milliseconds) override {
    const std::int64_t deadline = NowMs() + std::max(milliseconds, 0);
    for (;;) {
      std::int64_t left = deadline - NowMs();
      if (left <= 0) return;
      PollOnce(static_cast<int>(left), false);
    }
  }

  void ReleaseForChild() override {
    Present();
    SuspendTerminalModes();
  }

  void ReclaimAfterChild() override {
    ResumeTerminalModes();
    if (!out_tty_) return;
    // What the other program left stays as it is until the program draws.
    screen_.Forget();
    ReadTerminalSize();
  }

 private:
  // The buffer keeps the terminal's size at start-up for the whole run:
  // nothing the console layer computes changes with a resize.
  TerminalDevice(int in_fd, int out_fd, std::pair<int, int> size)
      : in_fd_(in_fd),
        out_fd_(out_fd),
        in_tty_(isatty(in_fd) == 1),
        out_tty_(isatty(out_fd) == 1),
        screen_(MakeGlyphTable(SystemCharsetIsUtf8()), size.first, size.second),
        decoder_(SystemCharsetIsUtf8() ? KeyDecoder() : KeyDecoder(LocaleInputTable())) {
    if (in_tty_ || out_tty_) EnterTerminalModes(in_fd_, in_tty_, out_fd_, out_tty_);
  }

  // After a resize (or a continue) the terminal may show anything: the
  // next frame paints all of it again, at the size it has now.
  void TakeResize() {
    if (TakeRedrawRequest() && out_tty_) ReadTerminalSize();
  }

  void ReadTerminalSize() {
    int width, height;
    TerminalSize(out_fd_, width, height);
    screen_.SetTerminalSize(width, height);
  }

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
    if (out_tty_) {
      Present();
    } else {
      TakeRedrawRequest();
    }
    if (poll_input && rc > 0) Pump();
  }

  // Reads what the keyboard has sent, without blocking, decodes it and
  // settles a lone ESC once the gap has passed.
  void Pump() {
    if (!input_ended_) {
      pollfd fd{in_fd_, POLLIN, 0};
      if (poll(&fd, 1, 0) > 0) ReadKeys();
    }
    if (decoder_.Waiting() && !input_ended_) {
      std::int64_t quiet = NowMs() - last_byte_ms_;
      decoder_.Timeout(static_cast<int>(std::min<std::int64_t>(quiet, 1 << 30)));
    }
    TakeDecoded();
  }

  // Takes keyboard bytes one at a time and only until a key is complete:
  // keys typed ahead stay in the kernel's queue, where a program started
  // meanwhile (the lister shares the keyboard) can still read them.
  void ReadKeys() {
    for (;;) {
      char byte;
      ssize_t n = read(in_fd_, &byte, 1);
      if (n > 0) {
        last_byte_ms_ = NowMs();
        decoder_.Feed(std::string_view(&byte, 1));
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
      keys_.push_back(key.key);
    }
  }

  void WriteFrame() {
    // EIO and the like: the terminal is gone.
    if (!WriteFully(out_fd_, frame_.data(), frame_.size())) DieBySignal(SIGHUP);
  }

  const int in_fd_;
  const int out_fd_;
  const bool in_tty_;
  const bool out_tty_;
  TerminalScreen screen_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> keys_;
  std::int64_t last_byte_ms_ = 0;
  bool input_ended_ = false;
  std::string frame_;
};

}  // namespace

std::unique_ptr<ConsoleDevice> OpenTerminalConsole(int in_fd, int out_fd) {
  return std::make_unique<TerminalDevice>(in_fd, out_fd);
}

}  // namespace fhk
