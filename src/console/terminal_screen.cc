/*
 * Keeps a shadow of the terminal's cells and turns changes to it into escape sequences. Put, Fill
 * and ScrollUp edit the shadow and flag the cells to be drawn; DrawDirty appends those to body_,
 * and BuildFrame wraps body_ into one frame and places the cursor. A full-width scroll goes into
 * body_ at once, so pending cells must be drawn before it. Resize and Forget drop unsent output
 * and leave the shadow to tell what is known. A body position of 0 or a body attribute of -1 means
 * unknown.
 */
#include "console/terminal_screen.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "common/code_page.h"
#include "common/system_charset.h"
#include "console/terminal_sequences.h"

namespace fhk {
namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// CUP wants the row first: column 5, row 2 becomes ESC [ 2;5H.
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
      // A byte the locale can't show becomes "?", so it still fills its cell.
      glyph = local && !local->empty() ? *local : "?";
    }
    table.bytes[b] = glyph;
    // Terminals may disagree on the width of characters up here, box drawing among them, so
    // DrawDirty sends a new position after each one.
    table.place_after[b] = c >= 0x2000;
  }
  return table;
}

// Gives the parameters only; DrawDirty adds the ESC [ and the m. For 0x1E the foreground is 14, so
// 90 + 3, and the background 1, so 40 + 4: "93;44".
std::string AttributeSgr(std::uint8_t attribute) {
  int fg = attribute & 0x0f;
  int bg = (attribute >> 4) & 0x0f;  // bit 7: a bright background
  std::string out;
  AppendNumber(out, ((fg & 8) ? 90 : 30) + AnsiIndex(fg & 7));
  out += ';';
  AppendNumber(out, ((bg & 8) ? 100 : 40) + AnsiIndex(bg & 7));
  return out;
}

// cells_ is sized from the clamped width_ and height_, so both must be declared before it.
TerminalScreen::TerminalScreen(GlyphTable glyphs, int width, int height)
    : glyphs_(std::move(glyphs)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      cells_(static_cast<std::size_t>(width_) * height_),
      row_dirty_(static_cast<std::size_t>(height_), false) {}

void TerminalScreen::SetCell(int column, int row, std::uint8_t byte, std::uint8_t attribute) {
  Cell& cell = At(column, row);
  // A cell that is still dirty stays so, as the terminal hasn't been sent it yet.
  if (cell.known && cell.byte == byte && cell.attribute == attribute) return;
  cell = {byte, attribute, true, true};
  row_dirty_[row - 1] = true;
}

void TerminalScreen::Put(int column, int row, std::uint8_t byte, std::uint8_t attribute) {
  if (column < 1 || column > width_ || row < 1 || row > height_) return;
  SetCell(column, row, byte, attribute);
}

void TerminalScreen::Fill(int row, int left, int right, std::uint8_t byte,
                          std::uint8_t attribute) {
  if (row < 1 || row > height_) return;
  left = std::max(left, 1);
  right = std::min(right, width_);
  for (int c = left; c <= right; ++c) SetCell(c, row, byte, attribute);
}

void TerminalScreen::ScrollUp(CellRect rect, std::uint8_t fill_attribute) {
  rect.left = std::max(rect.left, 1);
  rect.top = std::max(rect.top, 1);
  rect.right = std::min(rect.right, width_);
  rect.bottom = std::min(rect.bottom, height_);
  if (rect.left > rect.right || rect.top > rect.bottom) return;

  if (rect.top < rect.bottom) {
    if (rect.left == 1 && rect.right == width_) {
      // The terminal moves the rows itself: what it shows must match the
      // shadow first, then both move alike.
      DrawDirty();
      // Setting a scroll region moves the terminal's cursor, hence the save and restore around it.
      body_ += sequences::kSaveCursor;
      body_ += "\x1b[";
      AppendNumber(body_, rect.top);
      body_ += ';';
      AppendNumber(body_, rect.bottom);
      body_ += 'r';
      // Index scrolls the region only when the cursor is on its bottom row.
      AppendCup(body_, 1, rect.bottom);
      body_ += sequences::kIndex;
      body_ += sequences::kWholeScrollRegion;
      body_ += sequences::kRestoreCursor;
      body_column_ = body_row_ = 0;
      // From the top down, so that each row is read before it is overwritten.
      for (int r = rect.top; r < rect.bottom; ++r) {
        std::copy_n(&At(1, r + 1), width_, &At(1, r));
      }
    } else {
      // The scroll region spans whole rows, so a narrower rectangle is redrawn cell by cell.
      for (int r = rect.top; r < rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
          const Cell& from = At(c, r + 1);
          if (from.known) {
            SetCell(c, r, from.byte, from.attribute);
          } else {
            // Nothing known to draw; the terminal keeps what it shows there.
            At(c, r) = Cell{};
          }
        }
      }
    }
  }
  // Painted with spaces, never left to the terminal's erase colour.
  for (int c = rect.left; c <= rect.right; ++c) {
    // After a terminal scroll the shadow still holds the old bottom row. Were a cell there already
    // a space in this attribute, SetCell would skip it and the terminal's own blank would stay.
    At(c, rect.bottom).known = false;
    SetCell(c, rect.bottom, ' ', fill_attribute);
  }
}

