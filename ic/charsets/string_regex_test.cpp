#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/charsets/regex_mask.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using ic::testing::TAllocationScope;
using ic::testing::Text;
using ic::testing::TStringProbe;
using ic::testing::Units;

namespace {

constexpr std::int64_t kEnd = TPosition::kEnd;

template <class TString>
class StringRegexTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  static constexpr bool kWide = sizeof(TChar) == 2;
  static std::basic_string<TChar> U(const char* text) { return Units<TChar>(text); }
};
TYPED_TEST_SUITE(StringRegexTest, ic::testing::TAllStringTypes);

// Searches on ASCII text, where codepoints and code units agree in every
// variant except for starts beyond the length.
TYPED_TEST(StringRegexTest, FindRegexResults) {
  using TChar = typename TestFixture::TChar;
  struct TCase {
    const char* text;
    const char* pattern;
    TPosition start;
    std::int64_t narrow;
    std::int64_t wide;
  };
  const TCase cases[] = {
      {"abbc", "b+", TPosition::Codepoints(0), 1, 1},
      {"abbc", "b+", TPosition::CodeUnits(0), 1, 1},
      {"abab", "ab", TPosition::Codepoints(2), 2, 2},
      {"abab", "ab", TPosition::Codepoints(3), -1, -1},
      {"abab", "ab", TPosition::Codepoints(4), -1, -1},
      {"abab", "x*", TPosition::Codepoints(4), 4, 4},
      {"abab", "x*", TPosition::CodeUnits(4), 4, 4},
      {"abab", "x*", TPosition::CodeUnits(5), -1, -1},
      // A codepoint count past the last codepoint is the end of a char text.
      {"abab", "x*", TPosition::Codepoints(5), 4, -1},
      {"abab", "x*", TPosition::Codepoints(kEnd), -1, -1},
      {"abab", "x*", TPosition::CodeUnits(kEnd), -1, -1},
      {"abab", "ab", TPosition::Codepoints(-1), 0, 0},
      {"abab", "ab", TPosition::CodeUnits(INT64_MIN), 0, 0},
      {"abab", "(", TPosition::CodeUnits(0), -1, -1},
      {"abab", "a)", TPosition::CodeUnits(0), -1, -1},
      {"", "x*", TPosition::CodeUnits(0), 0, 0},
      {"", "a", TPosition::CodeUnits(0), -1, -1},
  };
  for (const TCase& c : cases) {
    const auto text = TestFixture::U(c.text);
    const TypeParam s(text.c_str());
    TRegexMask<TChar> mask;
    const auto pattern = TestFixture::U(c.pattern);
    const std::int64_t expected = TestFixture::kWide ? c.wide : c.narrow;
    EXPECT_EQ(s.FindRegex(pattern.c_str(), c.start, mask), expected)
        << c.text << " / " << c.pattern << " from " << c.start.value;
    const TChar* pointer = s.FindRegexPointer(pattern.c_str(), c.start, mask);
    EXPECT_EQ(pointer, expected < 0 ? nullptr : s.c_str() + expected) << c.pattern;
  }
}

// With a start above 0, '^' and \b see the start offset as the text's start:
// the units before it are not looked at.
TYPED_TEST(StringRegexTest, AnchorsSeeTheStartOffsetAsTextStart) {
  using TChar = typename TestFixture::TChar;
  struct TCase {
    const char* pattern;
    std::int64_t start;
    std::int64_t found;
  };
  const TCase cases[] = {
      {"^ab", 2, 2}, {"^b", 1, 1}, {"\\bb", 1, 1}, {"\\Bb", 1, 3}, {"^", 4, 4}, {"a\\b", 0, -1},
  };
  const auto text = TestFixture::U("abab");
  const TypeParam s(text.c_str());
  for (const TCase& c : cases) {
    TRegexMask<TChar> mask;
    EXPECT_EQ(s.FindRegex(TestFixture::U(c.pattern).c_str(), TPosition::CodeUnits(c.start), mask),
              c.found)
        << c.pattern << " from " << c.start;
  }
}

TYPED_TEST(StringRegexTest, NullAndEmptyPatternsFindNothing) {
  using TChar = typename TestFixture::TChar;
  const auto text = TestFixture::U("abc");
  const TypeParam s(text.c_str());
  TRegexMask<TChar> mask;
  const TChar empty[] = {0};
  EXPECT_EQ(s.FindRegex(nullptr, TPosition::CodeUnits(0), mask), -1);
  EXPECT_EQ(s.FindRegex(empty, TPosition::CodeUnits(0), mask), -1);
  EXPECT_EQ(s.FindRegexPointer(nullptr, TPosition::CodeUnits(0), mask), nullptr);
  EXPECT_EQ(s.FindRegexPointer(empty, TPosition::CodeUnits(0), mask), nullptr);
  EXPECT_FALSE(s.MatchesRegex(nullptr, mask));
  EXPECT_FALSE(s.MatchesRegex(empty, mask));
}

