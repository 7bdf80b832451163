#include "windows_console/windows_device_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/code_page.h"
#include "common/run_time_error.h"
#include "console/key_reader.h"
#include "console/pc_keyboard.h"
#include "console/test_keys.h"

namespace fhk {
namespace {

using namespace test_keys;

// The device on this program's own console (see main below), which each test
// starts with blank, in attribute 07.
class WindowsDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input_, INVALID_HANDLE_VALUE);
    ASSERT_NE(output_, INVALID_HANDLE_VALUE);
    FlushConsoleInputBuffer(input_);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &info));
    DWORD done;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterW(output_, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output_, 0x07, cells, COORD{0, 0}, &done);
    device_ = OpenWindowsConsole(input_, output_);
  }
  void TearDown() override {
    device_.reset();
    CloseHandle(input_);
    CloseHandle(output_);
  }

  // The character and attribute of the cell at column, row (1-based).
  std::pair<wchar_t, WORD> Cell(int column, int row) {
    CHAR_INFO cell;
    SMALL_RECT rect{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                    static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    EXPECT_TRUE(ReadConsoleOutputW(output_, &cell, COORD{1, 1}, COORD{0, 0}, &rect));
    return {cell.Char.UnicodeChar, cell.Attributes};
  }

  std::wstring Row(int row, int from, int to) {
    std::wstring text;
    for (int c = from; c <= to; ++c) text.push_back(Cell(c, row).first);
    return text;
  }

  void Inject(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written));
    ASSERT_EQ(written, records.size());
  }

  std::vector<InputEvent> Drain() {
    std::vector<InputEvent> events;
    InputEvent e;
    while (device_->ReadInput(e)) events.push_back(e);
    return events;
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  std::unique_ptr<ConsoleDevice> device_;
};

INPUT_RECORD Key(bool down, WORD vk, WORD scan, wchar_t c, DWORD state = 0) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}

INPUT_RECORD Other(WORD type) {
  INPUT_RECORD r{};
  r.EventType = type;
  return r;
}

TEST_F(WindowsDeviceTest, CellsHoldCodePage852LettersAndAttributes) {
  // A, á, ő, ☺ (byte 1), ⌂ (127), ░ (B0), a non-breaking space (FF).
  const std::uint8_t bytes[] = {'A', 0xA0, 0x8B, 0x01, 0x7F, 0xB0, 0xFF};
  for (int i = 0; i < 7; ++i) {
    device_->PutCell({3 + i, 2}, bytes[i], static_cast<std::uint8_t>(0x10 + i));
  }
  device_->Present();
  for (int i = 0; i < 7; ++i) {
    auto [c, attribute] = Cell(3 + i, 2);
    EXPECT_EQ(static_cast<char32_t>(c), Cp852Glyph(bytes[i])) << i;
    EXPECT_EQ(attribute, 0x10 + i) << i;
  }
  // Nothing around them changed.
  EXPECT_EQ(Cell(2, 2), std::make_pair(L' ', WORD{0x07}));
  EXPECT_EQ(Cell(10, 2), std::make_pair(L' ', WORD{0x07}));
  EXPECT_EQ(Cell(3, 1), std::make_pair(L' ', WORD{0x07}));
}

TEST_F(WindowsDeviceTest, FillRowCoversItsColumnsOnly) {
  device_->FillRow(4, 5, 9, 0x8B, 0x70);
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(Cell(c, 4), std::make_pair(L'\u0151', WORD{0x70})) << c;
  EXPECT_EQ(Cell(4, 4), std::make_pair(L' ', WORD{0x07}));
  EXPECT_EQ(Cell(10, 4), std::make_pair(L' ', WORD{0x07}));
}

