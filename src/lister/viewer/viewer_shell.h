// The viewer on a console device: draws the Viewer's frames, reads keys,
// gives the viewer's idle work the time between keys, and shows errors.
//
// Each update is one Present() of a whole frame (the device sends only what
// changed), at the size of the console's visible window; after each key or
// wake, a window whose size changed gets a new frame at once. Between keys
// the viewer's work runs a piece at a time with a look at the keyboard
// after each piece, so a key is never kept waiting; with no work left it
// blocks in the device. Errors (the file could not be
// opened, is not a .fhk file, a read failed) are shown as a Hungarian
// message until a key is pressed. Returns the lister's exit status.
#ifndef FHK_LISTER_VIEWER_VIEWER_SHELL_H_
#define FHK_LISTER_VIEWER_VIEWER_SHELL_H_

#include <functional>
#include <string>

#include "console/console_device.h"
#include "lister/core/lister_errors.h"
#include "lister/file/listed_file.h"
#include "lister/viewer/viewer.h"

namespace fhk {

// Binds the console layer to `device` (StartConsole) and takes its keys
// there. `file` is null when the open failed with `open_error`. `name` is
// the file's name for the screen (code page 852); `options` are the command
// line's. Ctrl+Z calls `suspend`, which returns once the process may go on;
// the frame is then drawn again. A file that has grown since it was opened
// is said to have on the top bar.
int RunViewer(ConsoleDevice& device, const std::string& name, ListedFile* file,
              const ListerError& open_error, const ViewerOptions& options = {},
              const std::function<void()>& suspend = {});

// Why `file` is no .fhk file, from its first bytes (nothing when it is one).
ListerError CheckFhkStart(ListedFile& file);

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_VIEWER_SHELL_H_
