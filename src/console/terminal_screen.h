// TerminalScreen: the cells a terminal shows as far as the program knows
// them (a shadow copy), and the bytes that bring the terminal up to date.
//
// Pure: the terminal device feeds it cell changes and takes one frame of
// bytes per update; it never touches a descriptor or a clock. Cells the
// program never wrote, or that another program may have drawn over, are
// unknown and are never drawn. Each frame hides the cursor while drawing,
// turns auto-wrap off (the bottom-right cell is safe), sets colours only
// where they change and ends in the terminal's own colours (SGR 0).
#ifndef FHK_CONSOLE_TERMINAL_SCREEN_H_
#define FHK_CONSOLE_TERMINAL_SCREEN_H_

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

class TerminalScreen {
 public:
  TerminalScreen(GlyphTable glyphs, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Cells outside the screen are ignored.
  void Put(int column, int row, std::uint8_t byte, std::uint8_t attribute);
  void Fill(int row, int left, int right, std::uint8_t byte, std::uint8_t attribute);
  // Rows top+1..bottom of `rect` move up one row within its columns, its
  // bottom row becomes spaces in `fill_attribute`. A rectangle as wide as
  // the screen scrolls with the terminal's scroll region; a narrower one is
  // redrawn from the shadow.
  void ScrollUp(CellRect rect, std::uint8_t fill_attribute);
  void SetCursor(CellPos pos) { cursor_ = pos; }
  CellPos cursor() const { return cursor_; }

  // The terminal changed size (or may show anything after a stop): keeps the
  // cells that still fit and draws every known cell again at the next frame.
  void Resize(int width, int height);
  // Another program drew on the terminal: every cell is unknown.
  void Forget();

  // Appends one update with everything changed since the last frame; false
  // (and nothing appended) when there is nothing to send.
  bool BuildFrame(std::string& out);

 private:
  struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0;
    bool known = false;
    bool dirty = false;  // known, and not yet sent as it is
  };
  Cell& At(int column, int row) { return cells_[(row - 1) * width_ + (column - 1)]; }
  void SetCell(int column, int row, std::uint8_t byte, std::uint8_t attribute);
  // Moves the drawing of every dirty cell into body_.
  void DrawDirty();
  void MoveTo(int column, int row);

  GlyphTable glyphs_;
  int width_;
  int height_;
  std::vector<Cell> cells_;  // row-major, width_ * height_
  std::vector<bool> row_dirty_;
  CellPos cursor_;
  CellPos shown_cursor_{0, 0};  // where the last frame left the cursor; 0: not yet placed

  // The frame being built: its bytes, the colour in force (-1: the
  // terminal's own) and where the terminal's cursor is (0: not known).
  std::string body_;
  int body_attribute_ = -1;
  int body_column_ = 0;
  int body_row_ = 0;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_TERMINAL_SCREEN_H_