TEST_F(WindowsDeviceTest, QueryTellsBufferWindowCursorAndAttributes) {
  SetConsoleTextAttribute(output_, 0x1E);
  device_->SetCursor({7, 3});
  ScreenInfo info;
  ASSERT_TRUE(device_->QueryScreen(info));
  CONSOLE_SCREEN_BUFFER_INFO raw;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &raw));
  EXPECT_EQ(info.width, raw.dwSize.X);
  EXPECT_EQ(info.height, raw.dwSize.Y);
  EXPECT_EQ(info.window, (CellRect{raw.srWindow.Left + 1, raw.srWindow.Top + 1,
                                   raw.srWindow.Right + 1, raw.srWindow.Bottom + 1}));
  EXPECT_EQ(info.cursor, (CellPos{7, 3}));
  EXPECT_EQ(raw.dwCursorPosition.X, 6);
  EXPECT_EQ(raw.dwCursorPosition.Y, 2);
  EXPECT_EQ(info.attributes, 0x1E);
  SetConsoleTextAttribute(output_, 0x07);
}

TEST_F(WindowsDeviceTest, ScrollMovesRowsUpInsideTheRectangleAndFillsTheLast) {
  // Rows 1-6, columns 1-12: each cell shows its row's letter.
  for (int row = 1; row <= 6; ++row) {
    device_->FillRow(row, 1, 12, static_cast<std::uint8_t>('a' + row - 1),
                     static_cast<std::uint8_t>(row));
  }
  device_->ScrollUp({3, 2, 8, 5}, 0x4F);
  EXPECT_EQ(Row(1, 1, 12), L"aaaaaaaaaaaa");
  EXPECT_EQ(Row(2, 1, 12), L"bbccccccbbbb");
  EXPECT_EQ(Row(3, 1, 12), L"ccddddddcccc");
  EXPECT_EQ(Row(4, 1, 12), L"ddeeeeeedddd");
  EXPECT_EQ(Row(5, 1, 12), L"ee      eeee");
  EXPECT_EQ(Row(6, 1, 12), L"ffffffffffff");
  EXPECT_EQ(Cell(3, 2).second, 3);     // moved with its cell
  EXPECT_EQ(Cell(3, 5).second, 0x4F);  // uncovered: the fill attribute
  EXPECT_EQ(Cell(2, 5).second, 5);     // outside: untouched

  // A rectangle of one row is just cleared.
  device_->ScrollUp({1, 6, 4, 6}, 0x20);
  EXPECT_EQ(Row(6, 1, 6), L"    ff");
  EXPECT_EQ(Cell(4, 6).second, 0x20);
  EXPECT_EQ(Cell(5, 6).second, 6);
}

TEST_F(WindowsDeviceTest, CellsPutAlongARowLandInOrderWithTheOtherCalls) {
  // Cells waiting to be written, then calls that must come after them: a
  // fill over part of a row, and a scroll that moves two cells away.
  for (int c = 1; c <= 10; ++c) {
    device_->PutCell({c, 2}, static_cast<std::uint8_t>('0' + c % 10), 0x1F);
  }
  device_->FillRow(2, 8, 9, '-', 0x30);
  device_->PutCell({4, 3}, 'x', 0x2F);
  device_->PutCell({3, 3}, 'y', 0x2F);  // leftwards: a run of its own
  device_->ScrollUp({1, 3, 6, 4}, 0x07);
  device_->PutCell({1, 5}, 'z', 0x4F);
  device_->Present();
  EXPECT_EQ(Row(2, 1, 10), L"1234567--0");
  EXPECT_EQ(Cell(1, 2).second, 0x1F);
  EXPECT_EQ(Cell(8, 2).second, 0x30);
  EXPECT_EQ(Row(3, 1, 6), L"      ");
  EXPECT_EQ(Cell(1, 5), std::make_pair(L'z', WORD{0x4F}));
}

TEST_F(WindowsDeviceTest, ARowLongerThanOneWriteTakesLandsWhole) {
  CONSOLE_SCREEN_BUFFER_INFO before;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &before));
  ASSERT_TRUE(SetConsoleScreenBufferSize(output_, COORD{9000, before.dwSize.Y}));
  for (int c = 1; c <= 9000; ++c) device_->PutCell({c, 1}, c % 2 == 0 ? 'e' : 'o', 0x1E);
  device_->Present();
  for (int c : {1, 2, 4096, 4097, 8192, 8193, 9000}) {
    EXPECT_EQ(Cell(c, 1), std::make_pair(c % 2 == 0 ? L'e' : L'o', WORD{0x1E})) << c;
  }
  EXPECT_TRUE(SetConsoleScreenBufferSize(output_, before.dwSize));
}

