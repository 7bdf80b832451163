/*
 * The tests pin how bytes in four character sets become code page 852 cells, how characters are
 * written back as bytes, how letters find their capitals, and how a set is guessed from a sample
 * or found by name. Cells and Encoded carry whole strings through the one-character calls NextCell
 * and EncodeChar, while Span turns text literals into the byte spans that the reading calls take.
 * Expected bytes and cells are spelled out as literals, so a changed table entry shows up as a
 * failing row.
 */
#include "lister/core/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/code_page.h"

namespace fhk {
namespace {

// Views the caller's bytes without copying them, so the text behind `bytes` must outlive the span.
std::span<const std::uint8_t> Span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The cells of `bytes` read to their end, as the text view lays them out.
std::string Cells(Charset charset, std::string_view bytes) {
  std::string cells;
  // The step alone moves the loop. With `more_follow` false even a cut UTF-8 character takes one
  // byte, so the length is never the 0 that would keep the loop in place.
  for (std::size_t i = 0; i < bytes.size();) {
    const CellStep step = NextCell(charset, Span(bytes.substr(i)), false);
    EXPECT_GT(step.length, 0);
    cells += static_cast<char>(step.cell);
    i += step.length;
  }
  return cells;
}

std::string Encoded(Charset charset, std::u32string_view text) {
  std::string out;
  // A refused character is reported and skipped, and the rest is still encoded. The unary plus
  // turns the char32_t into a plain integer, which the stream can print as a hex number.
  for (char32_t c : text) {
    if (!EncodeChar(charset, c, out)) ADD_FAILURE() << "cannot write U+" << std::hex << +c;
  }
  return out;
}

// The Hungarian test phrase, its capitals, and a Czech one, in each set that
// writes all of their letters; every form shows as the code page 852 text.
TEST(CharsetTest, HungarianAndCzechPhrasesRoundTripThroughEverySetThatHasTheirLetters) {
  // `text` and `bytes` are the same phrase, and `cp852` is what the screen shows for it. For ő
  // that is F5 in Latin-2 and C5 91 in UTF-8, and both must end as the single cell 8B.
  const struct {
    Charset charset;
    std::u32string_view text;
    std::string_view bytes;
    std::string_view cp852;
  } cases[] = {
      {Charset::kCp852, U"Árvíztűrő tükörfúrógép",
       "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p",
       "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"},
      {Charset::kLatin2, U"Árvíztűrő tükörfúrógép",
       "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p",
       "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"},
      {Charset::kUtf8, U"Árvíztűrő tükörfúrógép",
       "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p",
       "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"},
      // Code page 437 has no ő or ű: the second word only.
      {Charset::kCp437, U"tükörfúrógép", "t\x81k\x94rf\xA3r\xA2g\x82p",
       "t\x81k\x94rf\xA3r\xA2g\x82p"},
      {Charset::kLatin2, U"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
       "\xC1RV\xCDZT\xDBR\xD5 T\xDCK\xD6RF\xDAR\xD3G\xC9P",
       "\xB5RV\xD6ZT\xEBR\x8A T\x9AK\x99RF\xE9R\xE0G\x90P"},
      {Charset::kLatin2, U"Příliš žluťoučký kůň", "P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2",
       "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5"},
      {Charset::kUtf8, U"Příliš žluťoučký kůň",
       "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88",
       "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CharsetName(c.charset));
    EXPECT_EQ(Encoded(c.charset, c.text), c.bytes);
    EXPECT_EQ(Cells(c.charset, c.bytes), c.cp852);
  }
  // One string serves all three refusals, so the last check proves that none of them appended
  // anything. The double line ═ has a cell in code page 852 but no byte in Latin-2.
  std::string out;
  EXPECT_FALSE(EncodeChar(Charset::kCp437, U'ő', out));
  EXPECT_FALSE(EncodeChar(Charset::kCp437, U'Ű', out));
  EXPECT_FALSE(EncodeChar(Charset::kLatin2, U'═', out));
  EXPECT_TRUE(out.empty());
}

TEST(CharsetTest, EachCharacterTakesOneCellAndItsBytes) {
  const std::uint8_t same_as_cell = 0;
  // The replacement rows go through two tables: byte D5 of code page 437 is ╒, which code page 852
  // lacks, so it shows as its nearest box ╔, cell C9. In the UTF-8 rows a length of 0 is right
  // only while further bytes could still complete the character; E0 80 can't be completed by any,
  // so it costs one byte at once even with more to come.
  const struct {
    const char* name;
    Charset charset;
    std::string_view bytes;
    bool more_follow;
    std::uint8_t cell;  // same_as_cell: the first byte itself
    int length;
  } cases[] = {
      {"control byte shows as the code page's graphic", Charset::kCp852, "\x01", false,
       same_as_cell, 1},
      {"escape is a graphic in UTF-8 too", Charset::kUtf8, "\x1B[", false, same_as_cell, 1},
      {"Latin-2 control code 133", Charset::kLatin2, "\x85", false, kMissingCell, 1},
      {"Latin-2 o double acute", Charset::kLatin2, "\xF5", false, 0x8B, 1},
      {"code page 437 alpha has no cell", Charset::kCp437, "\xE0", false, kMissingCell, 1},
      {"code page 437 a grave shows as a", Charset::kCp437, "\x85", false, 'a', 1},
      {"code page 437 mixed box corner", Charset::kCp437, "\xD5", false, 0xC9, 1},
      {"code page 437 box line", Charset::kCp437, "\xC4", false, 0xC4, 1},
      {"UTF-8 A acute", Charset::kUtf8, "\xC3\x81", false, 0xB5, 2},
      {"UTF-8 quote shows plain", Charset::kUtf8, "\xE2\x80\x9C", false, '"', 3},
      {"UTF-8 en dash", Charset::kUtf8, "\xE2\x80\x93", false, '-', 3},
      {"UTF-8 euro sign has no cell", Charset::kUtf8, "\xE2\x82\xAC", false, kMissingCell, 3},
      {"UTF-8 C1 control", Charset::kUtf8, "\xC2\x85", false, kMissingCell, 2},
      {"UTF-8 four bytes", Charset::kUtf8, "\xF0\x9F\x98\x80", false, kMissingCell, 4},
      {"UTF-8 cut, more to come", Charset::kUtf8, "\xE2\x82", true, 0, 0},
      {"UTF-8 cut at the end of the data", Charset::kUtf8, "\xE2\x82", false, kInvalidByteCell, 1},
      {"UTF-8 lead alone, more to come", Charset::kUtf8, "\xC3", true, 0, 0},
      {"UTF-8 bad second byte is not waited for", Charset::kUtf8, "\xE0\x80", true,
       kInvalidByteCell, 1},
      {"UTF-8 bad third byte", Charset::kUtf8, "\xE2\x82\x41", true, kInvalidByteCell, 1},
      {"UTF-8 overlong", Charset::kUtf8, "\xC0\xAF", false, kInvalidByteCell, 1},
      {"UTF-8 surrogate", Charset::kUtf8, "\xED\xA0\x80", false, kInvalidByteCell, 1},
      {"UTF-8 past U+10FFFF", Charset::kUtf8, "\xF4\x90\x80\x80", false, kInvalidByteCell, 1},
      {"UTF-8 stray continuation byte", Charset::kUtf8, "\x80", true, kInvalidByteCell, 1},
      {"UTF-8 byte 255", Charset::kUtf8, "\xFF", true, kInvalidByteCell, 1},
  };
  for (const auto& c : cases) {
    const CellStep step = NextCell(c.charset, Span(c.bytes), c.more_follow);
    EXPECT_EQ(step.length, c.length) << c.name;
    // A step of length 0 asks for more bytes and its cell means nothing yet, so only the length is
    // compared.
    if (c.length > 0) {
      // The rows marked same_as_cell begin with 01 and 1B. Both are below 80 hex, so reading them
      // through a possibly signed char doesn't change the value.
      EXPECT_EQ(step.cell, c.cell == same_as_cell ? c.bytes[0] : c.cell) << c.name;
    }
  }
}

TEST(CharsetTest, NoByteOfAnySetBecomesAControlCellUnlessItIsThatControl) {
  for (Charset charset : {Charset::kCp852, Charset::kLatin2, Charset::kUtf8, Charset::kCp437}) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      // The byte is the whole data here, so a lone UTF-8 lead byte such as C3 counts as invalid
      // with length 1 instead of asking for more.
      const CellStep step = NextCell(charset, {&byte, 1}, false);
      ASSERT_EQ(step.length, 1);
      // The check starts from the cell: a replacement that fell among the control codes would
      // differ from its byte and fail. Latin-2 byte 85 passes because its cell is CF.
      if (step.cell < 0x20 || step.cell == 0x7F) {
        EXPECT_EQ(step.cell, byte) << CharsetName(charset) << " byte " << b;
      }
    }
  }
}

// The text view reads a window of bytes at a time: wherever the window
// ends, waiting for more bytes when NextCell asks gives the cells of the
// whole text.
TEST(CharsetTest, CellsDoNotDependOnWhereTheBytesAtHandEnd) {
  const std::string_view text =
      "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xE2\x80\x9Cx\xE2\x80\x9D \xF0\x9F\x98\x80 \xC3";
  const std::string whole = Cells(Charset::kUtf8, text);
  EXPECT_EQ(whole, "\xB5rv\xA1zt\xFBr\x8B \"x\" \xCF \xFE");
  // The windows run from one byte, which cuts each multi-byte character, to five, one more than
  // the longest character takes.
  for (std::size_t window = 1; window <= 5; ++window) {
    std::string cells;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t at_hand = std::min(window, text.size() - i);
      // False once the window reaches the end of the text. That is why the lone C3 at the end
      // becomes the invalid cell FE and isn't waited for.
      const bool more = i + at_hand < text.size();
      CellStep step = NextCell(Charset::kUtf8, Span(text.substr(i, at_hand)), more);
      // Asked for more: read again from the same byte with a window as long
      // as a character.
      if (step.length == 0) step = NextCell(Charset::kUtf8, Span(text.substr(i, 4)), true);
      // With a window of 1 the byte F0 first gives length 0, and the second read, over four bytes,
      // gives 4. A length still 0 here would repeat the same position without end, so the test
      // stops.
      ASSERT_GT(step.length, 0);
      cells += static_cast<char>(step.cell);
      i += step.length;
    }
    EXPECT_EQ(cells, whole) << "window " << window;
  }
}

