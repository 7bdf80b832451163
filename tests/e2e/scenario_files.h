// Files of the scenario tests on every platform: a file's bytes read and
// written whole, and the record the stand-in lister (fake_lister_*.cc)
// leaves of how it was started.
//
// A file that can't be read reads as empty; a record that isn't there
// reads as no entries.
#ifndef FHK_TESTS_E2E_SCENARIO_FILES_H_
#define FHK_TESTS_E2E_SCENARIO_FILES_H_

#include <filesystem>
#include <map>
#include <string>

namespace fhk::e2e {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The stand-in lister's record, its lines "key=value" as key -> value.
std::map<std::string, std::string> ReadRecord(const std::filesystem::path& path);

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_SCENARIO_FILES_H_
