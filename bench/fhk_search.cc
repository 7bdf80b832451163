// fhk_search FILE TEXT [CHARSET]: searches FILE for TEXT (UTF-8 on the
// command line; typed as the viewer's search line takes it) the way the
// viewer does, reading 256 KiB pieces and feeding each to the searcher.
// Prints the first match's offset, or -1. For bench/search_bench.sh.
#include <cstdio>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "lister/charset.h"
#include "lister/text_search.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fhk_search FILE TEXT [CHARSET]\n");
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
