/*
 * Runs ParseListerCommand over a table of argument lists and checks the kind and the text that
 * goes with it.
 */
#include "lister/lister_command.h"

#include <gtest/gtest.h>

namespace fhk {
namespace {

TEST(ListerCommandTest, Arguments) {
  using Kind = ListerCommand::Kind;
  const struct {
    std::vector<std::string_view> arguments;
    Kind kind;
    // For kList the expected file, for the other kinds the expected problem, which stays empty for
    // help and version.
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
  };
  for (const auto& c : cases) {
    ListerCommand command = ParseListerCommand(c.arguments);
    EXPECT_EQ(command.kind, c.kind) << c.file_or_problem;
    // Only one of the two strings is compared, so a stray value in the other goes unnoticed.
    EXPECT_EQ(c.kind == Kind::kList ? command.file : command.problem, c.file_or_problem);
  }
}

}  // namespace
}  // namespace fhk
