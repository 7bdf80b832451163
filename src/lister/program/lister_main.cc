// Vendrako.exe: the companion lister of fhk. Shows a .fhk file in a
// full-screen viewer when standard output is a terminal and there is one to
// read keys from; otherwise writes the data it decodes to standard output.
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/process.h"
#include "common/run_time_error.h"
#include "console/standard_console.h"
#include "lister/core/lister_errors.h"
#include "lister/core/lister_texts.h"
#include "lister/file/decode_output.h"
#include "lister/file/listed_file.h"
#include "lister/program/lister_command.h"
#include "lister/program/lister_system.h"
#include "lister/program/lister_version.h"
#include "lister/viewer/viewer_shell.h"

namespace {

[[noreturn]] void PrintAndEnd(std::string_view text) {
  fhk::ListerError error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  fhk::EndProcess(fhk::WriteToStandardOutput(bytes, text.size(), error) ? 0 : 1);
}

// Memory ran out: the terminal is put back as the user had it (the closing
// steps), then one line says so.
[[noreturn]] void EndOutOfMemory() {
  fhk::RunClosingSteps();
  fhk::WriteToStandardError(fhk::kOutOfMemoryLine);
  fhk::EndProcess(1);
}

std::terminate_handler g_previous_terminate = nullptr;

// An allocation that fails where nothing can catch it (inside a function
// that may not throw) ends the process the same way; anything else as
// before. So does a terminate without any exception: the lister has no
// threads and never rethrows outside a handler, so it comes from a throw
// that found no memory even for its exception object (the runtime's
// reserve for that is taken at start, and fails too when memory is that
// short).
[[noreturn]] void OnTerminate() {
  if (!std::current_exception()) EndOutOfMemory();
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    } catch (...) {
    }
  }
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

int UsageError(std::string_view problem) {
  fhk::WriteToStandardError(std::string(fhk::kListerName) + ": " +
                            fhk::Printable(problem, fhk::NamesAreUtf8()) + "\n" +
                            std::string(fhk::kUsage));
  return 2;
}

fhk::OpenedFile Open(std::string_view name, fhk::ListedUse use) {
  return name == fhk::kStandardInputName ? fhk::OpenStandardInputFile()
                                         : fhk::OpenListedFile(name, use);
}

// Decodes the file to standard output; the exit status.
int Decode(std::string_view name) {
  fhk::OpenedFile opened = Open(name, fhk::ListedUse::kDecode);
  fhk::ListerError error = opened.error;
  if (!error) error = fhk::StandardOutputMissing();
  // Appending a file to itself would never end (`>> x.fhk`); the shell's
  // `> x.fhk` has already emptied it, and is told the same way.
  if (!error && opened.file->IsStandardOutput()) error.problem = fhk::ListerProblem::kOutputIsInput;
  if (!error) {
    const fhk::OutputKind output = fhk::PrepareStandardOutput();
    fhk::ListedFile& file = *opened.file;
    error = fhk::DecodeAll([&file](std::uint8_t* buffer, std::size_t size,
                                   fhk::ListerError& e) { return file.ReadNext(buffer, size, e); },
                           fhk::WriteToStandardOutput, output);
  }
  if (!error) return 0;
  fhk::WriteToStandardError(fhk::ErrorLine(name, error, fhk::NamesAreUtf8()));
  return fhk::ExitStatus(error.problem);
}

int RunLister(int argc, char** argv) {
  const std::vector<std::string> given = fhk::ListerArguments(argc, argv);
  fhk::ListerCommand command =
      fhk::ParseListerCommand(std::vector<std::string_view>(given.begin(), given.end()));
  switch (command.kind) {
    case fhk::ListerCommand::Kind::kHelp:
      PrintAndEnd(fhk::kHelpText);
    case fhk::ListerCommand::Kind::kVersion:
      PrintAndEnd(std::string(fhk::kListerName) + " " + std::string(fhk::kListerVersion) + "\n");
    case fhk::ListerCommand::Kind::kUsageError:
      return UsageError(command.problem);
    case fhk::ListerCommand::Kind::kList:
      break;
  }
  if (command.file.empty()) {
    // Keys typed at the terminal are no .fhk file: with no name, the data
    // must come through standard input.
    if (fhk::StandardInputIsTerminal()) return UsageError(fhk::kCommandNoFile);
    command.file = fhk::kStandardInputName;
  }

  // The viewer fills the terminal at whatever size the user gives it, and
  // reads its keys from the user's terminal, whatever standard input is.
  // Without a terminal the data is decoded to standard output.
  const fhk::ConsoleOptions viewer{.keys = fhk::KeySource::kOwnTerminal,
                                   .sizing = fhk::BufferSizing::kFollowWindow,
                                   .needs_terminal = true};
  if (std::unique_ptr<fhk::ConsoleDevice> console = fhk::OpenStandardConsole(viewer)) {
    fhk::OpenedFile opened = Open(command.file, fhk::ListedUse::kView);
    const int status =
        fhk::RunViewer(*console, fhk::NameForScreen(command.file), opened.file.get(), opened.error,
                       {command.charset, command.record_width}, fhk::SuspendProcess);
    console.reset();  // the terminal as the user had it
    return status;
  }
  return Decode(command.file);
}

}  // namespace

int main(int argc, char** argv) {
  fhk::StartProcess(fhk::kListerName);
  g_previous_terminate = std::set_terminate(OnTerminate);
  int status = 1;
  try {
    status = RunLister(argc, argv);
  } catch (const std::bad_alloc&) {
    // The viewer's console, if one was open, has given the terminal back on
    // the way here.
    EndOutOfMemory();
  }
  fhk::EndProcess(status);
}
