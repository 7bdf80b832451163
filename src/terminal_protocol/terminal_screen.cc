#include "terminal_protocol/terminal_screen.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "common/code_page.h"
#include "common/system_charset.h"
#include "common/utf8.h"
#include "terminal_protocol/terminal_sequences.h"

namespace fhk {
namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendCup(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

// PC colour bits are blue 1, green 2, red 4; ANSI colour numbers are red 1,
// green 2, blue 4.
int AnsiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

}  // namespace

GlyphTable MakeGlyphTable(bool utf8) {
  GlyphTable table;
  for (int b = 0; b < 256; ++b) {
    char32_t c = Cp852Glyph(static_cast<std::uint8_t>(b));
    std::string glyph;
    AppendUtf8(glyph, c);
    if (!utf8) {
      std::optional<std::string> local = Utf8ToSystem(glyph);
      glyph = local && !local->empty() ? *local : "?";
    }
    table.bytes[b] = glyph;
    table.place_after[b] = c >= 0x2000;
  }
  return table;
}

std::string AttributeSgr(std::uint8_t attribute) {
  int fg = attribute & 0x0f;
  int bg = (attribute >> 4) & 0x0f;  // bit 7: a bright background
  std::string out;
  AppendNumber(out, ((fg & 8) ? 90 : 30) + AnsiIndex(fg & 7));
  out += ';';
  AppendNumber(out, ((bg & 8) ? 100 : 40) + AnsiIndex(bg & 7));
  return out;
}

BufferSize BoundedBufferSize(int columns, int rows) {
  const int width = std::clamp(columns, 1, kMaxBufferSide);
  const int height = std::clamp(rows, 1, kMaxBufferSide);
  return {width, std::min(height, kMaxBufferCells / width)};
}

TerminalScreen::TerminalScreen(GlyphTable glyphs, int width, int height)
    : glyphs_(std::move(glyphs)),
      width_(BoundedBufferSize(width, height).width),
      height_(BoundedBufferSize(width, height).height),
      cells_(static_cast<std::size_t>(width_) * height_),
      row_dirty_(static_cast<std::size_t>(height_), false),
      columns_(width_),
      rows_(height_) {}

void TerminalScreen::MarkDirty(Cell& cell, int row) {
  cell.dirty = true;
  row_dirty_[row - 1] = true;
}

void TerminalScreen::SetCell(int column, int row, std::uint8_t byte, std::uint8_t attribute) {
  Cell& cell = At(column, row);
  if (cell.known && !cell.plain && cell.byte == byte && cell.attribute == attribute) return;
  cell = {byte, attribute, true, false, false};
  MarkDirty(cell, row);
  has_content_ = true;
}

void TerminalScreen::Put(int column, int row, std::uint8_t byte, std::uint8_t attribute) {
  if (column < 1 || column > width_ || row < 1 || row > height_) return;
  SetCell(column, row, byte, attribute);
}

void TerminalScreen::Fill(int row, int left, int right, std::uint8_t byte, std::uint8_t attribute) {
  if (row < 1 || row > height_) return;
  left = std::max(left, 1);
  right = std::min(right, width_);
  for (int c = left; c <= right; ++c) SetCell(c, row, byte, attribute);
}

int TerminalScreen::ViewBottom() const { return std::min(height_, view_top_ + rows_ - 1); }

int TerminalScreen::ViewRight() const { return std::min(width_, columns_); }

void TerminalScreen::ScrollUp(CellRect rect, std::uint8_t fill_attribute) {
  rect.left = std::max(rect.left, 1);
  rect.top = std::max(rect.top, 1);
  rect.right = std::min(rect.right, width_);
  rect.bottom = std::min(rect.bottom, height_);
  if (rect.left > rect.right || rect.top > rect.bottom) return;

  if (rect.top < rect.bottom) {
    const bool region = rect.left == 1 && rect.right == width_ && !repaint_ &&
                        rect.top >= view_top_ && rect.bottom <= ViewBottom();
    if (region) {
      // The terminal moves the rows itself: what it shows must match the
      // shadow first, then both move alike. Every column it shows belongs
      // to the rectangle or lies beyond the buffer, blank in the terminal's
      // own colours, which is also what the line scrolled in gets.
      DrawDirty();
      if (body_attribute_ != -1) body_ += sequences::kResetColours;
      body_attribute_ = -1;
      const int offset = view_top_ - 1;
      body_ += "\x1b[";
      AppendNumber(body_, rect.top - offset);
      body_ += ';';
      AppendNumber(body_, rect.bottom - offset);
      body_ += 'r';
      AppendCup(body_, 1, rect.bottom - offset);
      body_ += sequences::kIndex;
      // Resetting the region homes the cursor; the frame places it anew.
      body_ += sequences::kWholeScrollRegion;
      body_column_ = body_row_ = 0;
      for (int r = rect.top; r < rect.bottom; ++r) {
        std::copy_n(&At(1, r + 1), width_, &At(1, r));
      }
    } else {
      for (int r = rect.top; r < rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
          const Cell from = At(c, r + 1);
          Cell& to = At(c, r);
          if (from.known && !from.plain) {
            SetCell(c, r, from.byte, from.attribute);
          } else if (from.known || (to.known && !to.plain)) {
            // Nothing known to draw here any more, but the terminal shows
            // what was: a blank in its own colours takes its place.
            if (!(to.known && to.plain)) {
              to = Cell{' ', 0, true, true, false};
              MarkDirty(to, r);
            }
          }
        }
      }
    }
  }
  // Painted with spaces, never left to the terminal's erase colour.
  for (int c = rect.left; c <= rect.right; ++c) {
    At(c, rect.bottom).known = false;
    SetCell(c, rect.bottom, ' ', fill_attribute);
  }
}

