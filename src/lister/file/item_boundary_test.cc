#include "lister/file/item_boundary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lister/file/test_files.h"

namespace fhk {
namespace {

// Where the items of `file` start, read forwards from the header by the
// decoding rule alone: a 0, a count from 4 and one more byte before the
// final byte are a run record; every other byte is an item of its own.
std::vector<bool> ItemStarts(const std::string& file) {
  std::vector<bool> starts(file.size(), false);
  const std::size_t last = file.size() - 1;
  for (std::size_t p = 1; p <= last;) {
    starts[p] = true;
    const bool run = p + 3 <= last && file[p] == 0 && static_cast<std::uint8_t>(file[p + 1]) >= 4;
    p += run ? 3 : 1;
  }
  return starts;
}

std::span<const std::uint8_t> Bytes(const std::string& s, std::size_t from, std::size_t count) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()) + from, count};
}

// Every place of `file` from 1 on, with the bytes given reaching the end and
// cut `cut` bytes short of it: what is found is an item's start at or after
// the place, and at the end something is always found.
void ExpectTrueBoundaries(const std::string& file, std::size_t cut, const std::string& what) {
  const std::vector<bool> starts = ItemStarts(file);
  for (std::size_t place = 1; place < file.size(); ++place) {
    for (std::size_t shorter : {std::size_t{0}, cut}) {
      const std::size_t count = file.size() - place;
      if (shorter >= count) continue;
      const bool at_end = shorter == 0;
      const std::optional<std::size_t> found =
          FindItemBoundary(Bytes(file, place, count - shorter), at_end);
      if (at_end) {
        ASSERT_TRUE(found) << what << ", place " << place;
      }
      if (!found) continue;
      ASSERT_LT(*found, count - shorter) << what << ", place " << place;
      ASSERT_TRUE(starts[place + *found])
          << what << ", place " << place << " found " << place + *found;
    }
  }
}

TEST(ItemBoundaryTest, FindsTrueItemStartsInRandomFiles) {
  std::mt19937 random(26);
  // Bytes drawn mostly from 0, small counts and counts from 4, so that run
  // records, literal zeros and records cut by the end come often.
  const std::uint8_t alphabet[] = {0, 0, 0, 1, 3, 4, 5, 255, 'a', '\n'};
  for (int file_number = 0; file_number < 300; ++file_number) {
    std::string file(1, '\0');
    const std::size_t size = 1 + random() % 200;
    for (std::size_t i = 0; i < size; ++i) {
      file += static_cast<char>(alphabet[random() % sizeof alphabet]);
    }
    ExpectTrueBoundaries(file, 1 + random() % 8, "random file " + std::to_string(file_number));
  }
}

TEST(ItemBoundaryTest, BadPatterns) {
  std::string pairs(1, '\0');
  for (int i = 0; i < 500; ++i) pairs += std::string("\0\x04", 2);
  pairs += 'z';
  std::string zeros(600, '\0');
  // Cut in a run record: the 0 and its count before the final byte are
  // literals.
  std::string truncated = std::string("\0ab\0\x07x\0\x05", 8);
  std::string truncated_longer =
      std::string(1, '\0') + std::string(300, 'q') + std::string("\0\x09", 2);
  struct Case {
    const char* what;
    const std::string& file;
  };
  for (const Case& c :
       {Case{"00 04 pairs", pairs}, Case{"zeros", zeros}, Case{"cut in a record", truncated},
        Case{"cut in a record after literals", truncated_longer}}) {
    ExpectTrueBoundaries(c.file, 5, c.what);
  }
  // The pairs read either way: short of the end the parses never meet.
  for (std::size_t place = 1; place < 40; ++place) {
    EXPECT_FALSE(FindItemBoundary(Bytes(pairs, place, 600), false)) << "place " << place;
  }
  // Zeros are literals one by one: the parses meet at once.
  EXPECT_EQ(FindItemBoundary(Bytes(zeros, 100, 50), false), std::optional<std::size_t>(2));
}

TEST(ItemBoundaryTest, ReadsFromTheFile) {
  std::string file(1, '\0');
  for (int i = 0; i < 2000; ++i) file += std::string("\0\x04", 2);
  file += "text\n";
  MemorySource source(file);
  ReadStatus status;
  // Within reach of the text the parses meet; short of it they do not.
  const std::optional<std::uint64_t> found = FindItemBoundaryFrom(source, 3900, 200, status);
  ASSERT_TRUE(found);
  EXPECT_TRUE(ItemStarts(file)[*found]);
  EXPECT_FALSE(FindItemBoundaryFrom(source, 1000, 200, status));
  EXPECT_EQ(status, ReadStatus::kOk);
  source.FailFrom(3000);
  EXPECT_FALSE(FindItemBoundaryFrom(source, 2900, 200, status));
  EXPECT_EQ(status, ReadStatus::kFailed);
}

}  // namespace
}  // namespace fhk
