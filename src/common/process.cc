/*
 * Keeps the program's name, set before the platform start-up so that ProgramName already answers
 * there.
 */
#include "common/process.h"

namespace fhk {
namespace {

std::string_view program_name = "fhk";

}  // namespace

void StartProcess(std::string_view name) {
  program_name = name;
  StartPlatformProcess();
}

std::string_view ProgramName() { return program_name; }

}  // namespace fhk
