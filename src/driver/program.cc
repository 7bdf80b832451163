#include "driver/program.h"

#include "common/io_status.h"
#include "common/run_time_error.h"
#include "console/console.h"
#include "console/message_screen.h"
#include "driver/handover.h"
#include "driver/texts.h"
#include "encoding/encoder.h"
#include "encoding/fhk_format.h"

namespace fhk {

ByteString FileName;
FileStream SourceFile;
FileStream EncodedFile;

ByteString TargetName(const ByteString& file_name) {
  return Join({file_name, EncodedExtension});
}

ByteString ConversionText(const ByteString& file_name) {
  return Join({kConversionOpen, file_name, kConversionMiddle, file_name, kConversionClose});
}

ByteString ListerText(const ByteString& file_name) {
  return Join({kListerOpen, file_name, kListerClose});
}

namespace {

// Stage 3: ask until a source opens. A failed open is not reported: the
// prompt simply comes again on the next line, as often as it takes.
void SelectSource() {
  for (;;) {
    WriteText(kPromptText, 0);
    CheckIoStatus();
    FileName = ReadAnswer();
    CheckIoStatus();
    if (FileName.empty()) FileName = DefaultSourceName;
    if (OpenSource(SourceFile, FileName)) return;
  }
}

}  // namespace

void RunProgram(ConsoleDevice& console) {
  ShowMessageScreen(kTitleText, 1);
  SelectSource();
  ShowMessageScreen(ConversionText(FileName), 1);
  // The target is created (an existing one emptied) while the conversion
  // screen shows, before any key is read.
  CreateTarget(EncodedFile, TargetName(FileName));
  ShowMessageScreen(kAfterText, 0);
  EncodeFile(SourceFile, EncodedFile);
  HandOverToLister(console, FileName);
}

}  // namespace fhk
