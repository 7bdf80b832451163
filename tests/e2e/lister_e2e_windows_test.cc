// The real lister Vendrako.exe on a Windows console: started by a real
// fhk.exe run as users meet it, on its own with files that are and are not
// .fhk files, and with its output redirected to a file by cmd.exe.
//
// The viewer fills the visible window of a screen buffer of its own, so rows
// are counted from the window's top; the harness reads whichever buffer is
// active. (Wine's console made without a window shows its whole buffer,
// 80 x 150.)
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console_harness.h"
#include "encoding/test_sources.h"
#include "lister_scenario_text.h"
#include "scenario_directory_windows.h"
#include "scenario_files.h"

namespace fhk::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
namespace keys = console_keys;

constexpr std::uint16_t kBarColours = 0x30;     // black on cyan
constexpr std::uint16_t kBodyColours = 0x70;    // black on light grey
constexpr std::uint16_t kBarKeyColours = 0x0F;  // white on black
const std::string kAnyKeyExits = "Egy billentyű: kilépés";

std::string Lines(int count) { return NumberedLines(count, "\r\n"); }

class ListerScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScenarioDirectory("lister_e2e_");
    work_ = root_ / "work";
    bin_ = root_ / "bin";
    for (const fs::path& dir : {work_, bin_}) fs::create_directories(dir);
    // Side by side, as the build puts them and the hand-over finds them.
    fs::copy_file(Beside("fhk.exe"), bin_ / "fhk.exe");
    fs::copy_file(Beside("Vendrako.exe"), bin_ / "Vendrako.exe");
  }
  void TearDown() override {
    session_.reset();
    EXPECT_EQ(RemoveScenarioDirectory(root_), "") << "the test's directory can't be removed";
  }

  // Starts `program` of bin with `arguments` in the work directory, with bin
  // on PATH (where cmd.exe finds the lister).
  ConsoleSession& Start(const fs::path& program, const std::string& arguments) {
    ConsoleOptions options;
    options.working_directory = work_.string();
    options.environment = {"PATH=" + bin_.string() + ";C:\\windows\\system32;C:\\windows"};
    // The session before goes first: its end lets go of the console this
    // process is attached to, which must not be the new session's.
    session_.reset();
    session_ = std::make_unique<ConsoleSession>(
        program.string(), "\"" + program.filename().string() + "\" " + arguments, options);
    return *session_;
  }
  // Takes fhk.exe from its prompt (Enter: Proba) to the lister screen.
  void AnswerUpToTheListerScreen(ConsoleSession& s) {
    ASSERT_TRUE(s.WaitForText("A tömörítendő fájl (Proba):"));
    s.Send(keys::Enter());
    ASSERT_TRUE(s.WaitForText("\"Proba\" fájl konverziója"));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("Futamhossz-kódolás után"));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("program indítása a \"Proba.fhk\" fájlhoz"));
  }
  ConsoleSession& StartLister(const std::string& arguments) {
    return Start(bin_ / "Vendrako.exe", arguments);
  }
  // A command line of cmd.exe, as a user types it.
  ConsoleSession& StartCommand(const std::string& command) {
    return Start("C:\\windows\\system32\\cmd.exe", "/c " + command);
  }

  // Row `row` of the visible window.
  static int Row(const ConsoleScreen& v, int row) { return v.window().top + row - 1; }
  static int LastRow(const ConsoleScreen& v) { return v.window().bottom; }

  // Waits until the window's row `row` (counted from its end when below 1:
  // 0 is the last row) reads `text`.
  bool RowIs(ConsoleSession& s, int row, const std::string& text) {
    return s.WaitUntil([&](const ConsoleScreen& v) {
      return v.RowText(row >= 1 ? Row(v, row) : LastRow(v) + row) == text;
    });
  }

  fs::path root_, work_, bin_;
  std::unique_ptr<ConsoleSession> session_;
};

