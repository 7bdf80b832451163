// fhk_search FILE TEXT [CHARSET]: searches FILE for TEXT (UTF-8 on the
// command line; typed as the viewer's search line takes it) the way the
// viewer does, reading 256 KiB pieces and feeding each to the searcher.
// fhk_search --fhk FILE.fhk TEXT [CHARSET]: searches the decoded data of a
// .fhk file as the viewer's search does, from its start, with an index that
// has read nothing yet (the search keeps the index's scan ahead of it).
// Prints the first match's offset, or -1. For bench/search_bench.sh.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"
#include "lister/core/charset.h"
#include "lister/file/data_search.h"
#include "lister/file/fhk_index.h"
#include "lister/file/listed_file.h"
#include "lister/core/text_search.h"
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

// The first match in the data of the .fhk file `name`, or -1; -2 when the
// file could not be read.
long long SearchFhk(const char* name, const fhk::SearchPattern& pattern) {
  fhk::OpenedFile opened = fhk::OpenListedFile(name, fhk::ListedUse::kDecode);
  if (!opened.file) return -2;
  fhk::FhkIndex index(*opened.file);
  fhk::DataSearch search(index);
  search.Start(pattern, true, 0);
  for (;;) {
    switch (search.Step(fhk::kWorkStep)) {
      case fhk::DataSearch::Outcome::kMore:
        continue;
      case fhk::DataSearch::Outcome::kFound:
        return static_cast<long long>(search.match());
      case fhk::DataSearch::Outcome::kNotFound:
        return -1;
      case fhk::DataSearch::Outcome::kFailed:
        return -2;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool fhk_file = argc > 1 && std::string_view(argv[1]) == "--fhk";
  if (fhk_file) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fhk_search [--fhk] FILE TEXT [CHARSET]\n");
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
    const long long match = SearchFhk(argv[1], request.pattern);
    if (match == -2) {
      std::fprintf(stderr, "fhk_search: %s could not be read\n", argv[1]);
      return 1;
    }
    std::printf("%lld\n", match);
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
