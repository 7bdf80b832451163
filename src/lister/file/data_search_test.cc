#include "lister/file/data_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "encoding/test_sources.h"
#include "lister/file/test_files.h"

namespace fhk {
namespace {

// Searches of random data from random places against std::string's find
// and rfind: with the index scanned to a random point first (or not at
// all), so that a forward search reads what the index has scanned, then
// rides along with its scan, and a backward one goes from checkpoint to
// checkpoint; in steps of a random budget; with reads and pieces of a few
// bytes now and then, so that items and matches cross them everywhere.
TEST(DataSearchTest, FindsWhatAPlainSearchOfTheDataFinds) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string source;
    const std::size_t length = 1 + random() % (round % 10 == 0 ? 400000 : 3000);
    while (source.size() < length) {
      // Runs, and letters from a small alphabet so that patterns recur (no
      // zero: a literal zero may read back as a run record).
      source.append(random() % 5 == 0 ? 1 + random() % 300 : 1,
                    static_cast<char>("abc\n"[random() % 4]));
    }
    const std::string data = DataOf(source);
    if (data.empty()) continue;
    const std::size_t pattern_at = random() % data.size();
    const std::string pattern = data.substr(pattern_at, 1 + random() % 12);
    MemorySource file(ModelEncoding(source));
    // (At least 8 bytes: a checkpoint's first bytes are as many as the
    // index's window holds, up to 8, and the search's reader holds 8.)
    const std::size_t window = round % 3 == 0 ? 8 + random() % 60 : kWindowSize;
    FhkIndex index(file, {8, 1 + random() % 512, window});
    const std::uint64_t scanned = random() % 3 == 0 ? 0 : random() % (file.size() + 10);
    while (!index.complete() && index.frontier().encoded < scanned) index.Scan(1 + random() % 100);
    const bool forward = random() % 2 == 0;
    const std::uint64_t place = random() % (index.frontier().decoded + 1);

    // Pieces as small as the reads and backward stretches from a byte
    // long, now and then, so that matches cross them everywhere.
    SearchSizes sizes;
    if (round % 3 == 0)
      sizes = {std::max<std::size_t>(window, 255) + random() % 64, 1 + random() % 2000};
    DataSearch search(index, sizes);
    search.Start(SearchPattern(std::span(reinterpret_cast<const std::uint8_t*>(pattern.data()),
                                         pattern.size())),
                 forward, place);
    DataSearch::Outcome outcome;
    while ((outcome = search.Step(1 + random() % 200000)) == DataSearch::Outcome::kMore) {
    }
    const std::size_t expected =
        forward ? data.find(pattern, place)
                : (place == 0 ? std::string::npos : data.rfind(pattern, place - 1));
    const std::string what = "round " + std::to_string(round) + (forward ? ", forward" : ", back") +
                             " from " + std::to_string(place);
    if (expected == std::string::npos) {
      EXPECT_EQ(outcome, DataSearch::Outcome::kNotFound) << what;
    } else {
      ASSERT_EQ(outcome, DataSearch::Outcome::kFound) << what;
      EXPECT_EQ(search.match(), expected) << what;
    }
  }
}

// A match at every place around the checkpoints, which a backward search
// goes between: found from the end, from the byte after its start, and not
// from its start.
TEST(DataSearchTest, BackwardFindsMatchesAcrossCheckpoints) {
  const std::string needle = "NEEDLE";
  const auto pattern =
      SearchPattern(std::span(reinterpret_cast<const std::uint8_t*>(needle.data()), needle.size()));
  for (std::size_t at = 0; at <= 80; ++at) {
    std::string source;
    for (std::size_t i = 0; i < 120; ++i) source += "ab"[i % 2];
    source.replace(at, needle.size(), needle);
    MemorySource file(ModelEncoding(source));
    FhkIndex index(file, {64, 16, kWindowSize});
    while (!index.complete()) index.Scan(1000);
    ASSERT_GT(index.checkpoint_count(), 5u);
    const struct {
      std::uint64_t place;
      bool found;
    } cases[] = {{source.size(), true}, {at + 1, true}, {at, false}};
    for (const auto& c : cases) {
      DataSearch search(index, {300, 1});
      search.Start(pattern, false, c.place);
      DataSearch::Outcome outcome;
      while ((outcome = search.Step(7)) == DataSearch::Outcome::kMore) {
      }
      EXPECT_EQ(outcome, c.found ? DataSearch::Outcome::kFound : DataSearch::Outcome::kNotFound)
          << "at " << at << ", from " << c.place;
      if (c.found) {
        EXPECT_EQ(search.match(), at) << "at " << at << ", from " << c.place;
      }
    }
  }
}

}  // namespace
}  // namespace fhk
