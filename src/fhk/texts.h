// The program's own texts and names, in code page 852: their one home.
//
// Byte counts are part of the screens' layout (the centring and the 255-byte
// cuts depend on them), so each text states its length and checks it. The
// texts built around the file name are made here too, each cut at 255 bytes.
#ifndef FHK_FHK_TEXTS_H_
#define FHK_FHK_TEXTS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/byte_string.h"
#include "encoding/round_trip.h"

namespace fhk {

// "Futamhossz-kódolás" (ó = A2, á = A0).
inline constexpr std::string_view kTitleText =
    "Futamhossz-k\xA2"
    "dol\xA0s";
// "A tömörítendő fájl (Proba):" (ö = 94, í = A1, ő = 8B), no space after the colon.
inline constexpr std::string_view kPromptText = "A t\x94m\x94r\xA1tend\x8B f\xA0jl (Proba):";
// "Futamhossz-kódolás után".
inline constexpr std::string_view kAfterText =
    "Futamhossz-k\xA2"
    "dol\xA0s ut\xA0n";

// The conversion screen: `"NAME" fájl konverziója a tömör "NAME.fhk" fájlba`.
inline constexpr std::string_view kConversionOpen = "\"";
inline constexpr std::string_view kConversionMiddle = "\" f\xA0jl konverzi\xA2ja a t\x94m\x94r \"";
inline constexpr std::string_view kConversionClose = ".fhk\" f\xA0jlba";

// The lister screen: `Futamhossz-kódolt fájlt listázó program indítása a "NAME.fhk" fájlhoz`.
inline constexpr std::string_view kListerOpen =
    "Futamhossz-k\xA2"
    "dolt f\xA0jlt list\xA0z\xA2 program ind\xA1t\xA0sa a \"";
inline constexpr std::string_view kListerClose = ".fhk\" f\xA0jlhoz";

// Below the lister screen's text when the lister did not run: "A listázó
// program (Vendrako.exe) nem található." (was not found) and "... nem
// indítható el." (could not be started).
inline constexpr std::string_view kListerNotFoundText =
    "A list\xA0z\xA2 program (Vendrako.exe) nem tal\xA0lhat\xA2.";
inline constexpr std::string_view kListerNotStartedText =
    "A list\xA0z\xA2 program (Vendrako.exe) nem ind\xA1that\xA2 el.";

// Below the after screen's text while a long encode runs, and when it is
// done: " bájt" after a count of bytes, and byte 26, which the code page
// shows as an arrow, between the source's and the .fhk file's totals.
inline constexpr std::string_view kBytesUnit = " b\xA0jt";
inline constexpr std::string_view kTotalsArrow = " \x1A ";

// Below the after screen's text (below the totals, where they show) when
// the .fhk file will not give the source back byte for byte: "Figyelem: a
// .fhk fájl nem adja vissza pontosan a forrást." (the file does not give
// the source back exactly), and where a byte 26 cut the data short of a
// file of known size "Figyelem: a forrás utolsó N bájtja kimaradt a .fhk
// fájlból." (the source's last N bytes were left out of the .fhk file).
inline constexpr std::string_view kNotExactText =
    "Figyelem: a .fhk f\xA0jl nem adja vissza pontosan a forr\xA0st.";
inline constexpr std::string_view kLeftOutOpen = "Figyelem: a forr\xA0s utols\xA2 ";
inline constexpr std::string_view kLeftOutClose = " b\xA0jtja kimaradt a .fhk f\xA0jlb\xA2l.";

// The source opened for an empty answer.
inline constexpr std::string_view DefaultSourceName = "Proba";
// The companion lister, named without a directory.
inline constexpr std::string_view ListerProgram = "Vendrako.exe";

static_assert(kTitleText.size() == 18);
static_assert(kPromptText.size() == 27);
static_assert(kAfterText.size() == 23);
static_assert(kConversionOpen.size() + kConversionMiddle.size() + kConversionClose.size() == 41);
static_assert(kConversionMiddle.size() == 28 && kConversionClose.size() == 12);
static_assert(kListerOpen.size() == 52 && kListerClose.size() == 13);

// The source's name + EncodedExtension: the target's name and the lister's argument.
ByteString TargetName(const ByteString& file_name);
// `"NAME" fájl konverziója a tömör "NAME.fhk" fájlba`.
ByteString ConversionText(const ByteString& file_name);
// `Futamhossz-kódolt fájlt listázó program indítása a "NAME.fhk" fájlhoz`.
ByteString ListerText(const ByteString& file_name);

// An encode's progress: "44%  483 183 820 / 1 073 741 824 bájt" of a source
// of known size, "483 183 820 bájt" of one without a size or grown past it.
// Rounded down, so never over 100 % and 100 % only when all is done.
ByteString ProgressText(std::uint64_t done, std::optional<std::uint64_t> size);
// An encode's totals: "1 073 741 824 bájt → 12 632 261 bájt".
ByteString TotalsText(std::uint64_t source_bytes, std::uint64_t encoded_bytes);
// The warning for an encode whose data comes back as `round_trip` says,
// after `source_bytes` bytes taken of a source of `size` (where known);
// nothing when the file gives the source back exactly.
std::optional<ByteString> RoundTripWarning(RoundTrip round_trip, std::uint64_t source_bytes,
                                           std::optional<std::uint64_t> size);

}  // namespace fhk

#endif  // FHK_FHK_TEXTS_H_