TYPED_TEST(StringRegexTest, MatchesRegexTakesTheWholeText) {
  using TChar = typename TestFixture::TChar;
  struct TCase {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const TCase cases[] = {
      {"abc", "a.c", true}, {"abcd", "a.c", false}, {"abc", "(", false},
      {"", "x*", true},     {"ab", "a|ab", true},   {"abc", "b", false},
  };
  for (const TCase& c : cases) {
    const auto text = TestFixture::U(c.text);
    const TypeParam s(text.c_str());
    TRegexMask<TChar> mask;
    EXPECT_EQ(s.MatchesRegex(TestFixture::U(c.pattern).c_str(), mask), c.matches)
        << c.text << " / " << c.pattern;
  }
}

// The mask hides a trigger and the unit after it; offsets stay those of the
// string, and the string itself is never changed.
TYPED_TEST(StringRegexTest, MaskHidesTriggerPairs) {
  using TChar = typename TestFixture::TChar;
  const auto pair = TestFixture::U("##");
  struct TCase {
    const char* text;
    const char* pattern;
    std::int64_t found;
  };
  const TCase cases[] = {
      {"a%xb", "x", -1},  {"a%xb", "b", 3},  {"a%xb", "a##b", 0},
      {"ab%", "ab#$", 0}, {"%%x", "##x", 0}, {"%%x", "%", -1},
  };
  for (const TCase& c : cases) {
    const auto text = TestFixture::U(c.text);
    TypeParam s(text.c_str());
    const TChar* before = s.c_str();
    TRegexMask<TChar> mask;
    ASSERT_EQ(mask.Set(TChar('%'), pair.c_str()), 2);
    EXPECT_EQ(s.FindRegex(TestFixture::U(c.pattern).c_str(), TPosition::CodeUnits(0), mask),
              c.found)
        << c.text << " / " << c.pattern;
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(Text(s), TestFixture::U(c.text));
  }
  const auto tail = TestFixture::U("ab%");
  TypeParam s(tail.c_str());
  TRegexMask<TChar> mask;
  mask.Set(TChar('%'), pair.c_str());
  EXPECT_TRUE(s.MatchesRegex(TestFixture::U("ab#").c_str(), mask));
  EXPECT_EQ(std::basic_string<TChar>(mask.copy), TestFixture::U("ab#"));
}

// Set stores the pair only when it is exactly two units; a null text counts 0.
TYPED_TEST(StringRegexTest, MaskSetRefusesOtherLengths) {
  using TChar = typename TestFixture::TChar;
  const auto one = TestFixture::U("#");
  const auto three = TestFixture::U("###");
  const auto two = TestFixture::U("##");
  TRegexMask<TChar> mask;
  EXPECT_EQ(mask.Set(TChar('%'), one.c_str()), 1);
  EXPECT_EQ(mask.Set(TChar('%'), three.c_str()), 3);
  EXPECT_EQ(mask.Set(TChar('%'), nullptr), 0);
  EXPECT_EQ(mask.trigger, TChar(0));
  EXPECT_EQ(mask.pair, nullptr);
  EXPECT_EQ(mask.Set(TChar('%'), two.c_str()), 2);
  EXPECT_EQ(mask.Set(TChar('&'), nullptr), 0);
  EXPECT_EQ(mask.Set(TChar('&'), three.c_str()), 3);
  EXPECT_EQ(mask.trigger, TChar('%'));
  EXPECT_EQ(mask.pair, two.c_str());
  EXPECT_EQ(mask.copy, nullptr);
}

// An inactive mask copies nothing; an active one copies the subject once per
// search and keeps only the latest copy.
TYPED_TEST(StringRegexTest, MaskCopiesOnlyWhenActive) {
  using TChar = typename TestFixture::TChar;
  const auto text = TestFixture::U("a%b");
  const TypeParam s(text.c_str());
  const auto pattern = TestFixture::U("b");
  TRegexMask<TChar> inactive;
  {
    TAllocationScope scope;
    EXPECT_EQ(inactive.Apply(s), s.c_str());
    EXPECT_EQ(s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), inactive), 2);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  const auto pair = TestFixture::U("##");
  TRegexMask<TChar> mask;
  mask.Set(TChar('%'), pair.c_str());
  TAllocationScope scope;
  EXPECT_EQ(s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), mask), -1);
  EXPECT_EQ(s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), mask), -1);
  EXPECT_EQ(scope.NewArrays(), 2);
  EXPECT_EQ(scope.DeleteArrays(), 1);
}

