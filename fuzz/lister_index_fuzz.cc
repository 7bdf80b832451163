// libFuzzer target: the lister's checkpoint index on any file that starts
// like a .fhk file, against models worked out from a plain reading of the
// format: the decoded data, where each text row starts, and where each
// records row starts. Places are looked up with the index half scanned and
// again fully scanned, with checkpoints few and close so that they thin out.
//
// Then the same file is written again in place under a second index and its
// readers, at a read the input picks (while the index scans, or between two
// look-ups): its body moved along by a few bytes, as an edit early in the
// source moves it. Nothing may fault or trip an assertion, every reader
// stops with kChanged or goes on within the file, and a rewrite that left
// every byte as it was must change nothing.
//
// The first input byte picks the checkpoint spacing and the size of the
// reads (small, so that items cross them), the last one the read at which
// the file changes and how far its body moves; the rest follows the header
// byte 0. Any difference aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/file/data_reader.h"
#include "lister/file/fhk_index.h"
#include "lister/file/record_reader.h"

namespace {

// The file's bytes; from read number `change_at` on (if any), `changed`,
// of the same size.
class Bytes : public fhk::ByteSource {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  void ChangeAt(int read, std::string changed) {
    change_at_ = read;
    changed_ = std::move(changed);
  }
  std::uint64_t size() const override { return bytes_.size(); }
  fhk::ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    if (offset + count > bytes_.size()) std::abort();
    if (++reads_ == change_at_) bytes_ = changed_;
    std::memcpy(buffer, bytes_.data() + offset, count);
    return fhk::ReadStatus::kOk;
  }

 private:
  std::string bytes_;
  int reads_ = 0;
  int change_at_ = 0;
  std::string changed_;
};

struct Model {
  std::string data;
  std::vector<std::size_t> text_rows;    // where each starts in the data
  std::vector<std::size_t> record_rows;  // where each starts in the file
};

// The format read one byte at a time (the file has at least two bytes).
Model Read(const std::string& f) {
  Model m;
  m.record_rows.push_back(0);
  const std::size_t last = f.size() - 1;
  std::size_t literals = 0;  // in the records row under way
  std::size_t i = 1;
  while (i < last) {
    const auto b = static_cast<unsigned char>(f[i]);
    if (b == 0 && i + 2 < last && static_cast<unsigned char>(f[i + 1]) >= 4) {
      m.record_rows.push_back(i);
      literals = 0;
      m.data.append(static_cast<unsigned char>(f[i + 1]), f[i + 2]);
      i += 3;
      continue;
    }
    if (literals == 0 || literals == fhk::kRecordRowLiterals) {
      m.record_rows.push_back(i);
      literals = 0;
    }
    ++literals;
    m.data += f[i++];
  }
  m.record_rows.push_back(last);
  if (f != std::string("\0\x1A", 2)) m.data += f[last];  // `00 1A` holds no data
  std::size_t column = 0;
  for (std::size_t k = 0; k < m.data.size(); ++k) {
    if (column == 0) m.text_rows.push_back(k);
    ++column;
    if (m.data[k] == '\n' || column == fhk::kTextRowBytes) column = 0;
  }
  return m;
}

std::string ReadOn(fhk::DataReader& reader, std::size_t count) {
  std::string out;
  for (int b; out.size() < count && (b = reader.Get()) >= 0;) out += static_cast<char>(b);
  return out;
}

// Places spread over the file: the first few, then at powers of two and
// their neighbours, and the last.
bool Probe(std::size_t i, std::size_t count) {
  return i < 8 || i + 1 == count || ((i & (i - 1)) == 0) || (((i + 1) & i) == 0);
}

void Check(fhk::DataReader& reader, fhk::RecordReader& records, const Model& m) {
  for (std::size_t offset = 0; offset <= m.data.size(); ++offset) {
    if (!Probe(offset, m.data.size() + 1)) continue;
    reader.SeekOffset(offset);
    if (ReadOn(reader, 40) != m.data.substr(offset, 40)) std::abort();
  }
  for (std::size_t row = 0; row < m.text_rows.size(); ++row) {
    if (!Probe(row, m.text_rows.size())) continue;
    reader.SeekTextRow(row);
    if (reader.offset() != m.text_rows[row]) std::abort();
    if (ReadOn(reader, 10) != m.data.substr(m.text_rows[row], 10)) std::abort();
  }
  fhk::RecordRow got;
  for (std::size_t row = 1; row < m.record_rows.size(); ++row) {
    if (!Probe(row, m.record_rows.size())) continue;
    records.SeekRow(row);
    if (!records.NextRow(got) || got.offset != m.record_rows[row]) std::abort();
  }
}

