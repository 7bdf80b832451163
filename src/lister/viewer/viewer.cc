#include "lister/viewer/viewer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/number_text.h"
#include "console/pc_keyboard.h"
#include "lister/file/data_reader.h"
#include "lister/core/help_layout.h"
#include "lister/views/hex_view.h"
#include "lister/core/lister_texts.h"
#include "lister/views/records_view.h"
#include "lister/core/status_line.h"
#include "lister/views/text_view.h"

namespace fhk {
namespace {

// No row holds more columns than this (tabs at most 8 columns a byte).
constexpr std::uint64_t kWidestRow = std::uint64_t{kTextRowBytes} * 8;
// The top bar keeps the file name's first cells, up to this many, before the
// status line.
constexpr int kNameReserve = 24;
// A number typed before g or % keeps this many digits (more than 64 bits
// hold; a larger one counts as the largest).
constexpr std::size_t kMaxNumberDigits = 24;
// F5's question, and the unit a plain number goes to, in each view.
constexpr std::string_view kGoToQuestions[] = {kGoToAskRow, kGoToAskByte, kGoToAskRecord};
constexpr std::string_view kNumberUnits[] = {kStatusRow, kBytes, kStatusRecord};

// One entry of the key bar: the keys (white on black) and what they do.
// When the bar is too narrow, entries go from the least important.
struct BarEntry {
  std::string_view keys;
  std::string_view what;
  int importance;
};

void DrawKeyBar(Frame& frame, int row, std::span<const BarEntry> entries) {
  frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
  std::vector<bool> shown(entries.size(), true);
  auto length = [&] {
    int total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (shown[i])
        total += static_cast<int>(entries[i].keys.size() + 1 + entries[i].what.size() + 2);
    }
    return total - 2;
  };
  while (length() > frame.width()) {
    std::size_t drop = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (shown[i] &&
          (drop == entries.size() || entries[i].importance <= entries[drop].importance)) {
        drop = i;
      }
    }
    if (drop == entries.size()) break;
    shown[drop] = false;
  }
  int column = 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!shown[i]) continue;
    column = frame.Text(column, row, entries[i].keys, kBarKeyAttribute);
    column = frame.Text(column, row, " ", kBarAttribute);
    column = frame.Text(column, row, entries[i].what, kBarAttribute);
    column += 2;
  }
}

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

// What each action does; the key table (lister_keys.cc) says which keys
// give it.
const Viewer::Action Viewer::kActions[] = {
    {ListerKey::kNextView, &Viewer::NextView},
    {ListerKey::kPreviousView, &Viewer::PreviousView},
    {ListerKey::kUp, &Viewer::RowUp},
    {ListerKey::kDown, &Viewer::RowDown},
    {ListerKey::kHalfPageUp, &Viewer::HalfPageUp},
    {ListerKey::kHalfPageDown, &Viewer::HalfPageDown},
    {ListerKey::kPageUp, &Viewer::PageUp},
    {ListerKey::kPageDown, &Viewer::PageDown},
    {ListerKey::kHome, &Viewer::GoHome},
    {ListerKey::kEnd, &Viewer::GoEnd},
    {ListerKey::kPercent, &Viewer::GoPercent},
    {ListerKey::kGoTo, &Viewer::AskGoTo},
    {ListerKey::kLeft, &Viewer::ScrollLeft},
    {ListerKey::kRight, &Viewer::ScrollRight},
    {ListerKey::kQuit, &Viewer::Quit},
    {ListerKey::kRedraw, &Viewer::Redraw},
    {ListerKey::kShowHelp, &Viewer::ShowHelp},
    {ListerKey::kNextCharset, &Viewer::NextCharset},
    {ListerKey::kSearchForward, &Viewer::AskSearchForward},
    {ListerKey::kSearchBackward, &Viewer::AskSearchBackward},
    {ListerKey::kSearchPrompt, &Viewer::AskSearch},
    {ListerKey::kNextMatch, &Viewer::NextMatch},
    {ListerKey::kPreviousMatch, &Viewer::PreviousMatch},
    {ListerKey::kToggleSqueeze, &Viewer::ToggleSqueeze},
    {ListerKey::kToggleWrap, &Viewer::ToggleWrap},
    {ListerKey::kAskRecordWidth, &Viewer::AskRecordWidth},
};