TEST_F(ListerScenario, TypicalFhkRunShowsTheFileInTheRealLister) {
  const std::string source = Lines(1000);
  WriteFile(work_ / "Proba", source);
  ConsoleSession& s = Start(bin_ / "fhk.exe", "");
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheListerScreen(s));
  s.Type("x");

  // fhk.exe finds the lister beside itself; its first screen is the text,
  // across the whole window.
  ASSERT_TRUE(RowIs(s, 2, "line 1")) << s.last_screen().RowText(2);
  ASSERT_TRUE(RowIs(s, 3, "line 2"));
  const ConsoleScreen& v = s.last_screen();
  const int body_rows = LastRow(v) - Row(v, 1) - 1;
  ASSERT_GE(body_rows, 23);
  ASSERT_TRUE(RowIs(s, -1, "line " + std::to_string(body_rows)));
  EXPECT_EQ(v.Cell(1, Row(v, 2)).attribute, kBodyColours);
  EXPECT_EQ(v.Cell(v.window().right, LastRow(v) - 1).attribute, kBodyColours);
  // The whole file is read while no key comes: the sizes and the rows.
  const std::string sizes = " Proba.fhk  " + Grouped(ModelEncoding(source).size()) + " → " +
                            Grouped(source.size()) + " bájt";
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& screen) {
    const std::string top = screen.RowText(Row(screen, 1));
    return top.starts_with(sizes) && top.find("  Szöveg  sor 1/1 000  ") != std::string::npos &&
           top.ends_with("CP852");
  })) << v.RowText(Row(v, 1));
  EXPECT_EQ(v.Cell(1, Row(v, 1)).attribute, kBarColours);
  EXPECT_EQ(v.Cell(v.window().right, Row(v, 1)).attribute, kBarColours);
  const std::string keys_bar = v.RowText(LastRow(v));
  EXPECT_TRUE(keys_bar.starts_with(
      "F1 Súgó  Tab Nézet  F5 Ugrás  F7 Keresés  ↑↓ Lapozás  ←→ Görgetés  Esc Kilépés"))
      << keys_bar;
  EXPECT_TRUE(keys_bar.ends_with("Esc Kilépés")) << keys_bar;
  EXPECT_EQ(v.Cell(1, LastRow(v)).attribute, kBarKeyColours);
  EXPECT_EQ(v.Cell(4, LastRow(v)).attribute, kBarColours);

  const std::string first_bytes =
      "00000000  6C 69 6E 65 20 31 0D 0A  6C 69 6E 65 20 32 0D 0A  line 1♪◙line 2♪◙";
  s.Type("\t");
  ASSERT_TRUE(RowIs(s, 2, first_bytes)) << v.RowText(Row(v, 2));
  EXPECT_NE(v.RowText(Row(v, 1)).find("  Hexa  sor 1/" + Grouped((source.size() + 15) / 16) + "  "),
            std::string::npos)
      << v.RowText(Row(v, 1));
  s.Type("\t");
  ASSERT_TRUE(RowIs(s, 2, "00000000  00                                                fejléc"))
      << v.RowText(Row(v, 2));
  ASSERT_TRUE(RowIs(s, 3, "00000001" + first_bytes.substr(8)));
  EXPECT_TRUE(v.RowText(Row(v, 1)).find("  Rekordok  rekord 1/") != std::string::npos);
  s.Type("\t");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));

  // Paging to the end: a page is the body's rows, and the last page ends
  // the file.
  for (int page = 0; page < 1000 / body_rows + 2; ++page) {
    s.Send(keys::Stroke(NamedKey::kPageDown));
  }
  ASSERT_TRUE(RowIs(s, -1, "line 1000")) << v.RowText(LastRow(v) - 1);
  EXPECT_EQ(v.RowText(Row(v, 2)), "line " + std::to_string(1000 - body_rows + 1));
  s.Send(keys::Stroke(NamedKey::kHome));
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Send(keys::Stroke(NamedKey::kEnd));
  ASSERT_TRUE(RowIs(s, -1, "line 1000"));

  // Esc ends the lister, which gives fhk.exe's screen back: fhk.exe waits
  // for its last key with its own lister screen showing again.
  s.Send(keys::Escape());
  EXPECT_TRUE(s.WaitUntil([](const ConsoleScreen& screen) {
    return screen.Contains("program indítása a \"Proba.fhk\" fájlhoz") &&
           !screen.Contains("Esc Kilépés") && !screen.Contains("line 1000");
  })) << s.last_screen().RowText(1);
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(500)).has_value());
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

