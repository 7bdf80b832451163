// The lister's texts: the screen's in code page 852 (Hungarian, like fhk's),
// and the command line's in ASCII. Their one home.
#ifndef FHK_LISTER_CORE_LISTER_TEXTS_H_
#define FHK_LISTER_CORE_LISTER_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "lister/core/help_layout.h"

namespace fhk {

inline constexpr std::string_view kListerName = "Vendrako.exe";

// --- The viewer's screen (code page 852).
// "Szöveg", "Hexa", "Rekordok": the three views.
inline constexpr std::string_view kViewTextName = "Sz\x94veg";
inline constexpr std::string_view kViewHexName = "Hexa";
inline constexpr std::string_view kViewRecordsName = "Rekordok";
// "bájt"
inline constexpr std::string_view kBytes = "b\xA0jt";
// The key bar: "Súgó" (help), "Nézet" (view), "Ugrás" (go to), "Keresés"
// (search), "Lapozás" (paging), "Görgetés" (scrolling), "Kilépés" (exit);
// under the help, "Vissza" (back). The arrows are the code page's graphics
// for bytes 18h, 19h, 1Bh and 1Ah.
inline constexpr std::string_view kKeyHelpKeys = "F1";
inline constexpr std::string_view kKeyHelp = "S\xA3g\xA2";
inline constexpr std::string_view kKeyTab = "Tab";
inline constexpr std::string_view kKeyView = "N\x82zet";
inline constexpr std::string_view kKeyGoToKeys = "F5";
inline constexpr std::string_view kKeyGoTo = "Ugr\xA0s";
inline constexpr std::string_view kKeySearchKeys = "F7";
inline constexpr std::string_view kKeySearch = "Keres\x82s";
inline constexpr std::string_view kKeyPagingKeys = "\x18\x19";
inline constexpr std::string_view kKeyPaging = "Lapoz\xA0s";
inline constexpr std::string_view kKeyScrollKeys = "\x1B\x1A";
inline constexpr std::string_view kKeyScroll = "G\x94rget\x82s";
inline constexpr std::string_view kKeyExitKeys = "Esc";
inline constexpr std::string_view kKeyExit = "Kil\x82p\x82s";
// "(megnőtt)" (has grown), after the name of a file that has grown since
// it was opened.
inline constexpr std::string_view kGrown = "(megn\x8Btt)";
inline constexpr std::string_view kKeyBack = "Vissza";
// The right arrow between the encoded and the decoded size.
inline constexpr std::string_view kSizeArrow = "\x1A";
// Records view labels: "fejléc" (header), "utolsó bájt" (final byte); the
// multiplication sign of "COUNT × BYTE".
inline constexpr std::string_view kHeaderLabel =
    "fejl\x82"
    "c";
inline constexpr std::string_view kFinalLabel = "utols\xA2 b\xA0jt";
inline constexpr std::string_view kTimes = "\x9E";
// "Ugrás a fájl végére:" (going to the end of the file) and "bármely
// billentyű: megszakítás" (any key: interrupt).
inline constexpr std::string_view kJumping = "Ugr\xA0s a f\xA0jl v\x82g\x82re:";
inline constexpr std::string_view kInterrupt = "b\xA0rmely billenty\xFB: megszak\xA1t\xA0s";
// "Egy billentyű: kilépés" (a key: exit), under an error message.
inline constexpr std::string_view kAnyKeyExits = "Egy billenty\xFB: kil\x82p\x82s";

// --- The help screen (code page 852): its title, "Súgó: a billentyűk"
// (help: the keys), and a row for each key: the keys, and what they do.
// The key table (viewer/lister_keys.cc) names the row of each action, and a
// test holds each row's keys to the keys bound.
inline constexpr std::string_view kHelpTitle = "S\xA3g\xA2: a billenty\xFBk";
// The help's rows, in the order they show.
enum class HelpTopic : std::uint8_t {
  kHelp,
  kViews,
  kDown,
  kUp,
  kPageDown,
  kPageUp,
  kHalfPage,
  kSideways,
  kWrap,
  kRecordWidth,
  kStart,
  kEnd,
  kNumber,
  kPercent,
  kGoTo,
  kPrompt,  // the keys of the bottom line's question (prompt.h), not the viewer's
  kSearch,
  kMatches,
  kHexSearch,
  kCharset,
  kSqueeze,
  kSuspend,
  kRedraw,
  kQuit,
};
inline constexpr HelpRow kHelpRows[] = {
    // ez a súgó
    {"F1  h", "ez a s\xA3g\xA2"},
    // a következő, az előző nézet: szöveg, hexa, rekordok
    {"Tab  Shift+Tab", "a k\x94vetkez\x8B, az el\x8Bz\x8B n\x82zet: sz\x94veg, hexa, rekordok"},
    // egy sorral lejjebb, feljebb (a row down, up)
    {"\x19  j  e  Enter  Ctrl+N  Ctrl+E", "egy sorral lejjebb"},
    {"\x18  k  y  Ctrl+P  Ctrl+Y", "egy sorral feljebb"},
    // egy oldallal előre, vissza (a page on, back)
    {"PgDn  Sz\xA2k\x94z  f  Ctrl+F", "egy oldallal el\x8Bre"},
    {"PgUp  b  Ctrl+B", "egy oldallal vissza"},
    // fél oldallal előre, vissza (half a page)
    {"d  Ctrl+D,  u  Ctrl+U", "f\x82l oldallal el\x8Bre, vissza"},
    // oldalra fél képernyővel a szöveg nézetben (sideways by half a screen
    // in the text view)
    {"\x1B  \x1A", "oldalra f\x82l k\x82perny\x8Bvel a sz\x94veg n\x82zetben"},
    // a hosszú sorok tördelése, ki és be (long rows wrapped, off and on)
    {"F2  w", "a hossz\xA3 sorok t\x94rdel\x82se, ki-be"},
    // rekordhossz: a szöveg sorai ennyi bájtosak (0: sorvégek) (record
    // length: the text view's rows this many bytes, 0: line ends)
    {"W", "rekordhossz: ennyi b\xA0jtos sorok (0: sorv\x82gek)"},
    // a fájl eleje, a fájl vége (the file's start, its end)
    {"Home  g  <  Ctrl+Home  Ctrl+PgUp", "a f\xA0jl eleje"},
    {"End  G  >  Ctrl+End  Ctrl+PgDn", "a f\xA0jl v\x82ge"},
    // a 12. sor (hexa nézetben bájt, rekordok nézetben rekord)
    {"12g  12G  12Home  12End",
     "a 12. sor (hexa n\x82zetben b\xA0jt, rekordok n\x82zetben rekord)"},
    // az adatok 12 százaléka (12 percent of the data)
    {"12%", "az adatok 12 sz\xA0zal\x82ka"},
    // ugrás: sor, 50%, bájt (1234b vagy 0x4D2)
    {"F5", "ugr\xA0s: sor, 50%, b\xA0jt (1234b vagy 0x4D2)"},
    // a kérdés sorában: szerkesztés; Enter: kész, Esc: mégse (on the
    // question's line: editing; Enter: done, Esc: cancel)
    {"\x1B  \x1A  Home  End  Del",
     "a k\x82rd\x82s sor\xA0"
     "ban: szerkeszt\x82s; Enter: k\x82sz, Esc: m\x82gse"},
    // keresés előre, hátra (F7 a hexa nézetben: hexa bájtok)
    {"/  F7,  ?", "keres\x82s el\x8Bre, h\xA0tra (F7 a hexa n\x82zetben: hexa b\xA0jtok)"},
    // a következő, az előző találat (the next, the previous match)
    {"n  N", "a k\x94vetkez\x8B, az el\x8Bz\x8B tal\xA0lat"},
    // 0x4142: hexa bájtok; kisbetűs szövegnél kis- és nagybetű egyre megy
    // (hex bytes; with a text in small letters, small and capital are alike)
    {"", "0x4142: hexa b\xA0jtok; kisbet\xFBs sz\x94vegn\x82l kis- \x82s nagybet\xFB egyre megy"},
    // karakterkészlet (character set)
    {"c  Alt+E", "karakterk\x82szlet: CP852, Latin-2, UTF-8, CP437"},
    // az ismétlődő sorok egy * sorba vonva a hexa nézetben, ki és be
    // (repeated rows drawn together into one * line in the hex view, off
    // and on)
    {"*",
     "ism\x82tl\x8B"
     "d\x8B sorok egy * sorban (hexa n\x82zet), ki-be"},
    // felfüggesztés (Unix-héjban), fg: folytatás (suspended, in a Unix
    // shell; fg goes on)
    {"Ctrl+Z", "felf\x81ggeszt\x82s (Unix-h\x82jban), fg: folytat\xA0s"},
    // a képernyő újrarajzolása (the screen drawn again)
    {"r  Ctrl+L", "a k\x82perny\x8B \xA3jrarajzol\xA0sa"},
    // kilépés (exit)
    {"Esc  q  Q  F10", "kil\x82p\x82s"},
};
static_assert(std::size(kHelpRows) == static_cast<std::size_t>(HelpTopic::kQuit) + 1);

constexpr const HelpRow& HelpRowOf(HelpTopic topic) {
  return kHelpRows[static_cast<std::size_t>(topic)];
}

// --- Error messages on the screen (code page 852).
// "A fájl nem nyitható meg." (the file cannot be opened), then the reason.
inline constexpr std::string_view kMessageCannotOpen = "A f\xA0jl nem nyithat\xA2 meg.";
// "Nincs ilyen fájl."
inline constexpr std::string_view kMessageNotFound = "Nincs ilyen f\xA0jl.";
// "Nincs jog az olvasásához."
inline constexpr std::string_view kMessageNoPermission = "Nincs jog az olvas\xA0s\xA0hoz.";
// "Ez egy könyvtár, nem fájl."
inline constexpr std::string_view kMessageIsDirectory = "Ez egy k\x94nyvt\xA0r, nem f\xA0jl.";
// "Az útvonal egyik tagja nem könyvtár."
inline constexpr std::string_view kMessageNotDirectoryOnPath =
    "Az \xA3tvonal egyik tagja nem k\x94nyvt\xA0r.";
// "A név túl hosszú."
inline constexpr std::string_view kMessageNameTooLong = "A n\x82v t\xA3l hossz\xA3.";
// "Nem közönséges fájl: csak fájl listázható." (not a regular file)
inline constexpr std::string_view kMessageNotRegular =
    "Nem k\x94z\x94ns\x82ges f\xA0jl: csak f\xA0jl list\xA0zhat\xA2.";
// "Rendszerhiba, kódja:" (system error, its code:)
inline constexpr std::string_view kMessageSystemError =
    "Rendszerhiba, k\xA2"
    "dja:";
// "Nem .fhk fájl: üres." (empty)
inline constexpr std::string_view kMessageEmptyFile = "Nem .fhk f\xA0jl: \x81res.";
// "Nem .fhk fájl: csak a fejléc bájtja van meg, adat nincs benne."
inline constexpr std::string_view kMessageHeaderOnly =
    "Nem .fhk f\xA0jl: csak a fejl\x82"
    "c b\xA0jtja van meg, adat nincs benne.";
// "Nem .fhk fájl: az első bájtja nem 0."
inline constexpr std::string_view kMessageBadHeader =
    "Nem .fhk f\xA0jl: az els\x8B b\xA0jtja nem 0.";
// "Olvasási hiba a fájlban."
inline constexpr std::string_view kMessageReadFailed = "Olvas\xA0si hiba a f\xA0jlban.";
// "A fájl megrövidült, miközben látszott." (the file got shorter while shown)
inline constexpr std::string_view kMessageShrunk =
    "A f\xA0jl megr\x94vid\x81lt, mik\x94zben l\xA0tszott.";
// "A fájl megváltozott, miközben látszott." (the file changed while shown)
inline constexpr std::string_view kMessageChanged =
    "A f\xA0jl megv\xA0ltozott, mik\x94zben l\xA0tszott.";

// --- The problems' words on standard error (ASCII), after "Vendrako.exe:
// NAME: ".
inline constexpr std::string_view kLineNoError = "no error";
inline constexpr std::string_view kLineCannotOpen = "cannot open";
inline constexpr std::string_view kLineNotRegular = "not a regular file";
inline constexpr std::string_view kLineEmpty = "not a .fhk file: it is empty";
inline constexpr std::string_view kLineHeaderOnly =
    "not a .fhk file: it holds only the header byte";
inline constexpr std::string_view kLineBadHeader = "not a .fhk file: its first byte is not 0";
inline constexpr std::string_view kLineReadFailed = "read error";
inline constexpr std::string_view kLineShrunk = "the file became shorter while it was read";
inline constexpr std::string_view kLineChanged = "the file changed while it was read";
// "... to standard output after 1234 bytes: No space left on device"
inline constexpr std::string_view kLineWriteFailed =
    "cannot write the decoded data to standard output";
inline constexpr std::string_view kLineAfter = "after";
inline constexpr std::string_view kLineBytes = "bytes";
inline constexpr std::string_view kLineOutputIsInput =
    "standard output is this file itself: nothing was written";

// --- The bottom line's prompt (code page 852).
// "A beírt szöveg túl hosszú: legfeljebb 4096 bájt." (the text typed is
// too long: 4096 bytes at most), for an answer that did not fit.
inline constexpr std::string_view kPromptTooLong =
    "A be\xA1rt sz\x94veg t\xA3l hossz\xA3: legfeljebb 4096 b\xA0jt.";

// --- Search (code page 852).
// "Nincs mit keresni." (nothing to search for)
inline constexpr std::string_view kSearchEmpty = "Nincs mit keresni.";
// "Hibás hexa jegy." (a wrong hex digit)
inline constexpr std::string_view kSearchBadHexDigit = "Hib\xA0s hexa jegy.";
// "A hexa bájtokhoz jegypárok kellenek." (hex bytes need pairs of digits)
inline constexpr std::string_view kSearchOddHexDigits =
    "A hexa b\xA0jtokhoz jegyp\xA0rok kellenek.";
// "Ez a karakterkészlet nem írja le a szöveget." (this character set
// cannot write the text)
inline constexpr std::string_view kSearchNotInCharset =
    "Ez a karakterk\x82szlet nem \xA1rja le a sz\x94veget.";
// "Nincs találat." (no match)
inline constexpr std::string_view kSearchNotFound = "Nincs tal\xA0lat.";
// The search's questions: "Keresés előre:", "Keresés hátra:" (search
// forward, backward), "Keresés (hexa bájtok):" (search for hex bytes).
inline constexpr std::string_view kSearchAskForward = "Keres\x82s el\x8Bre:";
inline constexpr std::string_view kSearchAskBackward = "Keres\x82s h\xA0tra:";
inline constexpr std::string_view kSearchAskHex = "Keres\x82s (hexa b\xA0jtok):";
// "Keresés:" (searching:), before the share done.
inline constexpr std::string_view kSearching = "Keres\x82s:";
// "A keresés megszakítva." (the search was interrupted)
inline constexpr std::string_view kSearchStopped = "A keres\x82s megszak\xA1tva.";

// --- Go to (code page 852).
// "Hibás hely: sorszám, 50%, bájt (1234b) vagy 0x4D2." (a wrong place: a
// row number, a percent, a byte offset in decimal or hex)
inline constexpr std::string_view kGoToBad =
    "Hib\xA0s hely: sorsz\xA0m, 50%, b\xA0jt (1234b) vagy 0x4D2.";
// F5's question in each view: "Ugrás (sor | bájt | rekord, 50%, 1234b
// vagy 0x4D2):" (go to: a row, a byte, a record, a percent, a byte offset).
// "Rekordhossz bájtban (0: sorvégek):" (record length in bytes, 0: line
// ends), and "Hibás rekordhossz: 1-4096, vagy 0." (a wrong record length).
inline constexpr std::string_view kRecordWidthQuestion = "Rekordhossz b\xA0jtban (0: sorv\x82gek):";
inline constexpr std::string_view kRecordWidthBad = "Hib\xA0s rekordhossz: 1-4096, vagy 0.";
inline constexpr std::string_view kGoToAskRow = "Ugr\xA0s (sor, 50%, 1234b vagy 0x4D2):";
inline constexpr std::string_view kGoToAskByte = "Ugr\xA0s (b\xA0jt, 50%, 1234b vagy 0x4D2):";
inline constexpr std::string_view kGoToAskRecord = "Ugr\xA0s (rekord, 50%, 1234b vagy 0x4D2):";
// After the digits typed before g or %: "g G: sor | bájt | rekord",
// "%: százalék" (percent), "Esc: mégse" (cancel).
inline constexpr std::string_view kNumberPlace = "g G:";
inline constexpr std::string_view kNumberPercent = "%: sz\xA0zal\x82k";
inline constexpr std::string_view kNumberCancel = "Esc: m\x82gse";
// "Ugrás:" (going to), before the share of the file scanned.
inline constexpr std::string_view kGoingTo = "Ugr\xA0s:";

// --- The status line's labels: "sor" (row), "rekord" (record), "bájt"
// (byte), "oszlop" (column).
inline constexpr std::string_view kStatusRow = "sor";
inline constexpr std::string_view kStatusRecord = "rekord";
inline constexpr std::string_view kStatusColumn = "oszlop";

// --- The command line (ASCII).
// What is wrong with it, each followed by the argument in quotes: "unknown
// option '-x'", "unknown character set 'x' (known: ...)", "bad record width
// '0' (1 to 4096)".
inline constexpr std::string_view kCommandUnknownOption = "unknown option";
inline constexpr std::string_view kCommandUnknownCharset = "unknown character set";
inline constexpr std::string_view kCommandKnownCharsets = "known:";
inline constexpr std::string_view kCommandBadWidth = "bad record width";
inline constexpr std::string_view kCommandWidthRange = "1 to";
inline constexpr std::string_view kCommandOneFile = "one file at a time";
// Keys typed at a terminal are no .fhk file.
inline constexpr std::string_view kCommandNoFile = "no file named";
// Written whole when memory runs out, with nothing to allocate on the way.
inline constexpr std::string_view kOutOfMemoryLine = "Vendrako.exe: out of memory\n";
// What a directory's open error says on standard error: the system's own
// words for the refusal (Windows's is "access denied") would not say why.
inline constexpr std::string_view kDetailIsDirectory = "Is a directory";
inline constexpr std::string_view kUsage =
    "usage: Vendrako.exe [--help | --version] [--charset SET] [--width N] [--]\n"
    "                    [FILE.fhk | -]\n";
inline constexpr std::string_view kHelpText =
    "usage: Vendrako.exe [--charset SET] [--width N] [--] [FILE.fhk | -]\n"
    "\n"
    "Shows a run-length encoded .fhk file written by fhk. With standard output\n"
    "a terminal it is a full-screen viewer (Tab: text, hex and records views;\n"
    "arrows, PgUp, PgDn, Home, End, the keys of less and the mouse wheel move;\n"
    "a number before g goes to that row, before % to that percent; F5 asks;\n"
    "/ and ? search forward and back, n and N again, F7 for hex bytes in the\n"
    "hex view; F2 or w wraps long rows, W asks for a record width; * squeezes\n"
    "repeated hex rows or not; F1 or h lists every key; Ctrl+Z suspends it;\n"
    "Esc, q, F10 end it), which reads its keys from the terminal (/dev/tty,\n"
    "CONIN$), not from standard input. Otherwise, or with no terminal, the\n"
    "decoded data goes to standard output:\n"
    "\n"
    "  Vendrako.exe Proba.fhk > Proba.out\n"
    "  cat Proba.fhk | Vendrako.exe > Proba.out\n"
    "\n"
    "FILE.fhk \"-\", or none with standard input not a terminal: standard input.\n"
    "\"--\" ends the options (for a name that starts with \"-\").\n"
    "\n"
    "Exit status: 0 done; 1 the file could not be read or is not a .fhk file,\n"
    "the output could not be written or is the file itself, or memory ran out;\n"
    "2 a wrong command line. A reader that goes away (| head) ends it quietly\n"
    "by SIGPIPE, as it ends cat: status 141.\n"
    "\n"
    "  --charset SET  the viewer's character set: CP852, Latin-2, UTF-8 or\n"
    "                 CP437 (without it, chosen from the data's first bytes)\n"
    "  --width N      the text view shows rows of N bytes (1 to 4096), for\n"
    "                 fixed records in a file without line feeds\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

}  // namespace fhk

#endif  // FHK_LISTER_CORE_LISTER_TEXTS_H_