TEST(CharsetTest, HexColumnShowsEachCharacterUnderItsFirstByte) {
  // `count` is the length of the row and may be less than the bytes given: in the third case byte
  // 91 lies past the row and is read only to complete ő. Continuation bytes at the very start get
  // FA, but one after a finished character, as in the last case, is invalid and gets FE.
  const struct {
    Charset charset;
    std::string_view bytes;
    std::size_t count;
    std::string_view cells;
  } cases[] = {
      {Charset::kCp852, "A\x01\xA0", 3, "A\x01\xA0"},
      {Charset::kLatin2, "\xF5\x85", 2, "\x8B\xCF"},
      // Á whole in the row, then one begun in it and ended after it.
      {Charset::kUtf8, "\xC3\x81Z\xC5\x91", 4, "\xB5\xFAZ\x8B"},
      // The row starts inside a character begun in the row before.
      {Charset::kUtf8, "\x80\xACx", 3, "\xFA\xFAx"},
      {Charset::kUtf8, "a\x80", 2, "a\xFE"},
  };
  for (const auto& c : cases) {
    // Sized to exactly one cell per byte of the row. No expected cell is zero, so one left
    // unwritten shows up as a difference.
    std::string cells(c.count, '\0');
    HexCharCells(c.charset, Span(c.bytes), c.count, reinterpret_cast<std::uint8_t*>(cells.data()));
    EXPECT_EQ(cells, c.cells) << CharsetName(c.charset);
  }
}

