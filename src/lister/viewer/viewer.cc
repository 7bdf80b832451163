#include "lister/viewer/viewer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "console/pc_keyboard.h"
#include "lister/core/lister_texts.h"
#include "lister/core/status_line.h"
#include "lister/file/data_reader.h"
#include "lister/viewer/bars.h"
#include "lister/views/hex_view.h"
#include "lister/views/records_view.h"
#include "lister/views/text_view.h"

namespace fhk {
namespace {

// No row holds more columns than this (tabs at most 8 columns a byte).
constexpr std::uint64_t kWidestRow = std::uint64_t{kTextRowBytes} * 8;
// F5's question, and the unit a plain number goes to, in each view.
constexpr std::string_view kGoToQuestions[] = {kGoToAskRow, kGoToAskByte, kGoToAskRecord};
constexpr std::string_view kNumberUnits[] = {kStatusRow, kBytes, kStatusRecord};

// The set the data's first bytes are most likely in. A read that fails
// here fails again, and shows, where the views read.
Charset DetectDataCharset(FhkIndex& index) {
  DataReader data(index);
  data.SeekOffset(0);
  std::vector<std::uint8_t> sample(kCharsetSample);
  sample.resize(data.Read(sample.data(), sample.size()));
  return DetectCharset(sample, sample.size() < kCharsetSample);
}

}  // namespace

Viewer::Viewer(FhkIndex& index, std::string name, const ViewerOptions& options)
    : index_(index), name_(std::move(name)), search_(index) {
  auto text = std::make_unique<TextView>(index);
  text_ = text.get();
  text_->SetRecordWidth(options.record_width);
  views_[Index(ViewKind::kText)] = std::move(text);
  auto hex = std::make_unique<HexView>(index);
  hex_ = hex.get();
  views_[Index(ViewKind::kHex)] = std::move(hex);
  views_[Index(ViewKind::kRecords)] = std::make_unique<RecordsView>(index);
  SetCharset(options.charset ? *options.charset : DetectDataCharset(index));
}

void Viewer::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  for (std::size_t i = 0; i < views_.size(); ++i) {
    ListView& view = *views_[i];
    // A view whose rows follow the width (the hex view's bytes a row,
    // wrapped text) keeps its place by the offset of its top line, or of
    // the place it was shown at.
    const bool shown_here = i == Index(current_) && top_[i] == shown_top_;
    if (!view.rows_follow_width()) {
      view.SetWidth(width_);
      continue;
    }
    const std::uint64_t offset = shown_here ? shown_offset_ : view.OffsetOfPlace(top_[i]);
    if (!view.SetWidth(width_)) continue;
    top_[i] = view.PlaceOfOffset(offset);
    // The offset stays the place while the top does, so that widening and
    // narrowing again comes back to the same row.
    if (i == Index(current_)) {
      shown_offset_ = offset;
      shown_top_ = top_[i];
    }
  }
  if (far_) {
    ListView& view = *far_->view;
    const std::uint64_t offset = view.rows_follow_width() ? view.OffsetOfPlace(far_->top) : 0;
    if (view.SetWidth(width_)) far_->top = std::max(view.PlaceOfOffset(offset), FirstTop());
  }
}

int Viewer::BodyRows() const { return height_ >= 3 ? height_ - 2 : height_; }
int Viewer::BodyFirstRow() const { return height_ >= 3 ? 2 : 1; }

ReadStatus Viewer::status() const {
  if (index_.status() != ReadStatus::kOk) return index_.status();
  if (far_status_ != ReadStatus::kOk) return far_status_;
  if (far_ && far_->stretch->index().status() != ReadStatus::kOk) {
    return far_->stretch->index().status();
  }
  if (far_ && far_->view->status() != ReadStatus::kOk) return far_->view->status();
  for (const auto& view : views_) {
    if (view->status() != ReadStatus::kOk) return view->status();
  }
  return search_.status();
}

void Viewer::EnsureRows(std::uint64_t rows) {
  // Rows are bounded in bytes, so this reads at most a few screens' worth.
  FhkIndex& index = ShownIndex();
  while (!index.complete() && index.status() == ReadStatus::kOk && View().KnownRows() < rows) {
    index.Scan(kWindowSize);
  }
}

