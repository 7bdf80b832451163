// The lister's texts: the screen's in code page 852 (Hungarian, like fhk's),
// and the command line's in ASCII. Their one home.
#ifndef FHK_LISTER_LISTER_TEXTS_H_
#define FHK_LISTER_LISTER_TEXTS_H_

#include <string_view>

namespace fhk {

inline constexpr std::string_view kListerName = "Vendrako.exe";

// --- The viewer's screen (code page 852).
// "Szöveg", "Hexa", "Rekordok": the three views.
inline constexpr std::string_view kViewTextName = "Sz\x94veg";
inline constexpr std::string_view kViewHexName = "Hexa";
inline constexpr std::string_view kViewRecordsName = "Rekordok";
// "bájt"
inline constexpr std::string_view kBytes = "b\xA0jt";
// The key bar: "Nézet" (view), "Lapozás" (paging), "Eleje, vége" (start,
// end), "Görgetés" (scrolling), "Kilépés" (exit). The arrows are the code
// page's graphics for bytes 18h, 19h, 1Bh and 1Ah.
inline constexpr std::string_view kKeyTab = "Tab";
inline constexpr std::string_view kKeyView = "N\x82zet";
inline constexpr std::string_view kKeyPagingKeys = "\x18\x19 PgUp PgDn";
inline constexpr std::string_view kKeyPaging = "Lapoz\xA0s";
inline constexpr std::string_view kKeyEndsKeys = "Home End";
inline constexpr std::string_view kKeyEnds = "Eleje, v\x82ge";
inline constexpr std::string_view kKeyScrollKeys = "\x1B\x1A";
inline constexpr std::string_view kKeyScroll = "G\x94rget\x82s";
inline constexpr std::string_view kKeyExitKeys = "Esc";
inline constexpr std::string_view kKeyExit = "Kil\x82p\x82s";
// "(megnőtt)" (has grown), after the name of a file that has grown since
// it was opened.
inline constexpr std::string_view kGrown = "(megn\x8Btt)";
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

// --- The command line (ASCII).
inline constexpr std::string_view kUsage =
    "usage: Vendrako.exe [--help | --version] [--] [FILE.fhk | -]\n";
inline constexpr std::string_view kHelp =
    "usage: Vendrako.exe [--] [FILE.fhk | -]\n"
    "\n"
    "Shows a run-length encoded .fhk file written by fhk. With standard output\n"
    "a terminal it is a full-screen viewer (Tab: text, hex and records views;\n"
    "arrows, PgUp, PgDn, Home, End and the mouse wheel move; Ctrl+Z suspends\n"
    "it; Esc, q, F10 end it), which reads its keys from the terminal (/dev/tty,\n"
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
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace fhk

#endif  // FHK_LISTER_LISTER_TEXTS_H_
