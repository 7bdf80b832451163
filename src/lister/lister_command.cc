/*
 * Sorts the arguments from left to right into options and file names, then decides by the number
 * of names; help, version or an unknown option ends the pass at once.
 */
#include "lister/lister_command.h"

namespace fhk {

ListerCommand ParseListerCommand(const std::vector<std::string_view>& arguments) {
  // The kind starts as kUsageError, so paths that set only `problem` report a usage error.
  ListerCommand command;
  std::vector<std::string_view> files;
  bool options = true;
  for (std::string_view argument : arguments) {
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      return {ListerCommand::Kind::kHelp, {}, {}};
    } else if (options && argument == "--version") {
      return {ListerCommand::Kind::kVersion, {}, {}};
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      // A lone "-" is too short to get here and counts as a file name.
      command.problem = "unknown option '" + std::string(argument) + "'";
      return command;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    command.kind = ListerCommand::Kind::kList;  // standard input, unless it is a terminal
  } else if (files.size() > 1) {
    command.problem = "one file at a time";
  } else {
    command.kind = ListerCommand::Kind::kList;
    command.file = std::string(files[0]);
  }
  return command;
}

}  // namespace fhk
