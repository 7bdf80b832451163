/*
 * Moves whole files to and from strings, byte for byte, and parses records through the same
 * reader.
 */
#include "scenario_files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace fhk::e2e {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> ReadRecord(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    // Only the first '=' splits: "a=b=c" gives "a" -> "b=c". A line without one is skipped, and a
    // repeated key keeps its last value.
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

}  // namespace fhk::e2e
