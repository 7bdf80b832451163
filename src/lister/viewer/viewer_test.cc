#include "lister/viewer/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "encoding/test_sources.h"
#include "lister/core/lister_texts.h"
#include "lister/file/test_files.h"
#include "lister/views/records_view.h"

namespace fhk {
namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A listed file in memory with its viewer on an 80 x 25 screen (or as
// wide as asked for).
struct Listed {
  explicit Listed(const std::string& source, int columns = 80, const ViewerOptions& options = {})
      : Listed(ModelEncoding(source), kEncoded, columns, options) {}
  // `fhk` as the file's bytes, whatever they decode to.
  static constexpr struct Encoded {
  } kEncoded{};
  Listed(const std::string& fhk, Encoded, int columns = 80, const ViewerOptions& options = {})
      : file(fhk), index(file), viewer(index, "Proba.fhk", options) {
    Resize(columns);
  }
  void Resize(int columns) {
    width = columns;
    viewer.SetSize(width, 25);
  }
  Frame Screen() {
    Frame frame(width, 25, 0);
    viewer.Draw(frame);
    return frame;
  }
  std::string Row(int row) { return Trimmed(Screen().RowText(row)); }
  void Press(ListerKey key, int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_TRUE(viewer.OnKey(key));
  }
  void FinishWork() {
    while (viewer.Work()) {
    }
  }

  MemorySource file;
  FhkIndex index;
  Viewer viewer;
  int width = 80;
};

std::string Lines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// "line N" rows with "needle N" in every 500th.
std::string Needles(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    s += (i % 500 == 0 ? "needle " : "line ") + std::to_string(i) + "\n";
  }
  return s;
}

// Types `keys` into the viewer: "\x85" stands for F5, "\x87" for F7, "\r"
// Enter, "\x1B" Esc.
void Type(Viewer& viewer, std::string_view keys) {
  for (char c : keys) {
    const auto byte = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(viewer.OnKey(byte == 0x85 || byte == 0x87 ? ExtendedCode(scan::kF1 + byte - 0x81)
                                                          : OrdinaryCode(byte)));
  }
}

// The attributes of the cells [first, last] of a row.
std::string Attributes(const Frame& screen, int row, int first, int last) {
  std::string attributes;
  for (int column = first; column <= last; ++column) {
    attributes += screen.At(column, row).attribute == kMatchAttribute ? 'M' : '.';
  }
  return attributes;
}

TEST(ViewerTest, FirstScreenShowsTheTextBetweenTheBars) {
  Listed l("first line\r\nsecond\tline\n\x01\x7F\xA0 end\n");
  Frame screen = l.Screen();
  EXPECT_EQ(Trimmed(screen.RowText(2)), "first line");
  EXPECT_EQ(Trimmed(screen.RowText(3)), "second  line");
  EXPECT_EQ(Trimmed(screen.RowText(4)), "\x01\x7F\xA0 end");
  EXPECT_EQ(Trimmed(screen.RowText(5)), "");
  // The name and the sizes; the decoded size and the rows once known.
  EXPECT_EQ(Trimmed(screen.RowText(1)), " Proba.fhk  33 \x1A ? b\xA0jt" + std::string(28, ' ') +
                                            "Sz\x94veg  sor 1  b\xA0jt 0  CP852");
  l.FinishWork();
  EXPECT_EQ(l.Row(1), " Proba.fhk  33 \x1A 32 b\xA0jt" + std::string(19, ' ') +
                          "Sz\x94veg  sor 1/3  b\xA0jt 0  100%  CP852");
  EXPECT_EQ(
      l.Row(25),
      "F1 S\xA3g\xA2  Tab N\x82zet  F5 Ugr\xA0s  F7 Keres\x82s  \x18\x19 Lapoz\xA0s  \x1B\x1A "
      "G\x94rget\x82s  Esc "
      "Kil\x82p\x82s");
  EXPECT_EQ(screen.At(1, 2).attribute, kBodyAttribute);
  EXPECT_EQ(screen.At(80, 24).attribute, kBodyAttribute);
  EXPECT_EQ(screen.At(80, 1).attribute, kBarAttribute);
  EXPECT_EQ(screen.At(1, 25).attribute, kBarKeyAttribute);
  EXPECT_EQ(screen.At(5, 25).attribute, kBarAttribute);
}

// The status line at the top bar's right: the view, the row of all rows,
// the column when scrolled, the top row's offset (the file's in the records
// view), how far in the last row shown is, and the character set.
TEST(ViewerTest, TheStatusLineTellsWhereTheViewIs) {
  // 1 000 lines "line N\n": 8 893 bytes; line 24 starts at 175, line 47 at
  // 359. The file: the header byte, then every byte a literal.
  Listed l(Lines(1000));
  l.FinishWork();
  l.Press(ListerKey::kPageDown);
  const std::string text = "Sz\x94veg  sor 24/1 000  b\xA0jt 175  4%  CP852";
  EXPECT_EQ(l.Row(1), " Proba.fhk  8 894 \x1A 8 893 b\xA0jt" + std::string(8, ' ') + text);
  l.Press(ListerKey::kRight, 2);
  EXPECT_TRUE(l.Row(1).ends_with("  Sz\x94veg  sor 24/1 000  oszlop 81  b\xA0jt 175  4%  CP852"))
      << l.Row(1);
  // At 40 columns whole fields go: the offset, the set, the view.
  l.viewer.SetSize(40, 25);
  Frame narrow(40, 25, 0);
  l.viewer.Draw(narrow);
  EXPECT_EQ(narrow.RowText(1), " Proba.fhk  sor 24/1 000  oszlop 81  4% ");
  l.viewer.SetSize(80, 25);
  // The hex view at the row of line 24's first byte: row 11 (from 160) of
  // 556 rows of 16 bytes, 23 of them shown, to 528.
  l.Press(ListerKey::kNextView);
  EXPECT_TRUE(l.Row(1).ends_with("  Hexa  sor 11/556  b\xA0jt 160  5%  CP852")) << l.Row(1);
  // The records view: row 12 of 558 (after the header's, rows of 16
  // literals), from file offset 161 to 529 of the file's 8 894 bytes.
  l.Press(ListerKey::kNextView);
  EXPECT_TRUE(l.Row(1).ends_with("  Rekordok  rekord 12/558  b\xA0jt 161  5%  CP852")) << l.Row(1);
  l.Press(ListerKey::kEnd);
  EXPECT_TRUE(l.Row(1).ends_with("  Rekordok  rekord 536/558  b\xA0jt 8 545  100%  CP852"))
      << l.Row(1);
}

TEST(ViewerTest, ALongNameGivesWayToTheStatusLine) {
  MemorySource file(ModelEncoding("x\n"));
  FhkIndex index(file);
  Viewer viewer(index, std::string(60, 'n'));
  viewer.SetSize(80, 25);
  Frame screen(80, 25, 0);
  viewer.Draw(screen);
  EXPECT_EQ(screen.RowText(1),
            " " + std::string(48, 'n') + "  Sz\x94veg  sor 1  b\xA0jt 0  CP852 ");
  while (viewer.Work()) {
  }
  viewer.Draw(screen);
  EXPECT_EQ(screen.RowText(1),
            " " + std::string(40, 'n') + "  Sz\x94veg  sor 1/1  b\xA0jt 0  100%  CP852 ");
}

// "Árvíztűrő tükörfúrógép" in each set, and as code page 852 cells.
const std::string kUtf8Text =
    "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p";
const std::string kLatin2Text = "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p";
const std::string kCp852Text = "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p";

TEST(ViewerTest, TheCharacterSetComesFromTheDataOrTheCommandLine) {
  const struct {
    std::string text;
    std::optional<Charset> option;
    Charset charset;
  } cases[] = {
      {kUtf8Text, std::nullopt, Charset::kUtf8},
      {kLatin2Text, std::nullopt, Charset::kLatin2},
      {kCp852Text, std::nullopt, Charset::kCp852},
      {"plain ASCII", std::nullopt, Charset::kCp852},
      {kUtf8Text, Charset::kCp437, Charset::kCp437},
      {kCp852Text, Charset::kLatin2, Charset::kLatin2},
  };
  for (const auto& c : cases) {
    MemorySource file(ModelEncoding(c.text + "\n"));
    FhkIndex index(file);
    Viewer viewer(index, "Proba.fhk", {c.option});
    EXPECT_EQ(viewer.charset(), c.charset) << c.text;
    viewer.SetSize(80, 25);
    Frame screen(80, 25, 0);
    viewer.Draw(screen);
    EXPECT_TRUE(Trimmed(screen.RowText(1)).ends_with("  " + std::string(CharsetName(c.charset))));
  }
  // Text the set does read: the letters themselves.
  Listed utf8(kUtf8Text + "\n");
  EXPECT_EQ(utf8.Row(2), kCp852Text);
}

// c (and Alt+E) step through the sets; each view reads the bytes in the set
// chosen: the text, the hex view's character column, the records' literals.
TEST(ViewerTest, TheCharacterSetKeyChangesEveryViewsLetters) {
  // 15 bytes, then "é" across the hex view's first two rows.
  const std::string data = "abcdefghijklmno\xC3\xA9z " + kUtf8Text + "\n";
  Listed l(data);
  ASSERT_EQ(l.viewer.charset(), Charset::kUtf8);
  const struct {
    Charset charset;
    std::string text_row;
    std::string hex_cells;  // the first two rows' character columns
  } steps[] = {
      {Charset::kCp437, "abcdefghijklmno\xC3\xCFz \xC3\x81rv\xC3\xCF",
       "abcdefghijklmno\xC3\xCFz \xC3\x81rv\xC3\xCF"},
      {Charset::kCp852, "abcdefghijklmno\xC3\xA9z \xC3\x81rv\xC3\xAD",
       "abcdefghijklmno\xC3\xA9z \xC3\x81rv\xC3\xAD"},
      // Latin-2 has no character for 81h, a control code.
      {Charset::kLatin2, "abcdefghijklmno\xC6\xE6z \xC6\xCFrv\xC6\xF0",
       "abcdefghijklmno\xC6\xE6z \xC6\xCFrv\xC6\xF0"},
      // A character's further bytes show as ˙ in the hex view.
      {Charset::kUtf8, "abcdefghijklmno\x82z " + kCp852Text,
       "abcdefghijklmno\x82\xFAz \xB5\xFArv\xA1\xFA"},
  };
  for (const auto& step : steps) {
    EXPECT_TRUE(l.viewer.OnKey(OrdinaryCode('c')));
    EXPECT_EQ(l.viewer.charset(), step.charset);
    EXPECT_TRUE(l.Row(1).ends_with("  " + std::string(CharsetName(step.charset)))) << l.Row(1);
    EXPECT_EQ(l.Row(2).substr(0, step.text_row.size()), step.text_row) << CharsetName(step.charset);
    l.Press(ListerKey::kNextView);
    EXPECT_EQ(l.Row(2).substr(60) + l.Row(3).substr(60, 9), step.hex_cells)
        << CharsetName(step.charset);
    l.Press(ListerKey::kNextView);
    // The records view: the header's row, then rows of 16 literals.
    EXPECT_EQ(l.Row(3).substr(60) + l.Row(4).substr(60, 9), step.hex_cells)
        << CharsetName(step.charset);
    l.Press(ListerKey::kNextView);
  }
  // Alt+E as well.
  EXPECT_TRUE(l.viewer.OnKey(ExtendedCode(18)));
  EXPECT_EQ(l.viewer.charset(), Charset::kCp437);
}

TEST(ViewerTest, TabGoesThroughTheThreeViewsAndBack) {
  // Data: "AB", five C, "D\n"; the file: 00 41 42 00 05 43 44 0A.
  Listed l("ABCCCCCD\n");
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2), "00000000  41 42 43 43 43 43 43 44  0A                       ABCCCCCD\n");
  EXPECT_EQ(l.Row(1).substr(53), "Hexa  sor 1  b\xA0jt 0  CP852");
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2),
            "00000000  00                                                fejl\x82"
            "c");
  EXPECT_EQ(l.Row(3), "00000001  41 42                                             AB");
  EXPECT_EQ(l.Row(4), "00000003  00 05 43                                          5 \x9E 43 'C'");
  EXPECT_EQ(l.Row(5), "00000006  44                                                D");
  EXPECT_EQ(l.Row(6),
            "00000007  0A                                                utols\xA2 b\xA0jt '\n'");
  EXPECT_EQ(l.Screen().At(61, 4).attribute, kAccentAttribute);
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2), "ABCCCCCD");
  l.Press(ListerKey::kPreviousView);
  EXPECT_EQ(l.viewer.view(), ViewKind::kRecords);
}

