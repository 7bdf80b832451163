// Vendrako.exe: the companion lister of fhk. Shows a .fhk file in a
// full-screen viewer when standard output is a terminal; otherwise writes
// the data it decodes to standard output.
#include <string>
#include <string_view>
#include <vector>

#include "common/process.h"
#include "common/run_time_error.h"
#include "console/standard_console.h"
#include "lister/decode_output.h"
#include "lister/listed_file.h"
#include "lister/lister_command.h"
#include "lister/lister_errors.h"
#include "lister/lister_system.h"
#include "lister/lister_texts.h"
#include "lister/lister_version.h"
#include "lister/viewer_shell.h"

namespace {

[[noreturn]] void PrintAndEnd(std::string_view text) {
  fhk::ListerError error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  fhk::EndProcess(fhk::WriteToStandardOutput(bytes, text.size(), error) ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  fhk::StartProcess(fhk::kListerName);
  const std::vector<std::string> given = fhk::ListerArguments(argc, argv);
  const fhk::ListerCommand command =
      fhk::ParseListerCommand(std::vector<std::string_view>(given.begin(), given.end()));
  switch (command.kind) {
    case fhk::ListerCommand::Kind::kHelp:
      PrintAndEnd(fhk::kHelp);
    case fhk::ListerCommand::Kind::kVersion:
      PrintAndEnd(std::string(fhk::kListerName) + " " + std::string(fhk::kListerVersion) + "\n");
    case fhk::ListerCommand::Kind::kUsageError:
      fhk::WriteToStandardError(std::string(fhk::kListerName) + ": " +
                                fhk::Printable(command.problem) + "\n" + std::string(fhk::kUsage));
      fhk::EndProcess(2);
    case fhk::ListerCommand::Kind::kList:
      break;
  }

  fhk::OpenedFile opened = fhk::OpenListedFile(command.file);
  if (fhk::StandardOutputIsTerminal()) {
    // The viewer fills the terminal at whatever size the user gives it.
    std::unique_ptr<fhk::ConsoleDevice> console =
        fhk::OpenStandardConsole(fhk::BufferSizing::kFollowWindow);
    const int status =
        fhk::RunViewer(*console, fhk::NameForScreen(command.file), opened.file.get(), opened.error);
    console.reset();  // the terminal as the user had it
    fhk::EndProcess(status);
  }

  fhk::ListerError error = opened.error;
  if (!error) {
    fhk::ListedFile& file = *opened.file;
    error = fhk::DecodeAll([&file](std::uint8_t* buffer, std::size_t size,
                                   fhk::ListerError& e) { return file.ReadNext(buffer, size, e); },
                           fhk::WriteToStandardOutput);
  }
  if (error) {
    fhk::WriteToStandardError(fhk::ErrorLine(command.file, error));
    fhk::EndProcess(1);
  }
  fhk::EndProcess(0);
}
