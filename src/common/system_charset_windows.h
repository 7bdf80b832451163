// Names and text for the Windows wide-character calls.
//
// The program's code page 852 bytes become UTF-16 letter for letter, so a
// name with accented letters reaches the file system as the user sees it on
// the screen, whatever the system's ANSI code page. Nothing when the text
// holds a NUL byte, which would cut it short.
#ifndef FHK_COMMON_SYSTEM_CHARSET_WINDOWS_H_
#define FHK_COMMON_SYSTEM_CHARSET_WINDOWS_H_

#include <optional>
#include <string>
#include <string_view>

namespace fhk {

// `cp852` in UTF-16, byte for letter.
std::optional<std::wstring> Cp852ToWide(std::string_view cp852);

// A file name as the system takes it: in UTF-16, with every `/` made `\`
// (the system takes both, but `\` is its own).
std::optional<std::wstring> ToWideSystemName(std::string_view cp852_name);

// Text as the lister's command line gives it (UTF-8) and back. Nothing for
// text that is not UTF-8 or holds a NUL byte.
std::optional<std::wstring> Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace fhk

#endif  // FHK_COMMON_SYSTEM_CHARSET_WINDOWS_H_
