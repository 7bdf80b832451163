// The viewer's texts for search, go-to and the status line, in code page 852
// (Hungarian, like the rest of the lister's screen). Their one home.
#ifndef FHK_LISTER_VIEWER_TEXTS_H_
#define FHK_LISTER_VIEWER_TEXTS_H_

#include <string_view>

namespace fhk {

// --- Search.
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
// "Keresés:" (searching:), before the share done.
inline constexpr std::string_view kSearching = "Keres\x82s:";
// "A keresés megszakítva." (the search was interrupted)
inline constexpr std::string_view kSearchStopped = "A keres\x82s megszak\xA1tva.";

// --- Go to.
// "Hibás hely: sorszám, 50%, bájt (1234b) vagy 0x4D2." (a wrong place: a
// row number, a percent, a byte offset in decimal or hex)
inline constexpr std::string_view kGoToBad =
    "Hib\xA0s hely: sorsz\xA0m, 50%, b\xA0jt (1234b) vagy 0x4D2.";

// --- The status line's labels: "sor" (row), "rekord" (record), "bájt"
// (byte), "oszlop" (column).
inline constexpr std::string_view kStatusRow = "sor";
inline constexpr std::string_view kStatusRecord = "rekord";
inline constexpr std::string_view kStatusColumn = "oszlop";

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_TEXTS_H_
