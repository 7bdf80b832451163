/*
 * Serves opens, reads, writes and closes from strings in a shared map. An open hands out the
 * address of a new SystemFile; reads and writes then look the content up again by name, so handles
 * on one name share its bytes. The counters that decide when an injected failure strikes live
 * here, outside FakeFileSystem.
 */
#include "files/file_handle_fake.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>

#include "files/error_codes.h"
#include "files/file_handle.h"

namespace fhk {

// A handle here is a file's name, how far it has been read, and its size
// when it was opened.
struct SystemFile {
  std::string name;
  std::size_t offset = 0;
  bool open = false;
  std::uint64_t size = 0;
};

namespace {

// Every handle since the last Reset; a deque keeps them where they are.
std::deque<SystemFile> g_open;
int g_reads = 0;
int g_closes = 0;

FileHandle NewHandle(const std::string& name) {
  // Both paths of OpenFileHandle have made sure the entry exists, so this lookup adds no file.
  g_open.push_back({name, 0, true, FakeFiles().files[name].size()});
  return &g_open.back();
}

}  // namespace

void FakeFileSystem::Reset() {
  *this = FakeFileSystem();
  // Handles given out earlier dangle from here on.
  g_open.clear();
  g_reads = 0;
  g_closes = 0;
}

FakeFileSystem& FakeFiles() {
  static FakeFileSystem fake;
  return fake;
}

std::string FakeFileSystem::Log() const {
  std::string all;
  for (const std::string& line : log) all += line + "\n";
  return all;
}

FileError OpenFileHandle(std::string_view name, OpenMode mode, FileHandle& handle) {
  FakeFileSystem& fs = FakeFiles();
  std::string key(name);
  const bool target = mode == OpenMode::kTarget;
  fs.log.push_back((target ? "create " : "open ") + key);
  handle = kNoFileHandle;
  // Fails before the target is emptied, so its old content stays; the exchange clears the code for
  // the next open.
  if (fs.open_error != 0) return FileError{std::exchange(fs.open_error, 0)};
  if (target) {
    fs.files[key].clear();
  } else if (fs.files.count(key) == 0) {
    return FileError{kFileNotFound};
  } else {
    // Read numbers restart with each file opened for reading; creating a target leaves them
    // running.
    g_reads = 0;
  }
  handle = NewHandle(key);
  return {};
}

std::optional<std::uint64_t> SizeAtOpen(FileHandle handle) {
  if (FakeFiles().unknown_size) return std::nullopt;
  return handle->size;
}

ReadResult ReadFromHandle(FileHandle handle, std::uint8_t* buffer, std::size_t size) {
  FakeFileSystem& fs = FakeFiles();
  SystemFile& file = *handle;
  // Counting starts at 1, so a failing_read of 0 never matches. A failed read leaves the offset
  // where it was.
  if (++g_reads == fs.failing_read) {
    fs.log.push_back("read " + std::to_string(size) + " -> error");
    return {0, FileError{fs.read_error}};
  }
  const std::string& content = fs.files[file.name];
  // With 600 bytes and the default chunk, reads of 512 return 256, 256, 88 and then 0, the end of
  // the data.
  std::size_t n = std::min({size, fs.read_chunk, content.size() - file.offset});
  std::copy_n(content.data() + file.offset, n, buffer);
  file.offset += n;
  fs.log.push_back("read " + std::to_string(size) + " -> " + std::to_string(n));
  return {n, {}};
}

bool WriteToHandle(FileHandle handle, const std::uint8_t* bytes, std::size_t size) {
  FakeFileSystem& fs = FakeFiles();
  SystemFile& file = *handle;
  // The space is shared by all files. With 100 left, a write of 256 appends 100 bytes and returns
  // false.
  std::size_t n = std::min(size, fs.space);
  fs.space -= n;
  fs.files[file.name].append(reinterpret_cast<const char*>(bytes), n);
  fs.log.push_back("write " + std::to_string(size) +
                   (n == size ? std::string() : " -> " + std::to_string(n)));
  return n == size;
}

std::uint16_t CloseFileHandle(FileHandle handle) {
  // Neither counted nor logged, so failing_close numbers real handles only.
  if (handle == kNoFileHandle) return 0;
  FakeFileSystem& fs = FakeFiles();
  SystemFile& file = *handle;
  file.open = false;
  if (++g_closes == fs.failing_close) {
    fs.log.push_back("close " + file.name + " -> error");
    return fs.close_error;
  }
  fs.log.push_back("close " + file.name);
  return 0;
}

}  // namespace fhk
