/*
 * Opens a named file or standard input and serves its bytes through ListedFile, with system
 * failures turned into ListerError values. Both open functions pass their handle and error to
 * Adopted, which gives back either an error without a file or an object that owns the handle until
 * it is destroyed. ReadAt keeps its error for last_error, while ReadNext hands its own straight to
 * the caller.
 */
#include "lister/file/listed_file.h"

#include "files/file_handle.h"
#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

// `error` as the lister tells it: the system's number and its own words.
// A directory is named as one (kDetailIsDirectory).
ListerError ListerErrorOf(ListerProblem problem, const FileError& error) {
  if (error.failure == FileFailure::kDirectory)
    return {problem, error.system, std::string(kDetailIsDirectory)};
  return {problem, error.system, OsErrorText(error.system)};
}

ListerProblem OpenProblem(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNotFound:
      return ListerProblem::kNotFound;
    case FileFailure::kNoPermission:
      return ListerProblem::kNoPermission;
    case FileFailure::kDirectory:
      return ListerProblem::kDirectory;
    case FileFailure::kNotDirectoryOnPath:
      return ListerProblem::kNotDirectoryOnPath;
    case FileFailure::kNameTooLong:
      return ListerProblem::kNameTooLong;
    case FileFailure::kOther:
      break;
  }
  return ListerProblem::kOpenFailed;
}

class SystemListedFile final : public ListedFile {
 public:
  // Takes over the handle, hence no copies: two would close it twice. Without a size, size_ is 0
  // and regular_ is false, which tells such a source from an empty file.
  SystemListedFile(FileHandle handle, std::optional<std::uint64_t> size)
      : handle_(handle), size_(size.value_or(0)), regular_(size.has_value()) {}
  // Read only: the close has nothing to lose.
  ~SystemListedFile() override { (void)CloseFileHandle(handle_); }
  SystemListedFile(const SystemListedFile&) = delete;
  SystemListedFile& operator=(const SystemListedFile&) = delete;

  std::uint64_t size() const override { return size_; }
  bool regular() const override { return regular_; }

  // Loops because one read may give less than asked: of 100 bytes at offset 50, a first read of 60
  // leaves 40 to read at 110. After a failure the buffer may be partly filled.
  ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    while (count > 0) {
      const ReadResult read = ReadFromHandleAt(handle_, offset, buffer, count);
      if (read.error) {
        error_ = ListerErrorOf(ListerProblem::kReadFailed, read.error);
        return ReadStatus::kFailed;
      }
      // The data ended before `count` bytes were read; no system error stands behind that, so the
      // number is 0 and the text empty.
      if (read.count == 0) {
        error_ = {ListerProblem::kShrunk, 0, {}};
        return ReadStatus::kShrunk;
      }
      buffer += read.count;
      offset += read.count;
      count -= read.count;
    }
    return ReadStatus::kOk;
  }

  long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) override {
    const ReadResult read = ReadFromHandle(handle_, buffer, size);
    if (!read.error) return static_cast<long>(read.count);
    error = ListerErrorOf(ListerProblem::kReadFailed, read.error);
    return -1;
  }

  ListerError last_error() const override { return error_; }

  // Qualified, since the member's own name hides the free function. The size from opening stands
  // in when none can be had now.
  std::uint64_t SizeNow() override { return fhk::SizeNow(handle_).value_or(size_); }

  // A file whose identity cannot be had counts as not being standard output.
  bool IsStandardOutput() const override {
    const std::optional<FileIdentity> file = IdentityOf(handle_);
    return file && file == StandardOutputIdentity();
  }

 private:
  const FileHandle handle_;
  const std::uint64_t size_;
  const bool regular_;
  ListerError error_;
};

OpenedFile Adopted(FileHandle handle, const FileError& error) {
  if (error) return {nullptr, ListerErrorOf(OpenProblem(error.failure), error)};
  return {std::make_unique<SystemListedFile>(handle, SizeAtOpen(handle)), {}};
}

}  // namespace

OpenedFile OpenListedFile(std::string_view name, ListedUse use) {
  FileHandle handle;
  const FileError error =
      OpenFileHandle(name, use == ListedUse::kView ? OpenMode::kViewed : OpenMode::kListed, handle);
  return Adopted(handle, error);
}

OpenedFile OpenStandardInputFile() {
  FileHandle handle;
  const FileError error = OpenStandardInput(handle);
  return Adopted(handle, error);
}

}  // namespace fhk