TEST(ViewerTest, TabKeepsThePlaceInEveryView) {
  // "line N\n" rows: line 100 starts at data offset 9 * 7 + 90 * 8 = 783,
  // in hex row 48 (783 / 16), behind 783 literal bytes and the header: in
  // records row 1 + 783 / 16.
  Listed l(Lines(5000));
  l.Press(ListerKey::kDown, 99);
  EXPECT_EQ(l.Row(2), "line 100");
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.viewer.top(), 48u);
  EXPECT_EQ(l.Row(2).substr(0, 8), "00000300");
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.viewer.top(), 1u + 783 / 16);
  // Round the views, back to the same row, though hex row 48 starts in
  // line 99.
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2), "line 100");
  l.Press(ListerKey::kPreviousView);
  l.Press(ListerKey::kPreviousView);
  EXPECT_EQ(l.viewer.top(), 48u);
  l.Press(ListerKey::kPreviousView);
  EXPECT_EQ(l.Row(2), "line 100");
  // Moved in a view, the next one follows from its new top row: hex row
  // 60 starts at 960, inside line 119 (which starts at 954).
  l.Press(ListerKey::kNextView);
  l.Press(ListerKey::kDown, 12);
  l.Press(ListerKey::kNextView);
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2), "line 119");
}

// 16 letters, 100 rows of zeros, "tail" and lines: the zeros' first row,
// then `*` for the 99 that repeat it.
TEST(ViewerTest, HexRowsOfRepeatsSqueezeAndTheStarMovesAsOneLine) {
  Listed l("ABCDEFGHIJKLMNOP" + std::string(1600, '\0') + "tail" + Lines(500));
  l.Press(ListerKey::kNextView);
  const std::string zeros =
      "00000010  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  " + std::string(16, '\xF8');
  const std::string tail = "00000650  74 61 69 6C";
  EXPECT_EQ(l.Row(3), zeros);
  EXPECT_EQ(l.Row(4), "*");
  EXPECT_EQ(l.Row(5).substr(0, tail.size()), tail);
  // Down and Up step over the `*` as over one line: to the run's last row
  // (shown whole, as a screen's top row always is) and back to its first.
  const struct {
    ListerKey key;
    std::uint64_t top;
  } steps[] = {{ListerKey::kDown, 1}, {ListerKey::kDown, 100}, {ListerKey::kDown, 101},
               {ListerKey::kUp, 100}, {ListerKey::kUp, 1},     {ListerKey::kUp, 0}};
  for (const auto& step : steps) {
    l.Press(step.key);
    EXPECT_EQ(l.viewer.top(), step.top) << static_cast<int>(step.key);
  }
  // `*` turns squeezing off: every row shows; and on again.
  l.Press(ListerKey::kToggleSqueeze);
  EXPECT_EQ(l.Row(4), "00000020  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  " +
                          std::string(16, '\xF8'));
  l.Press(ListerKey::kPageDown, 4);
  EXPECT_EQ(l.viewer.top(), 4u * 23);
  EXPECT_EQ(l.Row(11).substr(0, tail.size()), tail);
  l.Press(ListerKey::kToggleSqueeze);
  l.Press(ListerKey::kHome);
  EXPECT_EQ(l.Row(4), "*");
}

// A long run costs a line at most kSqueezeReach bytes: a row shows again
// at every reach from the data's start, and a line up or down moves by that
// much at most, through the same places either way.
TEST(ViewerTest, AVeryLongRunShowsARowAgainAtEveryReach) {
  Listed l(std::string(3 * kSqueezeReach, '\0') + Lines(100));
  l.Press(ListerKey::kNextView);
  constexpr std::uint64_t kReachRows = kSqueezeReach / 16;
  const char* const rows[] = {"00000000", "*", "00100000", "*", "00200000", "*", "00300000"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l.Row(2 + i).substr(0, 8), rows[i]) << i;
  EXPECT_EQ(l.Row(8).substr(0, 21), "00300000  6C 69 6E 65");  // "line 1"
  // Down to the last row of each `*`, then to the row after it.
  const std::uint64_t tops[] = {kReachRows - 1, kReachRows,         2 * kReachRows - 1,
                                2 * kReachRows, 3 * kReachRows - 1, 3 * kReachRows};
  for (std::uint64_t top : tops) {
    l.Press(ListerKey::kDown);
    EXPECT_EQ(l.viewer.top(), top);
  }
  for (int i = 5; i >= 0; --i) {
    l.Press(ListerKey::kUp);
    EXPECT_EQ(l.viewer.top(), i > 0 ? tops[i - 1] : 0);
  }
}

// The viewer of a RunFile on an 80 x 25 screen, the file read whole, in the
// hex view.
struct ListedRun {
  ListedRun(const std::string& before, std::uint64_t length, const std::string& after)
      : file(before, 0, length, after), index(file), viewer(index, "Proba.fhk") {
    viewer.SetSize(80, 25);
    while (viewer.Work()) {
    }
    EXPECT_TRUE(viewer.OnKey(ListerKey::kNextView));
  }
  std::string Row(int row) {
    Frame frame(80, 25, 0);
    viewer.Draw(frame);
    return Trimmed(frame.RowText(row));
  }
  // Presses `key` until the top stays.
  void PressWhileItMoves(ListerKey key) {
    for (std::uint64_t top = ~std::uint64_t{0}; top != viewer.top();) {
      top = viewer.top();
      EXPECT_TRUE(viewer.OnKey(key));
    }
  }

  RunFile file;
  FhkIndex index;
  Viewer viewer;
};

