// terminal_probe SCENARIO: a small program on the console layer and the
// terminal device, started as the real program starts them, for the pty
// tests. Each scenario draws something, waits, and ends one way or another.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/fault_handler.h"
#include "common/run_time_error.h"
#include "console/console.h"
#include "console/message_screen.h"
#include "terminal/terminal_device_posix.h"

namespace {

// "Futamhossz-kódolás" in code page 852 (ó = A2, á = A0).
constexpr std::string_view kTitle =
    "Futamhossz-k\xA2"
    "dol\xA0s";

void WriteNumber(int n) {
  std::string text = std::to_string(n) + " ";
  fhk::WriteText(text, 0);
}

// Shows every key code on the screen until `q`.
void EchoKeys() {
  for (;;) {
    std::uint8_t code = fhk::ReadKey();
    WriteNumber(code);
    if (code == 'q') return;
  }
}

void Message() {
  fhk::ShowMessageScreen(kTitle, 1);
  // Bytes that are control characters elsewhere, shown as graphics (7, 8,
  // 10 and 13 are the writer's own controls).
  std::string controls = "ctl:";
  for (int b = 1; b < 32; ++b) {
    if (b != 7 && b != 8 && b != 10 && b != 13) controls += static_cast<char>(b);
  }
  controls += '\x7f';
  fhk::WriteLine(controls, 0);
  fhk::WriteLine("ready", 0);
  fhk::WaitForKey();
}

void Scroll() {
  fhk::ShowMessageScreen("scroll", 1);
  // A full-width window: rows 5-8.
  fhk::SetWindow(1, 5, 80, 8);
  for (int i = 1; i <= 6; ++i) fhk::WriteLine("wide " + std::to_string(i), 0);
  // A narrow window: columns 30-50 of rows 12-14, with marks beside it.
  fhk::SetWindow(1, 1, 80, 25);
  fhk::SetBackground(1);
  fhk::SetForeground(14);
  // One column each, a row taller than the marks, so they don't scroll.
  fhk::SetWindow(29, 12, 29, 15);
  fhk::WriteText("<<<", 0);
  fhk::SetWindow(51, 12, 51, 15);
  fhk::WriteText(">>>", 0);
  fhk::SetWindow(30, 12, 50, 14);
  fhk::ClearWindow();
  for (int i = 1; i <= 5; ++i) fhk::WriteLine("narrow " + std::to_string(i), 0);
  fhk::SetWindow(1, 20, 80, 20);
  fhk::WriteText("done", 0);
  fhk::WaitForKey();
}

void ChildHandOver(fhk::ConsoleDevice& device) {
  fhk::ShowMessageScreen(kTitle, 1);
  fhk::WriteLine("before", 0);
  device.ReleaseForChild();
  // Stands in for the lister: reads one line in the user's own mode.
  static constexpr char kAsk[] = "released\r\n";
  (void)!write(1, kAsk, sizeof kAsk - 1);
  char line[64];
  (void)!read(0, line, sizeof line);
  device.ReclaimAfterChild();
  fhk::ShowMessageScreen(kTitle, 1);
  fhk::WriteLine("reclaimed", 0);
  fhk::WaitForKey();
}

// A write through a null pointer, made on purpose: the sanitizers must not
// catch it before the fault handler does.
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void WriteToNowhere() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view scenario = argc > 1 ? argv[1] : "";
  std::setlocale(LC_CTYPE, "");
  fhk::InstallFaultHandler();
  // As under nohup: the terminal's hang-up is then only seen as EIO.
  if (scenario == "keys-nohup") std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<fhk::ConsoleDevice> device = fhk::OpenTerminalConsole(0, 1);
  fhk::StartConsole(*device);

  if (scenario == "message") {
    Message();
  } else if (scenario == "keys" || scenario == "keys-nohup") {
    fhk::ShowMessageScreen("keys", 1);
    EchoKeys();
  } else if (scenario == "scroll") {
    Scroll();
  } else if (scenario == "sleep") {
    fhk::ShowMessageScreen(kTitle, 1);
    fhk::WriteLine("sleeping", 0);
    fhk::Pause(2500);
    fhk::WriteLine("awake", 0);
    EchoKeys();
  } else if (scenario == "pause-first") {
    // Says so on standard error, then pauses before drawing anything, as
    // the program does at start-up.
    static constexpr char kPausing[] = "pausing\r\n";
    (void)!write(2, kPausing, sizeof kPausing - 1);
    fhk::Pause(1500);
    fhk::ShowMessageScreen("keys", 1);
    EchoKeys();
  } else if (scenario == "child") {
    ChildHandOver(*device);
  } else if (scenario == "fatal") {
    fhk::ShowMessageScreen(kTitle, 1);
    fhk::WriteLine("ready", 0);
    fhk::WaitForKey();
    fhk::RunTimeError(201);
  } else if (scenario == "fault") {
    fhk::ShowMessageScreen(kTitle, 1);
    fhk::WriteLine("ready", 0);
    fhk::WaitForKey();
    WriteToNowhere();
  } else if (scenario == "abort") {
    fhk::ShowMessageScreen(kTitle, 1);
    fhk::WriteLine("ready", 0);
    fhk::WaitForKey();
    std::abort();
  } else {
    std::fprintf(stderr, "terminal_probe: unknown scenario\n");
    return 2;
  }
  fhk::EndProcess(0);
}
