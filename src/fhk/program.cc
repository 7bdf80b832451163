#include "fhk/program.h"

#include "common/byte_string.h"
#include "common/wait_tick.h"
#include "console/console.h"
#include "console/message_screen.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "fhk/encode_progress.h"
#include "fhk/handover.h"
#include "fhk/texts.h"

namespace fhk {

namespace {

// Stage 3: ask until a source opens, and give the name it opened by. A
// failed open is not reported: the prompt simply comes again on the next
// line, as often as it takes.
ByteString SelectSource(FileStream& source) {
  for (;;) {
    WriteText(kPromptText, 0);
    ByteString file_name = ReadAnswer();
    if (file_name.empty()) file_name = DefaultSourceName;
    if (OpenSource(source, file_name)) return file_name;
  }
}

}  // namespace

void RunProgram() {
  ShowMessageScreen(kTitleText, 1);
  // Both streams live until the process ends: the encoding closes them, and
  // a fatal stop leaves them as they are.
  FileStream source_file;
  FileStream encoded_file;
  const ByteString file_name = SelectSource(source_file);
  ShowMessageScreen(ConversionText(file_name), 1);
  // The target is created (an existing one emptied) while the conversion
  // screen shows, before any key is read.
  CreateTarget(encoded_file, TargetName(file_name));
  ShowMessageScreen(kAfterText, 0);
  // A long encode shows its progress below the after screen's text, also
  // by time while the source has nothing to read yet.
  ProgressScreen progress(SourceSize(source_file));
  WaitTick tick([&] { progress.Progress(BytesTaken(source_file), BytesPut(encoded_file)); });
  EncodeFile(source_file, encoded_file, progress);
  HandOverToLister(file_name);
}

}  // namespace fhk