// What readers may do on a file that changed under them: stop with
// kChanged, or go on, each byte one further into the data, each records row
// after the one before and within the file. A reader that stopped stays
// stopped.
void CheckChanged(fhk::DataReader& reader, fhk::RecordReader& records, std::size_t file_size) {
  auto stopped_or_ok = [](fhk::ReadStatus status) {
    return status == fhk::ReadStatus::kOk || status == fhk::ReadStatus::kChanged;
  };
  for (std::uint64_t place = 0; place < 2 * file_size; place += 1 + place / 2) {
    reader.SeekOffset(place * 3);
    for (int i = 0; i < 40; ++i) {
      const std::uint64_t at = reader.offset();
      if (reader.Get() < 0) break;
      if (reader.offset() != at + 1) std::abort();
    }
    reader.SeekTextRow(place);
    for (int i = 0; i < 40 && reader.Get() >= 0; ++i) {
    }
    if (!stopped_or_ok(reader.status())) std::abort();
    if (reader.status() != fhk::ReadStatus::kOk && reader.Get() >= 0) std::abort();

    records.SeekRow(place);
    fhk::RecordRow row;
    std::uint64_t next = 0;  // where the next row may start, at the earliest
    for (int i = 0; i < 40 && records.NextRow(row); ++i) {
      if (row.offset < next || row.offset + row.size > file_size) std::abort();
      if (row.size == 0 || row.size > fhk::kRecordRowLiterals) std::abort();
      next = row.offset + row.size;
    }
    if (!stopped_or_ok(records.status())) std::abort();
    if (records.status() != fhk::ReadStatus::kOk && records.NextRow(row)) std::abort();
  }
}

// The file of `bytes`, written again as `changed` at read `change_at`, under
// an index and its readers.
void Rewrite(const std::string& bytes, const std::string& changed, int change_at,
             std::uint64_t spacing, std::size_t window, const Model& m) {
  Bytes file(bytes);
  file.ChangeAt(change_at, changed);
  fhk::FhkIndex index(file, {8, spacing, window});
  fhk::DataReader reader(index, window);
  fhk::RecordReader records(index, window);
  index.Scan(bytes.size() / 2);
  CheckChanged(reader, records, bytes.size());
  // Each step reads on by an item at least: the scan comes to an end.
  while (!index.complete() && index.status() == fhk::ReadStatus::kOk) index.Scan(1 + spacing);
  if (changed == bytes) {
    Check(reader, records, m);
  } else {
    CheckChanged(reader, records, bytes.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t spacing = 1 + data[0] % 64;
  const std::size_t window = 4 + data[0] / 16;
  std::string bytes(1, '\0');
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  const Model m = Read(bytes);
  Bytes file(bytes);
  fhk::FhkIndex index(file, {8, spacing, window});
  // One reader of each kind for all the look-ups, as a view has.
  fhk::DataReader reader(index, window);
  fhk::RecordReader records(index, window);
  index.Scan(bytes.size() / 2);
  Check(reader, records, m);
  while (!index.complete()) index.Scan(1 + spacing);
  const fhk::FhkPosition& end = index.frontier();
  if (end.decoded != m.data.size()) std::abort();
  if (end.text_rows + (end.text_column > 0 ? 1 : 0) != m.text_rows.size()) std::abort();
  if (end.record_rows != m.record_rows.size()) std::abort();
  Check(reader, records, m);

  // The body moved along by 1 to 8 bytes, at one of the first 64 reads.
  const std::uint8_t last = data[size - 1];
  std::string changed = bytes;
  const std::size_t shift = (1 + last % 8) % (changed.size() - 1);
  std::rotate(changed.begin() + 1, changed.begin() + 1 + static_cast<std::ptrdiff_t>(shift),
              changed.end());
  Rewrite(bytes, changed, 1 + last / 8 % 64, spacing, window, m);
  return 0;
}