// 100 MiB of zeros before ten lines: every way to the end shows the data's
// last row on the screen's last line and 100 %, squeezed or not.
TEST(ViewerTest, EveryWayToTheEndOfTheHexViewShowsTheLastRowAfterALongRun) {
  const std::string after = Lines(10);
  const std::uint64_t size = 4 + (std::uint64_t{100} << 20) + after.size();
  const std::uint64_t last_row_offset = (size - 1) / 16 * 16;
  char last_row[24], last_byte[40];
  std::snprintf(last_row, sizeof last_row, "%08llX",
                static_cast<unsigned long long>(last_row_offset));
  std::snprintf(last_byte, sizeof last_byte,
                "\x85"
                "0x%llX\r",
                static_cast<unsigned long long>(size - 1));
  const struct {
    const char* name;
    bool squeeze;
    std::function<void(ListedRun&)> go;
  } cases[] = {
      {"End", true, [](ListedRun& l) { l.viewer.OnKey(ListerKey::kEnd); }},
      {"G", true, [](ListedRun& l) { Type(l.viewer, "G"); }},
      {"Down", true, [](ListedRun& l) { l.PressWhileItMoves(ListerKey::kDown); }},
      {"PgDn", true, [](ListedRun& l) { l.PressWhileItMoves(ListerKey::kPageDown); }},
      {"F5 100%", true,
       [](ListedRun& l) {
         Type(l.viewer,
              "\x85"
              "100%\r");
       }},
      {"F5 the last byte", true, [&](ListedRun& l) { Type(l.viewer, last_byte); }},
      {"End unsqueezed", false, [](ListedRun& l) { l.viewer.OnKey(ListerKey::kEnd); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListedRun l("head", size - 4 - after.size(), after);
    if (!c.squeeze) l.viewer.OnKey(ListerKey::kToggleSqueeze);
    c.go(l);
    EXPECT_EQ(l.Row(24).substr(0, 8), last_row);
    EXPECT_TRUE(l.Row(1).ends_with(" 100%  CP852")) << l.Row(1);
    // Up again, as far as it goes: the top.
    l.PressWhileItMoves(ListerKey::kPageUp);
    EXPECT_EQ(l.viewer.top(), 0u);
  }
}

// A file of 60 MiB could hold runs for over 4 GiB of data: its offsets
// take 9 digits until the index has read it all and found 60 MiB of
// literals, then 8.
TEST(ViewerTest, HexOffsetsTakeTheDigitsTheDataNeedsOnceItsSizeIsKnown) {
  class Literals : public ByteSource {
   public:
    std::uint64_t size() const override { return std::uint64_t{60} << 20; }
    ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
      std::memset(buffer, 'a', count);
      if (offset == 0 && count > 0) buffer[0] = 0;  // the header
      return ReadStatus::kOk;
    }
  } file;
  FhkIndex index(file);
  Viewer viewer(index, "a.fhk");
  viewer.SetSize(80, 25);
  viewer.OnKey(ListerKey::kNextView);
  const auto top_row = [&] {
    Frame frame(80, 25, 0);
    viewer.Draw(frame);
    return frame.RowText(2).substr(0, 14);
  };
  EXPECT_EQ(top_row(), "000000000  61 ");
  while (viewer.Work()) {
  }
  EXPECT_EQ(top_row(), "00000000  61 6");
}

TEST(ViewerTest, HexRowsAreAsWideAsTheWindowAndKeepTheirPlace) {
  // The bytes' classes: a NUL shows as °, a control byte as the code page's
  // graphic, a high byte stands out in hex and as a cell.
  Listed l(std::string("A\0\x01\x80", 4) + Lines(500), 142);
  l.Press(ListerKey::kNextView);
  const std::string first = l.Row(2);
  EXPECT_EQ(first.substr(0, 21), "00000000  41 00 01 80");
  // 32 bytes in four groups of eight, the cells after two spaces.
  EXPECT_EQ(first.substr(108, 14), "  A\xF8\x01\x80line 1\nl");
  EXPECT_EQ(l.Row(3).substr(0, 8), "00000020");
  const Frame screen = l.Screen();
  for (int column : {20, 114}) {
    EXPECT_EQ(screen.At(column, 2).attribute, kAccentAttribute) << column;
    EXPECT_EQ(screen.At(column - (column == 20 ? 3 : 1), 2).attribute, kBodyAttribute) << column;
  }
  // Narrower, the top keeps its first byte: offset 0x200 is row 16 of 32
  // bytes, row 32 of 16 bytes.
  l.Press(ListerKey::kDown, 16);
  EXPECT_EQ(l.Row(2).substr(0, 8), "00000200");
  l.Resize(100);
  EXPECT_EQ(l.viewer.top(), 32u);
  EXPECT_EQ(l.Row(2).substr(0, 8), "00000200");
  EXPECT_EQ(l.Row(3).substr(0, 8), "00000210");
  // 24 bytes a row: the row that holds it; no drift when it widens and
  // narrows again.
  l.Resize(120);
  EXPECT_EQ(l.Row(2).substr(0, 8), "000001F8");
  l.Resize(100);
  EXPECT_EQ(l.Row(2).substr(0, 8), "00000200");
  // Tab to the text view and back keeps the row at any width.
  l.Press(ListerKey::kPreviousView);
  const std::string text_top = l.Row(2);
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.Row(2).substr(0, 8), "00000200");
  l.Press(ListerKey::kPreviousView);
  EXPECT_EQ(l.Row(2), text_top);
}

TEST(ViewerTest, TheWheelMovesThreeRowsANotch) {
  Listed l(Lines(100));
  l.viewer.OnWheel(-1);
  EXPECT_EQ(l.Row(2), "line 4");
  l.viewer.OnWheel(-2);
  EXPECT_EQ(l.Row(2), "line 10");
  l.viewer.OnWheel(1);
  EXPECT_EQ(l.Row(2), "line 7");
  l.viewer.OnWheel(5);
  EXPECT_EQ(l.Row(2), "line 1");
  // Down stops where the last row shows at the bottom, as its key does.
  l.viewer.OnWheel(-40);
  EXPECT_EQ(l.Row(24), "line 100");
  EXPECT_EQ(l.Row(2), "line 78");
}

TEST(ViewerTest, PagingToTheEndOfATenThousandLineFile) {
  Listed l(Lines(10000));
  // 23 body rows: each page moves 23 lines, the last shows line 10000 at
  // the bottom and paging on stops there.
  int pages = 0;
  for (std::uint64_t top = 0;; ++pages) {
    l.Press(ListerKey::kPageDown);
    if (l.viewer.top() == top) break;
    top = l.viewer.top();
  }
  EXPECT_EQ(pages, (10000 - 23 + 22) / 23);
  EXPECT_EQ(l.viewer.top(), 10000u - 23);
  EXPECT_EQ(l.Row(24), "line 10000");
  EXPECT_EQ(l.Row(2), "line 9978");
  l.Press(ListerKey::kDown);
  EXPECT_EQ(l.Row(24), "line 10000");
  l.Press(ListerKey::kUp);
  EXPECT_EQ(l.Row(24), "line 9999");
  l.Press(ListerKey::kHome);
  EXPECT_EQ(l.Row(2), "line 1");
  l.Press(ListerKey::kPageUp);
  EXPECT_EQ(l.Row(2), "line 1");
}

// less's keys and the PC's, each step from where the one before left the
// top row (23 body rows: half a page is 11).
TEST(ViewerTest, FamiliarKeysMoveByRowsHalfPagesPagesAndToTheEnds) {
  Listed l(Lines(1000));
  l.FinishWork();
  const auto ctrl = [](char letter) { return OrdinaryCode(control::CtrlLetter(letter)); };
  const auto key = [](char c) { return OrdinaryCode(static_cast<std::uint8_t>(c)); };
  const struct {
    const char* name;
    KeyCode key;
    std::uint64_t top;
  } steps[] = {
      {"j", key('j'), 1},
      {"Enter", key('\r'), 2},
      {"e", key('e'), 3},
      {"Ctrl+N", ctrl('N'), 4},
      {"Down", ExtendedCode(scan::kDown), 5},
      {"k", key('k'), 4},
      {"y", key('y'), 3},
      {"Ctrl+P", ctrl('P'), 2},
      {"Ctrl+Y", ctrl('Y'), 1},
      {"Up", ExtendedCode(scan::kUp), 0},
      {"Up at the start", ExtendedCode(scan::kUp), 0},
      {"d", key('d'), 11},
      {"Ctrl+D", ctrl('D'), 22},
      {"u", key('u'), 11},
      {"Ctrl+U", ctrl('U'), 0},
      {"Space", key(' '), 23},
      {"f", key('f'), 46},
      {"Ctrl+F", ctrl('F'), 69},
      {"PgDn", ExtendedCode(scan::kPageDown), 92},
      {"b", key('b'), 69},
      {"Ctrl+B", ctrl('B'), 46},
      {"PgUp", ExtendedCode(scan::kPageUp), 23},
      {"G", key('G'), 1000 - 23},
      {"d at the end", key('d'), 1000 - 23},
      {"g", key('g'), 0},
      {">", key('>'), 1000 - 23},
      {"<", key('<'), 0},
      {"End", ExtendedCode(scan::kEnd), 1000 - 23},
      {"Home", ExtendedCode(scan::kHome), 0},
  };
  for (const auto& step : steps) {
    EXPECT_TRUE(l.viewer.OnKey(step.key)) << step.name;
    EXPECT_EQ(l.viewer.top(), step.top) << step.name;
    EXPECT_EQ(l.Row(2), "line " + std::to_string(step.top + 1)) << step.name;
  }
  for (KeyCode quit : {key('q'), key('Q'), key(control::kEsc), ExtendedCode(scan::kF10)}) {
    Listed other("x\n");
    EXPECT_FALSE(other.viewer.OnKey(quit));
  }
}

