#include <gtest/gtest.h>

#include <string>

#include "ic/core/string.h"
#include "ic/core/utf16_case.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(StringCaseTest);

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

// Zero units inside the text are data: both forms know the length, keep it
// and rewrite the units after the zero too.
TYPED_TEST(StringCaseTest, ZeroUnitsInsideTheTextKeepTheLength) {
  using TChar = typename TypeParam::TCharType;
  const TChar source[] = {'x', 0, 'y'};
  const TChar upper[] = {'X', 0, 'Y'};
  for (const bool quick : {true, false}) {
    TypeParam s;
    SetText(s, std::basic_string<TChar>(source, 3));
    s.ConvertToUpper(quick);
    EXPECT_EQ(s.GetLength(), 3) << quick;
    EXPECT_EQ(std::basic_string<TChar>(s.c_str(), 3), std::basic_string<TChar>(upper, 3)) << quick;
    EXPECT_EQ(s.c_str()[3], 0);
    s.ConvertToLower(quick);
    EXPECT_EQ(s.GetLength(), 3) << quick;
    EXPECT_EQ(std::basic_string<TChar>(s.c_str(), 3), std::basic_string<TChar>(source, 3)) << quick;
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
      {"caf\xE9 au", false, "CAF\xE9 AU", "CAF\xE9 AU"},     // a lone E9 hides no letter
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

// A zero unit and a text that grows: the rewrite past the zero lengthens the
// text, the length counts every unit.
TEST(StringCase, NarrowGrowthPastAZeroUnit) {
  ICStringA s;
  SetText(s, std::string("A\0\xC8\xBA", 4));
  s.ConvertToLower(false);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(std::string(s.c_str(), 5), std::string("a\0\xE2\xB1\xA5", 5));
}

// The full wide conversion gives every unit what the C runtime's helper gives
// it, ASCII (mapped without a call) included, in short and in long texts.
TEST(StringCase, WideFullFormMatchesTheRuntimeForEveryUnit) {
  for (const std::size_t size : {std::size_t{200}, std::size_t{0xFFFF}}) {
    std::u16string units;
    for (std::size_t i = 0; i < size; ++i) units.push_back(static_cast<char16_t>(1 + i % 0xFFFF));
    for (const bool lower : {false, true}) {
      ICStringW s;
      SetText(s, units);
      lower ? s.ConvertToLower(false) : s.ConvertToUpper(false);
      ASSERT_EQ(s.GetLength(), static_cast<std::int64_t>(size));
      for (std::size_t i = 0; i < size; ++i) {
        const char16_t expected = lower ? UTF16UnitToLower(units[i]) : UTF16UnitToUpper(units[i]);
        ASSERT_EQ(s.c_str()[i], expected)
            << "unit " << std::hex << static_cast<int>(units[i]) << " lower " << lower;
      }
    }
  }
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