ListView::Place Viewer::FirstTop() const {
  return far_ ? ListView::Place{far_->stretch->first_row(), 0} : ListView::Place{};
}

ListView::Place Viewer::LastTop() {
  ListView::Place top = View().LastLine();
  View().Up(top, static_cast<std::uint64_t>(BodyRows()) - 1);
  return std::max(top, FirstTop());
}

void Viewer::ShowView(ViewKind view) {
  const std::uint64_t offset = Top() == shown_top_ ? shown_offset_ : View().OffsetOfPlace(Top());
  current_ = view;
  Top() = View().PlaceOfOffset(offset);
  shown_offset_ = offset;
  shown_top_ = Top();
}

bool Viewer::OnKey(KeyCode key) {
  if (prompt_) {
    OnPromptKey(key);
    return true;
  }
  const ListerKey action = ListerKeyFor(key);
  if (!busy() && !help_.shown() && number_.OnKey(key, action)) {
    message_.clear();
    return true;
  }
  return OnKey(action);
}

bool Viewer::Interrupt() {
  if (!busy()) return false;
  if (search_.Stop()) message_ = kSearchStopped;
  // A key that waited for the far screen's place is dropped with the wait.
  target_.reset();
  after_settle_ = nullptr;
  return true;
}

bool Viewer::OnKey(ListerKey action) {
  if (Interrupt()) return true;
  message_.clear();
  if (help_.shown()) {
    if (help_.OnKey(action, width_, BodyRows())) repaint_ = true;
    return true;
  }
  for (const KeyAction& a : KeyActions()) {
    if (a.action == action) {
      if (a.run != nullptr) (this->*a.run)();
      break;
    }
  }
  // A number goes with the key right after it, whatever that key did.
  number_.Clear();
  return running_;
}

void Viewer::OnPromptKey(KeyCode key) {
  const PromptState state = prompt_->OnKey(key);
  if (state == PromptState::kTyping) return;
  const std::string answer(prompt_->answer());
  const bool too_long = prompt_->too_long();
  const Answered answered = std::exchange(answered_, nullptr);
  prompt_.reset();
  if (state != PromptState::kEntered) return;
  // What was kept is not what was typed: nothing is done with it.
  if (too_long) return Say(kPromptTooLong);
  (this->*answered)(answer);
}

void Viewer::Ask(std::string question, Answered answered) {
  prompt_.emplace(std::move(question));
  answered_ = answered;
}

void Viewer::OnWheel(int notches) {
  // The prompt keeps the place it was asked at.
  if (prompt_) return;
  if (Interrupt()) return;
  // Each row as its key moves it: down stops at the last screenful. A
  // storm of notches moves a few screens at most.
  const int rows = std::min(std::abs(notches), 100) * kWheelRows;
  for (int i = 0; i < rows; ++i) OnKey(notches > 0 ? ListerKey::kUp : ListerKey::kDown);
}

void Viewer::MoveUp(std::uint64_t lines) {
  View().Up(Top(), lines);
  Top() = std::max(Top(), FirstTop());
}

void Viewer::MoveDown(std::uint64_t lines) {
  ListView::Place& top = Top();
  const std::uint64_t body = static_cast<std::uint64_t>(BodyRows());
  // A row takes a line at least: this many rows hold the lines looked at.
  EnsureRows(top.row + lines + body);
  // The bottom line may go as far as the last line: the top as far as
  // `body` - 1 lines above it, and never back.
  ListView::Place bottom = top;
  const std::uint64_t below = View().Down(bottom, lines + body - 1);
  View().Down(top, std::min(lines, below > body - 1 ? below - (body - 1) : 0));
}

void Viewer::NextView() {
  WhenSettled([this] { ShowView(static_cast<ViewKind>((Index(current_) + 1) % kViewCount)); });
}
void Viewer::PreviousView() {
  WhenSettled(
      [this] { ShowView(static_cast<ViewKind>((Index(current_) + kViewCount - 1) % kViewCount)); });
}