TEST(ViewerTest, HelpListsTheKeysPagesAndAnyOtherKeyClosesIt) {
  Listed l(Lines(100));
  l.viewer.SetSize(80, 10);  // 8 body rows: the help takes several pages
  l.Press(ListerKey::kPageDown);
  EXPECT_TRUE(l.viewer.OnKey(ExtendedCode(scan::kF1)));
  EXPECT_TRUE(l.viewer.help_shown());
  Frame screen(80, 10, 0);
  l.viewer.Draw(screen);
  EXPECT_EQ(Trimmed(screen.RowText(2)), " " + std::string(kHelpTitle));
  EXPECT_EQ(Trimmed(screen.RowText(4)), "  F1  h" + std::string(21, ' ') + "ez a s\xA3g\xA2");
  EXPECT_EQ(Trimmed(screen.RowText(10)), "\x18\x19 Lapoz\xA0s  Esc Vissza");
  // Paging keys page through the help, to its last row and no further.
  for (int i = 0; i < 5; ++i) l.Press(ListerKey::kPageDown);
  l.viewer.Draw(screen);
  EXPECT_EQ(Trimmed(screen.RowText(9)),
            "  Esc  q  Q  F10" + std::string(12, ' ') + "kil\x82p\x82s");
  l.Press(ListerKey::kUp);
  l.viewer.Draw(screen);
  EXPECT_EQ(Trimmed(screen.RowText(9)).substr(0, 11), "  r  Ctrl+L");
  // q closes the help and leaves the viewer running, at the place it was.
  EXPECT_TRUE(l.viewer.OnKey(OrdinaryCode('q')));
  EXPECT_FALSE(l.viewer.help_shown());
  l.viewer.Draw(screen);
  EXPECT_EQ(Trimmed(screen.RowText(2)), "line 9");
  // h opens it again from its top.
  EXPECT_TRUE(l.viewer.OnKey(OrdinaryCode('h')));
  l.viewer.Draw(screen);
  EXPECT_EQ(Trimmed(screen.RowText(2)), " " + std::string(kHelpTitle));
}

// Whole entries drop from the key bar, the least important first; F1 and the
// way out stay longest.
TEST(ViewerTest, TheKeyBarDropsWholeEntriesWhenNarrow) {
  Listed l("x\n");
  const struct {
    int width;
    std::string bar;
  } cases[] = {
      {80,
       "F1 S\xA3g\xA2  Tab N\x82zet  F5 Ugr\xA0s  F7 Keres\x82s  \x18\x19 Lapoz\xA0s  \x1B\x1A "
       "G\x94rget\x82s  Esc Kil\x82p\x82s"},
      {54, "F1 S\xA3g\xA2  Tab N\x82zet  F5 Ugr\xA0s  F7 Keres\x82s  Esc Kil\x82p\x82s"},
      {44, "F1 S\xA3g\xA2  Tab N\x82zet  F7 Keres\x82s  Esc Kil\x82p\x82s"},
      {40, "F1 S\xA3g\xA2  Tab N\x82zet  Esc Kil\x82p\x82s"},
      {20, "F1 S\xA3g\xA2  Esc Kil\x82p\x82s"},
      {10, "F1 S\xA3g\xA2"},
      {5, ""},
  };
  for (const auto& c : cases) {
    l.viewer.SetSize(c.width, 25);
    Frame screen(c.width, 25, 0);
    l.viewer.Draw(screen);
    EXPECT_EQ(Trimmed(screen.RowText(25)), c.bar) << c.width;
  }
}

TEST(ViewerTest, EndJumpsAPieceAtATimeAndAKeyInterruptsIt) {
  const std::string source = Lines(300000);  // several pieces of work
  Listed l(source);
  l.Press(ListerKey::kEnd);
  EXPECT_TRUE(l.viewer.jumping());
  EXPECT_TRUE(l.viewer.Work());
  EXPECT_NE(l.Row(25).find('%'), std::string::npos);
  EXPECT_NE(l.Row(25).find(std::string(kJumping)), std::string::npos);
  // A key ends the jump where it is and does nothing more.
  l.Press(ListerKey::kDown);
  EXPECT_FALSE(l.viewer.jumping());
  EXPECT_EQ(l.viewer.top(), 0u);
  EXPECT_EQ(l.Row(2), "line 1");
  // Once again, to the end.
  l.Press(ListerKey::kEnd);
  l.FinishWork();
  EXPECT_FALSE(l.viewer.jumping());
  EXPECT_EQ(l.Row(24), "line 300000");
  // With the end known, End is at once, in any view.
  l.Press(ListerKey::kNextView);
  l.Press(ListerKey::kEnd);
  EXPECT_FALSE(l.viewer.jumping());
  const std::uint64_t size = DataOf(source).size();
  EXPECT_EQ(l.viewer.top(), (size + 15) / 16 - 23);
}

// A search text is taken whole up to the prompt's most: 300 a's are not
// found in 254 a's before a b, 4 000 c's and a b are; a text longer than
// the most is said to be too long and not searched for.
TEST(ViewerTest, LongSearchTextsAreFoundWholeOrSaidToBeTooLong) {
  const std::string cs(4000, 'c');
  Listed l(Lines(100) + std::string(254, 'a') + "b\n" + Lines(100) + cs + "b\n" + Lines(100));
  l.FinishWork();
  Type(l.viewer, "/" + std::string(300, 'a') + "\r");
  l.FinishWork();
  EXPECT_EQ(l.viewer.message(), kSearchNotFound);
  EXPECT_EQ(l.viewer.top(), 0u);
  Type(l.viewer, "/" + cs + "b\r");
  l.FinishWork();
  EXPECT_EQ(l.viewer.message(), "");
  EXPECT_EQ(l.viewer.top(), 201u);  // after 200 lines and the a's row
  EXPECT_EQ(Attributes(l.Screen(), 2, 1, 2), "MM");
  l.Press(ListerKey::kHome);
  Type(l.viewer, "/" + std::string(kMaxAnswer + 1, 'a') + "\r");
  l.FinishWork();
  EXPECT_FALSE(l.viewer.busy());
  EXPECT_EQ(l.viewer.message(), kPromptTooLong);
  EXPECT_EQ(l.viewer.top(), 0u);
  EXPECT_EQ(Trimmed(l.Screen().RowText(25)), " " + std::string(kPromptTooLong));
}

// /, ? and F7 ask on the bottom line with the cursor there; Enter searches
// for the text typed, Esc leaves with nothing done. F7 asks for hex bytes
// in the hex view.
TEST(ViewerTest, TheSearchKeysAskOnTheBottomLine) {
  const std::string source = Needles(2000);
  Listed l(source);
  Type(l.viewer, "/needle");
  EXPECT_TRUE(l.viewer.prompting());
  Frame screen = l.Screen();
  EXPECT_EQ(Trimmed(screen.RowText(25)), std::string(kSearchAskForward) + " needle");
  EXPECT_TRUE(screen.cursor_shown());
  EXPECT_EQ(screen.cursor_row(), 25);
  Type(l.viewer, "\r");
  l.FinishWork();
  EXPECT_EQ(l.Row(2), "needle 500");
  EXPECT_FALSE(l.Screen().cursor_shown());
  Type(l.viewer, "n?line 7");
  EXPECT_EQ(Trimmed(l.Screen().RowText(25)), std::string(kSearchAskBackward) + " line 7");
  Type(l.viewer, "\r");
  EXPECT_EQ(l.Row(2), "line 799");
  Type(l.viewer, "/needle\x1B");
  EXPECT_FALSE(l.viewer.prompting());
  EXPECT_EQ(l.Row(2), "line 799");
  // F7: a text in the text view, hex bytes in the hex view ("nee").
  Type(l.viewer, "\x87");
  EXPECT_TRUE(Trimmed(l.Screen().RowText(25)).starts_with(kSearchAskForward));
  Type(l.viewer, "\x1B\t\x87");
  EXPECT_TRUE(Trimmed(l.Screen().RowText(25)).starts_with(kSearchAskHex));
  Type(l.viewer, "6E6565\r");
  l.FinishWork();
  EXPECT_EQ(l.viewer.message(), "");
  EXPECT_EQ(l.viewer.top(), source.find("needle 1000") / 16);
}

// The text row that holds byte `offset` of `source`'s data.
std::uint64_t TextRowOf(const std::string& source, std::uint64_t offset) {
  const std::vector<std::size_t> starts = TextRowStarts(DataOf(source), kTextRowBytes);
  return static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                    starts.begin()) -
         1;
}

