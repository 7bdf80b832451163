#include "terminal_protocol/key_decoder.h"

#include <gtest/gtest.h>

#include "console/key_reader.h"

#include <string>
#include <vector>

namespace fhk {
namespace {

constexpr std::uint32_t kShift = kShiftPressed;
constexpr std::uint32_t kAlt = kLeftAltPressed;
constexpr std::uint32_t kCtrl = kLeftCtrlPressed;
constexpr std::uint32_t kEnh = kEnhancedKey;

// Raw numbers, checked against the keyboard vocabulary rather than taken
// from it.
KeyEvent Key(std::uint16_t scan_code, std::uint16_t virtual_key, std::uint8_t ch,
             std::uint32_t state = 0) {
  return KeyEvent{true, virtual_key, scan_code, ch, state, 1};
}

}  // namespace

// Readable failure messages.
void PrintTo(const DecodedKey& k, std::ostream* os) {
  if (k.interrupt) {
    *os << "interrupt";
    return;
  }
  if (k.mouse) {
    *os << "{wheel " << k.mouse->wheel << "}";
    return;
  }
  *os << "{scan " << k.key.scan_code << " vk 0x" << std::hex << k.key.virtual_key << " char 0x"
      << int{k.key.character} << " state 0x" << k.key.control_state << std::dec << "}";
}

namespace {

DecodedKey D(KeyEvent k) { return {false, k, {}}; }
DecodedKey Interrupt() { return {true, {}, {}}; }

KeyEvent Released(KeyEvent k) {
  k.key_down = false;
  return k;
}
const KeyEvent kAltRelease = Released(Key(56, 0x12, 0));

// The keys as the decoder gives them: a press with Alt is followed by the
// release of Alt that a terminal without key releases leaves out.
std::vector<DecodedKey> Seq(const std::vector<KeyEvent>& keys) {
  std::vector<DecodedKey> out;
  for (const KeyEvent& k : keys) {
    out.push_back(D(k));
    if (k.key_down && (k.control_state & kAlt) != 0 && k.virtual_key != 0x12) {
      out.push_back(D(kAltRelease));
    }
  }
  return out;
}

std::vector<DecodedKey> Drain(KeyDecoder& decoder) {
  std::vector<DecodedKey> out;
  DecodedKey k;
  while (decoder.Next(k)) out.push_back(k);
  return out;
}

// Feeds `bytes` in one piece, then lets the quiet gap pass.
std::vector<DecodedKey> DecodeAll(std::string_view bytes,
                                  TerminalFamily family = TerminalFamily::kXterm) {
  KeyDecoder decoder(family);
  decoder.Feed(bytes);
  decoder.Finish();
  EXPECT_FALSE(decoder.Waiting());
  return Drain(decoder);
}

// Checks that every way of splitting `bytes` into two reads, and one byte per
// read, gives the same keys as one read.
void ExpectSplitsAgree(const std::string& bytes, TerminalFamily family = TerminalFamily::kXterm) {
  const std::vector<DecodedKey> whole = DecodeAll(bytes, family);
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder decoder(family);
    decoder.Feed(bytes.substr(0, cut));
    decoder.Feed(bytes.substr(cut));
    decoder.Finish();
    EXPECT_EQ(Drain(decoder), whole) << "cut at " << cut;
  }
  KeyDecoder decoder(family);
  for (char c : bytes) decoder.Feed(std::string(1, c));
  decoder.Finish();
  EXPECT_EQ(Drain(decoder), whole) << "one byte per read";
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b) {
      out += "ESC ";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x" + std::to_string(c) + " ";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Every special key, each form its terminals send, with the key event a PC
// keyboard gives for it.
struct KeyForms {
  const char* name;
  KeyEvent key;
  std::vector<std::string> forms;
};

const std::vector<KeyForms>& SpecialKeys() {
  static const std::vector<KeyForms> kKeys = {
      {"Up", Key(72, 0x26, 0, kEnh), {"\x1b[A", "\x1bOA"}},
      {"Down", Key(80, 0x28, 0, kEnh), {"\x1b[B", "\x1bOB"}},
      {"Right", Key(77, 0x27, 0, kEnh), {"\x1b[C", "\x1bOC"}},
      {"Left", Key(75, 0x25, 0, kEnh), {"\x1b[D", "\x1bOD"}},
      {"Home", Key(71, 0x24, 0, kEnh), {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
      {"End", Key(79, 0x23, 0, kEnh), {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
      {"Ins", Key(82, 0x2D, 0, kEnh), {"\x1b[2~"}},
      {"Del", Key(83, 0x2E, 0, kEnh), {"\x1b[3~"}},
      {"PgUp", Key(73, 0x21, 0, kEnh), {"\x1b[5~"}},
      {"PgDn", Key(81, 0x22, 0, kEnh), {"\x1b[6~"}},
      {"Keypad 5", Key(76, 0x0C, 0), {"\x1b[E", "\x1bOE"}},
      {"F1", Key(59, 0x70, 0), {"\x1bOP", "\x1b[11~", "\x1b[[A", "\x1b[P"}},
      {"F2", Key(60, 0x71, 0), {"\x1bOQ", "\x1b[12~", "\x1b[[B", "\x1b[Q"}},
      {"F3", Key(61, 0x72, 0), {"\x1bOR", "\x1b[13~", "\x1b[[C", "\x1b[R"}},
      {"F4", Key(62, 0x73, 0), {"\x1bOS", "\x1b[14~", "\x1b[[D", "\x1b[S"}},
      {"F5", Key(63, 0x74, 0), {"\x1b[15~", "\x1b[[E"}},
      {"F6", Key(64, 0x75, 0), {"\x1b[17~"}},
      {"F7", Key(65, 0x76, 0), {"\x1b[18~"}},
      {"F8", Key(66, 0x77, 0), {"\x1b[19~"}},
      {"F9", Key(67, 0x78, 0), {"\x1b[20~"}},
      {"F10", Key(68, 0x79, 0), {"\x1b[21~"}},
      {"F11", Key(87, 0x7A, 0), {"\x1b[23~"}},
      {"F12", Key(88, 0x7B, 0), {"\x1b[24~"}},
      {"Shift+Tab", Key(15, 0x09, 9, kShift), {"\x1b[Z"}},
      {"Keypad Enter", Key(28, 0x0D, 13, kEnh), {"\x1bOM"}},
      {"Keypad /", Key(53, 0x6F, '/', kEnh), {"\x1bOo"}},
      {"Keypad *", Key(55, 0x6A, '*'), {"\x1bOj"}},
      {"Keypad -", Key(74, 0x6D, '-'), {"\x1bOm"}},
      {"Keypad +", Key(78, 0x6B, '+'), {"\x1bOk"}},
  };
  return kKeys;
}

// The same key with modifier parameter m, in the form a terminal sends it;
// empty when the form has no modified variant.
std::vector<std::string> ModifiedForms(const std::string& form, int m) {
  std::string ms = std::to_string(m);
  char final = form.back();
  if (form.rfind("\x1b[[", 0) == 0) return {};
  if (form.rfind("\x1bO", 0) == 0) {
    // The keypad keeps SS3 with the modifier inside (ESC O 5 k).
    if (final == 'M' || (final >= 'a' && final <= 'z')) return {"\x1bO" + ms + final};
    // xterm sends CSI 1;m X for a modified SS3 key; some terminals ESC O m X.
    return {"\x1b[1;" + ms + final, "\x1bO" + ms + final};
  }
  if (final == '~') return {form.substr(0, form.size() - 1) + ";" + ms + "~"};
  return {"\x1b[1;" + ms + final};
}

TEST(KeyDecoderTest, SpecialKeysInEveryFormWithAndWithoutModifiers) {
  struct Mod {
    int m;
    std::uint32_t state;
  };
  const Mod kMods[] = {
      {2, kShift},         {3, kAlt},         {4, kAlt | kShift},        {5, kCtrl},
      {6, kCtrl | kShift}, {7, kCtrl | kAlt}, {8, kCtrl | kAlt | kShift}};
  for (const KeyForms& k : SpecialKeys()) {
    for (const std::string& form : k.forms) {
      SCOPED_TRACE(std::string(k.name) + " as " + Printable(form));
      EXPECT_EQ(DecodeAll(form), Seq({k.key}));
      ExpectSplitsAgree(form);

      // ESC before the whole sequence: Alt held.
      KeyEvent alt = k.key;
      alt.control_state |= kAlt;
      EXPECT_EQ(DecodeAll("\x1b" + form), Seq({alt}));
      ExpectSplitsAgree("\x1b" + form);

      for (const Mod& mod : kMods) {
        for (const std::string& modified : ModifiedForms(form, mod.m)) {
          SCOPED_TRACE(Printable(modified));
          KeyEvent expected = k.key;
          expected.control_state |= mod.state;
          EXPECT_EQ(DecodeAll(modified), Seq({expected}));
          ExpectSplitsAgree(modified);
        }
      }
    }
  }
}

TEST(KeyDecoderTest, RxvtModifiedEditingKeys) {
  const auto rxvt = TerminalFamily::kRxvt;
  EXPECT_EQ(DecodeAll("\x1b[2$", rxvt),
            std::vector<DecodedKey>{D(Key(82, 0x2D, 0, kEnh | kShift))});
  EXPECT_EQ(DecodeAll("\x1b[5^", rxvt), std::vector<DecodedKey>{D(Key(73, 0x21, 0, kEnh | kCtrl))});
  EXPECT_EQ(DecodeAll("\x1b[3@", rxvt),
            std::vector<DecodedKey>{D(Key(83, 0x2E, 0, kEnh | kCtrl | kShift))});
}

TEST(KeyDecoderTest, PrintableAsciiCarriesUsScanCodes) {
  struct Case {
    char c;
    std::uint16_t scan;
    std::uint16_t vk;
    bool shift;
  };
  const Case kCases[] = {
      {' ', 57, 0x20, false},  {'a', 30, 'A', false},   {'A', 30, 'A', true},
      {'q', 16, 'Q', false},   {'p', 25, 'P', false},   {'z', 44, 'Z', false},
      {'m', 50, 'M', false},   {'M', 50, 'M', true},    {'1', 2, '1', false},
      {'!', 2, '1', true},     {'0', 11, '0', false},   {')', 11, '0', true},
      {'-', 12, 0xBD, false},  {'_', 12, 0xBD, true},   {'=', 13, 0xBB, false},
      {'+', 13, 0xBB, true},   {'[', 26, 0xDB, false},  {'{', 26, 0xDB, true},
      {']', 27, 0xDD, false},  {';', 39, 0xBA, false},  {':', 39, 0xBA, true},
      {'\'', 40, 0xDE, false}, {'"', 40, 0xDE, true},   {'`', 41, 0xC0, false},
      {'~', 41, 0xC0, true},   {'\\', 43, 0xDC, false}, {'|', 43, 0xDC, true},
      {',', 51, 0xBC, false},  {'<', 51, 0xBC, true},   {'.', 52, 0xBE, false},
      {'/', 53, 0xBF, false},  {'?', 53, 0xBF, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.c));
    auto ch = static_cast<std::uint8_t>(c.c);
    EXPECT_EQ(DecodeAll(std::string(1, c.c)),
              std::vector<DecodedKey>{D(Key(c.scan, c.vk, ch, c.shift ? kShift : 0))});
  }
  // Every printable character has a key, and Alt+it is the same key with Alt.
  for (int c = 0x20; c < 0x7f; ++c) {
    std::vector<DecodedKey> keys = DecodeAll(std::string(1, static_cast<char>(c)));
    ASSERT_EQ(keys.size(), 1u) << c;
    EXPECT_EQ(keys[0].key.character, c);
    EXPECT_NE(keys[0].key.scan_code, 0) << c;
    EXPECT_NE(keys[0].key.virtual_key, 0) << c;
    std::vector<DecodedKey> alt = DecodeAll(std::string("\x1b") + static_cast<char>(c));
    if (c == '[' || c == 'O') continue;  // they start sequences; see EscapeGap
    KeyEvent expected = keys[0].key;
    expected.control_state |= kAlt;
    EXPECT_EQ(alt, Seq({expected})) << c;
  }
}

TEST(KeyDecoderTest, ControlBytes) {
  struct Case {
    std::string bytes;
    DecodedKey key;
  };
  const Case kCases[] = {
      {"\r", D(Key(28, 0x0D, 13))},
      {"\n", D(Key(28, 0x0D, 10, kCtrl))},
      {"\x7f", D(Key(14, 0x08, 8))},
      {"\b", D(Key(14, 0x08, 8))},
      {"\t", D(Key(15, 0x09, 9))},
      {std::string(1, '\0'), D(Key(3, '2', 0, kCtrl | kShift))},
      {"\x01", D(Key(30, 'A', 1, kCtrl))},
      {"\x13", D(Key(31, 'S', 19, kCtrl))},
      {"\x19", D(Key(21, 'Y', 25, kCtrl))},
      {"\x1a", D(Key(44, 'Z', 26, kCtrl))},
      {"\x1c", D(Key(43, 0xDC, 28, kCtrl))},
      {"\x1d", D(Key(27, 0xDD, 29, kCtrl))},
      {"\x1e", D(Key(7, '6', 30, kCtrl | kShift))},
      {"\x1f", D(Key(12, 0xBD, 31, kCtrl | kShift))},
      {"\x03", Interrupt()},
      {"\x1b\r", D(Key(28, 0x0D, 13, kAlt))},
      {"\x1b\x7f", D(Key(14, 0x08, 8, kAlt))},
      {"\x1b\x03", Interrupt()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Printable(c.bytes));
    EXPECT_EQ(DecodeAll(c.bytes), c.key.interrupt ? std::vector{c.key} : Seq({c.key.key}));
  }
  EXPECT_EQ(DecodeAll("a\x03"
                      "b"),
            (std::vector<DecodedKey>{D(Key(30, 'A', 'a')), Interrupt(), D(Key(48, 'B', 'b'))}));
}

TEST(KeyDecoderTest, EscapeGap) {
  const DecodedKey esc = D(Key(1, 0x1B, 27));
  {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Timeout(0);
    decoder.Timeout(49);
    EXPECT_TRUE(Drain(decoder).empty());
    EXPECT_TRUE(decoder.Waiting());
    decoder.Timeout(50);
    EXPECT_EQ(Drain(decoder), std::vector<DecodedKey>{esc});
    EXPECT_FALSE(decoder.Waiting());
  }
  {  // the rest of a sequence before the gap: one key
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Timeout(49);
    decoder.Feed("[A");
    EXPECT_EQ(Drain(decoder), std::vector<DecodedKey>{D(Key(72, 0x26, 0, kEnh))});
  }
  {  // the same bytes after the gap: Esc, then the two characters
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Timeout(50);
    decoder.Feed("[A");
    EXPECT_EQ(Drain(decoder),
              (std::vector<DecodedKey>{esc, D(Key(26, 0xDB, '[')), D(Key(30, 'A', 'A', kShift))}));
  }
  {  // Alt+[ and Alt+O are only known once nothing followed them
    EXPECT_EQ(DecodeAll("\x1b["), Seq({Key(26, 0xDB, '[', kAlt)}));
    EXPECT_EQ(DecodeAll("\x1bO"), Seq({Key(24, 'O', 'O', kAlt | kShift)}));
  }
  {  // ESC ESC: Alt+Esc, and only after the gap
    KeyDecoder decoder;
    decoder.Feed("\x1b\x1b");
    decoder.Timeout(49);
    EXPECT_TRUE(Drain(decoder).empty());
    decoder.Timeout(50);
    EXPECT_EQ(Drain(decoder), Seq({Key(1, 0x1B, 27, kAlt)}));
  }
  {  // an unfinished sequence waits for the gap, then goes without a trace
    KeyDecoder decoder;
    decoder.Feed("\x1b[1;");
    decoder.Timeout(49);
    EXPECT_TRUE(decoder.Waiting());
    decoder.Timeout(50);
    EXPECT_FALSE(decoder.Waiting());
    decoder.Feed("x");
    EXPECT_EQ(Drain(decoder), std::vector<DecodedKey>{D(Key(45, 'X', 'x'))});
  }
  // Three ESCs in a row: Alt+Esc, then Esc.
  EXPECT_EQ(DecodeAll("\x1b\x1b\x1b"), Seq({Key(1, 0x1B, 27, kAlt), esc.key}));
}

TEST(KeyDecoderTest, GarbageAndTruncatedSequencesNeverLeak) {
  // Each is followed by "x": exactly one x must come out, nothing else.
  const std::string kGarbage[] = {
      "\x1b[99~",          // unknown key number
      "\x1b[1;5",          // cut short
      "\x1b[?1;2c",        // a terminal's reply, private parameter
      "\x1b[1;2;3A",       // too many parameters
      "\x1b[1:2A",         // sub-parameters
      "\x1b[5A",           // a letter key with a number
      "\x1b[1;999A",       // a modifier no terminal sends
      "\x1b[1 q",          // an intermediate byte
      "\x1b[x",            // unknown final byte
      "\x1bOz",            // unknown SS3 key
      "\x1bO1",            // SS3 cut short
      "\x1b[[",            // Linux console prefix cut short
      "\x1b[[Z",           // unknown Linux console key
      "\x80",              // stray continuation byte
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\x8a",      // overlong LF
      "\xed\xa0\x80",      // surrogate
      "\xe2\x82",          // cut-short character
      "\xf5\x80\x80\x80",  // beyond Unicode
      "\xff",
      "\x1b[" + std::string(200, '1') + "~",                    // over-long sequence
      "\x1b[" + std::string(100, ';') + std::string(100, '9'),  // over-long, unfinished
  };
  const DecodedKey x = D(Key(45, 'X', 'x'));
  for (const std::string& g : kGarbage) {
    SCOPED_TRACE(Printable(g));
    // The garbage settles at the gap before x arrives.
    KeyDecoder decoder;
    decoder.Feed(g);
    decoder.Timeout(50);
    decoder.Feed("x");
    decoder.Finish();
    EXPECT_EQ(Drain(decoder), std::vector<DecodedKey>{x});
  }
  // A sequence broken by a new one keeps the new one.
  EXPECT_EQ(DecodeAll("\x1b[12\x1b[B"), std::vector<DecodedKey>{D(Key(80, 0x28, 0, kEnh))});
  // A sequence broken by a typed character keeps the character.
  EXPECT_EQ(DecodeAll("\x1b[1\rx"), (std::vector<DecodedKey>{D(Key(28, 0x0D, 13)), x}));
  EXPECT_EQ(DecodeAll("\xc3x"), std::vector<DecodedKey>{x});
}

// Mouse reports in both of xterm's forms: a turn of the wheel is a mouse
// event, every other report nothing; none leaks a key, and the key after it
// comes out as itself.
TEST(KeyDecoderTest, MouseReportsGiveTheWheelAndNoKey) {
  DecodedKey up, down;
  up.mouse = MouseEvent{1};
  down.mouse = MouseEvent{-1};
  const DecodedKey x = D(Key(45, 'X', 'x'));
  const struct {
    std::string bytes;
    std::vector<DecodedKey> events;
  } kCases[] = {
      {"\x1b[<64;10;5M", {up}},
      {"\x1b[<65;10;5M", {down}},
      {"\x1b[<65;300;200M", {down}},  // far beyond the first form's 223 columns
      {"\x1b[<68;1;1M", {up}},        // with Shift, where the terminal reports it
      {"\x1b[<81;1;1M", {down}},      // with Ctrl
      {"\x1b[<64;10;5m", {}},         // a wheel's release, which some terminals send
      {"\x1b[<0;10;5M", {}},          // a click
      {"\x1b[<0;10;5m", {}},          // its release
      {"\x1b[<2;1;1M", {}},           // the right button
      {"\x1b[<32;3;4M", {}},          // a drag
      {"\x1b[<96;3;4M", {}},          // a move with the wheel's button: no turn
      {"\x1b[<66;1;1M", {}},          // the wheel tilted sideways
      {"\x1b[<67;1;1M", {}},
      {"\x1b[<128;1;1M", {}},   // button 8
      {"\x1b[<64;1M", {}},      // malformed: too few fields
      {"\x1b[<64:1;1;1M", {}},  // malformed: sub-parameters
      {"\x1b[<;1;1M", {}},      // malformed: no button
      {"\x1b[M`!!", {up}},      // the first form: 64 + 32, column 1, row 1
      {"\x1b[Ma!!", {down}},
      {"\x1b[Mh\xff\xff", {up}},  // with Alt (8), as far right and down as it goes
      {"\x1b[M#qq", {}},          // a release (button 3): no key q
      {"\x1b[M qq", {}},          // a click at column and row 81
      {"\x1b[Mqqq", {down}},      // 'q' - 32 = 81 = 64 + 16 + 1: Ctrl and button 5, the wheel
      {"\x1b[M@qq", {}},          // '@' - 32 = 32: a move
      {"\x1b[<64;10;5M\x1b[<65;10;5M\x1b[<65;10;5M", {up, down, down}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Printable(c.bytes));
    std::vector<DecodedKey> events = c.events;
    events.push_back(x);
    EXPECT_EQ(DecodeAll(c.bytes + "x"), events);
    ExpectSplitsAgree(c.bytes + "x");
  }
  // The first form cut off: by a control byte (decoded as itself), and by
  // the end of the input (dropped whole).
  EXPECT_EQ(DecodeAll("\x1b[M`\r"), (std::vector<DecodedKey>{D(Key(28, 0x0D, 13))}));
  EXPECT_EQ(DecodeAll("\x1b[M`!"), std::vector<DecodedKey>{});
}

TEST(KeyDecoderTest, EndlessSequenceKeepsMemoryBounded) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[");
  for (int i = 0; i < 10000; ++i) decoder.Feed("1;1;1;1;1;");
  decoder.Feed("Ax");
  decoder.Finish();
  EXPECT_EQ(Drain(decoder), std::vector<DecodedKey>{D(Key(45, 'X', 'x'))});
}

TEST(KeyDecoderTest, Utf8LettersBecomeCodePageBytes) {
  struct Case {
    const char* utf8;
    std::uint8_t byte;
  };
  const Case kCases[] = {
      {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2}, {"ö", 0x94}, {"ő", 0x8B},
      {"ú", 0xA3}, {"ü", 0x81}, {"ű", 0xFB}, {"Á", 0xB5}, {"É", 0x90}, {"Í", 0xD6},
      {"Ó", 0xE0}, {"Ö", 0x99}, {"Ő", 0x8A}, {"Ú", 0xE9}, {"Ü", 0x9A}, {"Ű", 0xEB},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(DecodeAll(c.utf8), std::vector<DecodedKey>{D(Key(0, 0, c.byte))});
    ExpectSplitsAgree(c.utf8);
    EXPECT_EQ(DecodeAll(std::string("\x1b") + c.utf8), Seq({Key(0, 0, c.byte, kAlt)}));
  }
  // A character the code page lacks gives nothing, and takes nothing else.
  EXPECT_EQ(DecodeAll("a€ñb"),
            (std::vector<DecodedKey>{D(Key(30, 'A', 'a')), D(Key(48, 'B', 'b'))}));
  ExpectSplitsAgree("a€ñb");
}

TEST(KeyDecoderTest, SingleByteCharset) {
  KeyDecoder::SingleByteTable table{};
  table[0xE1 - 128] = 0xA0;  // ISO 8859-2 á
  KeyDecoder decoder(table);
  decoder.Feed("\xe1\xa4z");  // 0xA4 has no character in this table
  decoder.Finish();
  EXPECT_EQ(Drain(decoder), (std::vector<DecodedKey>{D(Key(0, 0, 0xA0)), D(Key(44, 'Z', 'z'))}));
}

// A table of byte sequences and the keys they give, each also fed split at
// every byte.
struct Case {
  std::string bytes;
  std::vector<DecodedKey> keys;
};

void ExpectCases(const std::vector<Case>& cases, TerminalFamily family) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    EXPECT_EQ(DecodeAll(c.bytes, family), c.keys);
    ExpectSplitsAgree(c.bytes, family);
  }
}

TEST(KeyDecoderTest, SequencesThatTerminalFamiliesReadTheirOwnWay) {
  const KeyEvent f13 = Key(100, 0x7C, 0), f20 = Key(107, 0x83, 0);
  const KeyEvent center = Key(76, 0x0C, 0);
  ExpectCases(
      {
          {"\x1b[25~", Seq({f13})},
          {"\x1b[34~", Seq({f20})},
          {"\x1b[25;2~", Seq({Key(100, 0x7C, 0, kShift)})},
          {"\x1b[G", Seq({center})},
          // The application keypad.
          {"\x1bOp", Seq({Key(82, 0x60, '0')})},
          {"\x1bOu", Seq({Key(76, 0x65, '5')})},
          {"\x1bOy", Seq({Key(73, 0x69, '9')})},
          {"\x1bOl", Seq({Key(78, 0x6B, '+')})},
          {"\x1bOn", Seq({Key(83, 0x6E, '.')})},
          {"\x1bOQ", Seq({Key(60, 0x71, 0)})},
          // rxvt's modified arrows mean nothing else anywhere.
          {"\x1b[a", Seq({Key(72, 0x26, 0, kEnh | kShift)})},
          {"\x1bOd", Seq({Key(75, 0x25, 0, kEnh | kCtrl)})},
          // '$' is an intermediate byte: no key, and nothing leaks.
          {"\x1b[2$", {}},
          {"\x1b[2$x", {}},
      },
      TerminalFamily::kXterm);
  ExpectCases(
      {
          {"\x1b[25~", Seq({Key(59, 0x70, 0, kShift)})},
          {"\x1b[26~", Seq({Key(60, 0x71, 0, kShift)})},
          {"\x1b[28~", Seq({Key(61, 0x72, 0, kShift)})},
          {"\x1b[34~", Seq({Key(66, 0x77, 0, kShift)})},
          {"\x1b[G", Seq({center})},
          {"\x1b[[A", Seq({Key(59, 0x70, 0)})},
          {"\x1bOQ", Seq({Key(53, 0x6F, '/', kEnh)})},
          {"\x1bOR", Seq({Key(55, 0x6A, '*')})},
          {"\x1bOS", Seq({Key(74, 0x6D, '-')})},
      },
      TerminalFamily::kLinux);
  ExpectCases(
      {
          {"\x1b[25~", Seq({Key(61, 0x72, 0, kShift)})},
          {"\x1b[34~", Seq({Key(68, 0x79, 0, kShift)})},
          {"\x1b[23$", Seq({Key(87, 0x7A, 0, kShift)})},
          {"\x1b[7$", Seq({Key(71, 0x24, 0, kEnh | kShift)})},
          {"\x1b[2^", Seq({Key(82, 0x2D, 0, kEnh | kCtrl)})},
          {"\x1b[2@", Seq({Key(82, 0x2D, 0, kEnh | kCtrl | kShift)})},
          {"\x1b[c", Seq({Key(77, 0x27, 0, kEnh | kShift)})},
          {"\x1bOa", Seq({Key(72, 0x26, 0, kEnh | kCtrl)})},
          {"\x1b\x1b[2$", Seq({Key(82, 0x2D, 0, kEnh | kShift | kAlt)})},
          // A reply ends at its own final byte even here.
          {"\x1b[?2026;2$y", {}},
      },
      TerminalFamily::kRxvt);
}

TEST(KeyDecoderTest, ModifyOtherKeysForms) {
  ExpectCases(
      {
          {"\x1b[27;5;13~", Seq({Key(28, 0x0D, 10, kCtrl)})},
          {"\x1b[27;2;13~", Seq({Key(28, 0x0D, 13, kShift)})},
          {"\x1b[27;3;13~", Seq({Key(28, 0x0D, 13, kAlt)})},
          {"\x1b[27;5;9~", Seq({Key(15, 0x09, 0, kCtrl)})},
          {"\x1b[27;6;9~", Seq({Key(15, 0x09, 0, kCtrl | kShift)})},
          {"\x1b[27;5;27~", Seq({Key(1, 0x1B, 27, kCtrl)})},
          {"\x1b[27;5;127~", Seq({Key(14, 0x08, 127, kCtrl)})},
          {"\x1b[27;5;49~", Seq({Key(2, '1', 0, kCtrl)})},
          {"\x1b[27;5;97~", Seq({Key(30, 'A', 1, kCtrl)})},
          {"\x1b[27;5;91~", Seq({Key(26, 0xDB, 27, kCtrl)})},
          {"\x1b[27;6;94~", Seq({Key(7, '6', 30, kCtrl | kShift)})},
          {"\x1b[27;3;97~", Seq({Key(30, 'A', 'a', kAlt)})},
          {"\x1b[27;4;65~", Seq({Key(30, 'A', 'A', kAlt | kShift)})},
          {"\x1b[27;2;33~", Seq({Key(2, '1', '!', kShift)})},
          {"\x1b[27;5;99~", {Interrupt()}},
          {"\x1b[27;7;99~", {Interrupt()}},
          // xterm's other format, CSI c;m u.
          {"\x1b[13;5u", Seq({Key(28, 0x0D, 10, kCtrl)})},
          {"\x1b[27;5;1234567~", {}},
          {"\x1b[27;5~", {}},
      },
      TerminalFamily::kXterm);
}

TEST(KeyDecoderTest, KittyKeyboardProtocolForms) {
  const KeyEvent a = Key(30, 'A', 'a');
  ExpectCases(
      {
          // Text keys: press, repeat, release, with the text they type.
          {"\x1b[97u", Seq({a})},
          {"\x1b[97;;97u", Seq({a})},
          {"\x1b[97;1:2;97u", Seq({a})},
          {"\x1b[97;1:3u", {D(Released(a))}},
          {"\x1b[97;2;65u", Seq({Key(30, 'A', 'A', kShift)})},
          {"\x1b[97;2u", Seq({Key(30, 'A', 'A', kShift)})},
          {"\x1b[97:65;2;65u", Seq({Key(30, 'A', 'A', kShift)})},
          {"\x1b[97;5u", Seq({Key(30, 'A', 1, kCtrl)})},
          {"\x1b[97;3u", Seq({Key(30, 'A', 'a', kAlt)})},
          {"\x1b[113;7;92u", Seq({Key(16, 'Q', '\\', kCtrl | kAlt)})},
          {"\x1b[225;;225u", Seq({Key(0, 0, 0xA0)})},
          {"\x1b[225;2;193u", Seq({Key(0, 0, 0xB5, kShift)})},
          {"\x1b[8364;;8364u", {}},
          {"\x1b[97;;8364u", {}},
          {"\x1b[99;5u", {Interrupt()}},
          {"\x1b[99;5:3u", {D(Released(Key(46, 'C', 3, kCtrl)))}},
          // Enter, Tab, Backspace and Esc.
          {"\x1b[13u", Seq({Key(28, 0x0D, 13)})},
          {"\x1b[13;3u", Seq({Key(28, 0x0D, 13, kAlt)})},
          {"\x1b[13;5u", Seq({Key(28, 0x0D, 10, kCtrl)})},
          {"\x1b[9;2u", Seq({Key(15, 0x09, 9, kShift)})},
          {"\x1b[9;5u", Seq({Key(15, 0x09, 0, kCtrl)})},
          {"\x1b[127u", Seq({Key(14, 0x08, 8)})},
          {"\x1b[127;5u", Seq({Key(14, 0x08, 127, kCtrl)})},
          {"\x1b[27u", Seq({Key(1, 0x1B, 27)})},
          // Keypad keys are keypad keys.
          {"\x1b[57399;;48u", Seq({Key(82, 0x60, '0')})},
          {"\x1b[57405u", Seq({Key(77, 0x66, '6')})},
          {"\x1b[57405;3u", Seq({Key(77, 0x66, '6', kAlt)})},
          {"\x1b[57409u", Seq({Key(83, 0x6E, '.')})},
          {"\x1b[57410u", Seq({Key(53, 0x6F, '/', kEnh)})},
          {"\x1b[57414;3u", Seq({Key(28, 0x0D, 13, kEnh | kAlt)})},
          {"\x1b[57418u", Seq({Key(77, 0x27, 0)})},
          {"\x1b[57427u", Seq({Key(76, 0x0C, 0)})},
          {"\x1b[57427~", Seq({Key(76, 0x0C, 0)})},
          {"\x1b[57376u", Seq({Key(100, 0x7C, 0)})},
          // Modifier keys, and keys a PC has not.
          {"\x1b[57441;2u", Seq({Key(42, 0x10, 0, kShift)})},
          {"\x1b[57443;3u", Seq({Key(56, 0x12, 0, kAlt)})},
          {"\x1b[57443;1:3u", {D(Released(Key(56, 0x12, 0)))}},
          {"\x1b[57449;3u", Seq({Key(56, 0x12, 0, kEnh | kAlt)})},
          {"\x1b[57444u", {}},
          {"\x1b[57428u", {}},
          // Keys in their legacy forms with an event type.
          {"\x1b[1;1:3A", {D(Released(Key(72, 0x26, 0, kEnh)))}},
          {"\x1b[1;5:1A", Seq({Key(72, 0x26, 0, kEnh | kCtrl)})},
          {"\x1b[1;5:2D", Seq({Key(75, 0x25, 0, kEnh | kCtrl)})},
          {"\x1b[3;1:3~", {D(Released(Key(83, 0x2E, 0, kEnh)))}},
          {"\x1b[1;2P", Seq({Key(59, 0x70, 0, kShift)})},
          {"\x1b[13~", Seq({Key(61, 0x72, 0)})},
          {"\x1b[1;1:4A", {}},
      },
      TerminalFamily::kXterm);
}

TEST(KeyDecoderTest, AltReleaseFollowsOnlyWhereTheTerminalReportsNone) {
  const KeyEvent alt_press = Key(56, 0x12, 0, kAlt);
  const KeyEvent pad6 = Key(77, 0x66, '6', kAlt), pad5 = Key(76, 0x65, '5', kAlt);
  // The kitty protocol reports Alt itself, so no release is made up: the
  // composition goes on until Alt is really released.
  const std::string composition =
      "\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u\x1b[57443;1:3u";
  const std::vector<DecodedKey> events = {D(alt_press),      D(pad6),
                                          D(Released(pad6)), D(pad5),
                                          D(Released(pad5)), D(Released(Key(56, 0x12, 0)))};
  EXPECT_EQ(DecodeAll(composition), events);
  ExpectSplitsAgree(composition);
  // Once Alt's release was reported, keys with Alt get one made up again
  // (a terminal that stops reporting, or plain bytes after all).
  EXPECT_EQ(DecodeAll(composition + "\x1b\x1b[A"), [&] {
    std::vector<DecodedKey> all = events;
    all.push_back(D(Key(72, 0x26, 0, kEnh | kAlt)));
    all.push_back(D(kAltRelease));
    return all;
  }());

  // Through the key reader: each way ends in a code, and no composition is
  // left open.
  struct ReaderCase {
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      {composition, {65}},
      {"\x1b\x1b[A", {8}},   // Alt+Up: Alt held, keypad 8, Alt released
      {"\x1b\x1b[6~", {3}},  // Alt+PgDn
      {"\x1b\x1b[A\x1b\x1b[5~", {8, 9}},
      {"\x1b[1;3H", {7}},  // Alt+Home in xterm's form
      {"\x1b"
       "a",
       {0, 30}},
      {"\x1b\r", {0, 166}},         // Alt+Enter
      {"\x1b[13;3u", {0, 166}},     // Alt+Enter in the kitty form
      {"\x1b[57414;3u", {0, 166}},  // Alt+keypad Enter
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    KeyReader reader;
    std::vector<int> codes;
    for (const DecodedKey& k : DecodeAll(c.bytes)) {
      if (!reader.Feed(InputEvent{InputKind::kKey, k.key, {}})) continue;
      while (reader.HasCode()) codes.push_back(reader.Deliver());
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_FALSE(reader.composition_open());
  }
}

TEST(KeyDecoderTest, RepliesAndStringsAreDroppedWhole) {
  // Each is followed by "x": exactly one x must come out, nothing else.
  const std::string kReplies[] = {
      "\x1b[?2026;2$y",                    // a mode report (DECRPM)
      "\x1b]11;rgb:ffff/ffff/ffff\x07",    // OSC ended by BEL
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",  // OSC ended by ST
      "\x1bP1$r0m\x1b\\",                  // DCS
      "\x1bP>|XTerm(390)\x1b\\",
      "\x1b_Gi=1;OK\x1b\\",  // APC
      "\x1b^private\x1b\\",  // PM
      "\x1bXstring\x1b\\",   // SOS
      "\x1b]" + std::string(100000, 'a') + "\x07",
      "\x1bP" + std::string(5000, '\xc3') + "\x1b\\",
      "\x1b[?62;22c",  // device attributes
      "\x1b[>41;390;0c",
      "\x1b[?" + std::string(300, '1') + "c",
      "\x1b[?31u",   // keyboard flags
      "\x1b[>4;2m",  // modifyOtherKeys level
  };
  const std::vector<DecodedKey> x = {D(Key(45, 'X', 'x'))};
  for (TerminalFamily family :
       {TerminalFamily::kXterm, TerminalFamily::kLinux, TerminalFamily::kRxvt}) {
    for (const std::string& reply : kReplies) {
      SCOPED_TRACE(Printable(reply.substr(0, 40)));
      EXPECT_EQ(DecodeAll(reply + "x", family), x);
      if (reply.size() < 100) ExpectSplitsAgree(reply + "x", family);
    }
  }
  // Piped, a reply and then Enter: the Enter and nothing else.
  EXPECT_EQ(DecodeAll("\x1b[?2026;2$y\r"), Seq({Key(28, 0x0D, 13)}));
  // A control byte or a new sequence cuts a string off, and counts itself.
  EXPECT_EQ(DecodeAll("\x1b]abc\rx"), (std::vector<DecodedKey>{D(Key(28, 0x0D, 13)), x[0]}));
  EXPECT_EQ(DecodeAll("\x1b]abc\x1b[A"), Seq({Key(72, 0x26, 0, kEnh)}));
  // An Esc typed just before a reply stays the Esc key.
  EXPECT_EQ(DecodeAll("\x1b\x1b[?1;2c"), Seq({Key(1, 0x1B, 27)}));
  EXPECT_EQ(DecodeAll("\x1b\x1b]11;x\x07"), Seq({Key(1, 0x1B, 27)}));
  // Alone, the introducers are Alt keys.
  EXPECT_EQ(DecodeAll("\x1b]"), Seq({Key(27, 0xDD, ']', kAlt)}));
  EXPECT_EQ(DecodeAll("\x1bP"), Seq({Key(25, 'P', 'P', kAlt | kShift)}));
  {  // A string that never ends gives the keyboard back after a long quiet.
    KeyDecoder decoder;
    decoder.Feed("\x1b]abc");
    EXPECT_EQ(decoder.SettleAfterMs(), KeyDecoder::kStringGapMs);
    decoder.Timeout(KeyDecoder::kStringGapMs - 1);
    decoder.Feed("def");
    EXPECT_TRUE(Drain(decoder).empty());
    decoder.Timeout(KeyDecoder::kStringGapMs);
    EXPECT_EQ(decoder.SettleAfterMs(), -1);
    decoder.Feed("x");
    EXPECT_EQ(Drain(decoder), x);
  }
}

TEST(KeyDecoderTest, RepliesToTheDevicesQueriesAreNoted) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.replies().keyboard_flags, -1);
  decoder.Feed("a\x1b[?31u\x1b[>4;2m\x1b[?62;");
  EXPECT_EQ(decoder.replies().keyboard_flags, 31);
  EXPECT_EQ(decoder.replies().modify_other_keys, 2);
  EXPECT_FALSE(decoder.replies().device_attributes);
  decoder.Feed("22cb");
  EXPECT_TRUE(decoder.replies().device_attributes);
  EXPECT_EQ(Drain(decoder), (std::vector<DecodedKey>{D(Key(30, 'A', 'a')), D(Key(48, 'B', 'b'))}));
  KeyDecoder plain;
  plain.Feed("\x1b[?1;2c");
  EXPECT_TRUE(plain.replies().device_attributes);
  EXPECT_EQ(plain.replies().keyboard_flags, -1);
  EXPECT_EQ(plain.replies().modify_other_keys, -1);
  EXPECT_EQ(plain.replies().cursor_colour, "");
}

TEST(KeyDecoderTest, TheCursorColoursReplyIsNotedWhole) {
  struct ReplyCase {
    std::string bytes;
    std::string colour;  // empty: no reply noted
  } cases[] = {
      {"\x1b]12;rgb:ffff/0000/8080\x07", "rgb:ffff/0000/8080"},
      {"\x1b]12;rgb:ffff/0000/8080\x1b\\", "rgb:ffff/0000/8080"},
      {"\x1b]12;#00ff00\x07", "#00ff00"},
      // Other strings, the query itself, a cut-off or over-long reply, and
      // text that could carry a sequence back: nothing.
      {"\x1b]11;rgb:ffff/ffff/ffff\x07", ""},
      {"\x1b]12;?\x07", ""},
      {"\x1bP12;rgb:1/2/3\x1b\\", ""},
      {"\x1b]12;rgb:ffff/0000/8080\x1b[A", ""},
      {"\x1b]12;rgb:" + std::string(100, 'f') + "\x07", ""},
      {"\x1b]12;red;1\x07", ""},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    KeyDecoder decoder;
    decoder.Feed(c.bytes + "x");
    EXPECT_EQ(decoder.replies().cursor_colour, c.colour);
    // The reply is no key: only what follows it is.
    std::vector<DecodedKey> keys = Drain(decoder);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), D(Key(45, 'X', 'x')));
  }
}

}  // namespace
}  // namespace fhk