TEST_F(WindowsDeviceTest, InputRecordsBecomeEventsOfTheirKind) {
  Inject({
      Key(true, 'A', 30, L'a'),
      Key(false, 'A', 30, L'a'),
      Key(true, VK_LEFT, scan::kLeft, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED),
      Key(true, 0, 0, L'\u0151'),  // ő, from an input method
      Key(true, 0, 0, L'\u20AC'),  // €: not in code page 852
      Other(FOCUS_EVENT),
      Other(MOUSE_EVENT),
      Other(MENU_EVENT),
      Other(WINDOW_BUFFER_SIZE_EVENT),
  });
  std::vector<InputEvent> events = Drain();
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].kind, InputKind::kKey);
  EXPECT_TRUE(events[0].key.key_down);
  EXPECT_EQ(events[0].key.virtual_key, 'A');
  EXPECT_EQ(events[0].key.scan_code, 30);
  EXPECT_EQ(events[0].key.character, 'a');
  EXPECT_FALSE(events[1].key.key_down);
  EXPECT_EQ(events[2].key.character, 0);
  EXPECT_EQ(events[2].key.control_state, kEnhancedKey | kLeftCtrlPressed);
  EXPECT_EQ(events[2].key.scan_code, scan::kLeft);
  EXPECT_EQ(events[3].key.character, 0x8B);
  EXPECT_EQ(events[4].key.character, 0);
  EXPECT_EQ(events[5].kind, InputKind::kFocus);
  EXPECT_EQ(events[6].kind, InputKind::kMouse);
  EXPECT_EQ(events[7].kind, InputKind::kMenu);
  EXPECT_EQ(events[8].kind, InputKind::kBufferSize);
}

INPUT_RECORD Wheel(int delta) {
  INPUT_RECORD r = Other(MOUSE_EVENT);
  r.Event.MouseEvent.dwEventFlags = MOUSE_WHEELED;
  r.Event.MouseEvent.dwButtonState =
      static_cast<DWORD>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16;
  return r;
}

// The wheel's turns in notches of WHEEL_DELTA (120); a finer wheel's
// smaller steps add up to notches; every other mouse record is no turn.
TEST_F(WindowsDeviceTest, TheMouseWheelComesInNotches) {
  INPUT_RECORD click = Other(MOUSE_EVENT);
  click.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  Inject({Wheel(120), Wheel(-240), click, Wheel(-60), Wheel(-40), Wheel(-20), Wheel(30)});
  std::vector<int> turns;
  for (const InputEvent& e : Drain()) {
    ASSERT_EQ(e.kind, InputKind::kMouse);
    turns.push_back(e.mouse.wheel);
  }
  EXPECT_EQ(turns, (std::vector<int>{1, -2, 0, 0, 0, -1, 0}));
}

// The viewer's device hides the cursor on its own buffer only, and asks for
// the wheel with the console's mouse input on and quick edit off; the input
// mode is the user's again when the device goes, or when the closing steps
// run.
TEST_F(WindowsDeviceTest, TheViewersCursorAndMouseModeAreGivenBack) {
  device_.reset();
  DWORD user_mode = 0;
  ASSERT_TRUE(GetConsoleMode(input_, &user_mode));
  ASSERT_TRUE(SetConsoleMode(input_, user_mode | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS));
  ASSERT_TRUE(GetConsoleMode(input_, &user_mode));
  auto active_cursor_shown = [] {
    HANDLE active =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_CURSOR_INFO info{};
    const bool read = GetConsoleCursorInfo(active, &info) != 0;
    CloseHandle(active);
    return read && info.bVisible != 0;
  };
  for (bool by_closing_steps : {false, true}) {
    SCOPED_TRACE(by_closing_steps ? "closing steps" : "device goes");
    std::unique_ptr<ConsoleDevice> viewer =
        OpenWindowsConsole(input_, output_, BufferSizing::kFollowWindow);
    viewer->ReportMouseWheel();
    viewer->ShowCursor(false);
    viewer->Present();
    EXPECT_FALSE(active_cursor_shown());
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_NE(mode & ENABLE_MOUSE_INPUT, 0u);
    EXPECT_EQ(mode & ENABLE_QUICK_EDIT_MODE, 0u);
    viewer->ShowCursor(true);
    EXPECT_TRUE(active_cursor_shown());
    viewer->ShowCursor(false);
    if (by_closing_steps) RunClosingSteps();
    if (!by_closing_steps) viewer.reset();
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode, user_mode);
    EXPECT_TRUE(active_cursor_shown());
  }
}

