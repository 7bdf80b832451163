// The run from start to exit: eight stages in a fixed order, each to its end.
//
// 1 start-up, 2 title screen, 3 source prompt (until a source opens),
// 4 conversion screen, 5 target creation, 6 after screen, 7 encoding,
// 8 hand-over to the lister. RunProgram never returns: the hand-over ends the
// process with status 0, a fatal I/O error with its run-time error code.
// The run owns its state: the source's name and the two file streams.
#ifndef FHK_FHK_PROGRAM_H_
#define FHK_FHK_PROGRAM_H_

namespace fhk {

// Stages 2 to 8 on a console that StartConsole has already bound.
[[noreturn]] void RunProgram();

}  // namespace fhk

#endif  // FHK_FHK_PROGRAM_H_
