#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/system_charset.h"
#include "console/console.h"
#include "fhk/process_starter.h"
#include "fhk/process_starter_posix.h"

extern char** environ;

namespace fhk {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string SearchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  // Without PATH, the system's default search path, as the shells use.
  std::size_t n = confstr(_CS_PATH, nullptr, 0);
  std::string path(n, '\0');
  if (n > 0) confstr(_CS_PATH, path.data(), n);
  if (!path.empty() && path.back() == '\0') path.pop_back();
  return path;
}

std::string Candidate(std::string_view directory, std::string_view program) {
  // An empty PATH entry means the current directory, as PATH has always meant.
  if (directory.empty()) directory = ".";
  bool slash = directory.back() == '/';
  std::string path;
  path.reserve(directory.size() + 1 + program.size());
  path.append(directory);
  if (!slash) path.push_back('/');
  path.append(program);
  return path;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view program, std::string_view own_directory,
                                       std::string_view search_path) {
  if (!own_directory.empty()) {
    std::string candidate = Candidate(own_directory, program);
    if (IsExecutableFile(candidate)) return candidate;
  }
  for (std::size_t start = 0;;) {
    std::size_t colon = search_path.find(':', start);
    std::string_view dir = search_path.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    std::string candidate = Candidate(dir, program);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

StartResult RunAndWait(const ByteString& program, const ByteString& argument) {
  // Both names reach the system like every file name: converted to its
  // charset, `\` as `/`. The argument is one word whatever spaces or quotes
  // it holds; no shell sees it.
  std::optional<std::string> program_name = ToSystemName(program);
  std::optional<std::string> argument_name = ToSystemName(argument);
  if (!program_name) return StartResult::kNotFound;
  std::optional<std::string> path = FindProgram(*program_name, OwnDirectory(), SearchPath());
  if (!path) return StartResult::kNotFound;
  // A name the system can't take (a NUL byte, a character its charset
  // lacks) can't be handed to the program.
  if (!argument_name) return StartResult::kFailed;
  if (argument_name->starts_with('-')) argument_name->insert(0, "./");

  // The child starts with default signal actions and an empty mask: the
  // program ignores SIGPIPE and SIGXFSZ itself, and ignored signals would
  // otherwise stay ignored across exec.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string argv0(*program_name);
  char* argv[] = {argv0.data(), argument_name->data(), nullptr};

  ReleaseConsole();
  pid_t child = 0;
  int rc = posix_spawn(&child, path->c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (rc == 0) {
    // A failed wait counts as the end of the child; EINTR (a resize) is not one.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ReclaimConsole();
  return rc == 0 ? StartResult::kStarted : StartResult::kFailed;
}

}  // namespace fhk