TEST(ViewerTest, ANumberBeforeAKeyGoesToThatPlaceInEachView) {
  const std::string source = Lines(1000);
  const std::uint64_t size = DataOf(source).size();
  const std::uint64_t last_hex_top = (size + 15) / 16 - 23;
  const std::uint64_t records = RecordRows(source).size();
  struct Case {
    const char* name;
    ViewKind view;
    std::string_view keys;
    std::uint64_t top;
  } cases[] = {
      {"row 50", ViewKind::kText, "50g", 49},
      {"G with a number", ViewKind::kText, "50G", 49},
      {"row 0 is the first", ViewKind::kText, "0g", 0},
      {"past the end: the last screen", ViewKind::kText, "99999999999999999999999g", 1000 - 23},
      {"50 percent", ViewKind::kText, "50%", TextRowOf(source, size / 2)},
      {"100 percent", ViewKind::kText, "100%", 1000 - 23},
      {"a byte in the hex view", ViewKind::kHex, "100g", 100 / 16},
      {"its percent", ViewKind::kHex, "50%", size / 2 / 16},
      {"past its end", ViewKind::kHex, "99999999g", last_hex_top},
      {"a record", ViewKind::kRecords, "7g", 6},
      {"past the last record", ViewKind::kRecords, "99999999g", records - 23},
      {"F5: a row", ViewKind::kText,
       "\x85"
       "120\r",
       119},
      {"F5: a hex offset in the text view", ViewKind::kText,
       "\x85"
       "0x20\r",
       4},  // "line 5\n"
      {"F5: a hex offset in the hex view", ViewKind::kHex,
       "\x85"
       "0x4D2\r",
       0x4D2 / 16},
      {"F5: a decimal offset", ViewKind::kHex,
       "\x85"
       "1234b\r",
       1234 / 16},
      {"F5: a percent", ViewKind::kText,
       "\x85"
       "25%\r",
       TextRowOf(source, size / 4)},
      {"F5: edited", ViewKind::kText,
       "\x85"
       "19\x08"
       "2\r",
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listed l(source);
    l.FinishWork();
    while (l.viewer.view() != c.view) l.Press(ListerKey::kNextView);
    Type(l.viewer, c.keys);
    l.FinishWork();
    EXPECT_FALSE(l.viewer.jumping());
    EXPECT_FALSE(l.viewer.prompting());
    EXPECT_EQ(l.viewer.top(), c.top);
  }
}

// Runs of empty lines take a few bytes of the file for many of the data:
// a percent is one of the data, not of the file.
TEST(ViewerTest, APercentIsOfTheDecodedData) {
  const std::string source = Lines(100) + std::string(100000, '\n') + Lines(100);
  Listed l(source);
  Type(l.viewer, "50%");
  l.FinishWork();
  const std::uint64_t middle = TextRowOf(source, DataOf(source).size() / 2);
  ASSERT_GT(middle, 100u + 23u);
  EXPECT_EQ(l.viewer.top(), middle);
  EXPECT_EQ(l.Row(2), "");
}

TEST(ViewerTest, TypedDigitsShowOnTheBottomBarUntilAKeyTakesThem) {
  Listed l(Lines(100));
  l.FinishWork();
  Type(l.viewer, "42");
  EXPECT_EQ(l.Row(25).substr(0, 4), "42  ");
  EXPECT_NE(l.Row(25).find("g G: sor"), std::string::npos);
  // Backspace takes a digit back, Esc the number and does not quit.
  Type(l.viewer, "\x08");
  EXPECT_EQ(l.Row(25).substr(0, 3), "4  ");
  Type(l.viewer, "\x1B");
  EXPECT_EQ(l.Row(25).substr(0, 2), "F1");
  // Any other key takes the number with it.
  Type(l.viewer, "7j");
  EXPECT_EQ(l.viewer.top(), 1u);
  Type(l.viewer, "g");
  EXPECT_EQ(l.viewer.top(), 0u);
}

TEST(ViewerTest, TheGoToPromptAsksOnTheBottomLineWithTheCursorThere) {
  Listed l(Lines(100));
  l.FinishWork();
  l.Press(ListerKey::kDown, 3);
  Type(l.viewer,
       "\x85"
       "12");
  EXPECT_TRUE(l.viewer.prompting());
  Frame asking = l.Screen();
  EXPECT_EQ(Trimmed(asking.RowText(25)), std::string(kGoToAskRow) + " 12");
  EXPECT_TRUE(asking.cursor_shown());
  EXPECT_EQ(asking.cursor_row(), 25);
  EXPECT_EQ(asking.cursor_column(), static_cast<int>(kGoToAskRow.size()) + 4);
  // The prompt takes the keys: q is typed, not quit; Esc leaves it.
  Type(l.viewer, "q\x1B");
  EXPECT_FALSE(l.viewer.prompting());
  EXPECT_EQ(l.viewer.top(), 3u);
  EXPECT_FALSE(l.Screen().cursor_shown());
  // A bad answer is said on the bottom line and nothing moves, until the
  // next key.
  for (std::string_view bad : {"12x", "0x", "-3", "5 %", "0xG1"}) {
    Type(l.viewer, "\x85");
    Type(l.viewer, bad);
    Type(l.viewer, "\r");
    EXPECT_EQ(l.viewer.top(), 3u) << bad;
    EXPECT_EQ(l.Row(25), " " + std::string(kGoToBad)) << bad;
  }
  l.Press(ListerKey::kDown);
  EXPECT_EQ(l.Row(25).substr(0, 2), "F1");
  EXPECT_EQ(l.viewer.top(), 4u);
  // An empty answer moves nothing and says nothing.
  Type(l.viewer, "\x85\r");
  EXPECT_EQ(l.viewer.top(), 4u);
  EXPECT_EQ(l.Row(25).substr(0, 2), "F1");
}

TEST(ViewerTest, AFarRowIsGoneToAPieceAtATimeAndAKeyInterruptsIt) {
  Listed l(Lines(300000));  // several pieces of work
  Type(l.viewer, "250000g");
  EXPECT_TRUE(l.viewer.jumping());
  EXPECT_TRUE(l.viewer.Work());
  EXPECT_NE(l.Row(25).find(std::string(kGoingTo)), std::string::npos);
  l.Press(ListerKey::kDown);
  EXPECT_FALSE(l.viewer.jumping());
  EXPECT_EQ(l.viewer.top(), 0u);
  Type(l.viewer, "250000g");
  l.FinishWork();
  EXPECT_FALSE(l.viewer.jumping());
  EXPECT_EQ(l.Row(2), "line 250000");
  // A percent waits for the decoded size.
  Listed p(Lines(300000));
  Type(p.viewer, "50%");
  EXPECT_TRUE(p.viewer.jumping());
  p.FinishWork();
  const std::string source = Lines(300000);
  const std::uint64_t half = TextRowOf(source, DataOf(source).size() / 2);
  EXPECT_EQ(p.viewer.top(), half);
  EXPECT_EQ(p.Row(2), "line " + std::to_string(half + 1));
}

// Right and Left move half a screen, as less does; a row cut at the right
// edge ends in the accented `>`.
TEST(ViewerTest, LongRowsAreCutWithAMarkAndScrollHalfAScreen) {
  Listed l(std::string(100, 'a') + "XYZ\n" + std::string(kTextRowBytes + 5, 'b') + "\n");
  EXPECT_EQ(l.Row(2), std::string(79, 'a') + ">");
  EXPECT_EQ(l.Screen().At(80, 2).attribute, kAccentAttribute);
  EXPECT_EQ(l.Screen().At(79, 2).attribute, kBodyAttribute);
  l.Press(ListerKey::kRight);
  EXPECT_EQ(l.Row(2), std::string(60, 'a') + "XYZ");
  EXPECT_EQ(l.Row(3), std::string(79, 'b') + ">");
  l.Press(ListerKey::kRight);
  EXPECT_EQ(l.Row(2), std::string(20, 'a') + "XYZ");
  l.Press(ListerKey::kLeft);
  EXPECT_EQ(l.viewer.left(), 40u);
  // A row that ends at the right edge is not cut.
  l.Resize(63);
  EXPECT_EQ(l.Row(2), std::string(60, 'a') + "XYZ");
  l.Resize(80);
  l.Press(ListerKey::kHome);
  // A row of kTextRowBytes goes on in the next.
  EXPECT_EQ(l.Row(4), "bbbbb");
  // Sideways keys do nothing in the other views.
  l.Press(ListerKey::kNextView);
  l.Press(ListerKey::kRight);
  EXPECT_EQ(l.viewer.left(), 0u);
}

// Wrapped, a long row takes as many lines as it needs at the window's
// width; the place is a row and a line of it, and moves line by line.
TEST(ViewerTest, WrappedRowsMoveByLinesAndKeepTheirPlace) {
  // Row r (from 0) is 50 + 40 r letters of its own: at 80 columns row 0
  // takes one line, rows 1 and 2 two, rows 3 and 4 three, ... The lines
  // from the top: row 0's is 0, row 1's 1-2, row 2's 3-4, row 3's 5-7, row
  // 4's 8-10, row 5's 11-14, row 6's 15-18, row 7's 19-23, row 8's 24-28.
  std::string source;
  for (int r = 0; r < 40; ++r)
    source += std::string(50 + 40 * r, static_cast<char>('A' + r % 26)) + "\n";
  Listed l(source);
  l.Press(ListerKey::kRight);
  l.Press(ListerKey::kToggleWrap);
  EXPECT_EQ(l.viewer.left(), 0u);
  EXPECT_EQ(l.Row(2), std::string(50, 'A'));
  EXPECT_EQ(l.Row(3), std::string(80, 'B'));
  EXPECT_EQ(l.Row(4), std::string(10, 'B'));
  EXPECT_EQ(l.Row(5), std::string(80, 'C'));
  EXPECT_EQ(l.Row(6), std::string(50, 'C'));
  // Down and Up by lines, through the lines of a row.
  const struct {
    ListerKey key;
    int times;
    std::uint64_t row, line;
  } steps[] = {
      {ListerKey::kDown, 3, 2, 0},     {ListerKey::kDown, 1, 2, 1},   {ListerKey::kUp, 2, 1, 1},
      {ListerKey::kPageDown, 1, 8, 1}, {ListerKey::kPageUp, 1, 1, 1}, {ListerKey::kUp, 1, 1, 0},
  };
  for (const auto& step : steps) {
    l.Press(step.key, step.times);
    EXPECT_EQ(l.viewer.top(), step.row) << static_cast<int>(step.key);
    EXPECT_EQ(l.viewer.top_line(), step.line) << static_cast<int>(step.key);
  }
  // The end: the last row's last line at the bottom.
  l.Press(ListerKey::kEnd);
  l.FinishWork();
  const std::string last_line = std::string((50 + 40 * 39) % 80, 'N');
  EXPECT_EQ(l.Row(24), last_line);
  l.Press(ListerKey::kDown);
  EXPECT_EQ(l.Row(24), last_line);
  // Narrower, the top line keeps its first byte: line 2 of row 3 (from
  // byte 160 of it) is line 4 at 40 columns.
  l.Press(ListerKey::kHome);
  l.Press(ListerKey::kDown, 7);
  EXPECT_EQ(l.viewer.top_line(), 2u);
  const std::uint64_t row = l.viewer.top();
  EXPECT_EQ(row, 3u);
  l.Resize(40);
  EXPECT_EQ(l.viewer.top(), row);
  EXPECT_EQ(l.viewer.top_line(), 4u);
  // Unwrapped again: the row's first line, and the cut mark.
  l.Press(ListerKey::kToggleWrap);
  EXPECT_EQ(l.viewer.top(), row);
  EXPECT_EQ(l.viewer.top_line(), 0u);
  EXPECT_TRUE(l.Row(2).ends_with(">"));
}

// 300 records of 80 bytes without line feeds between them; one holds a
// line feed and a tab, which show as cells and keep it in line.
TEST(ViewerTest, ARecordWidthLinesUpFixedRecordsOneARow) {
  std::string source;
  for (int r = 0; r < 300; ++r) {
    std::string record = "record " + std::to_string(r);
    if (r == 1) record += "\tand\n";
    source += record + std::string(80 - record.size(), r % 2 == 0 ? '.' : '-');
  }
  ViewerOptions options;
  options.record_width = 80;
  Listed l(source, 80, options);
  EXPECT_EQ(l.Row(2), source.substr(0, 80));
  EXPECT_EQ(l.Row(3), "record 1\tand\n" + std::string(67, '-'));
  EXPECT_EQ(l.Row(4).substr(0, 10), "record 2..");
  l.FinishWork();
  l.Press(ListerKey::kEnd);
  EXPECT_EQ(l.viewer.top(), 300u - 23);
  EXPECT_EQ(l.Row(24).substr(0, 12), "record 299--");
  EXPECT_TRUE(l.Row(1).find("sor 278/300") != std::string::npos) << l.Row(1);
  // Tab keeps the record: record 277 starts at 22 160, hex row 1 385.
  l.Press(ListerKey::kNextView);
  EXPECT_EQ(l.viewer.top(), 22160u / 16);
  l.Press(ListerKey::kPreviousView);
  EXPECT_EQ(l.viewer.top(), 277u);
  // Wider than the window, a record is cut, or wraps into lines.
  l.Resize(60);
  EXPECT_EQ(l.Row(2), source.substr(277 * 80, 59) + ">");
  l.Press(ListerKey::kToggleWrap);
  EXPECT_EQ(l.Row(2), source.substr(277 * 80, 60));
  EXPECT_EQ(l.Row(3), source.substr(277 * 80 + 60, 20));
  EXPECT_EQ(l.Row(4), source.substr(278 * 80, 60));
}

// W asks for the record width on the bottom line: rows of that many bytes
// from the byte at the top; 0 back to line feeds; anything else says so.
TEST(ViewerTest, TheRecordWidthKeyAsksForIt) {
  std::string source;
  for (int r = 0; r < 100; ++r) source += "rec" + std::to_string(100 + r) + std::string(14, '.');
  Listed l(source);
  EXPECT_EQ(l.Row(2), source.substr(0, 79) + ">");
  l.Press(ListerKey::kAskRecordWidth);
  EXPECT_TRUE(l.Row(25).starts_with("Rekordhossz b\xA0jtban (0: sorv\x82gek):")) << l.Row(25);
  Type(l.viewer, "20\r");
  EXPECT_EQ(l.Row(2), "rec100..............");
  EXPECT_EQ(l.Row(24), "rec122..............");
  l.Press(ListerKey::kDown, 5);
  l.Press(ListerKey::kAskRecordWidth);
  Type(l.viewer, "x\r");
  EXPECT_TRUE(l.Row(25).find("Hib\xA0s rekordhossz") != std::string::npos) << l.Row(25);
  EXPECT_EQ(l.Row(2), "rec105..............");
  // Back to line feeds: the one long row, from its first byte.
  l.Press(ListerKey::kAskRecordWidth);
  Type(l.viewer, "0\r");
  EXPECT_EQ(l.viewer.top(), 0u);
  EXPECT_EQ(l.Row(2), source.substr(0, 79) + ">");
}

TEST(ViewerTest, RecordsViewListsTheRecordsTheEncoderWrote) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string source;
    const std::size_t length = 1 + random() % 400;
    while (source.size() < length) {
      source.append(random() % 4 == 0 ? 1 + random() % 300 : 1,
                    static_cast<char>(1 + random() % 4));
    }
    const std::string fhk = ModelEncoding(source);
    const std::vector<RecordRowModel> rows = RecordRows(source);
    MemorySource file(fhk);
    FhkIndex index(file, {4, 16});
    RecordsView view(index);
    Frame frame(80, static_cast<int>(rows.size()) + 1, 0);
    view.Draw({}, 0, frame, 1, frame.height());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Header and final byte: one byte; run records: three; literals: theirs.
      const bool single = r == 0 || r + 1 == rows.size();
      const std::size_t size = single ? 1 : rows[r].literals == 0 ? 3 : rows[r].literals;
      std::string expected = Hex(fhk.substr(rows[r].offset, size));
      if (size > 8) expected.insert(24, " ");
      char offset[16];
      std::snprintf(offset, sizeof offset, "%08X  ", static_cast<unsigned>(rows[r].offset));
      ASSERT_EQ(Trimmed(frame.RowText(static_cast<int>(r) + 1).substr(0, 58)), offset + expected)
          << "round " << round << ", row " << r;
    }
    EXPECT_EQ(Trimmed(frame.RowText(static_cast<int>(rows.size()) + 1)), "");
  }
}