// The whole way from the console's records to the program's key codes.
TEST_F(WindowsDeviceTest, KeyReaderMakesCodesOfTheConsolesRecords) {
  auto record = [](const KeyEvent& k) {
    return Key(k.key_down, k.virtual_key, k.scan_code,
               static_cast<wchar_t>(Cp852ToUnicode(k.character)), k.control_state);
  };
  Inject({
      Other(MOUSE_EVENT),
      Other(FOCUS_EVENT),
      // Alt held, keypad 6, keypad 5, Alt released: 65.
      record(AltPress()),
      record(AltKeypad(6)),
      record(Release(AltKeypad(6))),
      record(AltKeypad(5)),
      record(Release(AltKeypad(5))),
      record(AltRelease()),
      // Shift+Tab: 0, 15. Keypad Enter: 13.
      record(Tab(kShiftPressed)),
      record(Release(Tab(kShiftPressed))),
      record(NamedKeyPress(NamedKey::kPadEnter)),
      // A typed ő: its code page 852 byte.
      Key(true, 0, 0, L'\u0151'),
      Key(false, 0, 0, L'\u0151'),
  });
  KeyReader reader;
  std::vector<int> codes;
  InputEvent e;
  while (device_->ReadInput(e)) {
    if (reader.Feed(e)) {
      codes.push_back(reader.Deliver());
      if (reader.HasCode()) codes.push_back(reader.Deliver());
    }
  }
  EXPECT_EQ(codes, (std::vector<int>{65, 0, 15, 13, 0x8B}));
}

TEST_F(WindowsDeviceTest, WaitReturnsOnceInputIsThere) {
  EXPECT_TRUE(device_->WaitForInput(0));  // nothing waiting: a time-out of 0 ends at once
  InputEvent e;
  EXPECT_FALSE(device_->ReadInput(e));
  Inject({Key(true, 'X', 45, L'x')});
  EXPECT_TRUE(device_->WaitForInput(-1));  // input waits: no blocking
  ASSERT_TRUE(device_->ReadInput(e));
  EXPECT_EQ(e.key.character, 'x');
}

