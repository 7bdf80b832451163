// fhk_search FILE TEXT [CHARSET]: searches FILE for TEXT (UTF-8 on the
// command line; typed as the viewer's search line takes it) the way the
// viewer does, reading 256 KiB pieces and feeding each to the searcher.
// fhk_search --fhk FILE.fhk TEXT [CHARSET]: searches the decoded data of a
// .fhk file as the viewer's search does, from its start, with an index that
// has read nothing yet (the search keeps the index's scan ahead of it).
// Prints the first match's offset, or -1. For bench/search_bench.sh.
// fhk_search --fhk-scanned FILE.fhk TEXT [CHARSET] and --fhk-back ...: the
// index first reads the whole file, then the search goes forward from the
// start of the data, or backward from its end; prints the match's offset
// (or -1) and the search's own wall and processor seconds, the scan left
// out.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"
#include "lister/core/charset.h"
#include "lister/core/text_search.h"
#include "lister/file/data_search.h"
#include "lister/file/fhk_index.h"
#include "lister/file/listed_file.h"
#include "lister/viewer/viewer.h"

namespace {

// The command line's UTF-8 as the line editor's code page 852 bytes.
std::string TypedText(std::string_view utf8) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  std::string typed;
  for (std::size_t i = 0; i < bytes.size();) {
    const fhk::CharStep step = fhk::DecodeChar(fhk::Charset::kUtf8, bytes.subspan(i), false);
    const std::optional<std::uint8_t> byte = fhk::UnicodeToCp852(step.code);
    typed += static_cast<char>(byte ? *byte : '?');
    i += step.length;
  }
  return typed;
}

struct FhkSearch {
  long long match = -2;  // -1: none; -2: the file could not be read
  double seconds = 0;    // the search's own wall and processor time
  double cpu_seconds = 0;
};

// The match in the data of the .fhk file `name`: forward from the start or
// backward from the end, with an index that has read nothing yet or, when
// `scanned`, the whole file before the search starts.
FhkSearch SearchFhk(const char* name, const fhk::SearchPattern& pattern, bool forward,
                    bool scanned) {
  FhkSearch result;
  fhk::OpenedFile opened = fhk::OpenListedFile(name, fhk::ListedUse::kDecode);
  if (!opened.file) return result;
  fhk::FhkIndex index(*opened.file);
  while (scanned && !index.complete() && index.status() == fhk::ReadStatus::kOk) {
    index.Scan(fhk::kWorkStep);
  }
  if (index.status() != fhk::ReadStatus::kOk) return result;
  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  fhk::DataSearch search(index);
  search.Start(pattern, forward, forward ? 0 : index.frontier().decoded);
  fhk::DataSearch::Outcome outcome;
  while ((outcome = search.Step(fhk::kWorkStep)) == fhk::DataSearch::Outcome::kMore) {
  }
  result.cpu_seconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  switch (outcome) {
    case fhk::DataSearch::Outcome::kFound:
      result.match = static_cast<long long>(search.match());
      break;
    case fhk::DataSearch::Outcome::kNotFound:
      result.match = -1;
      break;
    default:
      break;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool fhk_file = mode == "--fhk" || mode == "--fhk-scanned" || mode == "--fhk-back";
  if (fhk_file) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: fhk_search [--fhk | --fhk-scanned | --fhk-back] FILE TEXT [CHARSET]\n");
    return 2;
  }
  const std::optional<fhk::Charset> charset = fhk::ParseCharsetName(argc == 4 ? argv[3] : "utf-8");
  if (!charset) {
    std::fprintf(stderr, "fhk_search: unknown charset\n");
    return 2;
  }
  const fhk::SearchRequest request = fhk::ParseSearchText(TypedText(argv[2]), *charset);
  if (request.problem != fhk::SearchProblem::kNone) {
    std::fprintf(stderr, "fhk_search: the text is refused\n");
    return 2;
  }
  if (fhk_file) {
    const bool timed = mode != "--fhk";
    const FhkSearch found = SearchFhk(argv[1], request.pattern, mode != "--fhk-back", timed);
    if (found.match == -2) {
      std::fprintf(stderr, "fhk_search: %s could not be read\n", argv[1]);
      return 1;
    }
    if (timed) {
      std::printf("%lld %.6f %.6f\n", found.match, found.seconds, found.cpu_seconds);
    } else {
      std::printf("%lld\n", found.match);
    }
    return 0;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<std::uint8_t> piece(256 * 1024);
  fhk::StreamSearcher searcher(request.pattern);
  searcher.StartForward(0);
  std::optional<std::uint64_t> match;
  for (std::size_t n; !match && (n = std::fread(piece.data(), 1, piece.size(), file)) > 0;) {
    match = searcher.Feed(std::span(piece.data(), n));
  }
  std::fclose(file);
  std::printf("%lld\n", match ? static_cast<long long>(*match) : -1LL);
  return 0;
}