TEST(ViewerTest, AFileThatShrinksShowsAsAFailedRead) {
  Listed l(Lines(50000));
  l.Press(ListerKey::kPageDown);
  EXPECT_EQ(l.viewer.status(), ReadStatus::kOk);
  l.file.Truncate(1000);
  l.Press(ListerKey::kEnd);
  l.FinishWork();
  EXPECT_EQ(l.viewer.status(), ReadStatus::kShrunk);
  EXPECT_FALSE(l.viewer.jumping());
}

// A search shows the match's row at the top with the match marked; n and N
// go on from the match in the same and the other direction; no match says
// so and leaves the place.
TEST(ViewerTest, SearchShowsTheMatchAndNAndNGoOnFromIt) {
  Listed l(Needles(2000));
  l.viewer.Search("needle", true);
  l.FinishWork();
  EXPECT_FALSE(l.viewer.searching());
  EXPECT_EQ(l.Row(2), "needle 500");
  EXPECT_EQ(Attributes(l.Screen(), 2, 1, 8), "MMMMMM..");
  EXPECT_EQ(Attributes(l.Screen(), 3, 1, 8), "........");
  const struct {
    ListerKey key;
    int top_line;    // the line at the top
    int match_line;  // and the row the match is on
    bool found;
  } steps[] = {
      {ListerKey::kNextMatch, 1000, 2, true},
      {ListerKey::kNextMatch, 1500, 2, true},
      {ListerKey::kPreviousMatch, 1000, 2, true},
      {ListerKey::kNextMatch, 1500, 2, true},
      // The last one shows in the last screenful.
      {ListerKey::kNextMatch, 2000 - 22, 24, true},
      {ListerKey::kNextMatch, 2000 - 22, 24, false},
      {ListerKey::kPreviousMatch, 1500, 2, true},
  };
  for (const auto& step : steps) {
    l.Press(step.key);
    l.FinishWork();
    const int line = step.top_line + step.match_line - 2;
    EXPECT_EQ(l.Row(2), (step.top_line % 500 ? "line " : "needle ") + std::to_string(step.top_line))
        << line;
    EXPECT_EQ(l.Row(step.match_line), "needle " + std::to_string(line));
    EXPECT_EQ(Attributes(l.Screen(), step.match_line, 1, 7), "MMMMMM.") << line;
    EXPECT_EQ(l.Row(25), step.found ? l.Row(25) : " " + std::string(kSearchNotFound)) << line;
    EXPECT_EQ(l.viewer.message().empty(), step.found) << line;
  }
  // A new search backward from the top row: the last match before it.
  l.Press(ListerKey::kPageUp, 10);
  l.viewer.Search("needle", false);
  EXPECT_EQ(l.Row(2), "needle 1000");
  l.Press(ListerKey::kHome);
  l.viewer.Search("needle", false);
  EXPECT_EQ(l.viewer.message(), kSearchNotFound);
  EXPECT_EQ(l.Row(2), "line 1");
  // The next key clears the word, and the key bar comes back.
  l.Press(ListerKey::kDown);
  EXPECT_TRUE(l.viewer.message().empty());
  EXPECT_TRUE(l.Row(25).starts_with("F1 "));
}