// A zero unit inside the text ends the searched text; a start between it and
// the length finds nothing.
TYPED_TEST(StringRegexTest, ZeroUnitEndsTheSearchedText) {
  using TChar = typename TestFixture::TChar;
  const TChar units[] = {'a', 'b', 0, 'c', 'd', 0};
  const TypeParam s(units, std::int64_t{5});
  ASSERT_EQ(s.GetLength(), 5);
  TRegexMask<TChar> mask;
  const auto c = TestFixture::U("c");
  const auto any = TestFixture::U("x*");
  EXPECT_EQ(s.FindRegex(c.c_str(), TPosition::CodeUnits(0), mask), -1);
  EXPECT_EQ(s.FindRegex(any.c_str(), TPosition::CodeUnits(2), mask), 2);
  EXPECT_EQ(s.FindRegex(any.c_str(), TPosition::CodeUnits(3), mask), -1);
  EXPECT_EQ(s.FindRegex(any.c_str(), TPosition::CodeUnits(4), mask), -1);
  EXPECT_EQ(s.FindRegex(any.c_str(), TPosition::CodeUnits(5), mask), -1);
  EXPECT_FALSE(s.MatchesRegex(TestFixture::U("ab.cd").c_str(), mask));
  EXPECT_TRUE(s.MatchesRegex(TestFixture::U("ab").c_str(), mask));
}

// A shared block with a second owner is searched in place, not unshared.
TYPED_TEST(StringRegexTest, SearchLeavesSharingAlone) {
  using TChar = typename TestFixture::TChar;
  const auto text = TestFixture::U("abbc");
  const TypeParam s(text.c_str());
  const TypeParam copy(s);
  TRegexMask<TChar> mask;
  EXPECT_EQ(copy.FindRegexPointer(TestFixture::U("b+").c_str(), TPosition::CodeUnits(0), mask),
            copy.c_str() + 1);
  if constexpr (TypeParam::kShared) {
    EXPECT_EQ(copy.c_str(), s.c_str());
  }
  EXPECT_EQ(Text(s), TestFixture::U("abbc"));
}

// The long subject that overflows recursive engines ends in no match.
TYPED_TEST(StringRegexTest, LongSubjectWithoutMatchGivesNoMatch) {
  using TChar = typename TestFixture::TChar;
  const std::basic_string<TChar> text(100000, TChar('a'));
  const TypeParam s(text.c_str());
  TRegexMask<TChar> mask;
  EXPECT_EQ(s.FindRegex(TestFixture::U("(a|b)*c").c_str(), TPosition::CodeUnits(0), mask), -1);
  EXPECT_FALSE(s.MatchesRegex(TestFixture::U("(a|b)*c").c_str(), mask));
  EXPECT_EQ(s.GetLength(), 100000);
}

// Ordinary patterns over texts of a few KiB find the match behind the start
// in every variant, and POSIX bracket items are part of the grammar.
TYPED_TEST(StringRegexTest, LongTextsAndBracketItemsFindTheirMatch) {
  using TChar = typename TestFixture::TChar;
  struct TCase {
    char fill;
    std::size_t count;
    const char* tail;
    const char* pattern;
    std::int64_t found;  // from the end of the fill; -1: none
  };
  const TCase cases[] = {
      {'a', 3000, "bc", "a*c", 1},
      {'1', 4000, " 12px", "\\d+px", 1},
      {'w', 4000, " x@", "\\w+@", 1},
      {'x', 2500, "zy", "x*y", 1},
      {'a', 3000, "b", "a*c", -1},
      {'a', 2, "b12", "[[:digit:]]+", 1},
      {'a', 2, "b12", "[^[:alpha:][:space:]]", 1},
      {'a', 2, "b12", "[[:blank:]]", -1},
  };
  for (const TCase& c : cases) {
    const std::basic_string<TChar> text =
        std::basic_string<TChar>(c.count, TChar(c.fill)) + TestFixture::U(c.tail);
    const TypeParam s(text.c_str());
    TRegexMask<TChar> mask;
    const std::int64_t expected = c.found < 0 ? -1 : static_cast<std::int64_t>(c.count) + c.found;
    EXPECT_EQ(s.FindRegex(TestFixture::U(c.pattern).c_str(), TPosition::Codepoints(0), mask),
              expected)
        << c.pattern;
  }
  const std::basic_string<TChar> text = std::basic_string<TChar>(5000, TChar('a')) + TChar('c');
  const TypeParam s(text.c_str());
  TRegexMask<TChar> mask;
  EXPECT_TRUE(s.MatchesRegex(TestFixture::U("(a|b)*c").c_str(), mask));
  EXPECT_FALSE(s.MatchesRegex(TestFixture::U("(a|b)*").c_str(), mask));
}

