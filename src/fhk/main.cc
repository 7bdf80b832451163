// fhk: run-length-encodes one file into NAME.fhk and hands it to the lister.
// Command-line arguments are ignored.
#include <memory>

#include "common/process.h"
#include "common/run_time_error.h"
#include "console/console.h"
#include "console/standard_console.h"
#include "fhk/program.h"

int main() {
  fhk::StartProcess("fhk");
  // A failed allocation is a fatal error like any other: the terminal
  // restored, the report, its code as the exit status.
  fhk::StopOnFailedAllocation();

  // Stage 1, start-up: nothing is shown and nothing is read. IoStatus starts
  // at 0 (no error) as the program starts.
  std::unique_ptr<fhk::ConsoleDevice> console = fhk::OpenStandardConsole();
  fhk::StartConsole(*console);

  fhk::RunProgram();
}