TEST(CharsetTest, DetectsTheSetFromTheContent) {
  // The literal is split because a hex escape takes in all the hex digits after it: the b of the
  // next piece would otherwise join E1.
  const std::string_view czech_latin2 =
      "P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
      "belsk\xE9 \xF3"
      "dy";
  const std::string_view czech_cp852 =
      "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5 \xA3p\xD8l \xD4\xA0"
      "belsk\x82 \xA2"
      "dy";
  // The cut UTF-8 sample has two whole characters and a pending C5. Counted as invalid, that byte
  // would fail the rule of sixteen characters for each invalid byte. In the box sample the frames
  // look like letters in Latin-2, which scores 4 against 2 for CP852; with 22 high bytes the lead
  // must be 5, so CP852 stays.
  const struct {
    const char* name;
    std::string_view sample;
    bool whole;
    Charset expected;
  } cases[] = {
      {"nothing", "", true, Charset::kCp852},
      {"ASCII", "plain text\nwith lines\n", true, Charset::kCp852},
      {"UTF-8", "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91", true, Charset::kUtf8},
      {"UTF-8 sample cut inside a character", "\xC3\x81rv\xC3\xADzt\xC5", false, Charset::kUtf8},
      {"Latin-2 Hungarian",
       "Egy h\xFBtlen vej\xE9t f\xFCl\xF6ncs\xEDp\xF5, d\xFCh\xF6s mexik\xF3i \xFAr "
       "Wessel\xE9nyin\xE9l m\xE1zol Quit\xF3"
       "ban.",
       true, Charset::kLatin2},
      {"CP852 Hungarian",
       "Egy h\xFBtlen vej\x82t f\x81l\x94ncs\xA1p\x8B, d\x81h\x94s mexik\xA2i \xA3r "
       "Wessel\x82nyin\x82l m\xA0zol Quit\xA2"
       "ban.",
       true, Charset::kCp852},
      {"Latin-2 phrase", "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p", true,
       Charset::kLatin2},
      {"CP852 phrase", "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p", true, Charset::kCp852},
      {"Latin-2 Czech", czech_latin2, true, Charset::kLatin2},
      {"CP852 Czech", czech_cp852, true, Charset::kCp852},
      {"CP852 boxes of an old screen",
       "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB\n\xBA Men\x81 \xBA\n\xBA F\xA0jl \xBA\n"
       "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC\n",
       true, Charset::kCp852},
  };
  for (const auto& c : cases) {
    // Names are compared instead of enum values so that a failure prints readable text.
    EXPECT_EQ(CharsetName(DetectCharset(Span(c.sample), c.whole)), CharsetName(c.expected))
        << c.name;
  }
}