// Borrowed light text is read through its pointer.
TEST(StringRegexLightTest, BorrowedTextIsSearched) {
  ICString<char16_t, TLightStorage> s;
  const char16_t text[] = u"abbc";
  TStringProbe<ICString<char16_t, TLightStorage>>::Borrow(s, text, -1);
  TRegexMask<char16_t> mask;
  EXPECT_EQ(s.FindRegexPointer(u"b+", TPosition::CodeUnits(0), mask), text + 1);
  EXPECT_TRUE(s.MatchesRegex(u"ab+c", mask));
  ICString<char, TLightStorage> n;
  TStringProbe<ICString<char, TLightStorage>>::Borrow(n,
                                                      "a\xC3\xA9"
                                                      "b",
                                                      4);
  TRegexMask<char> narrowMask;
  EXPECT_EQ(n.FindRegex("b", TPosition::Codepoints(0), narrowMask), 2);
}

// UTF-8: the engine sees bytes; codepoint starts are turned into bytes by the
// lead-byte rule, and results with a codepoint start count codepoints.
TEST(StringRegexNarrowTest, Utf8PositionsAndBytes) {
  struct TCase {
    const char* text;
    const char* pattern;
    TPosition start;
    std::int64_t found;
  };
  const TCase cases[] = {
      {"a\xC3\xA9"
       "b",
       "\xC3\xA9", TPosition::Codepoints(0), 1},
      {"\xC3\xA9"
       "b",
       ".", TPosition::Codepoints(0), 0},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::Codepoints(0), 2},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::CodeUnits(0), 3},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::Codepoints(2), 2},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::CodeUnits(2), 3},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::Codepoints(3), -1},
      {"a\xC3\xA9"
       "b",
       "b", TPosition::Codepoints(4), -1},
      {"a\xC3\xA9"
       "b",
       "x*", TPosition::Codepoints(4), 3},
  };
  for (const TCase& c : cases) {
    const ICString<char, TUniqueStorage> s(c.text);
    TRegexMask<char> mask;
    EXPECT_EQ(s.FindRegex(c.pattern, c.start, mask), c.found) << c.text << " / " << c.pattern;
  }
}

// The index of a match under a codepoint start counts the UTF-8 sequences
// that begin before the match and stops there: a match inside a sequence
// counts that sequence, a lead cut short by an ASCII byte or by the end of an
// exact-size buffer is one, and the ASCII byte after it is one more.
TEST(StringRegexNarrowTest, CodepointIndexCountsSequencesBeforeTheMatch) {
  struct TCase {
    const char* text;
    const char* pattern;
    std::int64_t codepoints;
    std::int64_t bytes;
  };
  const TCase cases[] = {
      {"a\xC3\xA9"
       "b",
       "\xA9", 2, 2},
      {"\xF0"
       "a",
       "a", 1, 1},
      {"\xF0"
       "a",
       "$", 2, 2},
      {"a\xE2", "$", 2, 2},
      {"a\xE2", "\xE2", 1, 1},
  };
  for (const TCase& c : cases) {
    const std::int64_t length = static_cast<std::int64_t>(std::char_traits<char>::length(c.text));
    const ICString<char, TUniqueStorage> s(c.text, length);
    ASSERT_EQ(s.GetLength(), length);
    TRegexMask<char> mask;
    EXPECT_EQ(s.FindRegex(c.pattern, TPosition::Codepoints(0), mask), c.codepoints) << c.text;
    EXPECT_EQ(s.FindRegex(c.pattern, TPosition::CodeUnits(0), mask), c.bytes) << c.text;
  }
  // A codepoint start past the cut sequence resolves to the end, not beyond it.
  const ICString<char, TUniqueStorage> cut("a\xE2", std::int64_t{2});
  TRegexMask<char> mask;
  EXPECT_EQ(cut.FindRegex("x*", TPosition::Codepoints(5), mask), 2);
  EXPECT_EQ(cut.FindRegexPointer("x*", TPosition::Codepoints(5), mask), cut.c_str() + 2);
}

}  // namespace