void Viewer::HalfPageUp() { MoveUp(std::max(BodyRows() / 2, 1)); }
void Viewer::HalfPageDown() { MoveDown(std::max(BodyRows() / 2, 1)); }
void Viewer::PageUp() { MoveUp(static_cast<std::uint64_t>(BodyRows())); }
void Viewer::PageDown() { MoveDown(static_cast<std::uint64_t>(BodyRows())); }

void Viewer::GoHome() {
  if (std::optional<std::uint64_t> n = number_.Take())
    return GoToRequest({GoToProblem::kNone, GoToKind::kPlace, *n});
  far_.reset();
  Top() = {};
  left_ = 0;
}

void Viewer::GoEnd() {
  if (std::optional<std::uint64_t> n = number_.Take())
    return GoToRequest({GoToProblem::kNone, GoToKind::kPlace, *n});
  far_.reset();
  if (FarJumpsHere() && GoFarEnd()) return;
  Go({Target::Kind::kEnd});
}

void Viewer::GoPercent() {
  if (std::optional<std::uint64_t> n = number_.Take()) GoToPercent(*n);
}

void Viewer::GoToPercent(std::uint64_t percent) {
  far_.reset();
  if (FarJumpsHere() && GoFarPercent(percent)) return;
  Go({Target::Kind::kPercent, percent});
}

void Viewer::AskGoTo() { Ask(std::string(kGoToQuestions[Index(current_)]), &Viewer::GoToAnswered); }

void Viewer::GoToAnswered(std::string_view answer) {
  const fhk::GoToRequest request = ParseGoTo(answer);
  if (request.problem != GoToProblem::kNone) {
    Say(GoToProblemText(request.problem));
    return;
  }
  GoToRequest(request);
}

void Viewer::GoToRequest(const fhk::GoToRequest& request) {
  // A row or an offset is a place in the whole file: the far screen goes.
  far_.reset();
  switch (request.kind) {
    case GoToKind::kPercent:
      return GoToPercent(request.value);
    case GoToKind::kByte:
      return Go({Target::Kind::kOffset, request.value});
    case GoToKind::kPlace:
      // The hex view's place is a byte offset; the others count rows from 1.
      if (current_ == ViewKind::kHex) return Go({Target::Kind::kOffset, request.value});
      return Go({Target::Kind::kRow, request.value > 0 ? request.value - 1 : 0});
  }
}

void Viewer::Go(Target target) {
  if (index_.status() != ReadStatus::kOk) return;
  if (Reach(target)) {
    target_.reset();
  } else {
    target_ = target;
  }
}

bool Viewer::Reach(Target target) {
  const bool complete = index_.complete();
  switch (target.kind) {
    case Target::Kind::kEnd:
      if (!complete) return false;
      Top() = LastTop();
      return true;
    case Target::Kind::kPercent:
      if (!complete) return false;
      return Reach({Target::Kind::kOffset, PercentOffset(index_.frontier().decoded, target.value)});
    case Target::Kind::kOffset:
      if (!complete && index_.frontier().decoded <= target.value) return false;
      // Past the end: the last row.
      return ReachPlace(View().PlaceOfOffset(target.value));
    case Target::Kind::kRow:
      return ReachPlace({target.value, 0});
    case Target::Kind::kSettle:
      return Settle();
  }
  return false;
}

bool Viewer::ReachPlace(ListView::Place place) {
  if (!index_.complete() && View().KnownRows() <= place.row) return false;
  // The place at the top, but never past the last screenful: the rows
  // after it are at most a screenful's bytes away.
  EnsureRows(place.row + static_cast<std::uint64_t>(BodyRows()));
  Top() = std::min(place, LastTop());
  return true;
}

bool Viewer::FarJumpsHere() const {
  return !index_.complete() && index_.status() == ReadStatus::kOk &&
         index_.file_size() - index_.frontier().encoded > far_jumps_.from;
}

