#include "encoding/file_stream.h"

#include "files/error_codes.h"

namespace fhk {
namespace {

// The first step of both opening operations. A stream still open (which the
// program never binds again) gives up its handle first rather than leak it
// and its lock; its unwritten bytes are dropped.
void Bind(FileStream& stream, const ByteString& name) {
  if (stream.state != StreamState::kClosed) (void)CloseFileHandle(stream.handle);
  stream.name = name;
  stream.handle = kNoFileHandle;
  stream.state = StreamState::kClosed;
  stream.position = 0;
  stream.end = 0;
  stream.moved = 0;
}

// The code for a byte operation on a stream in the wrong state.
std::uint16_t MisuseCode(const FileStream& stream, StreamState wanted) {
  if (stream.state == StreamState::kClosed) return kFileNotOpen;
  return wanted == StreamState::kReading ? kFileNotOpenForInput : kFileNotOpenForOutput;
}

// Makes sure that buffer[position] is a byte of the source, when there is
// one: one read of up to a buffer's worth once the buffer is used up.
// Returns false at the end of the data or on an error (then in IoStatus).
bool Fill(FileStream& stream) {
  if (IoStatus != 0) return false;
  if (stream.state != StreamState::kReading) {
    IoStatus = MisuseCode(stream, StreamState::kReading);
    return false;
  }
  if (stream.position < stream.end) return true;
  ReadResult result = ReadFromHandle(stream.handle, stream.buffer.data(), stream.buffer.size());
  stream.position = 0;
  stream.end = static_cast<std::uint16_t>(result.count);
  stream.moved += result.count;
  if (result.error) {
    IoStatus = result.error.code;
    stream.end = 0;
  }
  return stream.end > 0;
}

// Hands the buffered bytes to the system in one write. A failed or short
// write is a full disk to the program, whatever the system said; the bytes
// count as written either way.
void Flush(FileStream& stream) {
  if (stream.position == 0) return;
  if (!WriteToHandle(stream.handle, stream.buffer.data(), stream.position)) IoStatus = kDiskFull;
  stream.moved += stream.position;
  stream.position = 0;
}

}  // namespace

namespace {

// Binds the name and opens the file in `mode`; on success the stream is in
// `state`, on failure closed with the code in IoStatus.
void BindAndOpen(FileStream& stream, const ByteString& name, OpenMode mode, StreamState state) {
  Bind(stream, name);
  if (IoStatus != 0) return;
  if (FileError error = OpenFileHandle(stream.name, mode, stream.handle)) {
    IoStatus = error.code;
  } else {
    stream.state = state;
  }
}

}  // namespace

std::optional<std::uint64_t> SourceSize(const FileStream& source) {
  if (source.state != StreamState::kReading) return std::nullopt;
  return SizeAtOpen(source.handle);
}

bool OpenSource(FileStream& stream, const ByteString& name) {
  BindAndOpen(stream, name, OpenMode::kSource, StreamState::kReading);
  return TakeIoStatus() == 0;
}

void CreateTarget(FileStream& stream, const ByteString& name) {
  BindAndOpen(stream, name, OpenMode::kTarget, StreamState::kWriting);
  CheckIoStatus();
}

std::uint8_t ReadSourceByteRefilling(FileStream& stream) {
  std::uint8_t byte = EndOfDataByte;
  if (Fill(stream)) byte = stream.buffer[stream.position++];
  CheckIoStatus();
  return byte;
}

bool SourceAtEndRefilling(FileStream& stream) {
  bool at_end = !Fill(stream) || stream.buffer[stream.position] == EndOfDataByte;
  CheckIoStatus();
  return at_end;
}

void WriteTargetByteFlushing(FileStream& stream, std::uint8_t byte) {
  if (IoStatus == 0) {
    if (stream.state != StreamState::kWriting) {
      IoStatus = MisuseCode(stream, StreamState::kWriting);
    } else {
      if (stream.position == StreamBufferSize) Flush(stream);
      stream.buffer[stream.position++] = byte;
    }
  }
  CheckIoStatus();
}

void CloseStream(FileStream& stream) {
  if (IoStatus == 0 && stream.state != StreamState::kClosed) {
    const bool writing = stream.state == StreamState::kWriting;
    if (writing) Flush(stream);
    const std::uint16_t code = CloseFileHandle(stream.handle);
    // A target's close can bring a failed write to light; the first error
    // counts. A source's close has nothing to lose.
    if (writing && IoStatus == 0) IoStatus = code;
    stream.handle = kNoFileHandle;
    stream.state = StreamState::kClosed;
    stream.position = 0;
    stream.end = 0;
  }
  CheckIoStatus();
}

}  // namespace fhk