TEST_F(ListerScenario, AWindowOverATallerBufferGetsAViewerOfItsSize) {
  // A console window of 80 x 25 scrolled down a taller buffer, as a user's
  // console shows the end of what was written before.
  WriteFile(work_ / "Proba", Lines(100));
  ConsoleSession& s = Start(bin_ / "fhk.exe", "");
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheListerScreen(s));
  const CellRect window{1, 41, 80, 65};
  const int user_height = s.Screen().height();
  ASSERT_GE(user_height, 66);
  ASSERT_TRUE(s.SetWindow(window));
  s.Type("x");

  // The viewer's own buffer has the window's size and is shown whole. The
  // frame's rows go out from the top: its last row shows it whole.
  ASSERT_TRUE(s.WaitUntil([](const ConsoleScreen& v) {
    return v.RowText(25).starts_with("F1 Súgó  Tab Nézet");
  })) << s.last_screen().RowText(25);
  const ConsoleScreen& v = s.last_screen();
  EXPECT_EQ(v.width(), 80);
  EXPECT_EQ(v.height(), 25);
  EXPECT_EQ(v.window(), (CellRect{1, 1, 80, 25}));
  EXPECT_TRUE(v.RowText(1).starts_with(" Proba.fhk  ")) << v.RowText(1);
  EXPECT_EQ(v.RowText(2), "line 1");
  EXPECT_EQ(v.RowText(24), "line 23");
  s.Send(keys::Stroke(NamedKey::kPageDown));
  ASSERT_TRUE(RowIs(s, 2, "line 24"));
  s.Send(keys::Escape());

  // fhk.exe's buffer comes back with its window where the user left it, and
  // no row of the viewer anywhere on it.
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& back) {
    return back.height() == user_height && !back.Contains("line 24");
  }));
  EXPECT_EQ(s.last_screen().window(), window);
  EXPECT_FALSE(s.last_screen().Contains("Tab Nézet"));
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

// What the shell wrote before the lister is there after it, whichever way
// the viewer ends, and the shell's next lines come right below it: the
// viewer draws on a buffer of its own and gives the user's back.
TEST_F(ListerScenario, TheShellsLinesComeBackAfterTheViewer) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(300)));
  const struct {
    std::string argument;
    std::string last_row;  // what the viewer's last row reads
    std::vector<ConsoleInput> leave;
    std::uint32_t status;
  } cases[] = {
      {"Proba.fhk", "", keys::Escape(), 0},
      {"nincs.fhk", " " + kAnyKeyExits, keys::Text("x"), 1},
  };
  for (const auto& c : cases) {
    // The shell writes on after the lister and stays until a key, with its
    // lines on the console's screen. Neither echo nor pause sets the
    // status, so the shell ends with the lister's.
    ConsoleSession& s = StartCommand("echo before one& echo before two& Vendrako.exe " +
                                     c.argument + "& echo after& pause");
    ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& v) {
      const std::string last = v.RowText(LastRow(v));
      return v.RowText(Row(v, 1)) != "" &&
             (c.last_row.empty() ? last.ends_with("Esc Kilépés") : last == c.last_row);
    })) << c.argument
        << ": " << s.last_screen().RowText(LastRow(s.last_screen()));
    // The viewer's buffer starts empty: none of the shell's lines are on it.
    const ConsoleScreen& v = s.last_screen();
    EXPECT_TRUE(v.RowText(Row(v, 1)).starts_with(" " + c.argument)) << v.RowText(Row(v, 1));
    EXPECT_FALSE(v.Contains("before")) << c.argument;
    s.Send(c.leave);

    ASSERT_TRUE(s.WaitUntil([](const ConsoleScreen& back) {
      return back.RowText(1) == "before one" && back.RowText(4) != "";
    })) << c.argument
        << ": " << s.last_screen().RowText(1);
    const ConsoleScreen& back = s.last_screen();
    EXPECT_EQ(back.RowText(1), "before one") << c.argument;
    EXPECT_EQ(back.RowText(2), "before two") << c.argument;
    EXPECT_EQ(back.RowText(3), "after") << c.argument;
    EXPECT_EQ(back.cursor_row(), 4)
        << c.argument;  // after pause's prompt  // pause's prompt is on row 4
    for (int row = 5; row <= back.height(); ++row) {
      ASSERT_EQ(back.RowText(row), "") << c.argument << ", row " << row;
    }
    s.Send(keys::Enter());
    EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(c.status)) << c.argument;
  }
}

