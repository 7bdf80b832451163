// The Windows scenario tests' directories: one of each test's own under the
// temporary directory, and the programs of the build beside the test.
//
// The programs of the build lie side by side (scripts/wine_run.sh puts them
// there), so a test finds them beside itself. RemoveScenarioDirectory makes
// read-only files writable first and tries again for a while; it says why it
// failed, and nothing when it did not.
#ifndef FHK_TESTS_E2E_SCENARIO_DIRECTORY_WINDOWS_H_
#define FHK_TESTS_E2E_SCENARIO_DIRECTORY_WINDOWS_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace fhk::e2e {

// The build's program `name` (e.g. "fhk.exe") beside the test program.
std::filesystem::path Beside(const char* name);

// A new, empty directory whose name starts with `prefix`.
std::filesystem::path MakeScenarioDirectory(std::string_view prefix);
std::string RemoveScenarioDirectory(const std::filesystem::path& root);

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_SCENARIO_DIRECTORY_WINDOWS_H_
