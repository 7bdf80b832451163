/*
 * Checks the target name, the conversion and lister texts and the round-trip warning, above all at
 * the lengths where a 255-byte limit begins to cut them. Names of a chosen length are generated,
 * and results are compared by size, beginning and ending. Expected texts give accented letters as
 * single bytes in hex escapes.
 */
#include "fhk/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace fhk {
namespace {

// Letters only, so a name never supplies the dot that the extension checks look for.
std::string Name(std::size_t n) {
  std::string name;
  for (std::size_t i = 0; i < n; ++i) name.push_back(static_cast<char>('a' + i % 26));
  return name;
}

TEST(ProgramTextsTest, TargetNameLosesItsExtensionOnlyPastTheCut) {
  struct Case {
    std::size_t name_length;
    // What remains of the extension within 255 bytes: 251 + 4 just fits, 252 leaves room for three
    // bytes, 254 for the dot alone.
    std::string_view ending;
  } cases[] = {{5, ".fhk"}, {251, ".fhk"}, {252, ".fh"}, {253, ".f"}, {254, "."}};
  for (const Case& c : cases) {
    ByteString name(Name(c.name_length));
    ByteString target = TargetName(name);
    EXPECT_EQ(target.size(), std::min<std::size_t>(c.name_length + 4, 255)) << c.name_length;
    EXPECT_TRUE(target.view().starts_with(name.view()));
    EXPECT_TRUE(target.view().ends_with(c.ending)) << c.name_length;
    EXPECT_NE(target, name);
  }
  EXPECT_EQ(TargetName(ByteString("Proba")).view(), "Proba.fhk");
}

TEST(ProgramTextsTest, ConversionTextIsCompleteUpTo107Bytes) {
  EXPECT_EQ(ConversionText(ByteString("Proba")).view(),
            "\"Proba\" f\xA0jl konverzi\xA2ja a t\x94m\x94r \"Proba.fhk\" f\xA0jlba");
  for (std::size_t n : {106u, 107u, 108u, 120u, 254u}) {
    ByteString text = ConversionText(ByteString(Name(n)));
    // The name appears twice among 41 fixed bytes: 107 gives exactly 255, while 108 would need 257
    // and loses the end of the closing text.
    EXPECT_EQ(text.size(), std::min<std::size_t>(2 * n + 41, 255)) << n;
    EXPECT_EQ(text.view().ends_with(kConversionClose), n <= 107) << n;
  }
}

TEST(ProgramTextsTest, ListerTextIsCutAt255Bytes) {
  ByteString proba = ListerText(ByteString("Proba"));
  EXPECT_EQ(proba.size(), 70u);
  EXPECT_TRUE(proba.view().ends_with("\"Proba.fhk\" f\xA0jlhoz"));
  struct Case {
    std::size_t name_length;
    // 190 + 65 = 255 fits whole. The opening text takes 52 bytes, so a name of 203 still ends at
    // byte 255 and one of 204 loses its last letter.
    bool complete_close, whole_name;
  } cases[] = {{190, true, true}, {191, false, true}, {203, false, true}, {204, false, false}};
  for (const Case& c : cases) {
    ByteString name(Name(c.name_length));
    ByteString text = ListerText(name);
    EXPECT_EQ(text.size(), std::min<std::size_t>(c.name_length + 65, 255));
    EXPECT_EQ(text.view().ends_with(kListerClose), c.complete_close) << c.name_length;
    EXPECT_EQ(text.view().substr(kListerOpen.size()).starts_with(name.view()), c.whole_name)
        << c.name_length;
  }
}

TEST(ProgramTextsTest, RoundTripWarningCountsWhatACutLeftOutOfAFileOfKnownSize) {
  const std::string any = "Figyelem: a .fhk f\xA0jl nem adja vissza pontosan a forr\xA0st.";
  const struct {
    RoundTrip round_trip;
    std::uint64_t taken;
    // For a cut, a size above `taken` gives the count: 1003 - 2 = 1001, written with a space after
    // the thousands.
    std::optional<std::uint64_t> size;
    std::optional<std::string> text;
  } cases[] = {
      {RoundTrip::kExact, 10, 10, std::nullopt},
      {RoundTrip::kDiffers, 10, 10, any},
      {RoundTrip::kCut, 2, 1003,
       "Figyelem: a forr\xA0s utols\xA2 1 001 b\xA0jtja kimaradt a .fhk f\xA0jlb\xA2l."},
      {RoundTrip::kCut, 1, 2,
       "Figyelem: a forr\xA0s utols\xA2 1 b\xA0jtja kimaradt a .fhk f\xA0jlb\xA2l."},
      // No size (a pipe), or one that no longer covers what was read.
      {RoundTrip::kCut, 2, std::nullopt, any},
      {RoundTrip::kCut, 2, 2, any},
  };
  for (const auto& c : cases) {
    std::optional<ByteString> text = RoundTripWarning(c.round_trip, c.taken, c.size);
    // Ends the test on a mismatch, because *c.text below needs a value.
    ASSERT_EQ(text.has_value(), c.text.has_value()) << c.taken;
    if (text) {
      EXPECT_EQ(text->view(), *c.text);
    }
  }
}

}  // namespace
}  // namespace fhk
