// fhk_lister_pty LISTER FILE FIRST END [HALF]: runs the lister's viewer on
// FILE in an 80x25 pseudo-terminal and prints, on standard output,
//   first_screen_ms N   from the start until the output holds FIRST
//   end_ms N            from pressing End until the output holds END
//   percent_ms N        with HALF: back at the start, from typing 50% until
//                       the output holds HALF
//   search_key_ms N     back at the start, a search for a text the file
//                       does not hold: from a key pressed a tenth of a
//                       second into it (and Ctrl+L) until the screen comes
//                       again
//   paste_ms N          100 000 characters pasted into the search prompt,
//                       then Ctrl+Y and Enter: from the paste's first byte
//                       until the viewer says there is nothing to search
//   peak_rss_kib N      the viewer's peak resident memory, after q
// The markers are plain ASCII texts of the file's first and last rows (and
// of the rows at the middle of the .fhk file). Exits
// with status 1 when a marker does not come within a minute.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the child writes until `deadline`, or until it holds `marker`
// (searched from `from`; none: only the deadline ends it). False once the
// terminal is gone.
bool ReadUntil(int master, std::string& output, Clock::time_point deadline,
               const char* marker = nullptr, std::size_t from = 0) {
  for (;;) {
    if (marker != nullptr && output.find(marker, from) != std::string::npos) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return marker == nullptr;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

// Reads until the output holds `marker` (from `from`); false when it does
// not come within a minute.
bool ReadUntilMarker(int master, std::string& output, std::size_t from, const char* marker) {
  return ReadUntil(master, output, Clock::now() + std::chrono::seconds(60), marker, from);
}

void Send(int master, const char* keys) { (void)!write(master, keys, std::strlen(keys)); }

// Writes all of `bytes` as a terminal sends a paste, reading what the child
// draws meanwhile so that neither side waits on the other; false once the
// terminal is gone.
bool Paste(int master, std::string& output, const std::string& bytes) {
  // A write that would block returns what it took instead.
  (void)fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  for (std::size_t at = 0; at < bytes.size();) {
    pollfd fd{master, POLLIN | POLLOUT, 0};
    if (poll(&fd, 1, 1000) <= 0) continue;
    if ((fd.revents & POLLIN) != 0) {
      char buffer[65536];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    if ((fd.revents & POLLOUT) != 0) {
      const ssize_t n = write(master, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += static_cast<std::size_t>(n);
    }
  }
  return true;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: fhk_lister_pty LISTER FILE FIRST END [HALF]\n");
    return 2;
  }
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const auto start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 1;
  if (pid == 0) {
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(argv[1], argv[1], argv[2], static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string output;
  if (!ReadUntilMarker(master, output, 0, argv[3])) return 1;
  const auto first = Clock::now();
  std::printf("first_screen_ms %.1f\n", Milliseconds(first - start));

  const std::size_t mark = output.size();
  Send(master, "\x1b[F");
  const auto end_pressed = Clock::now();
  if (!ReadUntilMarker(master, output, mark, argv[4])) return 1;
  std::printf("end_ms %.1f\n", Milliseconds(Clock::now() - end_pressed));

  if (argc == 6) {
    std::size_t from = output.size();
    Send(master, "g");
    if (!ReadUntilMarker(master, output, from, argv[3])) return 1;
    from = output.size();
    Send(master, "50%");
    const auto percent_typed = Clock::now();
    if (!ReadUntilMarker(master, output, from, argv[5])) return 1;
    std::printf("percent_ms %.1f\n", Milliseconds(Clock::now() - percent_typed));
  }

  // Back at the start, a search for a text the file does not hold; a tenth
  // of a second in, a key, which stops it and does nothing else, and Ctrl+L,
  // which sends the whole screen again once the key has been taken. (A frame
  // skips the cells that already show the right letter, so a message's text
  // need not come whole: the first row of a whole screen does.)
  std::size_t from = output.size();
  Send(master, "g");
  if (!ReadUntilMarker(master, output, from, argv[3])) return 1;
  Send(master, "/NO-SUCH-TEXT\r");
  (void)ReadUntil(master, output, Clock::now() + std::chrono::milliseconds(100));
  from = output.size();
  Send(master, "x\x0c");
  const auto key_pressed = Clock::now();
  if (!ReadUntilMarker(master, output, from, argv[3])) return 1;
  std::printf("search_key_ms %.1f\n", Milliseconds(Clock::now() - key_pressed));

  // A paste into the search prompt, then Ctrl+Y, which clears the line, and
  // Enter: the viewer says there is nothing to search once it has taken
  // every key before them. (The frame skips cells that show the right
  // letter already: the end of the message comes whole.)
  from = output.size();
  Send(master, "/");
  if (!ReadUntilMarker(master, output, from, "Keres")) return 1;
  std::string paste;
  for (int i = 0; i < 100000; ++i) paste += static_cast<char>('0' + i % 10);
  paste += "\x19\r";
  from = output.size();
  const auto paste_start = Clock::now();
  if (!Paste(master, output, paste)) return 1;
  if (!ReadUntilMarker(master, output, from, "resni.")) return 1;
  std::printf("paste_ms %.1f\n", Milliseconds(Clock::now() - paste_start));

  (void)!write(master, "q", 1);
  // The terminal keeps being read until the child is gone.
  int status = 0;
  rusage usage{};
  for (;;) {
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      if (read(master, buffer, sizeof buffer) <= 0) {
        wait4(pid, &status, 0, &usage);
        break;
      }
    }
  }
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
