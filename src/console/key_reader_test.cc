/*
 * Checks how key events become key codes, from the lookup functions up to the console calls. The
 * lookups run against tables of expected codes, then a bare KeyReader is fed lists of events and
 * its codes are drained into plain numbers. The ReadKeyTest cases go through the console's own
 * calls over a MemoryDevice, whose input queue and recorded waits and sleeps show whether a call
 * consumed an event or blocked. The last test ends the program, so it runs in a child process.
 */
#include "console/key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/process.h"
#include "common/run_time_error.h"
#include "common/test_child.h"
#include "console/console.h"
#include "console/memory_device.h"
#include "console/message_screen.h"
#include "console/test_keys.h"

namespace fhk {
namespace {

using namespace test_keys;

// X builds an extended code and O an ordinary one. They take an int and cast it, so the table rows
// can use bare numbers; a value above 255 would be cut to its low byte.
constexpr KeyCode X(int code) { return {static_cast<std::uint8_t>(code), true}; }
constexpr KeyCode O(int code) { return {static_cast<std::uint8_t>(code), false}; }

// The rows hold both ends of each range that TranslateScanCode computes by an offset, so a shifted
// bound or a wrong offset shows up. For F1 (59) the offsets 25, 35 and 45 give 84, 94 and 104; for
// scan code 2 with Alt, 2 + 118 = 120; for Home (71) with Alt, 71 + 80 = 151. The keypad's minus,
// 5 and plus (74, 76, 78) keep their own code with Alt.
TEST(TranslateScanCodeTest, EveryRowAndColumnOfTheTable) {
  struct Row {
    // Kept as an int so that a failure prints it as a number; a std::uint8_t would be streamed as
    // a character.
    int scan;
    KeyCode none, shift, ctrl, alt;
  } rows[] = {
      {2, X(2), X(2), X(2), X(120)},
      {7, X(7), X(7), X(7), X(125)},
      {13, X(13), X(13), X(13), X(131)},
      {15, X(15), X(15), X(148), X(15)},
      {28, O(13), O(13), O(10), X(166)},
      {53, X(53), X(53), X(149), X(164)},
      {55, X(55), X(55), X(150), X(55)},
      {59, X(59), X(84), X(94), X(104)},
      {63, X(63), X(88), X(98), X(108)},
      {68, X(68), X(93), X(103), X(113)},
      {71, X(71), X(71), X(119), X(151)},
      {72, X(72), X(72), X(141), X(152)},
      {73, X(73), X(73), X(132), X(153)},
      {74, X(74), X(74), X(142), X(74)},
      {75, X(75), X(75), X(115), X(155)},
      {76, X(76), X(76), X(143), X(76)},
      {77, X(77), X(77), X(116), X(157)},
      {78, X(78), X(78), X(78), X(78)},
      {79, X(79), X(79), X(117), X(159)},
      {80, X(80), X(80), X(145), X(160)},
      {81, X(81), X(81), X(118), X(161)},
      {82, X(82), X(82), X(146), X(162)},
      {83, X(83), X(83), X(147), X(163)},
      {87, X(133), X(135), X(137), X(139)},
      {88, X(134), X(136), X(138), X(140)},
      // Just outside each range, and other keys: the scan code itself.
      {0, X(0), X(0), X(0), X(0)},
      {1, X(1), X(1), X(1), X(1)},
      {14, X(14), X(14), X(14), X(14)},
      {16, X(16), X(16), X(16), X(16)},
      {30, X(30), X(30), X(30), X(30)},
      {54, X(54), X(54), X(54), X(54)},
      {58, X(58), X(58), X(58), X(58)},
      {69, X(69), X(69), X(69), X(69)},
      {70, X(70), X(70), X(70), X(70)},
      {84, X(84), X(84), X(84), X(84)},
      {86, X(86), X(86), X(86), X(86)},
      {89, X(89), X(89), X(89), X(89)},
      {255, X(255), X(255), X(255), X(255)},
  };
  for (const Row& r : rows) {
    auto scan = static_cast<std::uint8_t>(r.scan);
    EXPECT_EQ(TranslateScanCode(scan, KeyModifier::kNone), r.none) << r.scan;
    EXPECT_EQ(TranslateScanCode(scan, KeyModifier::kShift), r.shift) << r.scan;
    EXPECT_EQ(TranslateScanCode(scan, KeyModifier::kCtrl), r.ctrl) << r.scan;
    EXPECT_EQ(TranslateScanCode(scan, KeyModifier::kAlt), r.alt) << r.scan;
  }
}

// The combined states pin the precedence, and the kEnhancedKey row shows that a flag which is no
// modifier leaves the result at kNone.
TEST(ModifierOfTest, AltBeforeCtrlBeforeShift) {
  struct Case {
    std::uint32_t state;
    KeyModifier modifier;
  } cases[] = {
      {0, KeyModifier::kNone},
      {kEnhancedKey, KeyModifier::kNone},
      {kShiftPressed, KeyModifier::kShift},
      {kLeftCtrlPressed, KeyModifier::kCtrl},
      {kRightCtrlPressed | kShiftPressed, KeyModifier::kCtrl},
      {kLeftAltPressed, KeyModifier::kAlt},
      {kRightAltPressed | kLeftCtrlPressed, KeyModifier::kAlt},
      {kLeftAltPressed | kRightCtrlPressed | kShiftPressed, KeyModifier::kAlt},
  };
  for (const Case& c : cases) EXPECT_EQ(ModifierOf(c.state), c.modifier) << c.state;
}

// Feeds the events one by one; every code a fed event makes ready is taken
// out at once (0 and the code for an extended one).
std::vector<int> CodesOf(KeyReader& reader, const std::vector<InputEvent>& events) {
  // The reader comes in by reference and is not reset here, so a composition left open by one call
  // carries on in the next.
  std::vector<int> codes;
  for (const InputEvent& event : events) {
    // Feed asserts that no code is ready, so the loop below has to empty the reader before the
    // next event. Deliver leaves an extended code ready after its 0, so F1 goes round twice and
    // adds 0 and 59.
    if (!reader.Feed(event)) continue;
    while (reader.HasCode()) codes.push_back(reader.Deliver());
  }
  return codes;
}

InputEvent K(KeyEvent key) { return InputEvent{InputKind::kKey, key, {}}; }
// The event carries a press of 'a' whatever its kind, so a reader that failed to check the kind
// would give 97 instead of nothing.
InputEvent Other(InputKind kind) { return InputEvent{kind, Typed('a'), {}}; }

// The composition cases follow value * 10 + digit, mod 256: 6 then 5 gives 6 and 65; 3, 0, 0 gives
// 3, 30 and 300 % 256 = 44. The code comes out only when Alt is released. A key that is no digit
// gives its own code at once and leaves the composition alone, hence 0, 30, 65 for 6, Alt+a, 5.
TEST(KeyReaderTest, EventsGiveTheirCodes) {
  // Windows reports AltGr as Right Alt together with Left Ctrl. Neither flag makes Press go by the
  // scan code, so the typed character wins.
  constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;
  KeyEvent many = Typed('a');
  // Press never looks at the repeat count, so five repeats in one event still give a single 97.
  many.repeat_count = 5;
  KeyEvent high_byte = KeyPress(scan::kLeft, vk::kLeft);
  // Press masks the scan code with 0xFF, so the added high byte vanishes and 75 is left.
  high_byte.scan_code |= 0xE000;
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    // The codes as Deliver hands them out: an extended key takes two entries, 0 and then its code.
    std::vector<int> codes;
  } cases[] = {
      {"plain letter", {K(Typed('a'))}, {97}},
      {"repeat count ignored", {K(many)}, {97}},
      {"byte above 127 as it is", {K(KeyPress(ScanCode{26}, VirtualKey{}, 0xA0))}, {0xA0}},
      {"no character: by scan code", {K(F1())}, {0, 59}},
      {"Shift with no character", {K(KeyPress(scan::kF1, vk::kF1, 0, kShiftPressed))}, {0, 84}},
      {"scan code's high byte ignored", {K(high_byte)}, {0, 75}},
      {"enhanced with a character", {K(KeypadSlash())}, {0, 53}},
      {"Ctrl keypad slash",
       {K(KeyPress(scan::kSlash, vk::kPadSlash, '/', kEnhancedKey | kLeftCtrlPressed))},
       {0, 149}},
      {"main slash is a character", {K(Typed('/'))}, {47}},
      {"Left Alt with a character", {K(Typed('a', kLeftAltPressed))}, {0, 30}},
      {"Left Alt top row", {K(Typed('1', kLeftAltPressed))}, {0, 120}},
      {"Right Alt (AltGr) types", {K(KeyPress(ScanCode{16}, VirtualKey{'Q'}, '\\', kAltGr))}, {92}},
      {"Right Alt without a character",
       {K(KeyPress(scan::k1, VirtualKey{'1'}, 0, kRightAltPressed))},
       {0, 120}},
      {"Alt before Ctrl and Shift",
       {K(KeyPress(scan::kF1, vk::kF1, 0, kLeftAltPressed | kLeftCtrlPressed | kShiftPressed))},
       {0, 104}},
      {"Ctrl before Shift",
       {K(KeyPress(scan::kF1, vk::kF1, 0, kRightCtrlPressed | kShiftPressed))},
       {0, 94}},
      {"Tab", {K(Tab())}, {9}},
      {"Shift+Tab", {K(Tab(kShiftPressed))}, {0, 15}},
      {"Ctrl+Tab without a character",
       {K(KeyPress(scan::kTab, vk::kTab, 0, kLeftCtrlPressed))},
       {0, 148}},
      {"Enter", {K(Enter())}, {13}},
      {"Ctrl+Enter", {K(CtrlEnter())}, {10}},
      {"keypad Enter", {K(Enter(kEnhancedKey))}, {13}},
      {"Ctrl+keypad Enter",
       {K(KeyPress(scan::kEnter, vk::kEnter, 10, kEnhancedKey | kRightCtrlPressed))},
       {10}},
      {"Enter without a character", {K(KeyPress(scan::kEnter, vk::kEnter))}, {13}},
      {"Left Alt+Enter", {K(Enter(kLeftAltPressed))}, {0, 166}},
      {"Left Alt+keypad Enter", {K(Enter(kLeftAltPressed | kEnhancedKey))}, {0, 166}},
      {"Esc", {K(Esc())}, {27}},
      {"Left arrow", {K(Left())}, {0, 75}},
      {"Ctrl+Left", {K(Cursor(NamedKey::kLeft, kLeftCtrlPressed))}, {0, 115}},
      {"Alt+Del is no digit", {K(Cursor(NamedKey::kDelete, kLeftAltPressed))}, {0, 163}},
      {"Alt+keypad plus is no digit",
       {K(KeyPress(scan::kPadPlus, vk::kPadPlus, '+', kLeftAltPressed))},
       {0, 78}},
      {"an extended code 0 still gives two codes", {K(KeyPress(ScanCode{}, VirtualKey{}))}, {0, 0}},
      {"releases, modifiers and other events dropped",
       {K(Release(Typed('a'))), K(KeyPress(scan::kLeftShift, vk::kShift, 0, kShiftPressed)),
        K(KeyPress(scan::kLeftCtrl, vk::kControl, 0, kLeftCtrlPressed)), K(AltPress()),
        K(KeyPress(scan::kCapsLock, vk::kCapsLock)), K(KeyPress(scan::kNumLock, vk::kNumLock)),
        K(KeyPress(scan::kScrollLock, vk::kScrollLock)), K(Release(AltPress())),
        Other(InputKind::kMouse), Other(InputKind::kFocus), Other(InputKind::kMenu),
        Other(InputKind::kBufferSize), K(Typed('b'))},
       {98}},
      {"Alt 6 5",
       {K(AltPress()), K(AltKeypad(6)), K(Release(AltKeypad(6))), K(AltKeypad(5)),
        K(Release(AltKeypad(5))), K(AltRelease())},
       {65}},
      {"Alt 3 0 0 wraps mod 256",
       {K(AltPress()), K(AltKeypad(3)), K(AltKeypad(0)), K(AltKeypad(0)), K(AltRelease())},
       {44}},
      {"Right Alt composes too",
       {K(KeyPress(scan::kRight, PadDigit(6), 0, kRightAltPressed)),
        K(KeyPress(scan::kCenter, PadDigit(5), '5', kRightAltPressed)), K(AltRelease())},
       {65}},
      {"cursor block keys count as digits",
       {K(Cursor(NamedKey::kLeft, kLeftAltPressed)), K(AltRelease())},
       {4}},
      {"Alt release without a composition", {K(AltPress()), K(AltRelease())}, {}},
      {"other keys between digits",
       {K(AltKeypad(6)), K(Typed('a', kLeftAltPressed)), K(AltKeypad(5)), K(AltRelease())},
       {0, 30, 65}},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, so no composition or pending code passes from one case to the
    // next.
    KeyReader reader;
    EXPECT_EQ(CodesOf(reader, c.events), c.codes) << c.name;
    // Releasing Alt on a nonzero value must also close the composition, or later digits would be
    // added to the old value.
    EXPECT_FALSE(reader.composition_open()) << c.name;
  }
}

// The digits 2, 5, 6 run through 2 and 25 to 256 % 256 = 0. Feed skips a zero value on Alt's
// release, so no code comes out and the composition stays open. The next digits start from that 0:
// 6, then 66, which the second release delivers.
TEST(KeyReaderTest, CompositionOfValueZeroStaysOpenAcrossAltRelease) {
  KeyReader reader;
  EXPECT_EQ(CodesOf(reader, {K(AltPress()), K(AltKeypad(2)), K(AltKeypad(5)), K(AltKeypad(6)),
                             K(AltRelease())}),
            std::vector<int>{});
  EXPECT_TRUE(reader.composition_open());
  EXPECT_EQ(reader.composition_value(), 0);
  // The open composition goes on with the next digits.
  EXPECT_EQ(CodesOf(reader, {K(AltPress()), K(AltKeypad(6)), K(AltKeypad(6)), K(AltRelease())}),
            std::vector<int>{66});
  EXPECT_FALSE(reader.composition_open());
  EXPECT_EQ(reader.composition_value(), 0);
}

// ReadKey over the memory device: the waiting and the pending code.
class ReadKeyTest : public ::testing::Test {
 protected:
  // The key functions take no device argument; StartConsole ties them to this one. GoogleTest
  // builds a new fixture for each test, so every test starts with its own device.
  void SetUp() override { StartConsole(device_); }
  MemoryDevice device_;
};

TEST_F(ReadKeyTest, ExtendedKeyEndsTwoSuccessiveWaits) {
  device_.PushKey(F1());
  WaitForKey();
  // One event is enough for both waits: the first takes it from the queue and uses up only the 0.
  EXPECT_EQ(device_.queued_input(), 0u);
  WaitForKey();  // the pending 59: no event is read and nothing waited for
  EXPECT_TRUE(device_.waits().empty());
  device_.PushKey(Right());
  // Getting 0 here, not 59, shows that the second wait really used up the rest of F1.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 77);
}

TEST_F(ReadKeyTest, WholeCodesTakeBothHalvesAtOnce) {
  device_.PushKey(F1());
  device_.PushKey(Typed('a'));
  EXPECT_EQ(ReadKeyCode(), ExtendedCode(scan::kF1));
  EXPECT_EQ(ReadKeyCode(), OrdinaryCode('a'));
  // After ReadKey took the 0, what is left is the code alone.
  device_.PushKey(Right());
  EXPECT_EQ(ReadKey(), 0);
  // Deliver cleared the extended flag when it gave the 0, so the rest of the key comes out as an
  // ordinary 77 and can no longer be told from a typed character.
  EXPECT_EQ(ReadKeyCode(), OrdinaryCode(scan::kRight));
  EXPECT_TRUE(device_.waits().empty());
}

TEST_F(ReadKeyTest, TakingAWaitingCodeNeverWaits) {
  // Nothing waiting, or nothing that is a key: no code and no wait.
  EXPECT_EQ(TakeWaitingKeyCode(), std::nullopt);
  device_.PushEvent(Other(InputKind::kBufferSize));
  EXPECT_EQ(TakeWaitingKeyCode(), std::nullopt);
  // The look that found no key still took the event off the queue.
  EXPECT_EQ(device_.queued_input(), 0u);
  device_.PushKey(Home());
  device_.PushKey(Typed('z'));
  EXPECT_EQ(TakeWaitingKeyCode(), ExtendedCode(scan::kHome));
  EXPECT_EQ(device_.queued_input(), 1u);  // one key at a time
  EXPECT_TRUE(device_.waits().empty());
  // The wait takes nothing: what woke it is there for the next look.
  WaitForConsoleInput();
  // The wait is recorded although 'z' is already queued, and the queue keeps its one event.
  EXPECT_EQ(device_.waits(), std::vector<int>{-1});
  EXPECT_EQ(device_.queued_input(), 1u);
  EXPECT_EQ(TakeWaitingKeyCode(), OrdinaryCode('z'));
}

TEST_F(ReadKeyTest, WaitingInputGivesKeysAndTheWheelInTheirOrder) {
  // Builds a mouse event that turns the wheel by the given signed number of notches; the key and
  // the other fields stay at their defaults.
  auto wheel = [](int notches) {
    InputEvent event{InputKind::kMouse, {}, {}};
    event.mouse.wheel = static_cast<std::int16_t>(notches);
    return event;
  };
  device_.PushKey(Typed('a'));
  device_.PushEvent(wheel(-2));
  device_.PushEvent(Other(InputKind::kMouse));  // a click: no turn
  device_.PushKey(Home());
  device_.PushEvent(wheel(1));
  EXPECT_EQ(TakeWaitingInput(), (UserInput{OrdinaryCode('a'), 0}));
  EXPECT_EQ(TakeWaitingInput(), (UserInput{std::nullopt, -2}));
  // The click queued before Home has a wheel value of 0, so it yields no UserInput of its own and
  // does not hold up the key behind it.
  EXPECT_EQ(TakeWaitingInput(), (UserInput{ExtendedCode(scan::kHome), 0}));
  EXPECT_EQ(TakeWaitingInput(), (UserInput{std::nullopt, 1}));
  EXPECT_EQ(TakeWaitingInput(), std::nullopt);
  // A key wait passes over the wheel: fhk's screens have no use for it.
  device_.PushEvent(wheel(3));
  device_.PushKey(Typed('b'));
  EXPECT_EQ(ReadKeyCode(), OrdinaryCode('b'));
  EXPECT_TRUE(device_.waits().empty());
}

TEST_F(ReadKeyTest, BlocksInTheDeviceUntilAKeyArrives) {
  device_.PushEvent(Other(InputKind::kFocus));
  // The hook adds the key from inside the wait. The queued focus event gives no code, so ReadKey
  // has to go on to the device's wait, and exactly one wait is expected.
  device_.SetWaitHook([this](int) { device_.PushKey(Typed('x')); });
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(device_.waits(), std::vector<int>{-1});
  EXPECT_TRUE(device_.sleeps().empty());  // a blocking wait, never a sleep loop
}

TEST_F(ReadKeyTest, KeyPressedDuringAPauseEndsTheNextWaitAtOnce) {
  // The key arrives while Pause sleeps and must stay queued; the next read then finds it without
  // waiting.
  device_.SetSleepHook([this](int) { device_.PushKey(Typed('q')); });
  Pause(100);
  EXPECT_EQ(device_.sleeps(), std::vector<int>{100});
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_TRUE(device_.waits().empty());
}

TEST_F(ReadKeyTest, StartConsoleDropsAPendingCodeAndComposition) {
  device_.PushKey(F1());
  EXPECT_EQ(ReadKey(), 0);
  device_.PushKey(AltKeypad(6));
  device_.PushKey(Typed('a'));
  // The 59 left from F1 comes first, before any new event is read. The next read takes the keypad
  // 6, which only opens a composition, and goes on to 'a'.
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_EQ(ReadKey(), 'a');  // the composition of 6 stays open
  StartConsole(device_);
  device_.PushKey(AltRelease());
  device_.PushKey(Typed('b'));
  // Had the composition survived StartConsole, the Alt release would have delivered 6 ahead of
  // 'b'.
  EXPECT_EQ(ReadKey(), 'b');
}

// Every way of waiting for a key, on input that ends before the key comes:
// the program ends with status 1, its screen given back first (the closing
// steps), and nothing on standard output.
TEST(InputEndedTest, EndsTheProgramWithStatus1) {
  struct Case {
    const char* name;
    void (*wait)();
  } cases[] = {
      {"ReadKey", [] { (void)ReadKey(); }},
      {"ReadKeyCode", [] { (void)ReadKeyCode(); }},
      {"WaitForConsoleInput", [] { WaitForConsoleInput(); }},
      {"ReadLine", [] { ReadLine(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait under test ends the whole process, which would take the test runner with it, so
    // each case gets its own child.
    ChildResult child = RunInChild([&c] {
      // Idempotent, as every closing step is.
      static bool given_back = false;
      RegisterClosingStep([] {
        static constexpr char kClosed[] = "screen given back";
        // std::exchange returns the old value and sets the flag, so the text is written once even
        // if the step runs again.
        if (!std::exchange(given_back, true))
          (void)WriteStandardOutput(kClosed, sizeof kClosed - 1);
      });
      MemoryDevice device;
      device.PushKey(Typed('a'));
      device.PushKey(F1());
      device.EndInput();
      StartConsole(device);
      // Keys that came before the end still count.
      EXPECT_EQ(ReadKeyCode(), OrdinaryCode('a'));
      // Taking F1 whole matters: after a bytewise ReadKey its 59 would still be pending, and the
      // wait below could return instead of meeting the end of input.
      EXPECT_EQ(ReadKeyCode(), ExtendedCode(scan::kF1));
      // This call must not return; if it did, "went on" would reach the output and the comparison
      // below would fail.
      c.wait();
      (void)WriteStandardOutput("went on", 7);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.Output(), "screen given back");
  }
}

}  // namespace
}  // namespace fhk
