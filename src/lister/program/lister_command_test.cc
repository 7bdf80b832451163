/*
 * Runs ParseListerCommand over tables of argument lists. The first test looks at the kind and at
 * either the file name or the wording of the refusal; the second at the character set and the
 * record width that a valid line leaves in the command. Expected refusals are whole texts, so a
 * changed wording, list of known names or width limit has to be changed here as well.
 */
#include "lister/program/lister_command.h"

#include <gtest/gtest.h>

namespace fhk {
namespace {

TEST(ListerCommandTest, Arguments) {
  using Kind = ListerCommand::Kind;
  const struct {
    std::vector<std::string_view> arguments;
    Kind kind;
    // The file for kList, otherwise the problem; for kHelp and kVersion that is empty, as the
    // parser fills none in.
    std::string file_or_problem;
  } cases[] = {
      {{"Proba.fhk"}, Kind::kList, "Proba.fhk"},
      {{"a name with spaces.fhk"}, Kind::kList, "a name with spaces.fhk"},
      {{"--help"}, Kind::kHelp, ""},
      {{"x.fhk", "--version"}, Kind::kVersion, ""},
      {{"--", "--help"}, Kind::kList, "--help"},
      {{"-"}, Kind::kList, "-"},
      {{}, Kind::kList, ""},
      {{"a.fhk", "b.fhk"}, Kind::kUsageError, "one file at a time"},
      {{"-x", "a.fhk"}, Kind::kUsageError, "unknown option '-x'"},
      {{"--helpme"}, Kind::kUsageError, "unknown option '--helpme'"},
      {{"--charset", "utf-8"}, Kind::kList, ""},
      {{"--charset", "x.fhk"},
       Kind::kUsageError,
       "unknown character set 'x.fhk' (known: CP852, Latin-2, UTF-8, CP437)"},
      {{"a.fhk", "--charset"},
       Kind::kUsageError,
       "unknown character set '' (known: CP852, Latin-2, UTF-8, CP437)"},
      {{"--charset=", "a.fhk"},
       Kind::kUsageError,
       "unknown character set '' (known: CP852, Latin-2, UTF-8, CP437)"},
      {{"--charsets", "a.fhk"}, Kind::kUsageError, "unknown option '--charsets'"},
      {{"--width", "80", "a.fhk"}, Kind::kList, "a.fhk"},
      {{"--width=4096", "a.fhk"}, Kind::kList, "a.fhk"},
      {{"--width", "0", "a.fhk"}, Kind::kUsageError, "bad record width '0' (1 to 4096)"},
      {{"--width=4097"}, Kind::kUsageError, "bad record width '4097' (1 to 4096)"},
      {{"--width", "-5"}, Kind::kUsageError, "bad record width '-5' (1 to 4096)"},
      {{"--width", "8x"}, Kind::kUsageError, "bad record width '8x' (1 to 4096)"},
      {{"--width=99999999999"}, Kind::kUsageError, "bad record width '99999999999' (1 to 4096)"},
      {{"a.fhk", "--width"}, Kind::kUsageError, "bad record width '' (1 to 4096)"},
      {{"--widths=8"}, Kind::kUsageError, "unknown option '--widths=8'"},
  };
  for (const auto& c : cases) {
    ListerCommand command = ParseListerCommand(c.arguments);
    EXPECT_EQ(command.kind, c.kind) << c.file_or_problem;
    // Only one of the two is compared, so a kList row says nothing about the options: the row with
    // --width 80 shows just that 80 was not taken for a file.
    EXPECT_EQ(c.kind == Kind::kList ? command.file : command.problem, c.file_or_problem);
  }
}

TEST(ListerCommandTest, TheCharacterSetOption) {
  const struct {
    std::vector<std::string_view> arguments;
    std::optional<Charset> charset;
  } cases[] = {
      {{"a.fhk"}, std::nullopt},
      {{"--charset", "utf-8", "a.fhk"}, Charset::kUtf8},
      {{"a.fhk", "--charset=Latin2"}, Charset::kLatin2},
      {{"--charset", "852", "--", "a.fhk"}, Charset::kCp852},
      {{"--charset=cp437", "--charset", "iso-8859-2", "a.fhk"}, Charset::kLatin2},
  };
  for (const auto& c : cases) {
    ListerCommand command = ParseListerCommand(c.arguments);
    // Each row names the same single file, wherever the option stands, so an option's value taken
    // for a name would fail these checks.
    EXPECT_EQ(command.kind, ListerCommand::Kind::kList);
    EXPECT_EQ(command.file, "a.fhk");
    EXPECT_EQ(command.charset, c.charset);
  }
  // The record width, the last one given.
  EXPECT_EQ(ParseListerCommand({"--width", "80", "a.fhk"}).record_width, 80u);
  // The leading zero does not make it octal: 0132 gives 132, not 90.
  EXPECT_EQ(ParseListerCommand({"--width=1", "--width=0132", "a.fhk"}).record_width, 132u);
  // 0 can only come from the default, since --width 0 is refused.
  EXPECT_EQ(ParseListerCommand({"a.fhk"}).record_width, 0u);
  // After "--" it is a file's name.
  ListerCommand command = ParseListerCommand({"--", "--charset=utf-8"});
  EXPECT_EQ(command.file, "--charset=utf-8");
  EXPECT_EQ(command.charset, std::nullopt);
}

}  // namespace
}  // namespace fhk