// A console whose buffer follows its window tells of a resize with a
// buffer-size event: the viewer draws again at once, with no key. (Wine
// sends the event whatever the console's input mode; a Windows console only
// in the mode with window input, which the viewer's device sets.)
TEST_F(ListerScenario, ANarrowerBufferIsDrawnAgainWithoutAKey) {
  WriteFile(work_ / "Proba.fhk", std::string(1, '\0') + Lines(100));
  ConsoleSession& s = StartLister("Proba.fhk");
  auto place_shown = [](const ConsoleScreen& v) {
    const std::string top = v.RowText(Row(v, 1));
    return top.find("  Szöveg  sor 1/100  ") != std::string::npos && top.ends_with("  CP852");
  };
  ASSERT_TRUE(s.WaitUntil(place_shown)) << s.last_screen().RowText(1);
  // The window first: a console refuses a buffer narrower than its window.
  // A new window alone sends no event.
  CellRect narrower = s.last_screen().window();
  narrower.right = 60;
  ASSERT_TRUE(s.SetWindow(narrower));
  ASSERT_TRUE(s.SetBufferSize(60, s.last_screen().height()));
  // The top bar's status line ends at the new right edge.
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& v) {
    return v.window().right == 60 && place_shown(v) && v.Cell(59, Row(v, 1)).text == "2";
  })) << s.last_screen().RowText(1);
  EXPECT_EQ(s.last_screen().Cell(60, Row(s.last_screen(), 1)).attribute, kBarColours);
  s.Send(keys::Escape());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

TEST_F(ListerScenario, ErrorsOnTheScreenWaitForAKey) {
  WriteFile(work_ / L"a n\u00E9v.txt", "hello");
  WriteFile(work_ / "empty.fhk", "");
  fs::create_directory(work_ / "adir");
  const std::string cannot_open = "A fájl nem nyitható meg.";
  const struct {
    std::string argument;
    std::string top;
    std::string line1, line2;
  } cases[] = {
      {"nincs.fhk", "nincs.fhk", cannot_open, "Nincs ilyen fájl."},
      {"nodir\\x.fhk", "nodir\\x.fhk", cannot_open, "Nincs ilyen fájl."},
      {"adir", "adir", cannot_open, "Ez egy könyvtár, nem fájl."},
      {"NUL", "NUL", "Nem közönséges fájl: csak fájl listázható.", ""},
      {"\"a név.txt\"", "a név.txt", "Nem .fhk fájl: az első bájtja nem 0.", ""},
      {"empty.fhk", "empty.fhk", "Nem .fhk fájl: üres.", ""},
  };
  for (const auto& c : cases) {
    ConsoleSession& s = StartLister(c.argument);
    ASSERT_TRUE(RowIs(s, 0, " " + kAnyKeyExits)) << c.argument;
    const ConsoleScreen& v = s.last_screen();
    EXPECT_EQ(v.RowText(Row(v, 1)), " " + c.top);
    EXPECT_EQ(v.RowText(Row(v, 3)), "  " + c.line1) << c.argument;
    EXPECT_EQ(v.RowText(Row(v, 4)), c.line2.empty() ? "" : "  " + c.line2) << c.argument;
    EXPECT_EQ(v.Cell(1, Row(v, 1)).attribute, kBarColours);
    EXPECT_EQ(v.Cell(3, Row(v, 3)).attribute, kBodyColours);
    EXPECT_EQ(v.Cell(1, LastRow(v)).attribute, kBarColours);
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value()) << c.argument;
    s.Type("x");
    EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(1)) << c.argument;
  }
}

