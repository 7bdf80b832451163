// Viewer: the lister's full screen as a state machine, with no I/O of its
// own beyond reading the file through the index.
//
// A top bar (the file's name, its sizes and the status line), the body (one
// of the three views, or the help) and a bottom bar (the keys); bars.h draws
// the bars, help_pager.h the help. The viewer keeps the place (each view
// its own top row), the mode (a jump, a search, the help, a prompt, a typed
// number) and the dispatch: a key code goes through the key table
// (lister_keys.h) to an action and its handler here. Moves read only as far
// as the rows they show; a jump to a place the scan has not reached yet (the
// end, a far row, a percent of a file whose decoded size is not known yet),
// and a search (search_session.h), are work done a piece at a time in
// Work(), so that its shell can show progress and let a key interrupt it.
// Idle Work() scans on until the decoded size is known.
//
// End and N% in a file the scan has far to go in show their place at once,
// from a stretch of the file read from an item boundary near it
// (far_stretch.h), in the text view (rows at line feeds) and the records
// view: the far screen. Its rows are the file's, but their numbers and data
// offsets are not known until the scan passes the stretch's anchor: the
// status line shows them as `?`, and the far screen then becomes the view's
// place like any other. Moves within the stretch are answered at once; a key
// that needs the place in the whole file (Tab, a search, wrap) waits for the
// scan as a jump does. Where no boundary or row start is found near the
// place, the jump scans as before.
//
// The bottom bar can hold a prompt (prompt.h): Ask() opens it with a
// question and the handler its answer goes to on Enter; while it shows it
// takes every key. Say() puts a word there until the next key.
#ifndef FHK_LISTER_VIEWER_VIEWER_H_
#define FHK_LISTER_VIEWER_VIEWER_H_

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "console/key_reader.h"
#include "lister/core/frame.h"
#include "lister/core/go_to.h"
#include "lister/core/status_line.h"
#include "lister/file/far_stretch.h"
#include "lister/file/fhk_index.h"
#include "lister/viewer/help_pager.h"
#include "lister/viewer/lister_keys.h"
#include "lister/viewer/prompt.h"
#include "lister/viewer/search_session.h"
#include "lister/viewer/typed_number.h"
#include "lister/views/hex_view.h"
#include "lister/views/list_view.h"
#include "lister/views/text_view.h"

namespace fhk {

// The views, in the order Tab goes through them.
enum class ViewKind : std::uint8_t { kText, kHex, kRecords };
inline constexpr int kViewCount = 3;

// When End and N% show their place at once: in a file with more than `from`
// bytes still to scan. End reads the last `first_back` bytes, then four
// times as many, up to `reach`, until it has a screenful of rows.
struct FarJumps {
  std::uint64_t from = 4 << 20;
  std::uint64_t first_back = 64 << 10;
  std::uint64_t reach = 16 << 20;
};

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
  bool searching() const { return search_.searching(); }
  // A jump or a search under way: the shell shows its progress.
  bool busy() const { return target_.has_value() || search_.searching(); }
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

  ViewKind view() const { return current_; }
  Charset charset() const { return charset_; }
  std::uint64_t top() const { return Top().row; }
  std::uint64_t left() const { return left_; }
  bool help_shown() const { return help_.shown(); }
  std::uint64_t top_line() const { return Top().line; }
  // Whether the far screen shows (top() then counts in its stretch).
  bool far() const { return far_.has_value(); }
  // Smaller in tests, so that small files jump as large ones do.
  void SetFarJumps(const FarJumps& jumps) { far_jumps_ = jumps; }

 private:
  // The key table names the handlers.
  friend std::span<const KeyAction> KeyActions();
  // What a jump goes to: the end, a row of the current view, a data
  // offset, a percent of the data, or the far screen's place in the whole
  // file (kSettle).
  struct Target {
    enum class Kind : std::uint8_t { kEnd, kRow, kOffset, kPercent, kSettle } kind;
    std::uint64_t value = 0;
  };
  // The far screen: the stretch, a view of it, and its top (at or below
  // the stretch's first row of the file).
  struct Far {
    std::unique_ptr<FarStretch> stretch;
    std::unique_ptr<ListView> view;
    ListView::Place top;
  };
  using Answered = void (Viewer::*)(std::string_view answer);