void TerminalScreen::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::vector<Cell> cells(static_cast<std::size_t>(width) * height);
  for (int r = 1; r <= std::min(height, height_); ++r) {
    for (int c = 1; c <= std::min(width, width_); ++c) {
      Cell cell = At(c, r);
      // Known cells are painted again at the new size; unknown ones are left alone.
      cell.dirty = cell.known;
      cells[(r - 1) * width + (c - 1)] = cell;
    }
  }
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
  row_dirty_.assign(static_cast<std::size_t>(height_), true);
  // What was being built used the old geometry; the shadow holds its result.
  body_.clear();
  body_attribute_ = -1;
  body_column_ = body_row_ = 0;
  // No clamped cursor equals 0,0, so the next frame places the cursor even if no cell is drawn.
  shown_cursor_ = {0, 0};
}

void TerminalScreen::Forget() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  row_dirty_.assign(row_dirty_.size(), false);
  body_.clear();
  body_attribute_ = -1;
  body_column_ = body_row_ = 0;
  // The terminal's cursor is wherever the other program left it, and stays
  // there until the program moves its own: counting it as unknown would
  // move it back at the next update, over what the other program wrote.
  shown_cursor_ = {std::clamp(cursor_.column, 1, width_), std::clamp(cursor_.row, 1, height_)};
}

void TerminalScreen::MoveTo(int column, int row) {
  // Neighbouring cells need no move between them, as the glyph just drawn has already advanced the
  // cursor.
  if (column == body_column_ && row == body_row_) return;
  AppendCup(body_, column, row);
  body_column_ = column;
  body_row_ = row;
}

void TerminalScreen::DrawDirty() {
  for (int r = 1; r <= height_; ++r) {
    if (!row_dirty_[r - 1]) continue;
    row_dirty_[r - 1] = false;
    for (int c = 1; c <= width_; ++c) {
      Cell& cell = At(c, r);
      if (!cell.dirty) continue;
      cell.dirty = false;
      assert(cell.known);
      MoveTo(c, r);
      if (cell.attribute != body_attribute_) {
        body_ += "\x1b[";
        body_ += AttributeSgr(cell.attribute);
        body_ += 'm';
        body_attribute_ = cell.attribute;
      }
      body_ += glyphs_.bytes[cell.byte];
      // In the last column the cursor stays put (auto-wrap is off).
      bool sure = !glyphs_.place_after[cell.byte] && c < width_;
      body_column_ = sure ? c + 1 : 0;
    }
  }
}

bool TerminalScreen::BuildFrame(std::string& out) {
  DrawDirty();
  CellPos cursor{std::clamp(cursor_.column, 1, width_), std::clamp(cursor_.row, 1, height_)};
  if (body_.empty()) {
    // Nothing to draw and the cursor in place: out is left as it was.
    if (cursor == shown_cursor_) return false;
    AppendCup(out, cursor.column, cursor.row);
  } else {
    out += sequences::kHideCursor;
    out += sequences::kAutoWrapOff;
    out += body_;
    // The next frame can't count on any colour after this, so body_attribute_ goes back to -1
    // below.
    out += sequences::kResetColours;
    out += sequences::kAutoWrapOn;
    AppendCup(out, cursor.column, cursor.row);
    out += sequences::kShowCursor;
  }
  shown_cursor_ = cursor;
  body_.clear();
  body_attribute_ = -1;
  body_column_ = body_row_ = 0;
  return true;
}

}  // namespace fhk