TEST_F(ListerScenario, RecordsThatAreNoKeysChangeNothingAndCtrlCEndsTheViewer) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(300)));
  ConsoleSession& s = StartLister("Proba.fhk");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  // A click, the window getting the focus, a menu, a buffer resize, and the
  // releases of keys pressed before the viewer started: then Down.
  std::vector<ConsoleInput> records;
  for (auto kind : {ConsoleInput::Kind::kMouse, ConsoleInput::Kind::kFocus,
                    ConsoleInput::Kind::kMenu, ConsoleInput::Kind::kBufferSize}) {
    records.push_back({.kind = kind});
  }
  for (ConsoleInput key : keys::Text("q\x1b")) {
    if (!key.key_down) records.push_back(key);
  }
  for (const ConsoleInput& key : keys::Stroke(NamedKey::kDown)) records.push_back(key);
  s.Send(records);
  ASSERT_TRUE(RowIs(s, 2, "line 2"));
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  s.Send(keys::CtrlC());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(STATUS_CONTROL_C_EXIT));
  // The console's own buffer is back, untouched: empty, its cursor at home.
  // (Once the lister, the console's last program, has ended, Wine's console
  // lets the harness read only the buffer it first opened: this shows that
  // buffer untouched; the giving back itself is the device's closing step,
  // checked in its own tests.)
  const ConsoleScreen& back = s.last_screen();
  ASSERT_GT(back.height(), 0) << "the console has no active buffer";
  for (int row = 1; row <= back.height(); ++row) {
    ASSERT_EQ(back.RowText(row), "") << "row " << row;
  }
  EXPECT_EQ(back.cursor_row(), 1);
  EXPECT_EQ(back.cursor_column(), 1);
}

// The wheel scrolls three rows a notch. While the viewer shows, its cursor
// is hidden and the console gives it the wheel (mouse input on, quick edit
// off); once it has ended, fhk's console has the user's input mode again.
TEST_F(ListerScenario, TheMouseWheelScrollsAndTheInputModeComesBack) {
  WriteFile(work_ / "Proba", Lines(300));
  ConsoleSession& s = Start(bin_ / "fhk.exe", "");
  ASSERT_TRUE(s.WaitForText("A tömörítendő fájl (Proba):"));
  const std::optional<std::uint32_t> user_mode = s.InputMode();
  ASSERT_TRUE(user_mode.has_value());
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheListerScreen(s));
  s.Type("x");
  ASSERT_TRUE(s.WaitUntil([](const ConsoleScreen& v) {
    return v.RowText(Row(v, 2)) == "line 1" && !v.cursor_visible();
  }));
  const std::optional<std::uint32_t> viewer_mode = s.InputMode();
  ASSERT_TRUE(viewer_mode.has_value());
  EXPECT_NE(*viewer_mode & ENABLE_MOUSE_INPUT, 0u);
  EXPECT_EQ(*viewer_mode & ENABLE_QUICK_EDIT_MODE, 0u);
  s.Send(keys::Wheel(-1));
  ASSERT_TRUE(RowIs(s, 2, "line 4"));
  // Two notches at once.
  s.Send(keys::Wheel(-2));
  ASSERT_TRUE(RowIs(s, 2, "line 10"));
  s.Send(keys::Wheel(1));
  ASSERT_TRUE(RowIs(s, 2, "line 7"));
  // A click scrolls nothing.
  s.Send({{.kind = ConsoleInput::Kind::kMouse}});
  s.Send(keys::Stroke(NamedKey::kDown));
  ASSERT_TRUE(RowIs(s, 2, "line 8"));
  s.Send(keys::Escape());
  ASSERT_TRUE(s.WaitForText("program indítása a \"Proba.fhk\" fájlhoz"));
  EXPECT_EQ(s.InputMode(), user_mode);
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

