// FileStream: a file bound to a name, with a 256-byte buffer, and the six
// operations the program reads and writes its two files with.
//
// Every operation but OpenSource is guarded: after its work it stops the
// program (RunTimeError) when IoStatus holds an error. OpenSource instead
// takes and clears IoStatus and returns whether the file opened. The system
// is called once per 256 bytes each way (plus the reads that find the end
// and the last write at CloseStream). The caller owns the streams.
#ifndef FHK_ENCODING_FILE_STREAM_H_
#define FHK_ENCODING_FILE_STREAM_H_

#include <array>
#include <cstdint>
#include <optional>

#include "common/byte_string.h"
#include "common/io_status.h"
#include "encoding/fhk_format.h"
#include "files/file_handle.h"

namespace fhk {

enum class StreamState : std::uint8_t { kClosed, kReading, kWriting };

struct FileStream {
  ByteString name;  // the stream's own copy of the name it was bound to
  FileHandle handle = kNoFileHandle;
  StreamState state = StreamState::kClosed;
  // Cache-line aligned: the kernel copies into and out of it once per call.
  alignas(64) std::array<std::uint8_t, StreamBufferSize> buffer{};
  // Reading: buffer[position, end) is still to be read. Writing:
  // buffer[0, position) waits to be written; end stays 0.
  std::uint16_t position = 0;
  std::uint16_t end = 0;
  // Bytes read from the system, or handed to it, since the stream was bound.
  std::uint64_t moved = 0;
};

// The source bytes read so far, not counting those only looked at.
inline std::uint64_t BytesTaken(const FileStream& source) {
  return source.moved - (source.end - source.position);
}
// The bytes written to the target so far, those still in the buffer counted.
inline std::uint64_t BytesPut(const FileStream& target) { return target.moved + target.position; }

// The size of the source file at its open, where it has one.
std::optional<std::uint64_t> SourceSize(const FileStream& source);

// Binds `stream` to `name` and opens the existing file for reading. Never
// stops the program: true when it opened, false (stream closed, IoStatus
// cleared) when not.
bool OpenSource(FileStream& stream, const ByteString& name);

// Binds `stream` to `name`, creates the file or empties the existing one,
// and opens it for writing. Guarded.
void CreateTarget(FileStream& stream, const ByteString& name);

// Writes out pending output, closes the handle (also after a failed write)
// and leaves the stream closed. Guarded: a failed write, or an error the
// system reports at the target's close, stops the program.
void CloseStream(FileStream& stream);

// The out-of-line halves of the three byte operations below: buffer refills
// and flushes, misuse and the guard. Called by the inline halves only.
std::uint8_t ReadSourceByteRefilling(FileStream& stream);
bool SourceAtEndRefilling(FileStream& stream);
void WriteTargetByteFlushing(FileStream& stream, std::uint8_t byte);

// Within the buffer the byte operations are inline: no system call, no error
// and nothing for the guard to find, so they need no call at all.

// The next byte of the source; EndOfDataByte when none is left. Guarded.
inline std::uint8_t ReadSourceByte(FileStream& stream) {
  if (stream.position < stream.end && IoStatus == 0) return stream.buffer[stream.position++];
  return ReadSourceByteRefilling(stream);
}

// True when no byte is left or the next byte is EndOfDataByte; consumes
// nothing. Guarded.
inline bool SourceAtEnd(FileStream& stream) {
  if (stream.position < stream.end && IoStatus == 0) {
    return stream.buffer[stream.position] == EndOfDataByte;
  }
  return SourceAtEndRefilling(stream);
}

// Appends `byte`; a full buffer is written out first. Guarded.
inline void WriteTargetByte(FileStream& stream, std::uint8_t byte) {
  if (stream.position < StreamBufferSize && stream.state == StreamState::kWriting &&
      IoStatus == 0) {
    stream.buffer[stream.position++] = byte;
    return;
  }
  WriteTargetByteFlushing(stream, byte);
}

}  // namespace fhk

#endif  // FHK_ENCODING_FILE_STREAM_H_
