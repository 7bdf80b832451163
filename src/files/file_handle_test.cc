// The file layer on a real file, the same on every platform.
#include "files/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fhk {
namespace {

namespace fs = std::filesystem;

// The lister only looks: fhk may rewrite the file it shows, another lister
// may show it too, and reads find the file as it is now.
TEST(ListedFileTest, KeepsNobodyOutAndReadsTheFileAsItIsNow) {
  const fs::path path =
      fs::temp_directory_path() / ("fhk-listed-" + std::to_string(std::random_device{}()));
  std::ofstream(path, std::ios::binary) << "0123456789";
  const std::string name = path.string();

  FileHandle listed = kNoFileHandle, other = kNoFileHandle, target = kNoFileHandle;
  ASSERT_FALSE(OpenFileHandle(name, OpenMode::kListed, listed));
  EXPECT_EQ(SizeAtOpen(listed), std::optional<std::uint64_t>(10));
  EXPECT_FALSE(OpenFileHandle(name, OpenMode::kListed, other));
  ASSERT_FALSE(OpenFileHandle(name, OpenMode::kTarget, target));
  const std::uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE(WriteToHandle(target, bytes, 4));
  EXPECT_EQ(CloseFileHandle(target), 0);

  std::uint8_t buffer[8] = {};
  const ReadResult r = ReadFromHandleAt(listed, 1, buffer, sizeof buffer);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), r.count), "bcd");
  EXPECT_EQ(ReadFromHandleAt(listed, 4, buffer, sizeof buffer).count, 0u) << "its end as it is now";
  EXPECT_EQ(SizeAtOpen(listed), std::optional<std::uint64_t>(10)) << "the size it had";
  CloseFileHandle(other);
  CloseFileHandle(listed);
  fs::remove(path);
}

}  // namespace
}  // namespace fhk