// F5 asks on the bottom row, with the console's cursor shown there while
// the answer is typed: a row, a hex offset in the hex view; Esc leaves it,
// and a bad answer is said with nothing moved.
TEST_F(ListerScenario, F5GoesToARowOrAByteOffset) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  ConsoleSession& s = StartLister("Proba.fhk");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  const std::string question = "Ugrás (sor, 50%, 1234b vagy 0x4D2):";
  s.Send(keys::Stroke(NamedKey::kF5));
  s.Type("500");
  ASSERT_TRUE(RowIs(s, 0, question + " 500")) << s.last_screen().RowText(LastRow(s.last_screen()));
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& v) {
    return v.cursor_visible() && v.cursor_row() == LastRow(v) &&
           // After the question's cells ("á" is two bytes), a space and "500".
           v.cursor_column() == static_cast<int>(question.size()) - 1 + 5;
  }));
  s.Send(keys::Enter());
  ASSERT_TRUE(RowIs(s, 2, "line 500")) << s.last_screen().RowText(Row(s.last_screen(), 2));
  EXPECT_TRUE(s.WaitUntil([](const ConsoleScreen& v) { return !v.cursor_visible(); }));
  // Esc on the prompt: nothing moves and the viewer goes on.
  s.Send(keys::Stroke(NamedKey::kF5));
  s.Type("7");
  ASSERT_TRUE(s.WaitForText(question + " 7"));
  s.Send(keys::Escape());
  ASSERT_TRUE(s.WaitForText("F1 Súgó"));
  EXPECT_EQ(s.last_screen().RowText(Row(s.last_screen(), 2)), "line 500");
  // A bad answer.
  s.Send(keys::Stroke(NamedKey::kF5));
  s.Type("5x");
  s.Send(keys::Enter());
  ASSERT_TRUE(s.WaitForText("Hibás hely: sorszám, 50%, bájt (1234b) vagy 0x4D2."));
  EXPECT_EQ(s.last_screen().RowText(Row(s.last_screen(), 2)), "line 500");
  // In the hex view a byte offset.
  s.Type("\t");
  s.Send(keys::Stroke(NamedKey::kF5));
  s.Type("0x4D2");
  s.Send(keys::Enter());
  ASSERT_TRUE(s.WaitUntil([](const ConsoleScreen& v) {
    return v.RowText(Row(v, 2)).starts_with("000004D0  ");
  })) << s.last_screen().RowText(Row(s.last_screen(), 2));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