bool Viewer::OpenFar(std::uint64_t place) {
  // Text rows that end at line feeds, or records: rows that start anew
  // after a line feed or at a record. The hex view's rows and fixed records
  // are counted from the data's first byte, which the scan must tell.
  FarRows rows = FarRows::kRecords;
  if (current_ == ViewKind::kText && text_->record_width() == 0) {
    rows = FarRows::kText;
  } else if (current_ != ViewKind::kRecords) {
    return false;
  }
  ReadStatus status = ReadStatus::kOk;
  std::unique_ptr<FarStretch> stretch =
      FarStretch::Open(index_.source(), place, rows, far_jumps_.reach, status);
  far_status_ = status;
  if (!stretch) return false;
  std::unique_ptr<ListView> view;
  if (rows == FarRows::kText) {
    auto text = std::make_unique<TextView>(stretch->index());
    text->SetWrap(text_->wrap());
    view = std::move(text);
  } else {
    view = std::make_unique<RecordsView>(stretch->index());
  }
  view->SetCharset(charset_);
  view->SetWidth(width_);
  const ListView::Place first{stretch->first_row(), 0};
  far_.emplace(Far{std::move(stretch), std::move(view), first});
  return true;
}

bool Viewer::GoFarEnd() {
  const std::uint64_t size = index_.file_size();
  const auto body = static_cast<std::uint64_t>(BodyRows());
  // Back from the end until the stretch holds a screenful of the file's
  // rows: most files have one in their last few kibibytes.
  for (std::uint64_t back = far_jumps_.first_back; back <= far_jumps_.reach; back *= 4) {
    // Once as far back as the whole file, from its start.
    if (back + 1 >= size) back = far_jumps_.reach;
    if (!OpenFar(back < size ? size - back : 1)) {
      if (far_status_ != ReadStatus::kOk) return true;  // the failure shows
      continue;
    }
    FhkIndex& stretch = far_->stretch->index();
    stretch.Scan(size);
    ListView::Place top = View().LastLine();
    View().Up(top, body - 1);
    if (stretch.complete() && top >= FirstTop()) {
      Top() = top;
      return true;
    }
    if (stretch.status() != ReadStatus::kOk) return true;  // the failure shows
    far_.reset();
  }
  return false;
}

bool Viewer::GoFarPercent(std::uint64_t percent) {
  // Before the scan has measured the data, a percent of the .fhk file: for
  // most files close to the same percent of the data.
  const std::uint64_t size = index_.file_size();
  const std::uint64_t place = std::clamp<std::uint64_t>(PercentOffset(size, percent), 1, size - 1);
  // The stretch starts a little before the place, so that the rows above
  // it can be shown too.
  const std::uint64_t back = far_jumps_.first_back;
  if (!OpenFar(place > back ? place - back : 1)) return far_status_ != ReadStatus::kOk;
  const ListView::Place at =
      std::max(View().PlaceOfOffset(far_->stretch->DataOffsetAt(place)), FirstTop());
  EnsureRows(at.row + static_cast<std::uint64_t>(BodyRows()));
  Top() = std::min(at, LastTop());
  return true;
}

bool Viewer::Settle() {
  if (!far_) return true;
  ReadStatus status = ReadStatus::kOk;
  const std::optional<std::uint64_t> row = far_->stretch->MainRow(index_, far_->top.row, status);
  if (!row) {
    // A file that no longer is what the stretch read: status() tells.
    far_status_ = status;
    return false;
  }
  const ListView::Place top{*row, far_->top.line};
  far_.reset();
  Top() = top;
  shown_top_ = top;
  shown_offset_ = View().OffsetOfPlace(top);
  return true;
}

void Viewer::WhenSettled(std::function<void()> then) {
  if (Settle()) return then();
  if (far_status_ != ReadStatus::kOk) return;
  after_settle_ = std::move(then);
  target_ = Target{Target::Kind::kSettle};
}

// Half a screen sideways, as less moves.
void Viewer::ScrollLeft() {
  const std::uint64_t step = static_cast<std::uint64_t>(std::max(width_ / 2, 1));
  if (View().scrolls_sideways()) left_ = left_ > step ? left_ - step : 0;
}

void Viewer::ScrollRight() {
  const std::uint64_t step = static_cast<std::uint64_t>(std::max(width_ / 2, 1));
  if (View().scrolls_sideways()) left_ = std::min(left_ + step, kWidestRow);
}