Viewer::Viewer(FhkIndex& index, std::string name, const ViewerOptions& options)
    : index_(index), name_(std::move(name)), search_(index) {
  auto text = std::make_unique<TextView>(index);
  text_ = text.get();
  text_->SetRecordWidth(options.record_width);
  views_[kTextView] = std::move(text);
  auto hex = std::make_unique<HexView>(index);
  hex_ = hex.get();
  views_[kHexView] = std::move(hex);
  views_[kRecordsView] = std::make_unique<RecordsView>(index);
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
    const bool shown_here = static_cast<int>(i) == current_ && top_[i] == shown_top_;
    if (!view.rows_follow_width()) {
      view.SetWidth(width_);
      continue;
    }
    const std::uint64_t offset = shown_here ? shown_offset_ : view.OffsetOfPlace(top_[i]);
    if (!view.SetWidth(width_)) continue;
    top_[i] = view.PlaceOfOffset(offset);
    // The offset stays the place while the top does, so that widening and
    // narrowing again comes back to the same row.
    if (static_cast<int>(i) == current_) {
      shown_offset_ = offset;
      shown_top_ = top_[i];
    }
  }
}

int Viewer::BodyRows() const { return height_ >= 3 ? height_ - 2 : height_; }
int Viewer::BodyFirstRow() const { return height_ >= 3 ? 2 : 1; }

ReadStatus Viewer::status() const {
  if (index_.status() != ReadStatus::kOk) return index_.status();
  for (const auto& view : views_) {
    if (view->status() != ReadStatus::kOk) return view->status();
  }
  return search_.status();
}

void Viewer::EnsureRows(std::uint64_t rows) {
  // Rows are bounded in bytes, so this reads at most a few screens' worth.
  while (!index_.complete() && index_.status() == ReadStatus::kOk && View().KnownRows() < rows) {
    index_.Scan(kWindowSize);
  }
}

ListView::Place Viewer::LastTop() {
  ListView::Place top = View().LastLine();
  View().Up(top, static_cast<std::uint64_t>(BodyRows()) - 1);
  return top;
}

void Viewer::ShowView(int view) {
  const std::uint64_t offset =
      top_[current_] == shown_top_ ? shown_offset_ : View().OffsetOfPlace(top_[current_]);
  current_ = view;
  top_[current_] = View().PlaceOfOffset(offset);
  shown_offset_ = offset;
  shown_top_ = top_[current_];
}

bool Viewer::OnKey(KeyCode key) {
  if (prompt_) {
    OnPromptKey(key);
    return true;
  }
  const ListerKey action = ListerKeyFor(key);
  if (!busy() && !help_shown_ && OnNumberKey(key, action)) {
    message_.clear();
    return true;
  }
  return OnKey(action);
}

bool Viewer::Interrupt() {
  if (!busy()) return false;
  if (searching_) message_ = kSearchStopped;
  target_.reset();
  searching_ = false;
  return true;
}

bool Viewer::OnKey(ListerKey action) {
  if (Interrupt()) return true;
  message_.clear();
  if (help_shown_) return OnHelpKey(action);
  for (const Action& a : kActions) {
    if (a.key == action) {
      (this->*a.run)();
      break;
    }
  }
  // A number goes with the key right after it, whatever that key did.
  number_.clear();
  return running_;
}

bool Viewer::OnNumberKey(KeyCode key, ListerKey action) {
  if (action == ListerKey::kDigit) {
    if (number_.size() < kMaxNumberDigits) number_.push_back(static_cast<char>(key.code));
    return true;
  }
  if (number_.empty() || key.extended) return false;
  // Backspace takes the last digit back, Esc the whole number (and does not
  // end the lister).
  if (key.code == control::kBackspace) {
    number_.pop_back();
    return true;
  }
  if (key.code == control::kEsc) {
    number_.clear();
    return true;
  }
  return false;
}

void Viewer::OnPromptKey(KeyCode key) {
  const PromptState state = prompt_->OnKey(key);
  if (state == PromptState::kTyping) return;
  const std::string answer(prompt_->answer());
  const Answered answered = std::exchange(answered_, nullptr);
  prompt_.reset();
  if (state == PromptState::kEntered) (this->*answered)(answer);
}

void Viewer::Ask(std::string question, Answered answered) {
  prompt_.emplace(std::move(question));
  answered_ = answered;
}