// A search on the console: / asks on the bottom row with the cursor there,
// the match's row comes to the top with the match white on black, n and N
// go on from it, F7 in the hex view finds bytes, and no match says so.
TEST_F(ListerScenario, SearchFindsMarksAndGoesOn) {
  WriteFile(work_ / "n.fhk", ModelEncoding(NeedleLines(2000, "\r\n")));
  ConsoleSession& s = StartLister("n.fhk");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Type("/need");
  ASSERT_TRUE(s.WaitForText("Keresés előre: need"));
  const ConsoleScreen& v = s.last_screen();
  EXPECT_TRUE(v.cursor_visible());
  EXPECT_EQ(v.cursor_row(), LastRow(v));
  s.Type("le");
  s.Send(keys::Enter());
  ASSERT_TRUE(RowIs(s, 2, "needle 500")) << v.RowText(Row(v, 2));
  for (int column = 1; column <= 7; ++column) {
    EXPECT_EQ(v.Cell(column, Row(v, 2)).attribute, column <= 6 ? kBarKeyColours : kBodyColours)
        << column;
  }
  s.Type("n");
  ASSERT_TRUE(RowIs(s, 2, "needle 1000"));
  s.Type("N");
  ASSERT_TRUE(RowIs(s, 2, "needle 500"));
  // Bytes: CR LF and "needle 1" after line 999.
  s.Type("\t");
  s.Send(keys::Stroke(NamedKey::kF7));
  ASSERT_TRUE(s.WaitForText("Keresés (hexa bájtok):"));
  s.Type("3939 0D0A 6E");
  s.Send(keys::Enter());
  // The marked digits, which may go on in the next row.
  const auto marked_digits = [](const ConsoleScreen& screen) {
    std::string digits;
    for (int row = 2; row <= 3; ++row) {
      for (int column = 11; column <= 58; ++column) {
        const ConsoleCell cell = screen.Cell(column, Row(screen, row));
        if (cell.attribute == kBarKeyColours) digits += cell.text;
      }
    }
    return digits;
  };
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& screen) {
    return marked_digits(screen) == "39390D0A6E";
  })) << v.RowText(Row(v, 2));
  s.Type("\t\t/absent");
  s.Send(keys::Enter());
  ASSERT_TRUE(RowIs(s, 0, " Nincs találat."));
  s.Send(keys::Escape());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

// --width 80 lines up 80-byte records one a row; W asks for another width
// on the bottom row, and F2 wraps the rows that no longer fit.
TEST_F(ListerScenario, ARecordWidthFromTheCommandLineOrAsked) {
  const std::string records = FixedRecords(100);
  WriteFile(work_ / "records.fhk", ModelEncoding(records));
  ConsoleSession& s = StartLister("--width 80 records.fhk");
  ASSERT_TRUE(RowIs(s, 2, records.substr(0, 80))) << s.last_screen().RowText(2);
  ASSERT_TRUE(RowIs(s, 3, records.substr(80, 80))) << s.last_screen().RowText(3);
  s.Type("W");
  s.Type("120");
  ASSERT_TRUE(RowIs(s, 0, "Rekordhossz bájtban (0: sorvégek): 120"))
      << s.last_screen().RowText(LastRow(s.last_screen()));
  s.Send(keys::Enter());
  ASSERT_TRUE(RowIs(s, 3, records.substr(120, 79) + ">"))
      << s.last_screen().RowText(Row(s.last_screen(), 3));
  s.Send(keys::Stroke(NamedKey::kF2));
  ASSERT_TRUE(RowIs(s, 4, records.substr(120, 80)))
      << s.last_screen().RowText(Row(s.last_screen(), 4));
  EXPECT_EQ(s.last_screen().RowText(Row(s.last_screen(), 5)), records.substr(200, 40));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

TEST_F(ListerScenario, OutputRedirectedToAFileGetsTheDecodedBytes) {
  // Every byte value, line ends, runs long and short, zeros, and an end of
  // file mark that ends the data.
  std::string source;
  for (int b = 0; b < 256; ++b) source += static_cast<char>(b == 0x1A ? 'Z' : b);
  source += "AB" + std::string(1000, 'C') + "\r\n" + std::string(5, '\0') + "D" + NoRuns(70000) +
            "\x1A"
            "after the mark";
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  WriteFile(work_ / "text", "hello");

  ConsoleSession& s = StartCommand("Vendrako.exe Proba.fhk > out.bin");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
  EXPECT_TRUE(ReadFile(work_ / "out.bin") == DataOf(source))
      << ReadFile(work_ / "out.bin").size() << " bytes, not " << DataOf(source).size();
  // Nothing reached the console: no viewer, no message.
  for (int row = 1; row <= s.last_screen().height(); ++row) {
    EXPECT_EQ(s.last_screen().RowText(row), "") << row;
  }

  // An error goes to standard error, the console here, as one line.
  ConsoleSession& e = StartCommand("Vendrako.exe text > out2.bin");
  EXPECT_EQ(e.WaitForExit(), std::optional<std::uint32_t>(1));
  EXPECT_EQ(e.last_screen().RowText(1),
            "Vendrako.exe: text: not a .fhk file: its first byte is not 0");
  EXPECT_EQ(e.last_screen().RowText(2), "");
  EXPECT_EQ(ReadFile(work_ / "out2.bin"), "");
}

// The keys come from the console (CONIN$) whatever standard input is, and
// standard input is the data for "-" and for no name: decoded when the
// output is redirected, shown when it is a file, and refused by the viewer
// when it is no file, with the message waiting for a key from the console.
// (Wine's cmd.exe makes its pipes of temporary files: redirections show the
// same here.)
TEST_F(ListerScenario, KeysComeFromTheConsoleAndStandardInputIsTheData) {
  const std::string source = Lines(300);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  ConsoleSession& s = StartCommand("Vendrako.exe Proba.fhk < NUL");
  ASSERT_TRUE(RowIs(s, 2, "line 1")) << s.last_screen().RowText(Row(s.last_screen(), 2));
  s.Send(keys::Stroke(NamedKey::kDown));
  ASSERT_TRUE(RowIs(s, 2, "line 2"));
  s.Send(keys::Escape());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));

  for (const std::string command :
       {"Vendrako.exe < Proba.fhk > out.bin", "Vendrako.exe - < Proba.fhk > out.bin"}) {
    ConsoleSession& d = StartCommand(command);
    EXPECT_EQ(d.WaitForExit(), std::optional<std::uint32_t>(0)) << command;
    EXPECT_TRUE(ReadFile(work_ / "out.bin") == source) << command;
  }

  ConsoleSession& v = StartCommand("Vendrako.exe < Proba.fhk");
  ASSERT_TRUE(RowIs(v, 2, "line 1")) << v.last_screen().RowText(Row(v.last_screen(), 2));
  EXPECT_TRUE(v.last_screen().RowText(Row(v.last_screen(), 1)).starts_with(" -  "));
  v.Send(keys::Escape());
  EXPECT_EQ(v.WaitForExit(), std::optional<std::uint32_t>(0));

  ConsoleSession& n = StartCommand("Vendrako.exe - < NUL");
  ASSERT_TRUE(RowIs(n, 3, "  Nem közönséges fájl: csak fájl listázható."))
      << n.last_screen().RowText(Row(n.last_screen(), 3));
  EXPECT_FALSE(n.WaitForExit(std::chrono::milliseconds(300)).has_value());
  n.Type("x");
  EXPECT_EQ(n.WaitForExit(), std::optional<std::uint32_t>(1));
}