TEST(ViewerTest, ARefusedSearchTextSaysWhyAndNothingMoves) {
  const struct {
    std::string typed;
    bool hex;
    std::string_view message;
  } cases[] = {
      {"", false, kSearchEmpty},
      {"0x", false, kSearchEmpty},
      {"0x4G", false, kSearchBadHexDigit},
      {"0x414", false, kSearchOddHexDigits},
      {"41 4", true, kSearchOddHexDigits},
      // No capital: any case; a capital: as typed.
      {"NEEDLE", false, kSearchNotFound},
  };
  for (const auto& c : cases) {
    Listed l(Needles(600));
    l.Press(ListerKey::kDown, 3);
    l.viewer.Search(c.typed, true, c.hex);
    l.FinishWork();
    EXPECT_EQ(l.viewer.message(), c.message) << c.typed;
    EXPECT_EQ(l.Row(25), " " + std::string(c.message)) << c.typed;
    EXPECT_EQ(l.viewer.top(), 3u) << c.typed;
  }
  // n before any search: nothing to search for.
  Listed l(Needles(600));
  l.Press(ListerKey::kNextMatch);
  EXPECT_EQ(l.viewer.message(), kSearchEmpty);
}

// A match beyond the screen's right edge: the text view scrolls to show it
// in the middle, and back for one at the start of a row.
TEST(ViewerTest, AMatchFarRightScrollsTheTextViewToIt) {
  // The needle at column 8 + 200 (after a tab).
  Listed l("x\n\t" + std::string(200, 'a') + "needle\nneedle\n");
  l.viewer.Search("needle", true);
  EXPECT_EQ(l.viewer.left(), 168u);
  // (The whole file shows from its first row.)
  EXPECT_EQ(Attributes(l.Screen(), 3, 40, 47), ".MMMMMM.");
  l.Press(ListerKey::kNextMatch);
  EXPECT_EQ(l.viewer.left(), 0u);
  EXPECT_EQ(Attributes(l.Screen(), 4, 1, 7), "MMMMMM.");
}

// A search for bytes: in the hex view their digits and cells are marked.
TEST(ViewerTest, AHexSearchFindsBytesAndTheHexViewMarksThem) {
  std::string data = Lines(200);
  data.replace(1000, 3, "\x01\xFF\x02");  // in hex row 62 (992), bytes 8-10
  Listed l(data);
  l.Press(ListerKey::kNextView);
  l.viewer.Search("01ff 02", true, true);
  EXPECT_EQ(l.viewer.top(), 62u);
  const Frame screen = l.Screen();
  EXPECT_EQ(Trimmed(screen.RowText(2)).substr(0, 8), "000003E0");
  // Bytes 8-10: the hex digits from column 35, the cells from 69.
  EXPECT_EQ(Attributes(screen, 2, 32, 45), "....MM.MM.MM..");
  EXPECT_EQ(Attributes(screen, 2, 68, 72), ".MMM.");
  // The same bytes as a 0x text, from the top of the file in the text
  // view: the row that holds them.
  l.Press(ListerKey::kNextView, 2);
  l.Press(ListerKey::kHome);
  l.viewer.Search("0x01FF02", true);
  EXPECT_EQ(l.viewer.message(), "");
  EXPECT_EQ(l.viewer.top(), 123u);  // line 124 ("line 124\n" from 999)
  EXPECT_EQ(Attributes(l.Screen(), 2, 1, 5), ".MMM.");
}

// Squeezed, the hex view shows the whole file on one screen: n goes on to
// each match in turn, below the `*` lines too, and round to the first.
TEST(ViewerTest, NGoesOnThroughMatchesBelowSqueezedRows) {
  const std::string zeros(4096, '\0');
  Listed l("needle" + zeros + "needle" + zeros + "needle" + zeros);
  l.Press(ListerKey::kNextView);
  l.viewer.Search("needle", true);
  EXPECT_EQ(l.viewer.top(), 0u);
  const std::uint64_t offsets[] = {6 + 4096, 2 * (6 + 4096)};
  for (std::uint64_t offset : offsets) {
    l.Press(ListerKey::kNextMatch);
    const Frame screen = l.Screen();
    // The match's first byte marked in its row, wherever that row shows.
    char row_offset[20];
    std::snprintf(row_offset, sizeof row_offset, "%08llX",
                  static_cast<unsigned long long>(offset - offset % 16));
    bool marked = false;
    for (int row = 2; row < 25; ++row) {
      if (screen.RowText(row).starts_with(row_offset)) {
        marked = screen.At(11 + 3 * static_cast<int>(offset % 16) + (offset % 16 >= 8 ? 1 : 0), row)
                     .attribute == kMatchAttribute;
      }
    }
    EXPECT_TRUE(marked) << offset;
  }
}

// Without capitals, a text matches in any case, accented letters too, in
// the data's character set.
TEST(ViewerTest, SearchIgnoresCaseWithTheLettersOfTheCharacterSet) {
  // "ÁRVÍZTŰRŐ" in UTF-8 on line 300; typed in code page 852: árvíztűrő.
  std::string data = Lines(299) + "x \xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90 y\n" + Lines(100);
  Listed l(data);
  ASSERT_EQ(l.viewer.charset(), Charset::kUtf8);
  l.viewer.Search("\xA0rv\xA1zt\xFBr\x8B", true);
  EXPECT_EQ(l.Row(2), "x \xB5RV\xD6ZT\xEBR\x8A y");
  EXPECT_EQ(Attributes(l.Screen(), 2, 1, 13), "..MMMMMMMMM..");
  // With a capital, as typed: not found.
  l.Press(ListerKey::kHome);
  l.viewer.Search("\xB5rv\xA1zt\xFBr\x8B", true);
  EXPECT_EQ(l.viewer.message(), kSearchNotFound);
}

// A long search goes a piece at a time with its progress on the bottom
// line; a key stops it where it was.
TEST(ViewerTest, ALongSearchShowsProgressAndAKeyStopsIt) {
  Listed l(Lines(200000) + std::string(5 << 20, '\0') + "found\n");
  l.Press(ListerKey::kDown, 5);
  l.viewer.Search("found", true);
  EXPECT_TRUE(l.viewer.searching());
  EXPECT_TRUE(l.viewer.busy());
  EXPECT_TRUE(l.viewer.Work());
  EXPECT_TRUE(l.Row(25).starts_with(" " + std::string(kSearching) + " ")) << l.Row(25);
  EXPECT_NE(l.Row(25).find("%   " + std::string(kInterrupt)), std::string::npos);
  l.Press(ListerKey::kEnd);  // stops the search, and does nothing more
  EXPECT_FALSE(l.viewer.searching());
  EXPECT_EQ(l.viewer.message(), kSearchStopped);
  EXPECT_EQ(l.viewer.top(), 5u);
  // Again, to its end; then back from there.
  l.viewer.Search("found", true);
  l.FinishWork();
  EXPECT_TRUE(l.viewer.message().empty());
  EXPECT_EQ(l.Row(24), "found");
  EXPECT_EQ(Attributes(l.Screen(), 24, 1, 6), "MMMMM.");
  l.viewer.Search("line 199999", false);
  l.FinishWork();
  EXPECT_EQ(l.Row(2), "line 199999");
}

// The records view shows the record that holds the match.
TEST(ViewerTest, TheRecordsViewShowsTheRecordOfTheMatch) {
  // 792 bytes of lines, "ab", 20 x "Z", "cd\n": a row of 10 literals ends
  // in "ab", then the run record 00 14 5A.
  Listed l(Lines(100) + "ab" + std::string(20, 'Z') + "cd\n" + Lines(100));
  l.Press(ListerKey::kNextView, 2);
  l.viewer.Search("bZZZ", true);
  const Frame screen = l.Screen();
  EXPECT_EQ(Trimmed(screen.RowText(2)).substr(60), "ine 100\nab");
  // "b", the row's tenth byte: its hex digits and its cell.
  EXPECT_EQ(Attributes(screen, 2, 35, 41), "....MM.");
  EXPECT_EQ(Attributes(screen, 2, 69, 71), ".M.");
  EXPECT_EQ(Trimmed(screen.RowText(3)).substr(60), "20 \x9E 5A 'Z'");
  EXPECT_EQ(screen.At(61, 3).attribute, kMatchAttribute);
  EXPECT_EQ(screen.At(61, 4).attribute, kBodyAttribute);
}

TEST(ViewerTest, AFileThatShrinksDuringASearchShowsAsAFailedRead) {
  Listed l(Lines(300000));
  l.viewer.Search("absent", true);
  l.file.Truncate(100000);
  l.FinishWork();
  EXPECT_FALSE(l.viewer.searching());
  EXPECT_EQ(l.viewer.status(), ReadStatus::kShrunk);
}

}  // namespace
}  // namespace fhk

