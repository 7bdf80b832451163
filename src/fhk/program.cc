#include "fhk/program.h"

#include "common/io_status.h"
#include "common/run_time_error.h"
#include "console/console.h"
#include "console/message_screen.h"
#include "encoding/encoder.h"
#include "fhk/encode_progress.h"
#include "fhk/handover.h"
#include "fhk/texts.h"

namespace fhk {

ByteString FileName;
FileStream SourceFile;
FileStream EncodedFile;

namespace {

// Stage 3: ask until a source opens. A failed open is not reported: the
// prompt simply comes again on the next line, as often as it takes.
void SelectSource() {
  for (;;) {
    // The console never sets IoStatus; the guards stay so that a code left
    // pending by any earlier operation stops the program here as well.
    WriteText(kPromptText, 0);
    CheckIoStatus();
    FileName = ReadAnswer();
    CheckIoStatus();
    if (FileName.empty()) FileName = DefaultSourceName;
    if (OpenSource(SourceFile, FileName)) return;
  }
}

}  // namespace

void RunProgram() {
  ShowMessageScreen(kTitleText, 1);
  SelectSource();
  ShowMessageScreen(ConversionText(FileName), 1);
  // The target is created (an existing one emptied) while the conversion
  // screen shows, before any key is read.
  CreateTarget(EncodedFile, TargetName(FileName));
  ShowMessageScreen(kAfterText, 0);
  // A long encode shows its progress below the after screen's text.
  ProgressScreen progress(SourceSize(SourceFile));
  EncodeFile(SourceFile, EncodedFile, progress);
  HandOverToLister(FileName);
}

}  // namespace fhk
