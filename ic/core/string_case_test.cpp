#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/core/utf16_case.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(StringCaseTest);

// Both directions and both forms in every state: the quick form (quick =
// true) keeps each sequence's length, the full form may change it.
TYPED_TEST(StringCaseTest, BothWaysAndBothFormsInEveryState) {
  using S = TypeParam;
  const auto lower = [](bool quick) { return [quick](S& s) { s.ConvertToLower(quick); }; };
  const auto upper = [](bool quick) { return [quick](S& s) { s.ConvertToUpper(quick); }; };
  std::vector<TEditRow<S>> rows;
  for (const bool quick : {true, false}) {
    const std::string form = quick ? ", quick" : ", full";
    const std::vector<TEditRow<S>> forms = {
        {"ASCII lower" + form, U<S>("Hello, World 42"), lower(quick), U<S>("hello, world 42")},
        {"ASCII upper" + form, U<S>("Hello, World 42"), upper(quick), U<S>("HELLO, WORLD 42")},
    };
    rows.insert(rows.end(), forms.begin(), forms.end());
    if constexpr (kNarrow<S>) {
      // Codepoints whose case forms have other UTF-8 lengths: the quick form
      // keeps those bytes, the full form rewrites them.
      const std::vector<TEditRow<S>> narrow = {
          {"U+023A lowers to U+2C65, longer" + form, "\xC8\xBA", lower(quick),
           quick ? "\xC8\xBA" : "\xE2\xB1\xA5"},
          {"U+2C65 uppers to U+023A, shorter" + form, "\xE2\xB1\xA5", upper(quick),
           quick ? "\xE2\xB1\xA5" : "\xC8\xBA"},
          {"U+0130 lowers to i" + form, "\xC4\xB0x", lower(quick), quick ? "\xC4\xB0x" : "ix"},
          {"U+017F uppers to S" + form, "\xC5\xBF", upper(quick), quick ? "\xC5\xBF" : "S"},
          {"the same length" + form, "caf\xC3\xA9", upper(quick), "CAF\xC3\x89"},
          {"a lone E9 hides no letter" + form, "caf\xE9 au", upper(quick), "CAF\xE9 AU"},
      };
      rows.insert(rows.end(), narrow.begin(), narrow.end());
    } else {
      // The "C" locale changes ASCII letters only.
      const std::vector<TEditRow<S>> wide = {
          {"only ASCII uppers" + form, u"a\u00E9\u0130z\u00FF", upper(quick),
           u"A\u00E9\u0130Z\u00FF"},
          {"only ASCII lowers" + form, u"A\u00C9\u0130Z\u00FF", lower(quick),
           u"a\u00C9\u0130z\u00FF"},
      };
      rows.insert(rows.end(), wide.begin(), wide.end());
    }
  }
  RunRows<S>(rows);
}

// Zero units inside the text are data: both forms know the length, keep it
// and rewrite the units after the zero too, in every state (a light string
// that borrows a text of known length keeps that length in its own block).
TYPED_TEST(StringCaseTest, ZeroUnitsInsideTheTextKeepTheLength) {
  using S = TypeParam;
  std::vector<TEditRow<S>> rows;
  for (const bool quick : {true, false}) {
    const std::string form = quick ? ", quick" : ", full";
    rows.push_back({"upper" + form, U<S>("x\0y", 3), [quick](S& s) { s.ConvertToUpper(quick); },
                    U<S>("X\0Y", 3)});
    rows.push_back({"lower" + form, U<S>("X\0Y", 3), [quick](S& s) { s.ConvertToLower(quick); },
                    U<S>("x\0y", 3)});
  }
  RunRows<S>(rows);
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
  EXPECT_EQ(s.GetCapacity(), 6);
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

}  // namespace
