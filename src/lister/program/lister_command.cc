/*
 * Turns the arguments into a ListerCommand in one pass from left to right. The first argument that
 * settles the matter ends the pass: --help, --version or a refusal; options with a value are
 * stored as they come, and other arguments are collected as file names. How many names there are
 * is checked only after the loop, so --help after two names still gives help.
 */
#include "lister/program/lister_command.h"

#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

ListerCommand Refused(std::string problem) {
  ListerCommand command;
  // kind keeps its default, kUsageError, which makes this a refusal.
  command.problem = std::move(problem);
  return command;
}

// "what 'argument'".
std::string Quoted(std::string_view what, std::string_view argument) {
  return std::string(what) + " '" + std::string(argument) + "'";
}

}  // namespace

ListerCommand ParseListerCommand(const std::vector<std::string_view>& arguments) {
  ListerCommand command;
  std::vector<std::string_view> files;
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // An option that takes a value: the value after '=' or the next
    // argument; nothing when this is not that option.
    auto value_of = [&](std::string_view option) -> std::optional<std::string_view> {
      if (argument.starts_with(option) && argument.size() > option.size() &&
          argument[option.size()] == '=') {
        // For --width=80 the option has 7 characters, so the value starts at index 8: "80". After
        // a bare '=' it is empty.
        return argument.substr(option.size() + 1);
      }
      if (argument != option) return std::nullopt;
      if (i + 1 == arguments.size()) return std::string_view();
      // Moves the outer loop's index, so the value is not read again as an option or a file name;
      // it is taken even when it starts with '-', as in --width -5.
      return arguments[++i];
    };
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      return {ListerCommand::Kind::kHelp, {}, {}, {}, 0};
    } else if (options && argument == "--version") {
      return {ListerCommand::Kind::kVersion, {}, {}, {}, 0};
    } else if (options && argument.starts_with("--charset")) {
      const std::optional<std::string_view> name = value_of("--charset");
      // The prefix test also lets in --charsets; value_of finds no match there, and it is refused
      // as unknown.
      if (!name) return Refused(Quoted(kCommandUnknownOption, argument));
      command.charset = ParseCharsetName(*name);
      if (!command.charset) {
        return Refused(Quoted(kCommandUnknownCharset, *name) + " (" +
                       std::string(kCommandKnownCharsets) + " " + std::string(KnownCharsetNames()) +
                       ")");
      }
    } else if (options && argument.starts_with("--width")) {
      const std::optional<std::string_view> text = value_of("--width");
      if (!text) return Refused(Quoted(kCommandUnknownOption, argument));
      const std::optional<std::uint32_t> width = ParseRecordWidth(*text);
      if (!width) {
        return Refused(Quoted(kCommandBadWidth, *text) + " (" + std::string(kCommandWidthRange) +
                       " " + std::to_string(kMaxRecordWidth) + ")");
      }
      command.record_width = *width;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      // A lone "-" is too short for this branch and goes on to the file names.
      return Refused(Quoted(kCommandUnknownOption, argument));
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() > 1) return Refused(std::string(kCommandOneFile));
  command.kind = ListerCommand::Kind::kList;  // no name: standard input, unless it is a terminal
  if (!files.empty()) command.file = std::string(files[0]);
  return command;
}

}  // namespace fhk
