/*
 * Drives the Windows file layer against real files and devices, and checks the error codes, the
 * sharing rules and the bytes that get through. The fixture gives a test its own temporary
 * directory, fills and inspects it with the standard library, and plays another program by opening
 * files straight through CreateFileW, so what the layer did is judged from outside it. OpenCode
 * and CreateCode boil an open down to its code and close again at once; a test that needs the file
 * to stay open, or the kind of failure, opens it itself. Much of the expected outcome rests on
 * which handles are open at that moment, so the order of opens, checks and closes matters.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_handle.h"
#include "files/os_error.h"

namespace fhk {
namespace {

namespace fs = std::filesystem;

// The code of an open in `mode`, as fhk's streams take it.
std::uint16_t CodeOfOpen(OpenMode mode, std::string_view name, FileHandle& handle) {
  return OpenFileHandle(name, mode, handle).code;
}

// The directory's name joins the process id, which keeps simultaneous runs apart, and a serial
// number, which keeps the tests of one run apart.
class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // Static because the test framework builds a new fixture object for each test: a plain member
    // would start again at 0 and give the same name twice.
    static int serial = 0;
    dir_ = fs::path(temp) /
           ("fhk-files-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
    fs::create_directories(dir_);
    // The names the layer takes are code page 852 bytes; the temporary
    // directory's name is plain ASCII.
    base_ = dir_.string();
  }
  void TearDown() override {
    // The held handles go first: they were opened without FILE_SHARE_DELETE, so the files under
    // them could not be deleted while they are open.
    for (HANDLE h : held_) CloseHandle(h);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      // The system's ordinary delete refuses a read-only file, such as the one
      // ReadOnlyTargetIsRefusedAndKept leaves behind.
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_);
  }

  std::string Name(const std::string& name) const { return base_ + "\\" + name; }

  void Put(const std::string& name, const std::string& content) {
    // The stream is a temporary, so the file is closed when the statement ends and can't cause a
    // sharing conflict in the open under test. Binary mode keeps line ends as given.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }

  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Every entry of the directory with its size: a refused operation must
  // leave it as it was.
  std::vector<std::string> Listing() const {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      entries.push_back(entry.path().lexically_relative(dir_).string() + " " +
                        (entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir"));
    }
    // Directory iteration has no promised order; sorted, two listings can be compared whole. An
    // entry reads like "plain 23" or "sub dir".
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Another program's open of `name` with the given access and sharing.
  void Hold(const std::string& name, DWORD access, DWORD share) {
    HANDLE h =
        CreateFileW((dir_ / name).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    // A failed assertion leaves only this method, not the test that called it. The file must exist
    // already, as OPEN_EXISTING creates none.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    held_.push_back(h);
  }

  fs::path dir_;
  std::string base_;
  // Stay open until TearDown, so a hold lasts for the rest of its test.
  std::vector<HANDLE> held_;
};

std::uint16_t OpenCode(const std::string& name) {
  FileHandle handle = kNoFileHandle;
  std::uint16_t code = CodeOfOpen(OpenMode::kSource, name, handle);
  // After a refusal this is kNoFileHandle, for which the close does nothing. After a success the
  // handle is deleted here, so its value is checked only when the open failed.
  CloseFileHandle(handle);
  if (code != 0) {
    EXPECT_EQ(handle, kNoFileHandle);
  }
  return code;
}

// Unlike OpenCode this leaves a trace when it succeeds: the target open creates the file, or
// empties the one that is there.
std::uint16_t CreateCode(const std::string& name) {
  FileHandle handle = kNoFileHandle;
  std::uint16_t code = CodeOfOpen(OpenMode::kTarget, name, handle);
  CloseFileHandle(handle);
  if (code != 0) {
    EXPECT_EQ(handle, kNoFileHandle);
  }
  return code;
}

TEST(OsErrorTest, SystemErrorsMapByTheTable) {
  using enum FileFailure;
  struct Case {
    int error;
    std::uint16_t code;
    FileFailure failure;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2, kNotFound},
      {ERROR_PATH_NOT_FOUND, 3, kNotFound},
      {ERROR_INVALID_DRIVE, 15, kNotFound},
      {ERROR_ACCESS_DENIED, 5, kNoPermission},
      {ERROR_DIRECTORY, 267, kNotDirectoryOnPath},
      {ERROR_FILENAME_EXCED_RANGE, 206, kNameTooLong},
      {ERROR_WRITE_PROTECT, 150, kOther},
      {ERROR_NOT_READY, 152, kOther},
      {ERROR_GEN_FAILURE, 162, kOther},
      {ERROR_SHARING_VIOLATION, 5, kOther},
      {ERROR_LOCK_VIOLATION, 5, kOther},
      {ERROR_DISK_FULL, 101, kOther},
      {ERROR_DIR_NOT_EMPTY, 5, kOther},
      {ERROR_ALREADY_EXISTS, 5, kOther},
      {ERROR_INVALID_NAME, 123, kOther},
      {ERROR_HANDLE_EOF, 38, kOther},
      {18, 18, kOther},
      {32 + 131, 163, kOther},
  };
  // Write protect (19), not ready (21) and general failure (31) come out 131 higher, as 150, 152
  // and 162. The last row feeds in 163, just past that range, which must come back as itself and
  // not as a sharing violation (32) moved up by 131.
  for (const Case& c : cases) {
    const FileError error = MapOsError(c.error);
    EXPECT_EQ(error.code, c.code) << c.error;
    EXPECT_EQ(error.failure, c.failure) << c.error;
    EXPECT_EQ(error.system, c.error);
  }
  // The system's words, on one line without the full stop.
  const std::string words = OsErrorText(ERROR_FILE_NOT_FOUND);
  // Must stop the test, since back() on an empty string is undefined.
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
  EXPECT_NE(words.back(), '.') << words;
}

TEST_F(FileHandleTest, OpenRefusalsGiveTheirCodesAndTouchNothing) {
  Put("plain", "a file, not a directory");
  fs::create_directory(dir_ / "sub");
  const std::vector<std::string> before = Listing();
  struct Case {
    std::string name;
    std::uint16_t code;
  } cases[] = {
      {Name("missing"), 2},
      {Name("nodir\\missing"), 3},
      {Name("nodir/missing"), 3},
      {Name("plain\\below"), 3},
      {Name("sub"), 5},
      {Name("what?"), 123},
      {std::string("a\0b", 3), kInvalidName},
  };
  // A missing file gives 2, but a missing directory on the way, or a plain file standing in for
  // one, gives 3. The last name is built with its length so that the zero byte stays in it; passed
  // on as a terminated string it would name the file "a".
  for (const Case& c : cases) {
    EXPECT_EQ(OpenCode(c.name), c.code) << c.name;
  }
  // Missing directories refuse a new file the same way.
  EXPECT_EQ(CreateCode(Name("nodir\\new")), 3);
  EXPECT_EQ(CreateCode(Name("plain/new")), 3);
  EXPECT_EQ(CreateCode(Name("sub")), 5);
  EXPECT_EQ(Listing(), before);
}

TEST_F(FileHandleTest, NamesWithCharactersWindowsForbidsAreRefused) {
  for (const char* name : {"a<b", "a>b", "a\"b", "a|b", "a?b", "a*b"}) {
    EXPECT_NE(CreateCode(Name(name)), 0) << name;
    EXPECT_NE(OpenCode(Name(name)), 0) << name;
  }
  // A colon names a stream of a file: there is none to read.
  EXPECT_NE(OpenCode(Name("a:b")), 0);
  // Also shows that no refused create left a file. The name with the colon is only opened for
  // reading above: on NTFS, creating it would make a file "a" with a stream "b".
  EXPECT_TRUE(Listing().empty());
}

TEST_F(FileHandleTest, DeviceNamesAreNoFiles) {
  for (const char* name : {"NUL", "CON", "COM1", "nul.fhk", "CON.fhk"}) {
    // Only a refusal is asked for, not its code: NUL opens and is then turned down for its file
    // type, while COM1 may have no port behind it and fail in the open itself.
    EXPECT_NE(OpenCode(name), 0) << name;
    EXPECT_NE(CreateCode(Name(name)), 0) << name;
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(FileHandleTest, ReadOnlyTargetIsRefusedAndKept) {
  Put("ro", "read-only content");
  ASSERT_TRUE(SetFileAttributesW((dir_ / "ro").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CreateCode(Name("ro")), 5);
  // The target open would empty an existing file, so the kept content shows that the refusal came
  // first.
  EXPECT_EQ(Get("ro"), "read-only content");
  // Reading it is fine.
  EXPECT_EQ(OpenCode(Name("ro")), 0);
}

TEST_F(FileHandleTest, FilesInUseAreRefusedAndKept) {
  Put("written", "another program writes this");
  // The holder shares both reading and writing, so the refusals come from the layer's side: it
  // shares reading only, which clashes with a write access already open.
  Hold("written", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(CreateCode(Name("written")), 5);
  EXPECT_EQ(OpenCode(Name("written")), 5);
  EXPECT_EQ(Get("written"), "another program writes this");

  Put("exclusive", "nobody may even read this");
  // Here the holder's share mode of 0 refuses everyone. The content isn't read back, as that open
  // would fail too.
  Hold("exclusive", GENERIC_READ, 0);
  EXPECT_EQ(OpenCode(Name("exclusive")), 5);
  EXPECT_EQ(CreateCode(Name("exclusive")), 5);

  // A reader that lets others read and write: the source may be read.
  Put("shared", "read by someone else");
  Hold("shared", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(OpenCode(Name("shared")), 0);
}

TEST_F(FileHandleTest, SourceItselfAsTargetIsRefusedAndKept) {
  Put("src", "source content");
  FileHandle source = kNoFileHandle;
  ASSERT_EQ(CodeOfOpen(OpenMode::kSource, Name("src"), source), 0);
  EXPECT_EQ(CreateCode(Name("src")), 5);
  // The other slash spells the same file differently: the system finds the conflict on the file
  // itself, not by comparing names.
  EXPECT_EQ(CreateCode(base_ + "/src"), 5);
  // While the source is open nobody may write it; others may read it.
  HANDLE writer =
      CreateFileW((dir_ / "src").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  // The writer's own share mode allows the source's reading, so only the source's refusal to share
  // writing can stop it.
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  HANDLE reader =
      CreateFileW((dir_ / "src").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  CloseFileHandle(source);
  EXPECT_EQ(Get("src"), "source content");
}

TEST_F(FileHandleTest, TargetIsEmptiedOrCreatedAndSharedForReadingOnly) {
  Put("old", "old content, longer than the new");
  FileHandle target = kNoFileHandle;
  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Name("old"), target), 0);
  // Checked before any write: the open itself does the emptying, so no tail of the longer old
  // content can remain behind "new".
  EXPECT_EQ(Get("old"), "");
  HANDLE writer =
      CreateFileW((dir_ / "old").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  const std::string data = "new";
  EXPECT_TRUE(
      WriteToHandle(target, reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
  CloseFileHandle(target);
  EXPECT_EQ(Get("old"), "new");

  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Name("fresh"), target), 0);
  CloseFileHandle(target);
  EXPECT_EQ(Get("fresh"), "");
  // This also shows that the file exists: for a missing one the call returns
  // INVALID_FILE_ATTRIBUTES, which has all bits set, and the check would fail.
  EXPECT_EQ(GetFileAttributesW((dir_ / "fresh").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileHandleTest, BytesGoThroughUnchangedInBlocks) {
  std::string data;
  // Multiples of 7 cut to a byte run through all 256 values before they repeat, so zero bytes and
  // bytes above 127 are covered.
  for (int i = 0; i < 600; ++i) data.push_back(static_cast<char>(i * 7));
  data[100] = '\x1A';  // no text-mode end of file
  data[101] = '\r';
  data[102] = '\n';
  FileHandle target = kNoFileHandle;
  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Name("bytes"), target), 0);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  EXPECT_TRUE(WriteToHandle(target, bytes, 256));
  EXPECT_TRUE(WriteToHandle(target, bytes + 256, 256));
  EXPECT_TRUE(WriteToHandle(target, bytes + 512, data.size() - 512));
  CloseFileHandle(target);

  FileHandle source = kNoFileHandle;
  ASSERT_EQ(CodeOfOpen(OpenMode::kSource, Name("bytes"), source), 0);
  std::string back;
  std::uint8_t buffer[256];
  std::vector<std::size_t> counts;
  for (;;) {
    ReadResult r = ReadFromHandle(source, buffer, sizeof buffer);
    // A failed read has a count of 0 as well, so the error must be ruled out before 0 is taken as
    // the end.
    ASSERT_FALSE(r.error);
    counts.push_back(r.count);
    if (r.count == 0) break;
    back.append(reinterpret_cast<const char*>(buffer), r.count);
  }
  CloseFileHandle(source);
  EXPECT_EQ(back, data);
  // 600 bytes are two full buffers and 88 more; the end shows only in the next read, as a count of
  // 0.
  EXPECT_EQ(counts, (std::vector<std::size_t>{256, 256, 88, 0}));
}

TEST_F(FileHandleTest, ListedOpenErrorsSayWhatTheListerNames) {
  Put("plain", "a file, not a directory");
  fs::create_directory(dir_ / "sub");
  const struct {
    std::string name;
    FileFailure failure;
    int system;
  } cases[] = {
      {Name("missing"), FileFailure::kNotFound, ERROR_FILE_NOT_FOUND},
      {Name("nodir\\missing"), FileFailure::kNotFound, ERROR_PATH_NOT_FOUND},
      {Name("sub"), FileFailure::kDirectory, ERROR_ACCESS_DENIED},
      {Name("bad \xFF utf-8"), FileFailure::kOther, ERROR_INVALID_NAME},
  };
  // The two missing names share one kind of failure and differ only in the system's number. For
  // "sub" the layer looks at the attributes before opening, as access denied alone would read as a
  // lack of permission. The byte FF never occurs in UTF-8, so that name fails in the conversion
  // and no file is looked for.
  for (const auto& c : cases) {
    FileHandle handle = kNoFileHandle;
    const FileError error = OpenFileHandle(c.name, OpenMode::kListed, handle);
    EXPECT_EQ(error.failure, c.failure) << c.name;
    EXPECT_EQ(error.system, c.system) << c.name;
    EXPECT_EQ(handle, kNoFileHandle);
  }
}

// Another program may write the file the lister shows; a device opens, with
// no size (fhk refuses it).
TEST_F(FileHandleTest, ListedFileMayBeWrittenElsewhereAndADeviceHasNoSize) {
  Put("a.fhk", "0123456789");
  // The same hold makes a source open fail with 5; the listed open passes because it shares
  // writing.
  Hold("a.fhk", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  FileHandle listed = kNoFileHandle;
  ASSERT_FALSE(OpenFileHandle(Name("a.fhk"), OpenMode::kListed, listed));
  EXPECT_EQ(SizeAtOpen(listed), std::optional<std::uint64_t>(10));
  CloseFileHandle(listed);

  ASSERT_FALSE(OpenFileHandle("NUL", OpenMode::kListed, listed));
  // The layer asks for a size only when the handle is a disk file, so a device has none rather
  // than 0.
  EXPECT_EQ(SizeAtOpen(listed), std::nullopt);
  CloseFileHandle(listed);
}

TEST_F(FileHandleTest, AccentedNamesReachTheFileSystemAsTheirLetters) {
  // "fájl ő.txt" in code page 852: á = A0, ő = 8B.
  FileHandle target = kNoFileHandle;
  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Name("f\xA0jl \x8B.txt"), target), 0);
  CloseFileHandle(target);
  // Looked up by a wide name, which bypasses the layer's conversion: a wrong mapping used for both
  // creating and opening would otherwise agree with itself.
  EXPECT_TRUE(fs::exists(dir_ / L"f\u00E1jl \u0151.txt"));
  EXPECT_EQ(OpenCode(Name("f\xA0jl \x8B.txt")), 0);
}

TEST_F(FileHandleTest, BothSlashesSeparateDirectories) {
  fs::create_directory(dir_ / "sub");
  Put("sub\\inner", "inner");
  EXPECT_EQ(OpenCode(base_ + "/sub/inner"), 0);
  EXPECT_EQ(OpenCode(base_ + "\\sub\\inner"), 0);
  EXPECT_EQ(OpenCode(base_ + "/sub\\inner"), 0);
}

}  // namespace
}  // namespace fhk
