/*
 * Drives RunViewer from start to exit status on a console held in memory, with each test written
 * as a script of steps. When the viewer waits for input, the session runs the next step, which
 * checks the rows and attributes on the device and queues the keys that lead to the following
 * wait. The number of waits is therefore part of what is tested: one too many or one too few
 * fails. File contents go through ModelEncoding, except where a test needs bytes that are no valid
 * file.
 */
#include "lister/viewer/viewer_shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/memory_device.h"
#include "console/pc_keyboard.h"
#include "encoding/test_sources.h"
#include "lister/core/lister_texts.h"
#include "lister/file/test_files.h"
#include "lister/views/list_view.h"

namespace fhk {
namespace {

// Strips trailing blanks only, so the indent of a message row still counts in a comparison and an
// empty row becomes "".
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Runs the viewer on an 80 x 25 memory console. Each time it waits for a
// key, the next step looks at the screen and returns the keys to press.
struct Session {
  using Step = std::function<std::vector<KeyEvent>(MemoryDevice&)>;

  // Returns RunViewer's exit status. The hook refers to this call's `next` and `steps`, so the
  // device must not wait again once Run has returned; each session is run once.
  int Run(ListedFile* file, const ListerError& open_error, std::vector<Step> steps) {
    std::size_t next = 0;
    device.SetWaitHook([&](int) {
      // A failed ASSERT here leaves only the hook, with no key pushed; it does not end the test.
      ASSERT_LT(next, steps.size()) << "the viewer waits once more than expected";
      // `next` moves on before the keys are queued. Several keys from one step are all handled
      // before the next step looks.
      for (const KeyEvent& key : steps[next++](device)) device.PushKey(key);
    });
    int status = RunViewer(device, "Proba.fhk", file, open_error);
    // Catches a viewer that ended early, which the check inside the hook cannot see.
    EXPECT_EQ(next, steps.size()) << "steps left over";
    return status;
  }

  std::string Row(int row) { return Trimmed(device.RowText(row)); }

