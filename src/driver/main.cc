// fhk: run-length-encodes one file into NAME.fhk and hands it to the lister.
// Command-line arguments are ignored.
#include <clocale>
#include <csignal>
#include <memory>

#include "common/fault_handler.h"
#include "common/io_status.h"
#include "console/console.h"
#include "console/terminal_device.h"
#include "driver/program.h"

int main() {
  // The locale's charset is what names and screen characters are converted to.
  std::setlocale(LC_CTYPE, "");
  fhk::InstallFaultHandler();
  // Failed writes must come back as errors (101), not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  // Stage 1, start-up: nothing is shown and nothing is read.
  std::unique_ptr<fhk::ConsoleDevice> console = fhk::OpenStandardConsole(0, 1);
  fhk::StartConsole(*console);
  fhk::IoStatus = 0;

  fhk::RunProgram(*console);
}
