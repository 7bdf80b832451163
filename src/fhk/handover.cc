#include "fhk/handover.h"

#include <string>

#include "common/code_page.h"
#include "common/process.h"
#include "common/run_time_error.h"
#include "common/utf8.h"
#include "console/console.h"
#include "console/message_screen.h"
#include "fhk/process_starter.h"
#include "fhk/texts.h"

namespace fhk {
namespace {

// Says that the lister did not run: on the row below the lister screen's
// text, or, with no screen to show it, as one line on standard error.
void TellListerDidNotRun(std::string_view text) {
  if (ConsoleShowsOutput()) {
    WriteLine(text, 0);
    return;
  }
  std::string utf8(ProgramName());
  utf8 += ": ";
  for (char c : text) AppendUtf8(utf8, Cp852ToUnicode(static_cast<std::uint8_t>(c)));
  // Standard error is the last place left to say it; if that fails too,
  // nothing else can be done.
  (void)WriteStandardErrorLine(utf8);
}

}  // namespace

void HandOverToLister(const ByteString& file_name) {
  // The after screen stays until this key.
  WaitForKey();
  ShowMessageScreen(ListerText(file_name), 1);
  WaitForKey();
  switch (RunAndWait(ListerProgram, TargetName(file_name))) {
    case StartResult::kStarted:
      // The console shows the lister screen again, as it was.
      break;
    case StartResult::kNotFound:
      TellListerDidNotRun(kListerNotFoundText);
      break;
    case StartResult::kFailed:
      // The console may have been handed over: the lister screen again.
      ShowMessageScreen(ListerText(file_name), 1);
      TellListerDidNotRun(kListerNotStartedText);
      break;
  }
  WaitForKey();
  EndProcess(0);
}

}  // namespace fhk
