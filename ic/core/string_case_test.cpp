#include <gtest/gtest.h>

#include <string>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using ic::testing::SetText;
using ic::testing::TAllocationScope;
using ic::testing::Text;
using ic::testing::Units;

namespace {

template <class TString>
class StringCaseTest : public ::testing::Test {};
TYPED_TEST_SUITE(StringCaseTest, ic::testing::TAllStringTypes);

TYPED_TEST(StringCaseTest, AsciiBothWaysAndBothForms) {
  using TChar = typename TypeParam::TCharType;
  for (const bool quick : {true, false}) {
    TypeParam s;
    SetText(s, Units<TChar>("Hello, World 42"));
    s.ConvertToLower(quick);
    EXPECT_EQ(Text(s), Units<TChar>("hello, world 42")) << quick;
    EXPECT_EQ(s.GetLength(), 15);
    s.ConvertToUpper(quick);
    EXPECT_EQ(Text(s), Units<TChar>("HELLO, WORLD 42")) << quick;
  }
}

TYPED_TEST(StringCaseTest, EmptyStringOnNullDataIsLeftAlone) {
  TAllocationScope allocations;
  TypeParam s;
  s.ConvertToLower(false).ConvertToUpper(true);
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(allocations.NewArrays(), 0);
}

TEST(StringCase, SharedBlockIsUnsharedFirst) {
  using TShared = ICString<char16_t, TSharedStorage>;
  TShared a;
  SetText(a, Units<char16_t>("Mixed"));
  TShared b;
  b._ShareFrom(a);
  b.ConvertToUpper(false);
  EXPECT_EQ(Text(b), u"MIXED");
  EXPECT_EQ(Text(a), u"Mixed");
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_EQ(TStringHeader::PolicyWord(a.c_str()), 0);
}

TEST(StringCase, BorrowedLightTextIsNeverWritten) {
  using TLight = ICString<char, TLightStorage>;
  static const char kText[] = "Borrowed";
  TLight s;
  ic::testing::TStringProbe<TLight>::Borrow(s, kText, -1);
  s.ConvertToUpper(true);
  EXPECT_EQ(Text(s), "BORROWED");
  EXPECT_STREQ(kText, "Borrowed");
}

// Narrow texts whose case forms have other UTF-8 lengths: the quick form keeps
// those bytes, the full form rewrites them.
TEST(StringCase, NarrowLengthChangingCodepoints) {
  struct TCase {
    const char* Source;
    bool Lower;
    const char* Quick;
    const char* Full;
  };
  const TCase cases[] = {
      {"\xC8\xBA", true, "\xC8\xBA", "\xE2\xB1\xA5"},        // U+023A -> U+2C65 grows
      {"\xE2\xB1\xA5", false, "\xE2\xB1\xA5", "\xC8\xBA"},   // U+2C65 -> U+023A shrinks
      {"\xC4\xB0x", true, "\xC4\xB0x", "ix"},                // U+0130 -> 'i'
      {"\xC5\xBF", false, "\xC5\xBF", "S"},                  // U+017F -> 'S'
      {"caf\xC3\xA9", false, "CAF\xC3\x89", "CAF\xC3\x89"},  // same length: both forms
      {"caf\xE9 au", false, "CAF\xE9 aU", "CAF\xE9 aU"},     // E9 swallows " a": kept as it is
  };
  for (const TCase& c : cases) {
    for (const bool quick : {true, false}) {
      ICStringA s;
      SetText(s, std::string(c.Source));
      c.Lower ? s.ConvertToLower(quick) : s.ConvertToUpper(quick);
      EXPECT_EQ(Text(s), quick ? c.Quick : c.Full) << c.Source << " quick=" << quick;
      EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(Text(s).size()));
    }
  }
}

TEST(StringCase, QuickNeverAllocatesAndFullGrowsTheBlockOnce) {
  ICStringA s;
  SetText(s, std::string("\xC8\xBA\xC8\xBA"));  // two U+023A: 4 bytes, lower form 6
  {
    TAllocationScope allocations;
    s.ConvertToLower(true);
    EXPECT_EQ(allocations.NewArrays(), 0);
  }
  TAllocationScope allocations;
  s.ConvertToLower(false);
  EXPECT_EQ(Text(s), "\xE2\xB1\xA5\xE2\xB1\xA5");
  EXPECT_EQ(s._GetCapacity(), 6);
  // One new block for the string (the old one freed), plus the rewrite's one
  // temporary, which is freed before the call returns.
  EXPECT_EQ(allocations.NewArrays(), 2);
  EXPECT_EQ(allocations.DeleteArrays(), 2);

  // Shrinking rewrites in place.
  TAllocationScope shrink;
  s.ConvertToUpper(false);
  EXPECT_EQ(Text(s), "\xC8\xBA\xC8\xBA");
  EXPECT_EQ(shrink.NewArrays(), 0);
}

TEST(StringCase, WideChangesOnlyAsciiInTheCLocale) {
  ICStringW s;
  SetText(s, std::u16string(u"aé\u0130z\u00FF"));
  s.ConvertToUpper(true);
  EXPECT_EQ(Text(s), u"Aé\u0130Z\u00FF");
  s.ConvertToLower(false);  // the "C" locale changes ASCII letters only
  EXPECT_EQ(Text(s), u"aé\u0130z\u00FF");
}

}  // namespace