TEST(CharsetTest, NamesParseInAnyCaseAndTheKeyCyclesThroughAllFour) {
  const struct {
    std::string_view name;
    std::optional<Charset> charset;
  } cases[] = {
      {"CP852", Charset::kCp852},      {"852", Charset::kCp852},
      {"IBM852", Charset::kCp852},     {"latin-2", Charset::kLatin2},
      {"Latin2", Charset::kLatin2},    {"ISO-8859-2", Charset::kLatin2},
      {"iso8859-2", Charset::kLatin2}, {"utf-8", Charset::kUtf8},
      {"UTF8", Charset::kUtf8},        {"cp437", Charset::kCp437},
      {"437", Charset::kCp437},        {"", std::nullopt},
      {"utf-16", std::nullopt},        {"latin-1", std::nullopt},
      {"cp852 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCharsetName(c.name), c.charset) << c.name;

  std::string listed;
  Charset charset = Charset::kCp852;
  // Four steps must visit the sets in the order KnownCharsetNames lists them and end where they
  // began, so a new set has to be added to both functions.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ParseCharsetName(CharsetName(charset)), charset);
    if (!listed.empty()) listed += ", ";
    listed += CharsetName(charset);
    charset = NextCharset(charset);
  }
  EXPECT_EQ(charset, Charset::kCp852);
  EXPECT_EQ(listed, KnownCharsetNames());
}

TEST(CharsetTest, SmallLettersHaveTheirCapitals) {
  // The pairs cover the different rules: most accented Latin-1 letters lie 20 hex above their
  // capitals, ő (151) is one above Ő (150), ĺ (13A) is in a stretch where capitals are odd, and ÿ
  // has its capital far away at 178.
  const struct {
    char32_t small, capital;
  } pairs[] = {{U'a', U'A'}, {U'z', U'Z'}, {U'á', U'Á'}, {U'é', U'É'}, {U'ö', U'Ö'},
               {U'ü', U'Ü'}, {U'ő', U'Ő'}, {U'ű', U'Ű'}, {U'ą', U'Ą'}, {U'ĺ', U'Ĺ'},
               {U'ň', U'Ň'}, {U'ŕ', U'Ŕ'}, {U'ž', U'Ž'}, {U'ź', U'Ź'}, {U'ÿ', U'Ÿ'}};
  for (const auto& p : pairs) {
    EXPECT_EQ(UpperCaseOf(p.small), p.capital) << +p.small;
    EXPECT_EQ(UpperCaseOf(p.capital), p.capital) << +p.capital;
    EXPECT_TRUE(IsCapital(p.capital)) << +p.capital;
    EXPECT_FALSE(IsCapital(p.small)) << +p.small;
  }
  // ĸ (138) and ŉ (149) have no partner among the pairs around them. By parity alone ĸ would pass
  // as a capital and ŉ would turn into ň (148); likewise ÷ would become × by subtracting 20 hex.
  for (char32_t c : {U'ß', U'1', U'÷', U'×', U'ĸ', U'ŉ', U'░'}) {
    EXPECT_EQ(UpperCaseOf(c), c) << +c;
    EXPECT_FALSE(IsCapital(c)) << +c;
  }
}

}  // namespace
}  // namespace fhk
