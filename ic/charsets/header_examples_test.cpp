// The usage examples in the comments of ic/charsets' headers, compiled and
// run: each test holds one header's example as its comment shows it, with
// checks of what the comment says it does. Change the two together.
#include <gtest/gtest.h>

#include <cstddef>

#include "ic/charsets/codepoint_range_set.h"
#include "ic/charsets/unicode_property.h"

namespace {

TEST(HeaderExamples, CodepointRangeSet) {
  // codepoint_range_set.h:
  ICCodepointRangeSet word;
  word.Add({'0', '9'});
  word.Add({'A', 'Z'}, /*caseClosure=*/true);  // also 'a'-'z', U+017F, U+212A
  ICCodepointRangeSet other = word;
  other.Complement();  // everything but those
  for (const char32_t c : {U'0', U'9', U'A', U'z', U'\u017F', U'\u212A'}) {
    EXPECT_TRUE(word.Contains(c)) << static_cast<unsigned>(c);
    EXPECT_FALSE(other.Contains(c)) << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U'/', U':', U'_', U'\u00E9'}) {
    EXPECT_FALSE(word.Contains(c)) << static_cast<unsigned>(c);
    EXPECT_TRUE(other.Contains(c)) << static_cast<unsigned>(c);
  }
}

TEST(HeaderExamples, UnicodeProperty) {
  bool found = false;
  // unicode_property.h:
  const TUnicodeProperty* latin = UnicodeBlockTable.Find("BasicLatin");
  if (latin != nullptr && latin->ranges.Contains(0x41)) {
    found = true;
  }
  EXPECT_TRUE(found);

  const char32_t c = U'\u00E9';
  bool letter = false;
  // unicode_property.h, categories by direct index:
  const std::size_t letters = UnicodeCategoryTable.Find("L") - UnicodeCategoryTable.begin();
  if (UnicodeCategoryContains(letters, c)) {
    letter = true;
  }
  EXPECT_TRUE(letter);
  EXPECT_FALSE(UnicodeCategoryContains(letters, U'1'));
}

}  // namespace