bool Viewer::OnHelpKey(ListerKey action) {
  // The title, an empty row, and the lines of the keys.
  const std::uint64_t rows = HelpLines(kHelpRows, width_).size() + 2;
  const std::uint64_t body = static_cast<std::uint64_t>(BodyRows());
  const std::uint64_t last = rows > body ? rows - body : 0;
  switch (action) {
    case ListerKey::kUp:
      if (help_top_ > 0) --help_top_;
      break;
    case ListerKey::kDown:
      help_top_ = std::min(help_top_ + 1, last);
      break;
    case ListerKey::kPageUp:
    case ListerKey::kHalfPageUp:
      help_top_ = help_top_ > body ? help_top_ - body : 0;
      break;
    case ListerKey::kPageDown:
    case ListerKey::kHalfPageDown:
      help_top_ = std::min(help_top_ + body, last);
      break;
    case ListerKey::kRedraw:
      repaint_ = true;
      break;
    default:
      // Any other key closes the help and does nothing else.
      help_shown_ = false;
      break;
  }
  return true;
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

void Viewer::MoveUp(std::uint64_t lines) { View().Up(top_[current_], lines); }

void Viewer::MoveDown(std::uint64_t lines) {
  ListView::Place& top = top_[current_];
  const std::uint64_t body = static_cast<std::uint64_t>(BodyRows());
  // A row takes a line at least: this many rows hold the lines looked at.
  EnsureRows(top.row + lines + body);
  // The bottom line may go as far as the last line: the top as far as
  // `body` - 1 lines above it, and never back.
  ListView::Place bottom = top;
  const std::uint64_t below = View().Down(bottom, lines + body - 1);
  View().Down(top, std::min(lines, below > body - 1 ? below - (body - 1) : 0));
}

void Viewer::NextView() { ShowView((current_ + 1) % 3); }
void Viewer::PreviousView() { ShowView((current_ + 2) % 3); }

void Viewer::HalfPageUp() { MoveUp(std::max(BodyRows() / 2, 1)); }
void Viewer::HalfPageDown() { MoveDown(std::max(BodyRows() / 2, 1)); }
void Viewer::PageUp() { MoveUp(static_cast<std::uint64_t>(BodyRows())); }
void Viewer::PageDown() { MoveDown(static_cast<std::uint64_t>(BodyRows())); }

std::optional<std::uint64_t> Viewer::TakeNumber() {
  if (number_.empty()) return std::nullopt;
  const std::uint64_t value = ParseGoTo(std::exchange(number_, {})).value;
  return value;
}

void Viewer::GoHome() {
  if (std::optional<std::uint64_t> n = TakeNumber())
    return GoToRequest({GoToProblem::kNone, GoToKind::kPlace, *n});
  top_[current_] = {};
  left_ = 0;
}

void Viewer::GoEnd() {
  if (std::optional<std::uint64_t> n = TakeNumber())
    return GoToRequest({GoToProblem::kNone, GoToKind::kPlace, *n});
  Go({Target::Kind::kEnd});
}

void Viewer::GoPercent() {
  if (std::optional<std::uint64_t> n = TakeNumber()) Go({Target::Kind::kPercent, *n});
}

void Viewer::AskGoTo() { Ask(std::string(kGoToQuestions[current_]), &Viewer::GoToAnswered); }

void Viewer::GoToAnswered(std::string_view answer) {
  const fhk::GoToRequest request = ParseGoTo(answer);
  if (request.problem != GoToProblem::kNone) {
    Say(GoToProblemText(request.problem));
    return;
  }
  GoToRequest(request);
}

void Viewer::GoToRequest(const fhk::GoToRequest& request) {
  switch (request.kind) {
    case GoToKind::kPercent:
      return Go({Target::Kind::kPercent, request.value});
    case GoToKind::kByte:
      return Go({Target::Kind::kOffset, request.value});
    case GoToKind::kPlace:
      // The hex view's place is a byte offset; the others count rows from 1.
      if (current_ == kHexView) return Go({Target::Kind::kOffset, request.value});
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
      top_[current_] = LastTop();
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
  }
  return false;
}

bool Viewer::ReachPlace(ListView::Place place) {
  if (!index_.complete() && View().KnownRows() <= place.row) return false;
  // The place at the top, but never past the last screenful: the rows
  // after it are at most a screenful's bytes away.
  EnsureRows(place.row + static_cast<std::uint64_t>(BodyRows()));
  top_[current_] = std::min(place, LastTop());
  return true;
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
  // The text view keeps the byte at its top: the row's first, or the
  // wrapped line's.
  ListView::Place& top = top_[kTextView];
  const bool shown_here = current_ == kTextView && top == shown_top_;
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
  ChangeTextRows([&](TextView& text) { text.SetRecordWidth(*width); });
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
}

void Viewer::ShowHelp() {
  help_shown_ = true;
  help_top_ = 0;
}

void Viewer::AskSearchForward() {
  Ask(std::string(kSearchAskForward), &Viewer::SearchForwardAnswered);
}

void Viewer::AskSearchBackward() {
  Ask(std::string(kSearchAskBackward), &Viewer::SearchBackwardAnswered);
}

void Viewer::AskSearch() {
  if (current_ == kHexView) {
    Ask(std::string(kSearchAskHex), &Viewer::SearchHexAnswered);
  } else {
    AskSearchForward();
  }
}

void Viewer::Search(std::string_view typed, bool forward, bool hex) {
  message_.clear();
  search_text_ = hex && !typed.starts_with("0x") && !typed.starts_with("0X")
                     ? "0x" + std::string(typed)
                     : std::string(typed);
  search_forward_ = forward;
  StartSearch(forward, false);
}

void Viewer::StartSearch(bool forward, bool repeat) {
  if (index_.status() != ReadStatus::kOk) return;
  const SearchRequest request = ParseSearchText(search_text_, charset_);
  if (request.problem != SearchProblem::kNone) {
    message_ = SearchProblemText(request.problem);
    return;
  }
  std::uint64_t place = View().OffsetOfPlace(top_[current_]);
  // Again from a match on the screen: past it, or before it. The screen
  // ends where the line after its last one starts (a row may take several
  // lines, or a `*` line many rows), or with the data.
  if (repeat && match_ && match_->begin >= place) {
    ListView::Place after = top_[current_];
    const auto body = static_cast<std::uint64_t>(BodyRows());
    const bool more = View().Down(after, body) == body;
    if (!more || match_->begin < View().OffsetOfPlace(after)) {
      place = forward ? match_->begin + 1 : match_->begin;
    }
  }
  search_.Start(request.pattern, forward, place);
  searching_ = true;
  // A search of a small file, or one that finds its text soon, is done
  // before the screen is drawn again.
  SearchOn();
}

void Viewer::SearchOn() {
  switch (search_.Step(kWorkStep)) {
    case DataSearch::Outcome::kMore:
      return;
    case DataSearch::Outcome::kFound:
      ShowMatch({search_.match(), search_.match() + search_.size()});
      break;
    case DataSearch::Outcome::kNotFound:
      message_ = kSearchNotFound;
      break;
    case DataSearch::Outcome::kFailed:
      break;  // status() says why
  }
  searching_ = false;
}

void Viewer::ShowMatch(DataRange match) {
  match_ = match;
  for (auto& view : views_) view->SetMark(match);
  // The match's row at the top, or in the last screenful.
  const ListView::Place place = View().PlaceOfOffset(match.begin);
  EnsureRows(place.row + static_cast<std::uint64_t>(BodyRows()));
  top_[current_] = std::min(place, LastTop());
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
  shown_top_ = top_[current_];
}

bool Viewer::Work() {
  if (searching_) {
    SearchOn();
    FitToData();
    return true;
  }
  if (!index_.complete() && index_.status() == ReadStatus::kOk) index_.Scan(kWorkStep);
  FitToData();
  if (index_.status() != ReadStatus::kOk) target_.reset();
  if (target_ && Reach(*target_)) target_.reset();
  return !index_.complete() && index_.status() == ReadStatus::kOk;
}

void Viewer::Draw(Frame& frame) {
  if (help_shown_) {
    DrawHelp(frame);
  } else {
    View().Draw(top_[current_], left_, frame, BodyFirstRow(), BodyRows());
  }
  // The prompt on the last row even without bars.
  if (prompt_) prompt_->Draw(frame, frame.height(), kBarAttribute);
  if (height_ < 3) return;
  DrawTopBar(frame);
  DrawBottomBar(frame);
}

void Viewer::DrawHelp(Frame& frame) {
  const int first = BodyFirstRow();
  const int count = BodyRows();
  for (int i = 0; i < count; ++i) frame.Fill(first + i, 1, frame.width(), ' ', kBodyAttribute);
  // The title, an empty row, and the lines of the keys.
  const std::vector<HelpLine> lines = HelpLines(kHelpRows, frame.width());
  for (int i = 0; i < count; ++i) {
    const std::uint64_t line = help_top_ + static_cast<std::uint64_t>(i);
    const int row = first + i;
    if (line == 0) {
      frame.Text(2, row, kHelpTitle, kAccentAttribute);
    } else if (line >= 2 && line - 2 < lines.size()) {
      const HelpLine& help = lines[line - 2];
      frame.Text(kHelpKeysColumn, row, help.keys, kBodyAttribute);
      frame.Text(help.text_column, row, help.what, kBodyAttribute);
    }
  }
}

StatusPlace Viewer::Place() {
  ListView& view = View();
  StatusPlace place;
  place.view = view.name();
  place.row_label = view.row_label();
  place.row = top_[current_].row + 1;
  if (index_.complete()) place.rows = view.KnownRows();
  const ListView::Shown shown = view.shown();
  place.offset = shown.begin;
  // How far the screen's last row is into the data (or the file).
  if (view.file_offsets()) {
    place.percent = PercentOf(shown.end, index_.file_size());
  } else if (index_.complete()) {
    place.percent = PercentOf(shown.end, index_.frontier().decoded);
  }
  place.column = view.scrolls_sideways() ? left_ : 0;
  place.by_offset = current_ == kHexView;
  place.charset = charset_;
  return place;
}

void Viewer::DrawTopBar(Frame& frame) {
  const int width = frame.width();
  frame.Fill(1, 1, width, ' ', kBarAttribute);
  // At the right, the status line: "Szöveg  sor 12/10 000  bájt 480  1%
  // CP852". It leaves the name's first cells room at the left.
  // A file that has grown since it was opened says so after its name.
  const std::string name = " " + name_ + (grown_ ? " " + std::string(kGrown) : "");
  const int reserve = std::min(static_cast<int>(name.size()), kNameReserve);
  const std::vector<StatusField> fields = StatusFields(Place());
  const std::string status =
      FitStatusLine(fields, static_cast<std::size_t>(std::max(width - reserve - 3, 0)));
  const int status_column = width - static_cast<int>(status.size());
  frame.Text(status_column, 1, status, kBarAttribute);
  // At the left: " Proba.fhk  1 234 → 5 678 bájt", the decoded size once it
  // is known; the name alone, or as much of it as fits, when narrow.
  const int room = status.empty() ? width : status_column - 3;
  const std::string sizes = "  " + GroupedNumber(index_.file_size()) + " " +
                            std::string(kSizeArrow) + " " +
                            (index_.complete() ? GroupedNumber(index_.frontier().decoded) : "?") +
                            " " + std::string(kBytes);
  const std::string left =
      static_cast<int>(name.size() + sizes.size()) <= room ? name + sizes : name;
  frame.Text(1, 1, std::string_view(left).substr(0, static_cast<std::size_t>(std::max(room, 0))),
             kBarAttribute);
}

void Viewer::DrawBottomBar(Frame& frame) {
  const int row = frame.height();
  if (prompt_) return;  // drawn already
  if (busy()) {
    frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
    const std::uint64_t size = std::max<std::uint64_t>(index_.file_size(), 1);
    const std::uint64_t percent = searching_ ? static_cast<std::uint64_t>(search_.Percent())
                                             : index_.frontier().encoded * 100 / size;
    const std::string_view what = searching_                            ? kSearching
                                  : target_->kind == Target::Kind::kEnd ? kJumping
                                                                        : kGoingTo;
    std::string text =
        " " + std::string(what) + " " + std::to_string(percent) + "%   " + std::string(kInterrupt);
    frame.Text(1, row, text, kBarAttribute);
    return;
  }
  if (!message_.empty()) {
    frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
    frame.Text(2, row, message_, kBarAttribute);
    return;
  }
  if (!number_.empty()) {
    // The number as typed, and what the keys after it do with it.
    frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
    const BarEntry entries[] = {{number_, "", 9},
                                {kNumberPlace, kNumberUnits[current_], 8},
                                {kNumberPercent, "", 7},
                                {kNumberCancel, "", 6}};
    DrawKeyBar(frame, row, entries);
    return;
  }
  if (help_shown_) {
    const BarEntry help[] = {{kKeyPagingKeys, kKeyPaging, 2}, {kKeyExitKeys, kKeyBack, 1}};
    DrawKeyBar(frame, row, help);
    return;
  }
  std::vector<BarEntry> entries = {
      {kKeyHelpKeys, kKeyHelp, 9},     {kKeyTab, kKeyView, 7},          {kKeyGoToKeys, kKeyGoTo, 4},
      {kKeySearchKeys, kKeySearch, 5}, {kKeyPagingKeys, kKeyPaging, 3},
  };
  if (View().scrolls_sideways()) entries.push_back({kKeyScrollKeys, kKeyScroll, 2});
  entries.push_back({kKeyExitKeys, kKeyExit, 8});
  DrawKeyBar(frame, row, entries);
}

}  // namespace fhk
