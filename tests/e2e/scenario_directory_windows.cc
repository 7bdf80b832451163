#include <windows.h>

#include <chrono>
#include <stdexcept>

#include "scenario_directory_windows.h"
#include "time_scale.h"

namespace fhk::e2e {

namespace fs = std::filesystem;

fs::path Beside(const char* name) {
  wchar_t self[MAX_PATH + 1];
  GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return fs::path(self).parent_path() / name;
}

fs::path MakeScenarioDirectory(std::string_view prefix) {
  wchar_t temp[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temp) == 0) throw std::runtime_error("no temporary directory");
  static int serial = 0;
  fs::path root = fs::path(temp) / (std::string(prefix) + std::to_string(GetCurrentProcessId()) +
                                    "_" + std::to_string(++serial));
  fs::create_directories(root);
  return root;
}

std::string RemoveScenarioDirectory(const fs::path& root) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A program's process may still be going away (under Wine on a busy
  // machine, for a moment after its end), keeping its working directory and
  // files open: removal is tried again for a while.
  const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(30));
  for (;;) {
    fs::remove_all(root, error);
    if (!error) return {};
    if (std::chrono::steady_clock::now() > deadline) return error.message();
    Sleep(100);
  }
}

}  // namespace fhk::e2e