// An error line names the file and gives the system's reason with every
// letter: as wide characters on the console, and in the bytes of the
// console's code page when standard error is redirected.
TEST_F(ListerScenario, ErrorLinesKeepTheirLettersOnTheConsoleAndRedirected) {
  const std::string start = "Vendrako.exe: árvíz tűrő.fhk: cannot open: ";
  ConsoleSession& s = StartCommand("Vendrako.exe \"árvíz tűrő.fhk\" > out.bin");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(1));
  const std::string line = s.last_screen().RowText(1);
  EXPECT_EQ(line.substr(0, start.size()), start) << line;
  EXPECT_GT(line.size(), start.size()) << "no reason given";

  ConsoleSession& r =
      StartCommand("chcp 852 > NUL & Vendrako.exe \"árvíz tűrő.fhk\" > out.bin 2> err.txt");
  EXPECT_EQ(r.WaitForExit(), std::optional<std::uint32_t>(1));
  // Code page 852: á A0, í A1, ű FB, ő 8B.
  const std::string cp852 = "Vendrako.exe: \xA0rv\xA1z t\xFBr\x8B.fhk: cannot open: ";
  const std::string err = ReadFile(work_ / "err.txt");
  EXPECT_EQ(err.substr(0, cp852.size()), cp852) << err;
}

}  // namespace
}  // namespace fhk::e2e
