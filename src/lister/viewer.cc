/*
 * Keeps the state of the viewer's window and draws it: three views over one shared index, a top
 * row for each view and one sideways offset. OnKey and OnWheel move the current view's top, and a
 * move down first scans the index as far as the new screen needs. Work scans on in steps and
 * finishes a jump to the end that OnKey could only start. Draw shows the result, with the two bars
 * where there is room.
 */
#include "lister/viewer.h"

#include <algorithm>
#include <cstdlib>

#include "common/number_text.h"
#include "lister/hex_view.h"
#include "lister/lister_texts.h"
#include "lister/records_view.h"
#include "lister/text_view.h"

namespace fhk {
namespace {

// Left and Right move the text this many columns (a tab stop).
constexpr std::uint64_t kSidewaysStep = 8;
// No row holds more columns than this (tabs at most 8 columns a byte).
constexpr std::uint64_t kWidestRow = std::uint64_t{kTextRowBytes} * 8;

}  // namespace

Viewer::Viewer(FhkIndex& index, std::string name) : index_(index), name_(std::move(name)) {
  // ShowView's arithmetic relies on these slots: the numbers 0 to 2 index both views_ and top_.
  views_[0] = std::make_unique<TextView>(index);
  views_[1] = std::make_unique<HexView>(index);
  views_[2] = std::make_unique<RecordsView>(index);
}

void Viewer::SetSize(int width, int height) {
  // At least one cell each way, so the body never has zero rows and paging always moves.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

// The bars take two rows only if a body row is left: height 24 gives 22 body rows from row 2,
// height 2 gives 2 from row 1. Draw leaves the bars out by the same limit of 3.
int Viewer::BodyRows() const { return height_ >= 3 ? height_ - 2 : height_; }
int Viewer::BodyFirstRow() const { return height_ >= 3 ? 2 : 1; }

ReadStatus Viewer::status() const {
  // A failed index is reported ahead of the views' own read errors; among the views the first
  // failure wins.
  if (index_.status() != ReadStatus::kOk) return index_.status();
  for (const auto& view : views_) {
    if (view->status() != ReadStatus::kOk) return view->status();
  }
  return ReadStatus::kOk;
}

// Scans until the current view knows `rows` rows, or the index is complete or has failed. It may
// therefore stop short, and callers must check KnownRows again.
void Viewer::EnsureRows(std::uint64_t rows) {
  // Rows are bounded in bytes, so this reads at most a few screens' worth.
  while (!index_.complete() && index_.status() == ReadStatus::kOk && View().KnownRows() < rows) {
    index_.Scan(kWindowSize);
  }
}

// The top that puts the last known row at the bottom of the body: 100 rows in a body of 22 give
// 78, and fewer rows than the body give 0. Until the index is complete this is only the end of
// what has been scanned.
std::uint64_t Viewer::LastTop() {
  const std::uint64_t rows = View().KnownRows();
  const std::uint64_t body = static_cast<std::uint64_t>(BodyRows());
  return rows > body ? rows - body : 0;
}

void Viewer::ShowView(int view) {
  // A view's row may start before the offset it was found from, so going back through OffsetOfRow
  // could slip upwards at each switch. While the top has not moved since the last switch, the
  // exact offset kept then is used instead.
  const std::uint64_t offset =
      top_[current_] == shown_top_ ? shown_offset_ : View().OffsetOfRow(top_[current_]);
  current_ = view;
  top_[current_] = View().RowOfOffset(offset);
  shown_offset_ = offset;
  shown_top_ = top_[current_];
}

bool Viewer::OnKey(ListerKey key) {
  // During a jump a key only stops it and is used up, even Quit. The top has not moved yet, so the
  // view stays where the jump began.
  if (jumping_) {
    jumping_ = false;
    return true;
  }
  std::uint64_t& top = top_[current_];
  const std::uint64_t body = static_cast<std::uint64_t>(BodyRows());
  switch (key) {
    case ListerKey::kNone:
    case ListerKey::kSuspend:  // the shell's to act on
      break;
    case ListerKey::kQuit:
      return false;
    case ListerKey::kNextView:
      ShowView((current_ + 1) % 3);
      break;
    case ListerKey::kPreviousView:
      // Adding 2 modulo 3 steps back without going negative: view 0 goes to 2.
      ShowView((current_ + 2) % 3);
      break;
    case ListerKey::kUp:
      if (top > 0) --top;
      break;
    case ListerKey::kDown:
      EnsureRows(top + body + 1);
      // Moves only if a row lies below the body, so the last row never rises above the bottom of
      // the screen.
      if (View().KnownRows() > top + body) ++top;
      break;
    case ListerKey::kPageUp:
      top = top > body ? top - body : 0;
      break;
    case ListerKey::kPageDown:
      // Two bodies from the old top are the rows needed to fill the screen after a whole page.
      EnsureRows(top + 2 * body);
      // The outer max keeps the key from moving up when the top is already past LastTop, as after
      // the window grows: top 90 with LastTop 78 stays 90.
      top = std::max(top, std::min(top + body, LastTop()));
      break;
    case ListerKey::kHome:
      top = 0;
      left_ = 0;
      break;
    case ListerKey::kEnd:
      if (index_.complete()) {
        top = LastTop();
      } else if (index_.status() == ReadStatus::kOk) {
        // The last row is unknown until the index is complete, so Work carries the jump out. After
        // a read error the key does nothing.
        jumping_ = true;
      }
      break;
    case ListerKey::kLeft:
      if (View().scrolls_sideways()) left_ = left_ > kSidewaysStep ? left_ - kSidewaysStep : 0;
      break;
    case ListerKey::kRight:
      if (View().scrolls_sideways()) left_ = std::min(left_ + kSidewaysStep, kWidestRow);
      break;
  }
  return true;
}

void Viewer::OnWheel(int notches) {
  if (jumping_) {
    jumping_ = false;
    return;
  }
  // Each row as its key moves it: down stops at the last screenful. A
  // storm of notches moves a few screens at most.
  const int rows = std::min(std::abs(notches), 100) * kWheelRows;
  // Positive notches go up. Going through OnKey gives the wheel the same limits at both ends as
  // the keys.
  for (int i = 0; i < rows; ++i) OnKey(notches > 0 ? ListerKey::kUp : ListerKey::kDown);
}

// One step of background scanning; true while there is more to scan. The error test comes before
// the jump is finished, so a failed scan drops the jump and leaves the top alone.
bool Viewer::Work() {
  if (!index_.complete() && index_.status() == ReadStatus::kOk) index_.Scan(kWorkStep);
  if (index_.status() != ReadStatus::kOk) jumping_ = false;
  if (jumping_ && index_.complete()) {
    top_[current_] = LastTop();
    jumping_ = false;
  }
  return !index_.complete() && index_.status() == ReadStatus::kOk;
}

void Viewer::Draw(Frame& frame) {
  View().Draw(top_[current_], left_, frame, BodyFirstRow(), BodyRows());
  if (height_ < 3) return;
  DrawTopBar(frame);
  DrawBottomBar(frame);
}

void Viewer::DrawTopBar(Frame& frame) {
  frame.Fill(1, 1, frame.width(), ' ', kBarAttribute);
  // " Proba.fhk  1 234 → 5 678 bájt"; the decoded size once it is known.
  std::string sizes = GroupedNumber(index_.file_size()) + " " + std::string(kSizeArrow) + " " +
                      (index_.complete() ? GroupedNumber(index_.frontier().decoded) : "?") + " " +
                      std::string(kBytes);
  int column = frame.Text(2, 1, name_, kBarAttribute);
  if (grown_) column = frame.Text(column + 1, 1, kGrown, kBarAttribute);
  frame.Text(column + 2, 1, sizes, kBarAttribute);
  // At the right: "Szöveg  12/10 000", the first row shown and the rows.
  std::string place = std::string(View().name()) + "  " + GroupedNumber(top_[current_] + 1) + "/" +
                      (index_.complete() ? GroupedNumber(View().KnownRows()) : "?") + " ";
  // The text ends in the last column: 10 characters in a width of 80 start at 71. It is drawn
  // after the name and sizes, so it covers them where they meet.
  const int right = frame.width() - static_cast<int>(place.size()) + 1;
  frame.Fill(1, right - 1, right - 1, ' ', kBarAttribute);
  frame.Text(right, 1, place, kBarAttribute);
}

void Viewer::DrawBottomBar(Frame& frame) {
  const int row = frame.height();
  frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
  if (jumping_) {
    // At least 1, so an empty file does not divide by zero.
    const std::uint64_t size = std::max<std::uint64_t>(index_.file_size(), 1);
    const std::uint64_t percent = index_.frontier().encoded * 100 / size;
    std::string text = " " + std::string(kJumping) + " " + std::to_string(percent) + "%   " +
                       std::string(kInterrupt);
    frame.Text(1, row, text, kBarAttribute);
    return;
  }
  int column = 1;
  auto key = [&](std::string_view keys, std::string_view what) {
    column = frame.Text(column, row, keys, kBarKeyAttribute);
    column = frame.Text(column, row, " ", kBarAttribute);
    column = frame.Text(column, row, what, kBarAttribute);
    column = frame.Text(column, row, "  ", kBarAttribute);
  };
  key(kKeyTab, kKeyView);
  key(kKeyPagingKeys, kKeyPaging);
  key(kKeyEndsKeys, kKeyEnds);
  if (View().scrolls_sideways()) key(kKeyScrollKeys, kKeyScroll);
  key(kKeyExitKeys, kKeyExit);
}

}  // namespace fhk