  // 25 rows are the top bar, 23 body rows (2 to 24) and the key bar; the expected line numbers
  // below rest on this.
  MemoryDevice device{80, 25};
};

const KeyEvent kEsc = ControlKey(27);
const KeyEvent kTab = ControlKey(9);

TEST(ViewerShellTest, KeysMoveThroughTheViewsUntilEsc) {
  std::string source;
  for (int i = 1; i <= 100; ++i) source += "line " + std::to_string(i) + "\r\n";
  MemorySource file(ModelEncoding(source));
  Session s;
  const int status =
      s.Run(&file, {},
            {[&](MemoryDevice& d) {
               // The whole file was scanned while no key came: the sizes are known.
               EXPECT_EQ(s.Row(2), "line 1");
               // Nine lines of 8 bytes, ninety of 9 and one of 10 make 892 bytes of data; the file
               // adds its header byte, as nothing here repeats enough to form a run.
               EXPECT_NE(s.Row(1).find("893 \x1A 892 b\xA0jt"), std::string::npos) << s.Row(1);
               EXPECT_EQ(d.CellAt({1, 2}).attribute, kBodyAttribute);
               return std::vector<KeyEvent>{NamedKeyPress(NamedKey::kPageDown),
                                            NamedKeyPress(NamedKey::kDown)};
             },
             [&](MemoryDevice&) {
               EXPECT_EQ(s.Row(2), "line 25");
               return std::vector<KeyEvent>{NamedKeyPress(NamedKey::kEnd), kTab};
             },
             [&](MemoryDevice&) {
               // Each view shows the place the one before showed: line 78
               // starts at data offset 684 (2ACh), the 685th literal.
               EXPECT_EQ(s.Row(2).substr(0, 10), "000002A0  ");
               EXPECT_NE(s.Row(1).find(std::string(kViewHexName)), std::string::npos);
               return std::vector<KeyEvent>{kTab};
             },
             [&](MemoryDevice&) {
               // Records rows hold 16 literals and start after the header byte: 684 / 16 is 42,
               // and 1 + 42 * 16 = 673, which is 2A1h.
               EXPECT_EQ(s.Row(2).substr(0, 10), "000002A1  ");
               return std::vector<KeyEvent>{kTab};
             },
             [&](MemoryDevice&) {
               // Back in the text view, at the end it was left at.
               EXPECT_EQ(s.Row(2), "line 78");
               EXPECT_EQ(s.Row(24), "line 100");
               return std::vector<KeyEvent>{kEsc};
             }});
  EXPECT_EQ(status, 0);
}

// The viewer asks for the wheel and hides the cursor; a turn of the wheel
// between keys scrolls three rows a notch.
TEST(ViewerShellTest, TheWheelScrollsAndNoCursorShows) {
  std::string source;
  for (int i = 1; i <= 100; ++i) source += "line " + std::to_string(i) + "\n";
  MemorySource file(ModelEncoding(source));
  InputEvent down{InputKind::kMouse, {}, {}};
  down.mouse.wheel = -2;
  Session s;
  const int status = s.Run(&file, {},
                           {[&](MemoryDevice& d) {
                              EXPECT_TRUE(d.wheel_reported());
                              EXPECT_FALSE(d.cursor_shown());
                              d.PushEvent(down);
                              return std::vector<KeyEvent>{NamedKeyPress(NamedKey::kDown)};
                            },
                            [&](MemoryDevice& d) {
                              EXPECT_EQ(s.Row(2), "line 8");
                              EXPECT_FALSE(d.cursor_shown());
                              return std::vector<KeyEvent>{kEsc};
                            }});
  EXPECT_EQ(status, 0);
}

TEST(ViewerShellTest, AWindowOfANewSizeGetsANewFrameAtOnce) {
  std::string source;
  for (int i = 1; i <= 100; ++i) source += "line " + std::to_string(i) + "\r\n";
  MemorySource file(ModelEncoding(source));
  // The start of the key bar, compared as a prefix so that the same text serves at widths of 80,
  // 100 and 60.
  const std::string key_bar = std::string(kKeyHelpKeys) + " " + std::string(kKeyHelp);
  Session s;
  const int status =
      s.Run(&file, {},
            {[&](MemoryDevice& d) {
               EXPECT_EQ(s.Row(25).substr(0, key_bar.size()), key_bar);
               // A terminal that grew: the wait ends with no key (on this device,
               // an event that is no key ends it).
               d.Resize(100, 30);
               d.SetVisibleWindow({1, 1, 100, 30});
               d.PushEvent({InputKind::kFocus, {}, {}});
               return std::vector<KeyEvent>{};
             },
             [&](MemoryDevice& d) {
               EXPECT_EQ(s.Row(2), "line 1");
               // 30 rows less the two bars leave 28 for the body, rows 2 to 29.
               EXPECT_EQ(s.Row(29), "line 28");
               EXPECT_EQ(s.Row(30).substr(0, key_bar.size()), key_bar);
               EXPECT_EQ(d.CellAt({100, 1}).attribute, kBarAttribute);
               EXPECT_EQ(d.CellAt({100, 29}).attribute, kBodyAttribute);
               EXPECT_EQ(d.CellAt({100, 30}).attribute, kBarAttribute);
               // A Windows console: a tall buffer whose window shrank and moved,
               // and the buffer-size event it sends.
               d.Resize(120, 300);
               // Left, top, right, bottom: 60 columns by 20 rows inside the larger buffer, so the
               // top bar is on buffer row 101 and the body on 102 to 119, 18 lines.
               d.SetVisibleWindow({11, 101, 70, 120});
               d.PushEvent({InputKind::kBufferSize, {}, {}});
               return std::vector<KeyEvent>{};
             },
             [&](MemoryDevice& d) {
               EXPECT_EQ(Trimmed(d.RowText(102, 11, 70)), "line 1");
               EXPECT_EQ(Trimmed(d.RowText(119, 11, 70)), "line 18");
               EXPECT_EQ(d.RowText(120, 11, 70).substr(0, key_bar.size()), key_bar);
               EXPECT_EQ(d.CellAt({70, 101}).attribute, kBarAttribute);
               // Row 101 is below the earlier 30-row frame, so a changed cell here could only come
               // from this one.
               EXPECT_EQ(d.CellAt({71, 101}), MemoryDevice::Cell{}) << "drawn outside the window";
               EXPECT_EQ(d.cursor(), (CellPos{70, 120}));
               return std::vector<KeyEvent>{NamedKeyPress(NamedKey::kDown)};
             },
             [&](MemoryDevice& d) {
               EXPECT_EQ(Trimmed(d.RowText(102, 11, 70)), "line 2");
               return std::vector<KeyEvent>{kEsc};
             }});
  EXPECT_EQ(status, 0);

  // The error screen too.
  Session e;
  // A null file with an open error goes straight to the message screen, which must follow a resize
  // too and still wait for a real key.
  const int error_status =
      e.Run(nullptr, {ListerProblem::kNotFound, 2, "No such file or directory"},
            {[&](MemoryDevice& d) {
               d.Resize(60, 20);
               d.SetVisibleWindow({1, 1, 60, 20});
               d.PushEvent({InputKind::kFocus, {}, {}});
               return std::vector<KeyEvent>{};
             },
             [&](MemoryDevice& d) {
               EXPECT_EQ(e.Row(20), " " + std::string(kAnyKeyExits));
               EXPECT_EQ(d.CellAt({60, 1}).attribute, kBarAttribute);
               return std::vector<KeyEvent>{PrintableKey('x')};
             }});
  EXPECT_EQ(error_status, 1);
}

TEST(ViewerShellTest, QAndF10EndItToo) {
  for (const KeyEvent& key : {PrintableKey('q'), NamedKeyPress(NamedKey::kF10)}) {
    MemorySource file(ModelEncoding("x"));
    Session s;
    EXPECT_EQ(s.Run(&file, {}, {[&](MemoryDevice&) { return std::vector<KeyEvent>{key}; }}), 0);
  }
}

TEST(ViewerShellTest, ErrorsAreShownUntilAKeyAndEndWithStatus1) {
  const struct {
    std::string file;  // "-": the open failed
    bool regular;
    std::string_view line;
  } cases[] = {
      {"-", true, kMessageNotFound},
      {"", true, kMessageEmptyFile},
      {std::string(1, '\0'), true, kMessageHeaderOnly},
      {"plain text", true, kMessageBadHeader},
      {ModelEncoding("fifo"), false, kMessageNotRegular},
  };
  // The "-" case passes a null file, so its source goes unused. The "fifo" case has valid contents
  // and is refused only for not being a regular file.
  for (const auto& c : cases) {
    MemorySource file(c.file, c.regular);
    Session s;
    const ListerError open_error =
        c.file == "-" ? ListerError{ListerProblem::kNotFound, 2, "No such file or directory"}
                      : ListerError{};
    const int status = s.Run(c.file == "-" ? nullptr : &file, open_error, {[&](MemoryDevice& d) {
                               EXPECT_EQ(s.Row(1), " Proba.fhk");
                               // The message for a failed open stands one row lower than those for
                               // a file that opened but was refused.
                               const int row = c.file == "-" ? 4 : 3;
                               EXPECT_EQ(s.Row(row), "  " + std::string(c.line));
                               EXPECT_EQ(s.Row(25), " " + std::string(kAnyKeyExits));
                               EXPECT_EQ(d.CellAt({1, 3}).attribute, kBodyAttribute);
                               return std::vector<KeyEvent>{PrintableKey('x')};
                             }});
    EXPECT_EQ(status, 1) << c.line;
  }
}

TEST(ViewerShellTest, AFileThatShrinksWhileShownEndsWithAMessage) {
  // The second half has no runs, so it takes about as many bytes in the file as in the data and
  // the end lies far beyond the 100 bytes kept.
  MemorySource file(ModelEncoding(std::string(3000000, 'a') + NoRuns(3000000)));
  Session s;
  const int status = s.Run(&file, {},
                           {[&](MemoryDevice&) {
                              // Cut during the wait, after the first screen was drawn without
                              // error, so it is the End key that meets the failed read.
                              file.Truncate(100);
                              return std::vector<KeyEvent>{NamedKeyPress(NamedKey::kEnd)};
                            },
                            [&](MemoryDevice&) {
                              EXPECT_EQ(s.Row(3), "  " + std::string(kMessageShrunk));
                              // Esc only dismisses the message here; the status stays 1, where Esc
                              // in a working view gives 0.
                              return std::vector<KeyEvent>{kEsc};
                            }});
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace fhk