// The character at column, row (1-based) of the buffer the console shows.
wchar_t ActiveChar(int column, int row) {
  HANDLE active =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (active == INVALID_HANDLE_VALUE) return L'\0';
  CHAR_INFO cell{};
  SMALL_RECT rect{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                  static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
  const bool read = ReadConsoleOutputW(active, &cell, COORD{1, 1}, COORD{0, 0}, &rect) != 0;
  CloseHandle(active);
  return read ? cell.Char.UnicodeChar : L'\0';
}

// fhk's device draws on the buffer it is given; the viewer's on one of its
// own, the window's size, and the console shows the user's buffer again,
// untouched, when the device goes or when the closing steps run (every
// other way out: fatal report, fault, Ctrl+C).
TEST_F(WindowsDeviceTest, TheViewersDeviceDrawsOnABufferOfItsOwnUntilItGivesTheUsersBack) {
  device_.reset();
  DWORD done;
  ASSERT_TRUE(FillConsoleOutputCharacterW(output_, L'u', 3, COORD{0, 0}, &done));
  ASSERT_TRUE(SetConsoleCursorPosition(output_, COORD{4, 2}));
  CONSOLE_SCREEN_BUFFER_INFO user;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &user));
  const int width = user.srWindow.Right - user.srWindow.Left + 1;
  const int height = user.srWindow.Bottom - user.srWindow.Top + 1;

  std::unique_ptr<ConsoleDevice> fixed = OpenWindowsConsole(input_, output_);
  fixed->PutCell({2, 1}, 'F', 0x30);
  fixed->Present();
  EXPECT_EQ(ActiveChar(2, 1), L'F');
  fixed.reset();
  EXPECT_EQ(ActiveChar(2, 1), L'F');
  ASSERT_TRUE(FillConsoleOutputCharacterW(output_, L'u', 1, COORD{1, 0}, &done));

  for (bool by_closing_steps : {false, true}) {
    SCOPED_TRACE(by_closing_steps ? "closing steps" : "device goes");
    std::unique_ptr<ConsoleDevice> viewer =
        OpenWindowsConsole(input_, output_, BufferSizing::kFollowWindow);
    EXPECT_EQ(ActiveChar(1, 1), L'u');  // nothing before the first use
    ScreenInfo info;
    ASSERT_TRUE(viewer->QueryScreen(info));
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.window, (CellRect{1, 1, width, height}));
    EXPECT_EQ(ActiveChar(1, 1), L' ');  // a buffer of its own, empty
    viewer->PutCell({1, 1}, 'V', 0x30);
    viewer->FillRow(2, 1, 3, 'W', 0x30);
    viewer->Present();
    EXPECT_EQ(ActiveChar(1, 1), L'V');
    EXPECT_EQ(ActiveChar(1, 2), L'W');
    if (by_closing_steps) {
      RunClosingSteps();
      EXPECT_EQ(ActiveChar(1, 1), L'u');
    }
    viewer.reset();
    EXPECT_EQ(ActiveChar(1, 1), L'u');
    EXPECT_EQ(ActiveChar(1, 2), L' ');
    // The user's buffer kept its text and its cursor.
    EXPECT_EQ(Row(1, 1, 4), L"uuu ");
    CONSOLE_SCREEN_BUFFER_INFO after;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &after));
    EXPECT_EQ(after.dwCursorPosition.X, 4);
    EXPECT_EQ(after.dwCursorPosition.Y, 2);
  }
}

TEST(WindowsDevicePipeTest, PipedBytesAreReadAsATerminalSendsThemUntilTheyEnd) {
  HANDLE read_end, write_end;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const char keys[] = "\ra\x1b[D";
  DWORD written;
  ASSERT_TRUE(WriteFile(write_end, keys, sizeof keys - 1, &written, nullptr));
  // The bytes stay in the pipe; after them, its end.
  CloseHandle(write_end);
  std::unique_ptr<ConsoleDevice> device =
      OpenWindowsConsole(read_end, GetStdHandle(STD_OUTPUT_HANDLE));
  std::vector<KeyEvent> keys_seen;
  for (int i = 0; i < 3; ++i) {
    InputEvent e;
    while (!device->ReadInput(e)) ASSERT_TRUE(device->WaitForInput(-1));
    keys_seen.push_back(e.key);
  }
  EXPECT_EQ(keys_seen[0].character, '\r');
  EXPECT_EQ(keys_seen[1].character, 'a');
  EXPECT_EQ(keys_seen[2].scan_code, scan::kLeft);
  // No key is left and none will come: the wait says so.
  InputEvent e;
  EXPECT_FALSE(device->ReadInput(e));
  EXPECT_FALSE(device->WaitForInput(-1));
  CloseHandle(read_end);
}

}  // namespace
}  // namespace fhk

// The tests need a console of their own. A test program started without one
// (under Wine in CI, or with its output redirected) runs itself again in a
// new console made without a window, with its output going where this one's
// goes, and ends as that run ends.
int main(int argc, char** argv) {
  constexpr wchar_t kMarker[] = L"FHK_OWN_CONSOLE";
  if (GetEnvironmentVariableW(kMarker, nullptr, 0) == 0) {
    SetEnvironmentVariableW(kMarker, L"1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring line = GetCommandLineW();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
      std::fprintf(stderr, "cannot start the tests in a console: error %lu\n", GetLastError());
      return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
