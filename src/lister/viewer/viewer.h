// Viewer: the lister's full screen as a state machine, with no I/O of its
// own beyond reading the file through the index.
//
// A top bar (the file's name, its size and its decoded size, and the status
// line: the view, the row, the offset, the percent, the character set), the
// body (one of the three views, or the help) and a bottom bar
// (the keys). Keys move within the current view; each view keeps its own
// place. A key code goes through the key table (lister_keys.h) to an
// action, and each action to its handler through the table in viewer.cc.
// Moves read only as far as the rows they show; a jump to a place the scan
// has not reached yet (the end, a far row, a percent of a file whose
// decoded size is not known yet), and a search, are work done a piece at a
// time in Work(), so that its shell can show progress and let a key
// interrupt it. Idle Work() scans on until the decoded size is known.
//
// The bottom bar can hold a prompt (prompt.h): Ask() opens it with a
// question and the handler its answer goes to on Enter; while it shows it
// takes every key. Say() puts a word there until the next key.
#ifndef FHK_LISTER_VIEWER_VIEWER_H_
#define FHK_LISTER_VIEWER_VIEWER_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/key_reader.h"
#include "lister/file/data_search.h"
#include "lister/file/fhk_index.h"
#include "lister/core/frame.h"
#include "lister/core/go_to.h"
#include "lister/views/hex_view.h"
#include "lister/views/list_view.h"
#include "lister/viewer/lister_keys.h"
#include "lister/viewer/prompt.h"
#include "lister/core/status_line.h"
#include "lister/views/text_view.h"

namespace fhk {

// The views, in the order Tab goes through them.
inline constexpr int kTextView = 0;
inline constexpr int kHexView = 1;
inline constexpr int kRecordsView = 2;

// What the command line chose for the viewer.
struct ViewerOptions {
  // The character set to start in; without one it is read from the data's
  // first kCharsetSample bytes (DetectCharset).
  std::optional<Charset> charset;
  // The text view's record width (--width); 0: rows end at line feeds.
  std::uint32_t record_width = 0;
};
inline constexpr std::size_t kCharsetSample = 256 * 1024;

// How much of the file one piece of Work() scans.
inline constexpr std::uint64_t kWorkStep = 1 << 20;
// How many rows one notch of the mouse wheel moves, as most programs do.
inline constexpr int kWheelRows = 3;

class Viewer {
 public:
  // `index` must outlive the viewer; `name` is the file's name in code
  // page 852, for the top bar.
  Viewer(FhkIndex& index, std::string name, const ViewerOptions& options = {});

  // The screen's size; the body gets the rows the two bars leave.
  void SetSize(int width, int height);
  // Acts on a key; false once the lister should end. While a jump is under
  // way, any key interrupts it and does nothing else; while the help shows,
  // keys page through it and any other key closes it; while a prompt shows,
  // keys edit its answer. Digits gather into the number the next key takes
  // (g, G, Home, End: a place; %: a percent), shown on the bottom bar.
  bool OnKey(KeyCode key);
  // Does what `action` does, as its keys would.
  bool OnKey(ListerKey action);
  // Acts on a turn of the mouse wheel: kWheelRows rows a notch, up for
  // notches away from the user. Interrupts a jump as a key does.
  void OnWheel(int notches);
  // One piece of the work left; true while some remains.
  bool Work();
  bool jumping() const { return target_.has_value(); }
  bool prompting() const { return prompt_.has_value(); }
  // Searches the data for `typed` (code page 852, as the line editor gives
  // it; with `hex`, hex bytes without their 0x) from the place shown: the
  // first match from the top row on, or the last before it. The search
  // goes on in Work(), which shows the match's row with the match marked;
  // a text refused, or no match, is said on the bottom line and nothing
  // moves. n and N search again for the same from the match.
  void Search(std::string_view typed, bool forward, bool hex = false);
  bool searching() const { return searching_; }
  // A jump or a search under way: the shell shows its progress.
  bool busy() const { return target_.has_value() || searching_; }
  // What the bottom line says until the next key (code page 852).
  std::string_view message() const { return message_; }
  // Whether the file has grown since it was opened (the views show it as
  // it was then): the top bar says so.
  void SetGrown(bool grown) { grown_ = grown; }
  // Draws everything.
  void Draw(Frame& frame);
  // True once after a key asked for the whole screen to be sent again.
  bool TakeRepaint() { return std::exchange(repaint_, false); }
  // kOk unless a read failed (the index's or a view's).
  ReadStatus status() const;

  int view() const { return current_; }
  Charset charset() const { return charset_; }
  std::uint64_t top() const { return top_[current_].row; }
  std::uint64_t left() const { return left_; }
  bool help_shown() const { return help_shown_; }
  std::uint64_t top_line() const { return top_[current_].line; }

 private:
  // The handler of each action: the table in viewer.cc.
  struct Action {
    ListerKey key;
    void (Viewer::*run)();
  };
  static const Action kActions[];
  // What a jump goes to: the end, a row of the current view, a data
  // offset, or a percent of the data.
  struct Target {
    enum class Kind : std::uint8_t { kEnd, kRow, kOffset, kPercent } kind;
    std::uint64_t value = 0;
  };
  using Answered = void (Viewer::*)(std::string_view answer);