  ListView& View() { return far_ ? *far_->view : *views_[Index(current_)]; }
  ListView::Place& Top() { return far_ ? far_->top : top_[Index(current_)]; }
  const ListView::Place& Top() const { return far_ ? far_->top : top_[Index(current_)]; }
  // The index of what View() shows: the far screen's stretch, or the file's.
  FhkIndex& ShownIndex() { return far_ ? far_->stretch->index() : index_; }
  // The highest top: the far screen's first row of the file.
  ListView::Place FirstTop() const;
  static std::size_t Index(ViewKind view) { return static_cast<std::size_t>(view); }
  int BodyRows() const;
  int BodyFirstRow() const;
  // Scans on until the current view knows `rows` rows, or the file ends.
  void EnsureRows(std::uint64_t rows);
  // Shows `view` at the place the current one shows: the row that holds
  // the data byte at the top of the current view.
  void ShowView(ViewKind view);
  // The top place that shows the last lines (the file's end must be known).
  ListView::Place LastTop();
  // Moves the top down by `lines`, but never past the last screenful, or up.
  void MoveDown(std::uint64_t lines);
  void MoveUp(std::uint64_t lines);
  // Stops a jump or a search under way; false when there was none.
  bool Interrupt();
  // The search for the last text, forward or backward: from the match when
  // it shows (`repeat`), otherwise from the top row.
  void StartSearch(bool forward, bool repeat);
  void SearchOn();
  void ShowMatch(DataRange match);
  // Where the screen ends in the data: where the line after its last one
  // starts (a row may take several lines, or a `*` line many rows); nothing
  // when the data ends on it.
  std::optional<std::uint64_t> ScreenEnd();
  void NextMatch() { StartSearch(search_.forward(), true); }
  void PreviousMatch() { StartSearch(!search_.forward(), true); }
  // / and ? ask for a text; F7 too, for hex bytes in the hex view.
  void AskSearchForward();
  void AskSearchBackward();
  void AskSearch();
  void SearchForwardAnswered(std::string_view answer) { Search(answer, true); }
  void SearchBackwardAnswered(std::string_view answer) { Search(answer, false); }
  void SearchHexAnswered(std::string_view answer) { Search(answer, true, true); }
  void OnPromptKey(KeyCode key);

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
  void GoToPercent(std::uint64_t percent);
  // The far screen (far_stretch.h). FarJumpsHere: the scan has far enough
  // to go. OpenFar: a stretch from near file offset `place`, for the
  // current view, its first row at the top; false where it has none (or a
  // read failed: far_status_). The far jumps: false where they find no
  // place, and the caller scans.
  bool FarJumpsHere() const;
  bool OpenFar(std::uint64_t place);
  bool GoFarEnd();
  bool GoFarPercent(std::uint64_t percent);
  // Makes the far screen's top the current view's place once the scan has
  // passed its anchor; true when no far screen is left.
  bool Settle();
  // Runs `then` once no far screen shows: at once, or after a jump that
  // waits for the scan.
  void WhenSettled(std::function<void()> then);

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
  void ShowHelp() { help_.Open(); }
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
  void DrawBottomBar(Frame& frame);

  FhkIndex& index_;
  std::string name_;
  std::array<std::unique_ptr<ListView>, kViewCount> views_;
  TextView* text_;  // views_[kText]
  HexView* hex_;    // views_[kHex]
  std::array<ListView::Place, kViewCount> top_{};
  std::uint64_t left_ = 0;  // the text view's sideways scroll, in columns
  Charset charset_ = Charset::kCp852;
  ViewKind current_ = ViewKind::kText;
  int width_ = 80;
  int height_ = 25;
  std::optional<Target> target_;  // the jump under way
  std::optional<Far> far_;
  std::function<void()> after_settle_;  // what waits for the kSettle jump
  ReadStatus far_status_ = ReadStatus::kOk;
  FarJumps far_jumps_;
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
  HelpPager help_;
  SearchSession search_;
  std::string message_;  // on the bottom bar until the next key
  TypedNumber number_;   // the digits typed before a key that takes them
  std::optional<Prompt> prompt_;
  Answered answered_ = nullptr;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_VIEWER_H_
