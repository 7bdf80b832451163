// TerminalScreen: the console's screen buffer as far as the program knows it
// (a shadow copy), the view of it that the terminal shows, and the bytes that
// bring the terminal up to date.
//
// Pure: the terminal device feeds it cell changes and the terminal's size and
// takes one frame of bytes per update; it never touches a descriptor or a
// clock. The buffer keeps the size it was made with unless told to take a
// new one (Resize); the terminal shows its top-left part that fits,
// scrolled down just enough to show the cursor's row, and everything else
// in the terminal's own colours. Cells the program never wrote are
// unknown: an update never draws them, a repaint shows them blank. While no cell is known
// there is no frame at all. Each frame hides the cursor while drawing, turns
// auto-wrap off (the bottom-right cell is safe), sets colours only where they
// change and ends in the terminal's own colours (SGR 0), with the cursor
// shown unless the program hid it.
#ifndef FHK_TERMINAL_PROTOCOL_TERMINAL_SCREEN_H_
#define FHK_TERMINAL_PROTOCOL_TERMINAL_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console_device.h"

namespace fhk {

// How each code page 852 byte is shown in the terminal's charset.
struct GlyphTable {
  std::array<std::string, 256> bytes;
  // Set for characters that some terminals draw one cell wide and others two
  // (symbols, box drawing, East Asian widths): the cursor is placed afresh
  // after them instead of trusting where the terminal put it.
  std::array<bool, 256> place_after{};
};

// The glyphs of code page 852 in UTF-8, or in the locale's charset when
// `utf8` is false (a character missing there shows as '?').
GlyphTable MakeGlyphTable(bool utf8);

// The SGR parameters of a PC colour attribute ("30;47" for 0x70).
std::string AttributeSgr(std::uint8_t attribute);

// The largest buffer, whatever size the terminal reports (65535 x 65535 is
// one `stty` away): as in the Windows console, at most 32766 cells on a side,
// and at most 2^20 cells in all (5 MiB of shadow; 4096 x 256 fits whole). A
// terminal larger than the buffer shows its top-left part and the rest in
// its own colours, as any terminal larger than the buffer does.
constexpr int kMaxBufferSide = 32766;
constexpr int kMaxBufferCells = 1 << 20;
static_assert(kMaxBufferCells >= kMaxBufferSide, "a row of the widest buffer fits");

struct BufferSize {
  int width;
  int height;
  friend bool operator==(const BufferSize&, const BufferSize&) = default;
};
// The buffer for a terminal of `columns` x `rows`: each side from 1 to
// kMaxBufferSide, and rows left out from the bottom until the cells fit
// kMaxBufferCells.
BufferSize BoundedBufferSize(int columns, int rows);

class TerminalScreen {
 public:
  // A buffer of width x height cells (bounded by BoundedBufferSize), shown
  // on a terminal of that size.
  TerminalScreen(GlyphTable glyphs, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Cells outside the buffer are ignored.
  void Put(int column, int row, std::uint8_t byte, std::uint8_t attribute);
  void Fill(int row, int left, int right, std::uint8_t byte, std::uint8_t attribute);
  // Rows top+1..bottom of `rect` move up one row within its columns, its
  // bottom row becomes spaces in `fill_attribute`. A rectangle as wide as
  // the buffer whose rows all show scrolls with the terminal's scroll
  // region; any other is redrawn from the shadow.
  void ScrollUp(CellRect rect, std::uint8_t fill_attribute);
  void SetCursor(CellPos pos) { cursor_ = pos; }
  CellPos cursor() const { return cursor_; }
  // Shows or hides the cursor from the next frame on (shown at first).
  void ShowCursor(bool shown) { cursor_shown_ = shown; }

  // The terminal now has `columns` x `rows` cells and may show anything
  // (it resized, or continued after a stop): the next frame erases it and
  // paints the whole view from the shadow, from the buffer's top row or as
  // little below it as the cursor's row needs.
  void SetTerminalSize(int columns, int rows);
  // The buffer becomes `width` x `height` cells (bounded by
  // BoundedBufferSize), shown on a terminal of that size that may show
  // anything: every cell is unknown (so nothing at all is sent until the
  // program draws again), and the first frame after it erases the terminal
  // before it paints. The cursor stays within the buffer.
  void Resize(int width, int height);
  // The terminal shows a fresh, blank screen: the next frame draws every
  // known cell again.
  void RedrawKnown();
  // True when some cell is known, so that a frame has something to show.
  bool HasContent() const { return has_content_; }

  // The buffer row shown on the terminal's top row.
  int view_top() const { return view_top_; }
  // How many of the terminal's rows, from the top, show the buffer.
  int shown_rows() const { return ViewBottom() - view_top_ + 1; }

  // Appends one update with everything changed since the last frame; false
  // (and nothing appended) when there is nothing to send.
  bool BuildFrame(std::string& out);

 private:
  struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0;
    bool known = false;
    // Known to show as a blank in the terminal's own colours: an unknown
    // cell scrolled over a known one.
    bool plain = false;
    bool dirty = false;  // known, and not yet sent as it is
  };
  Cell& At(int column, int row) { return cells_[(row - 1) * width_ + (column - 1)]; }
  void SetCell(int column, int row, std::uint8_t byte, std::uint8_t attribute);
  void MarkDirty(Cell& cell, int row);
  void MarkKnownDirty();
  // The buffer rows and columns the terminal shows.
  int ViewBottom() const;
  int ViewRight() const;
  // Moves the view to show the cursor's row (and as much of the buffer as
  // fits); true when it moved.
  bool FollowCursor();
  // Moves the drawing of every dirty cell that shows into body_.
  void DrawDirty();
  // Terminal coordinates of a buffer cell that shows.
  void MoveTo(int column, int row);
  void ResetBody();

  GlyphTable glyphs_;
  int width_;
  int height_;
  std::vector<Cell> cells_;  // row-major, width_ * height_
  std::vector<bool> row_dirty_;
  bool has_content_ = false;
  CellPos cursor_;

  // The terminal: its size, the buffer row on its top row, whether it must
  // be erased and painted whole, and where the last frame left its cursor
  // (0: not placed).
  int columns_;
  int rows_;
  int view_top_ = 1;
  bool repaint_ = false;
  CellPos shown_cursor_{0, 0};
  bool cursor_shown_ = true;
  // Whether the last frame left the cursor shown (the terminal's own until
  // the first).
  bool terminal_cursor_shown_ = true;

  // The frame being built: its bytes, the colour in force (-1: the
  // terminal's own) and where the terminal's cursor is (terminal
  // coordinates; 0: not known).
  std::string body_;
  int body_attribute_ = -1;
  int body_column_ = 0;
  int body_row_ = 0;
};

}  // namespace fhk

#endif  // FHK_TERMINAL_PROTOCOL_TERMINAL_SCREEN_H_