  ListView& View() { return *views_[current_]; }
  int BodyRows() const;
  int BodyFirstRow() const;
  // Scans on until the current view knows `rows` rows, or the file ends.
  void EnsureRows(std::uint64_t rows);
  // Shows `view` at the place the current one shows: the row that holds
  // the data byte at the top of the current view.
  void ShowView(int view);
  // The top place that shows the last lines (the file's end must be known).
  ListView::Place LastTop();
  // Moves the top down by `lines`, but never past the last screenful, or up.
  void MoveDown(std::uint64_t lines);
  void MoveUp(std::uint64_t lines);
  bool OnHelpKey(ListerKey action);
  // Stops a jump or a search under way; false when there was none.
  bool Interrupt();
  // The search for the last text, forward or backward: from the match when
  // it shows (`repeat`), otherwise from the top row.
  void StartSearch(bool forward, bool repeat);
  void SearchOn();
  void ShowMatch(DataRange match);
  void NextMatch() { StartSearch(search_forward_, true); }
  void PreviousMatch() { StartSearch(!search_forward_, true); }
  // / and ? ask for a text; F7 too, for hex bytes in the hex view.
  void AskSearchForward();
  void AskSearchBackward();
  void AskSearch();
  void SearchForwardAnswered(std::string_view answer) { Search(answer, true); }
  void SearchBackwardAnswered(std::string_view answer) { Search(answer, false); }
  void SearchHexAnswered(std::string_view answer) { Search(answer, true, true); }
  void OnPromptKey(KeyCode key);
  // Gathers a digit, or edits the number gathered; false for other keys.
  bool OnNumberKey(KeyCode key, ListerKey action);

  // Opens the prompt; `answered` gets the typed answer on Enter.
  void Ask(std::string question, Answered answered);
  void Say(std::string_view text) { message_ = text; }

  // Goes to `target`, or starts the jump there when the scan has not come
  // so far yet.
  void Go(Target target);
  // Shows the target when the scan has come so far; false while it has not.
  bool Reach(Target target);
  // `place` at the top, or the last screenful; false while its row is not
  // known yet.
  bool ReachPlace(ListView::Place place);
  void GoToRequest(const fhk::GoToRequest& request);
  // The number typed before the key, taken.
  std::optional<std::uint64_t> TakeNumber();

  void NextView();
  void PreviousView();
  void RowUp() { MoveUp(1); }
  void RowDown() { MoveDown(1); }
  void HalfPageUp();
  void HalfPageDown();
  void PageUp();
  void PageDown();
  void GoHome();
  void GoEnd();
  void GoPercent();
  void AskGoTo();
  void GoToAnswered(std::string_view answer);
  void ScrollLeft();
  void ScrollRight();
  void Quit() { running_ = false; }
  void Redraw() { repaint_ = true; }
  void ShowHelp();
  void NextCharset();
  void ToggleSqueeze();
  // Once the index is complete, lays the views out again for the data's
  // size (once).
  void FitToData();
  // F2, w: the text view's long rows wrap, or are cut and scroll sideways.
  void ToggleWrap();
  // W: asks for the text view's record width.
  void AskRecordWidth();
  void RecordWidthAnswered(std::string_view answer);
  // Changes how the text view makes rows (`change(text view)`), keeping the
  // byte at its top.
  template <typename Change>
  void ChangeTextRows(Change change);
  void SetCharset(Charset charset);

  // Where the status line says the viewer is.
  StatusPlace Place();
  void DrawTopBar(Frame& frame);
  void DrawBottomBar(Frame& frame);
  void DrawHelp(Frame& frame);

  FhkIndex& index_;
  std::string name_;
  std::array<std::unique_ptr<ListView>, 3> views_;
  TextView* text_;  // views_[kTextView]
  HexView* hex_;    // views_[kHexView]
  std::array<ListView::Place, 3> top_{};
  std::uint64_t left_ = 0;  // the text view's sideways scroll, in columns
  Charset charset_ = Charset::kCp852;
  int current_ = 0;
  int width_ = 80;
  int height_ = 25;
  std::optional<Target> target_;  // the jump under way
  // The data offset the current view was shown at, and its top row then:
  // while the top stays there, the next view starts from this offset
  // rather than from the first byte of the top row, so that going round
  // the views comes back to the same row.
  std::uint64_t shown_offset_ = 0;
  ListView::Place shown_top_;
  bool fitted_to_data_ = false;
  bool grown_ = false;
  bool running_ = true;
  bool repaint_ = false;
  bool help_shown_ = false;
  std::uint64_t help_top_ = 0;
  DataSearch search_;
  bool searching_ = false;
  // The last text searched for, as ParseSearchText takes it (read again in
  // the character set of each search), and its direction.
  std::string search_text_;
  bool search_forward_ = true;
  std::optional<DataRange> match_;  // the last match found
  std::string message_;             // on the bottom bar until the next key
  std::string number_;              // the digits typed before a key that takes them
  std::optional<Prompt> prompt_;
  Answered answered_ = nullptr;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_VIEWER_H_
