#include "driver/handover.h"

#include "common/run_time_error.h"
#include "console/message_screen.h"
#include "driver/process_starter.h"
#include "driver/texts.h"

namespace fhk {

void HandOverToLister(const ByteString& file_name) {
  // The after screen stays until this key.
  WaitForKey();
  ShowMessageScreen(ListerText(file_name), 1);
  WaitForKey();
  RunAndWait(ListerProgram, TargetName(file_name));
  // Nothing is redrawn: the screen shows what the lister left on it.
  WaitForKey();
  EndProcess(0);
}

}  // namespace fhk