template <typename Change>
void Viewer::ChangeTextRows(Change change) {
  if (far_) return WhenSettled([this, change] { ChangeTextRows(change); });
  // The text view keeps the byte at its top: the row's first, or the
  // wrapped line's.
  ListView::Place& top = top_[Index(ViewKind::kText)];
  const bool shown_here = current_ == ViewKind::kText && top == shown_top_;
  const std::uint64_t offset = shown_here ? shown_offset_ : text_->OffsetOfPlace(top);
  change(*text_);
  text_->SetWidth(width_);
  top = text_->PlaceOfOffset(offset);
  if (shown_here) shown_top_ = top;
  left_ = 0;
}

void Viewer::ToggleWrap() {
  ChangeTextRows([](TextView& text) { text.SetWrap(!text.wrap()); });
}

void Viewer::AskRecordWidth() {
  Ask(std::string(kRecordWidthQuestion), &Viewer::RecordWidthAnswered);
}

void Viewer::RecordWidthAnswered(std::string_view answer) {
  // 0 (or nothing) goes back to rows that end at line feeds.
  const std::optional<std::uint32_t> width =
      answer.empty() || answer == "0" ? 0 : ParseRecordWidth(answer);
  if (!width) {
    Say(kRecordWidthBad);
    return;
  }
  // By value: the change may wait for the far screen's place.
  ChangeTextRows([width = *width](TextView& text) { text.SetRecordWidth(width); });
}

void Viewer::FitToData() {
  // The data's size known: the hex view's offsets take the digits it needs.
  if (!index_.complete() || fitted_to_data_) return;
  fitted_to_data_ = true;
  SetSize(width_, height_);
}

void Viewer::ToggleSqueeze() {
  hex_->SetSqueeze(!hex_->squeeze());
  // The row at the top stays; a `*` line above it may come or go.
}

void Viewer::NextCharset() { SetCharset(fhk::NextCharset(charset_)); }

void Viewer::SetCharset(Charset charset) {
  charset_ = charset;
  for (auto& view : views_) view->SetCharset(charset);
  if (far_) far_->view->SetCharset(charset);
}

void Viewer::AskSearchForward() {
  Ask(std::string(kSearchAskForward), &Viewer::SearchForwardAnswered);
}

void Viewer::AskSearchBackward() {
  Ask(std::string(kSearchAskBackward), &Viewer::SearchBackwardAnswered);
}

void Viewer::AskSearch() {
  if (current_ == ViewKind::kHex) {
    Ask(std::string(kSearchAskHex), &Viewer::SearchHexAnswered);
  } else {
    AskSearchForward();
  }
}

void Viewer::Search(std::string_view typed, bool forward, bool hex) {
  message_.clear();
  search_.SetText(typed, forward, hex);
  StartSearch(forward, false);
}

void Viewer::StartSearch(bool forward, bool repeat) {
  if (index_.status() != ReadStatus::kOk) return;
  // A search starts from the top's data offset in the whole file.
  if (far_) return WhenSettled([this, forward, repeat] { StartSearch(forward, repeat); });
  const std::string_view problem = search_.Prepare(charset_);
  if (!problem.empty()) {
    message_ = problem;
    return;
  }
  std::uint64_t from = View().OffsetOfPlace(Top());
  // Again from a match on the screen: past it, or before it.
  if (repeat && search_.MatchFrom(from)) from = search_.AgainFrom(forward, from, ScreenEnd());
  search_.Start(forward, from);
  // A search of a small file, or one that finds its text soon, is done
  // before the screen is drawn again.
  SearchOn();
}

std::optional<std::uint64_t> Viewer::ScreenEnd() {
  ListView::Place after = Top();
  const auto body = static_cast<std::uint64_t>(BodyRows());
  if (View().Down(after, body) != body) return std::nullopt;
  return View().OffsetOfPlace(after);
}

void Viewer::SearchOn() {
  switch (search_.Step(kWorkStep)) {
    case DataSearch::Outcome::kMore:
      return;
    case DataSearch::Outcome::kFound:
      ShowMatch(*search_.match());
      break;
    case DataSearch::Outcome::kNotFound:
      message_ = kSearchNotFound;
      break;
    case DataSearch::Outcome::kFailed:
      break;  // status() says why
  }
}