namespace fhk {
namespace {

// Far jumps in files of any size, End reading a few hundred bytes back at
// first: small files jump as large ones do.
constexpr FarJumps kSmallFarJumps{0, 300, 1 << 20};

// The body's rows as drawn.
std::vector<std::string> Body(Listed& l) {
  const Frame screen = l.Screen();
  std::vector<std::string> rows;
  for (int row = 2; row <= 24; ++row) rows.push_back(Trimmed(screen.RowText(row)));
  return rows;
}

// The status line: the top bar's text after the sizes.
std::string Status(Listed& l) {
  const std::string top = l.Row(1);
  return top.substr(top.find("Sz") != std::string::npos ? top.find("Sz") : top.find("Re"));
}

enum class Way : std::uint8_t { kCut, kWrapped, kRecords };

void Prepare(Listed& l, Way way) {
  if (way == Way::kWrapped) l.Press(ListerKey::kToggleWrap);
  if (way == Way::kRecords) l.Press(ListerKey::kPreviousView);
}

// Sources whose ends are lines, long rows, runs of line feeds, CRs, and a
// last row without a line feed.
std::vector<std::string> EndSources() {
  std::mt19937 random(26);
  std::string mixed;
  while (mixed.size() < 60000) {
    switch (random() % 4) {
      case 0:
        mixed.append(random() % 9000, static_cast<char>('a' + random() % 26));
        break;
      case 1:
        mixed.append(1 + random() % 7, '\n');
        break;
      default:
        mixed += "row " + std::to_string(random() % 1000) + (random() % 2 ? "\r\n" : "\tx\n");
    }
  }
  return {Lines(3000), Needles(4000) + "no line feed at the end", mixed,
          Lines(500) + std::string(20000, 'w') + "\nlast"};
}

// End shows the file's last rows at once, the rows a full scan shows, in
// the text view (cut and wrapped) and the records view; the row, the total
// and the offset are not known until the scan passes the stretch, and then
// are the full scan's.
TEST(ViewerTest, EndShowsTheLastRowsAtOnceAsAFullScanDoes) {
  for (const std::string& source : EndSources()) {
    for (Way way : {Way::kCut, Way::kWrapped, Way::kRecords}) {
      SCOPED_TRACE(testing::Message()
                   << "source of " << source.size() << " bytes, way " << static_cast<int>(way));
      Listed full(source);
      full.FinishWork();
      Prepare(full, way);
      full.Press(ListerKey::kEnd);
      Listed far(source);
      far.viewer.SetFarJumps(kSmallFarJumps);
      Prepare(far, way);
      far.Press(ListerKey::kEnd);
      ASSERT_TRUE(far.viewer.far());
      EXPECT_FALSE(far.viewer.jumping());
      EXPECT_EQ(Body(far), Body(full));
      EXPECT_NE(Status(far).find(" ?/?"), std::string::npos) << Status(far);
      // The records view's offsets are the file's, known at once.
      const bool offset_known = way == Way::kRecords;
      EXPECT_EQ(Status(far).find("jt ?") == std::string::npos, offset_known) << Status(far);
      // Keys are answered while the scan goes on; the place fills in.
      far.Press(ListerKey::kUp);
      far.Press(ListerKey::kDown);
      far.FinishWork();
      EXPECT_FALSE(far.viewer.far());
      EXPECT_EQ(far.viewer.top(), full.viewer.top());
      EXPECT_EQ(far.viewer.top_line(), full.viewer.top_line());
      EXPECT_EQ(Body(far), Body(full));
      EXPECT_EQ(Status(far), Status(full));
    }
  }
}

// N% shows rows of the file at once, at that percent of the .fhk file; once
// the scan has counted up to them they stay, numbered.
TEST(ViewerTest, APercentShowsTheFilesRowsAtOnceAndKeepsThem) {
  for (const std::string& source : EndSources()) {
    for (Way way : {Way::kCut, Way::kWrapped, Way::kRecords}) {
      SCOPED_TRACE(testing::Message()
                   << "source of " << source.size() << " bytes, way " << static_cast<int>(way));
      Listed far(source);
      far.viewer.SetFarJumps(kSmallFarJumps);
      Prepare(far, way);
      Type(far.viewer, "40%");
      ASSERT_TRUE(far.viewer.far());
      const std::vector<std::string> shown = Body(far);
      far.FinishWork();
      EXPECT_FALSE(far.viewer.far());
      EXPECT_EQ(Body(far), shown);
      // The rows a full scan shows at that row.
      Listed full(source);
      full.FinishWork();
      Prepare(full, way);
      Type(full.viewer, std::to_string(far.viewer.top() + 1) + "g");
      for (std::uint64_t l = 0; l < far.viewer.top_line(); ++l) full.Press(ListerKey::kDown);
      EXPECT_EQ(Body(full), shown);
    }
  }
}

// On the far screen, moves are answered at once and stop at the stretch's
// first row of the file; Tab waits for the scan as a jump does, and a key
// stops that wait.
TEST(ViewerTest, KeysOnTheFarScreen) {
  const std::string source = Lines(20000);
  Listed l(source);
  l.viewer.SetFarJumps({0, 300, 1 << 20});
  l.Press(ListerKey::kEnd);
  ASSERT_TRUE(l.viewer.far());
  EXPECT_EQ(l.Row(24), "line 20000");
  l.Press(ListerKey::kUp);
  EXPECT_EQ(l.Row(24), "line 19999");
  l.Press(ListerKey::kPageUp, 50);
  const std::string first = l.Row(2);
  EXPECT_TRUE(first.starts_with("line 19")) << first;
  l.Press(ListerKey::kPageDown);
  l.Press(ListerKey::kPageUp);
  EXPECT_EQ(l.Row(2), first);
  // Tab: to the hex view once the place is known.
  l.Press(ListerKey::kNextView);
  EXPECT_TRUE(l.viewer.jumping());
  EXPECT_NE(l.Row(25).find(std::string(kGoingTo)), std::string::npos);
  l.Press(ListerKey::kDown);  // stops the wait, and does nothing more
  EXPECT_FALSE(l.viewer.jumping());
  EXPECT_TRUE(l.viewer.far());
  EXPECT_EQ(l.Row(2), first);
  l.Press(ListerKey::kNextView);
  l.FinishWork();
  EXPECT_EQ(l.viewer.view(), ViewKind::kHex);
  const std::uint64_t line = std::stoull(first.substr(5));
  EXPECT_EQ(l.viewer.top(), DataOf(Lines(static_cast<int>(line) - 1)).size() / 16);
  // Home leaves the far screen at once.
  l.Press(ListerKey::kPreviousView);
  l.Press(ListerKey::kEnd);
  l.Press(ListerKey::kHome);
  EXPECT_FALSE(l.viewer.far());
  EXPECT_EQ(l.Row(2), "line 1");
}

// Files in which no place is found near the end: End scans as before, a
// key stops it, and the rows are right. A file cut in a run record, and one
// written again while the far screen shows.
TEST(ViewerTest, BadFilesScanOrSayTheyChanged) {
  std::string pairs = ModelEncoding(Lines(100));
  pairs.pop_back();
  for (int i = 0; i < 100000; ++i) pairs += std::string("\0\x04", 2);
  pairs += "z";
  std::string zeros(300000, '\0');
  for (const std::string* fhk : {&pairs, &zeros}) {
    Listed far(*fhk, Listed::kEncoded);
    far.viewer.SetFarJumps({0, 300, 64 * 1024});
    far.Press(ListerKey::kEnd);
    EXPECT_FALSE(far.viewer.far());
    EXPECT_TRUE(far.viewer.jumping());
    far.Press(ListerKey::kDown);
    EXPECT_FALSE(far.viewer.jumping());
    far.Press(ListerKey::kEnd);
    far.FinishWork();
    Listed full(*fhk, Listed::kEncoded);
    full.FinishWork();
    full.Press(ListerKey::kEnd);
    EXPECT_EQ(Body(far), Body(full));
  }
  // Cut in a run record: the 0 and its count are literals.
  std::string cut = ModelEncoding(Lines(5000));
  cut.pop_back();
  cut += std::string("\0\x09", 2);
  Listed far(cut, Listed::kEncoded);
  far.viewer.SetFarJumps(kSmallFarJumps);
  far.Press(ListerKey::kEnd);
  EXPECT_TRUE(far.viewer.far());
  EXPECT_TRUE(far.Row(24).starts_with("line 5000")) << far.Row(24);
  Listed full(cut, Listed::kEncoded);
  full.FinishWork();
  full.Press(ListerKey::kEnd);
  EXPECT_EQ(Body(far), Body(full));
  // Written again in place at its end while the far screen shows it.
  Listed changed(Lines(5000));
  changed.viewer.SetFarJumps(kSmallFarJumps);
  changed.Press(ListerKey::kEnd);
  ASSERT_TRUE(changed.viewer.far());
  const std::size_t size = changed.file.size();
  changed.file.Overwrite(size - 1000, std::string(999, 'X'));
  changed.FinishWork();
  EXPECT_EQ(changed.viewer.status(), ReadStatus::kChanged);
}

}  // namespace
}  // namespace fhk