void TerminalScreen::SetTerminalSize(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  // The view starts again from the top-left and goes down only as far as
  // the cursor needs (FollowCursor): a terminal that grows back shows the
  // top rows again, as a console window does.
  view_top_ = 1;
  // Only the program's own screen is repainted; before the first cell, or
  // after another program drew, the terminal is left as it is. A repaint
  // still owed from a Resize stays owed.
  repaint_ = repaint_ || has_content_;
  ResetBody();
}

void TerminalScreen::Resize(int width, int height) {
  const BufferSize size = BoundedBufferSize(width, height);
  width_ = size.width;
  height_ = size.height;
  cells_.assign(static_cast<std::size_t>(width_) * height_, Cell{});
  row_dirty_.assign(static_cast<std::size_t>(height_), false);
  has_content_ = false;
  columns_ = width_;
  rows_ = height_;
  view_top_ = 1;
  cursor_ = {std::clamp(cursor_.column, 1, width_), std::clamp(cursor_.row, 1, height_)};
  // The terminal still shows the old frame as it saw fit to keep it (cut,
  // reflowed): the next frame erases it first, so no stale cell is left
  // where the program draws nothing.
  repaint_ = true;
  ResetBody();
}

void TerminalScreen::RedrawKnown() {
  ResetBody();
  MarkKnownDirty();
}

void TerminalScreen::MarkKnownDirty() {
  for (int r = 1; r <= height_; ++r) {
    for (int c = 1; c <= width_; ++c) {
      Cell& cell = At(c, r);
      if (cell.known) MarkDirty(cell, r);
    }
  }
}

void TerminalScreen::ResetBody() {
  // What was being built assumed the terminal as it was; the shadow holds
  // its result.
  body_.clear();
  body_attribute_ = -1;
  body_column_ = body_row_ = 0;
  shown_cursor_ = {0, 0};
}

bool TerminalScreen::FollowCursor() {
  const int cursor_row = std::clamp(cursor_.row, 1, height_);
  // Moves only when the cursor's row would be hidden, and then just far
  // enough to show it.
  const int top = std::clamp(view_top_, std::max(1, cursor_row - rows_ + 1), cursor_row);
  if (top == view_top_) return false;
  view_top_ = top;
  return true;
}

void TerminalScreen::MoveTo(int column, int row) {
  row -= view_top_ - 1;
  if (column == body_column_ && row == body_row_) return;
  AppendCup(body_, column, row);
  body_column_ = column;
  body_row_ = row;
}

void TerminalScreen::DrawDirty() {
  const int right = ViewRight();
  const int bottom = ViewBottom();
  for (int r = 1; r <= height_; ++r) {
    if (!row_dirty_[r - 1]) continue;
    row_dirty_[r - 1] = false;
    // A row out of view is drawn when the view moves to it: that repaints.
    const bool shows = r >= view_top_ && r <= bottom;
    for (int c = 1; c <= width_; ++c) {
      Cell& cell = At(c, r);
      if (!cell.dirty) continue;
      cell.dirty = false;
      assert(cell.known);
      if (!shows || c > right) continue;
      MoveTo(c, r);
      const int attribute = cell.plain ? -1 : cell.attribute;
      if (attribute != body_attribute_) {
        if (cell.plain) {
          body_ += sequences::kResetColours;
        } else {
          body_ += "\x1b[";
          body_ += AttributeSgr(cell.attribute);
          body_ += 'm';
        }
        body_attribute_ = attribute;
      }
      const std::uint8_t byte = cell.plain ? ' ' : cell.byte;
      body_ += glyphs_.bytes[byte];
      // In the terminal's last column the cursor stays put (auto-wrap is off).
      bool sure = !glyphs_.place_after[byte] && c < columns_;
      body_column_ = sure ? c + 1 : 0;
    }
  }
}

bool TerminalScreen::BuildFrame(std::string& out) {
  if (!has_content_) return false;
  if (FollowCursor()) repaint_ = true;
  if (repaint_) {
    repaint_ = false;
    ResetBody();
    // The terminal may show anything: erased in its own colours, then every
    // known cell in view is painted.
    body_ += sequences::kResetColours;
    body_ += sequences::kEraseScreen;
    MarkKnownDirty();
  }
  DrawDirty();
  CellPos cursor{std::clamp(cursor_.column, 1, ViewRight()),
                 std::clamp(cursor_.row, 1, height_) - (view_top_ - 1)};
  if (body_.empty()) {
    if (cursor == shown_cursor_ && cursor_shown_ == terminal_cursor_shown_) return false;
    if (!cursor_shown_) out += sequences::kHideCursor;
    AppendCup(out, cursor.column, cursor.row);
  } else {
    out += sequences::kHideCursor;
    out += sequences::kAutoWrapOff;
    out += body_;
    out += sequences::kResetColours;
    out += sequences::kAutoWrapOn;
    AppendCup(out, cursor.column, cursor.row);
  }
  if (cursor_shown_ && (!body_.empty() || !terminal_cursor_shown_)) out += sequences::kShowCursor;
  terminal_cursor_shown_ = cursor_shown_;
  body_.clear();
  body_attribute_ = -1;
  body_column_ = body_row_ = 0;
  shown_cursor_ = cursor;
  return true;
}

}  // namespace fhk