void Viewer::ShowMatch(DataRange match) {
  for (auto& view : views_) view->SetMark(match);
  // The match's row at the top, or in the last screenful.
  const ListView::Place place = View().PlaceOfOffset(match.begin);
  EnsureRows(place.row + static_cast<std::uint64_t>(BodyRows()));
  Top() = std::min(place, LastTop());
  // Scrolled sideways, when need be, to show the match in the middle.
  if (View().scrolls_sideways()) {
    const std::uint64_t column = View().ColumnOfOffset(match.begin);
    const auto width = static_cast<std::uint64_t>(width_);
    if (column < left_ || column >= left_ + width) {
      left_ = column < width / 2 ? 0 : (column - width / 2) / kTabWidth * kTabWidth;
    }
  }
  // The other views follow to the match itself.
  shown_offset_ = match.begin;
  shown_top_ = Top();
}

bool Viewer::Work() {
  if (search_.searching()) {
    SearchOn();
    FitToData();
    return true;
  }
  if (!index_.complete() && index_.status() == ReadStatus::kOk) index_.Scan(kWorkStep);
  FitToData();
  // The far screen becomes a place of the file once the scan is past it.
  if (far_) Settle();
  if (index_.status() != ReadStatus::kOk || far_status_ != ReadStatus::kOk) {
    target_.reset();
    after_settle_ = nullptr;
  }
  if (target_ && Reach(*target_)) {
    target_.reset();
    if (after_settle_) std::exchange(after_settle_, nullptr)();
  }
  return !index_.complete() && index_.status() == ReadStatus::kOk;
}

void Viewer::Draw(Frame& frame) {
  if (help_.shown()) {
    help_.Draw(frame, BodyFirstRow(), BodyRows());
  } else {
    View().Draw(Top(), left_, frame, BodyFirstRow(), BodyRows());
  }
  // The prompt on the last row even without bars.
  if (prompt_) prompt_->Draw(frame, frame.height(), kBarAttribute);
  if (height_ < 3) return;
  const std::optional<std::uint64_t> decoded =
      index_.complete() ? std::optional(index_.frontier().decoded) : std::nullopt;
  DrawTopBar(frame, {name_, grown_, index_.file_size(), decoded, Place()});
  DrawBottomBar(frame);
}

StatusPlace Viewer::Place() {
  ListView& view = View();
  StatusPlace place;
  place.view = view.name();
  place.row_label = view.row_label();
  const ListView::Shown shown = view.shown();
  if (far_) {
    // Counted in the stretch, not the file: not known yet. The records
    // view's offsets are the file's own.
    place.row.reset();
    place.rows_unknown = true;
    place.offset = view.file_offsets() ? std::optional(shown.begin) : std::nullopt;
  } else {
    place.row = Top().row + 1;
    if (index_.complete()) place.rows = view.KnownRows();
    place.offset = shown.begin;
  }
  // How far the screen's last row is into the data (or the file).
  if (view.file_offsets()) {
    place.percent = PercentOf(shown.end, index_.file_size());
  } else if (index_.complete() && !far_) {
    place.percent = PercentOf(shown.end, index_.frontier().decoded);
  }
  place.column = view.scrolls_sideways() ? left_ : 0;
  place.by_offset = current_ == ViewKind::kHex;
  place.charset = charset_;
  return place;
}

void Viewer::DrawBottomBar(Frame& frame) {
  if (prompt_) return;  // drawn already
  if (busy()) {
    const std::uint64_t size = std::max<std::uint64_t>(index_.file_size(), 1);
    const bool searching = search_.searching();
    const std::uint64_t percent = searching ? static_cast<std::uint64_t>(search_.Percent())
                                            : index_.frontier().encoded * 100 / size;
    const std::string_view what = searching                             ? kSearching
                                  : target_->kind == Target::Kind::kEnd ? kJumping
                                                                        : kGoingTo;
    DrawProgress(frame, what, percent);
  } else if (!message_.empty()) {
    DrawMessage(frame, message_);
  } else if (!number_.empty()) {
    DrawNumberKeys(frame, number_.digits(), kNumberUnits[Index(current_)]);
  } else if (help_.shown()) {
    DrawHelpKeys(frame);
  } else {
    DrawViewerKeys(frame, View().scrolls_sideways());
  }
}

}  // namespace fhk
