#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/search/search.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(CompareTest);

TYPED_TEST(CompareTest, Equals) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  struct TCase {
    const char* self;
    const char* other;  // null: a null pointer
    bool caseSensitive;
    bool equal;
  };
  const TCase cases[] = {
      {"abc", "abc", true, true},   {"abc", "ABC", true, false}, {"abc", "ABC", false, true},
      {"abc", "abd", false, false}, {"abc", "ab", false, false}, {"ab", "abc", true, false},
      {"", nullptr, true, true},    {"", nullptr, false, true},  {"x", nullptr, true, false},
      {"x", nullptr, false, false}, {"", "", true, true},
  };
  for (const TCase& c : cases) {
    S s;
    SetText(s, U<S>(c.self));
    const TUnits<S> other = c.other == nullptr ? TUnits<S>() : U<S>(c.other);
    const TChar* pointer = c.other == nullptr ? nullptr : other.c_str();
    TAllocationScope scope;
    EXPECT_EQ(s.Equals(pointer, c.caseSensitive), c.equal) << c.self << " / " << c.other;
    EXPECT_EQ(S::Equals(s.c_str(), pointer, c.caseSensitive), c.equal);
    EXPECT_EQ(S::Equals(pointer, s.c_str(), c.caseSensitive), c.equal);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  EXPECT_TRUE(S::Equals(nullptr, nullptr, true));
  EXPECT_TRUE(S::Equals(nullptr, nullptr, false));
  // Texts end at their first zero unit.
  S s;
  SetText(s, U<S>("abc"));
  const TUnits<S> longer = U<S>("abc") + TUnits<S>(1, 0) + U<S>("x");
  EXPECT_TRUE(s.Equals(longer.c_str(), true));
}

TYPED_TEST(CompareTest, EqualsIgnoring) {
  using S = TypeParam;
  struct TCase {
    const char* self;
    const char* other;
    const char* ignore;  // null: a null set
    bool equal;
  };
  const TCase cases[] = {
      {"a-b-c", "abc", "-", true}, {"a b", "ab ", " ", true},   {"ab", "abc", "-", false},
      {"ab", "ab", "", true},      {"ab", "ab", nullptr, true}, {"aB", "ab", "", false},
      {"--", "", "-", true},       {"", "-", "-", true},        {"a-", "b", "-", false},
      {"-a-b-", "ab", "-", true},  {"ab", "a", "b", true},
  };
  for (const TCase& c : cases) {
    S s;
    SetText(s, U<S>(c.self));
    const TUnits<S> set = c.ignore == nullptr ? TUnits<S>() : U<S>(c.ignore);
    EXPECT_EQ(s.EqualsIgnoring(U<S>(c.other).c_str(), c.ignore == nullptr ? nullptr : set.c_str()),
              c.equal)
        << c.self << " / " << c.other << " / " << c.ignore;
  }
}

// A comparison never allocates, whatever the size of the set: here 300
// non-ASCII members and one ASCII member, past every inline list. Members
// found late in the set text count as much as the first ones.
TYPED_TEST(CompareTest, EqualsIgnoringNeverAllocatesForLargeSets) {
  using S = TypeParam;
  std::string set = "-";
  for (char32_t c = 0x100; c < 0x100 + 300; ++c) {
    set += static_cast<char>(0xC0 | (c >> 6));
    set += static_cast<char>(0x80 | (c & 0x3F));
  }
  set += "\xE4\xB8\x80";  // U+4E00, the last member
  struct TCase {
    const char* self;
    const char* other;
    bool equal;
  };
  const TCase cases[] = {
      {"a-b\xC4\x80"
       "c",
       "abc", true},  // U+0100, the first member
      {"a\xC8\xAB"
       "bc\xE4\xB8\x80",
       "abc", true},  // U+022B and U+4E00, the last ones
      {"abc",
       "a\xC6\x80"
       "b-c",
       true},  // U+0180, in the middle
      {"ab\xCC\x80"
       "c",
       "abc", false},  // U+0300 is no member
      {"abc", "abd", false},
  };
  S s;
  const auto setUnits = U<S>(set.c_str());
  for (const TCase& c : cases) {
    SetText(s, U<S>(c.self));
    const auto other = U<S>(c.other);
    TAllocationScope scope;
    EXPECT_EQ(s.EqualsIgnoring(other.c_str(), setUnits.c_str()), c.equal) << c.self;
    EXPECT_EQ(scope.NewArrays(), 0) << c.self;
  }
}

TEST(Compare, EqualsIgnoringSkipsWholeCodepoints) {
  const ICStringA cafe("caf\xC3\xA9");
  EXPECT_TRUE(cafe.EqualsIgnoring("caf", "\xC3\xA9"));
  EXPECT_FALSE(cafe.EqualsIgnoring("caf\xC3", "\xA9"));
  // An overlong zero (C0 80) is a character, never a member of a set.
  const ICStringA overlong("a\xC0\x80");
  EXPECT_FALSE(overlong.EqualsIgnoring("a", ""));
}

TEST(Compare, EqualsByCaseTable) {
  EXPECT_FALSE(ICStringA("Stra\xC3\x9F"
                         "e")
                   .Equals("STRASSE", false));
  EXPECT_TRUE(ICStringA("\xC3\x84"
                        "BC")
                  .Equals("\xC3\xA4"
                          "bc",
                          false));
  EXPECT_FALSE(ICStringA("\xC3\x84"
                         "BC")
                   .Equals("\xC3\xA4"
                           "bc",
                           true));
  // Wide text folds with towlower in the "C" locale: ASCII only.
  EXPECT_FALSE(ICStringW(u"\u00C4BC").Equals(u"\u00E4bc", false));
  EXPECT_TRUE(ICStringW(u"ABC").Equals(u"abc", false));
}

// Blank is space, TAB, LF and CR, nothing else: the no-break space is not.
TEST(Compare, NoBreakSpaceIsNotBlank) {
  EXPECT_TRUE(IsBlankText(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(IsBlankText(static_cast<const char16_t*>(nullptr)));
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_TRUE(IsBlankText(" \t\r\n"));
  EXPECT_TRUE(IsBlankText(u" \t\r\n"));
  EXPECT_FALSE(IsBlankText(" x "));
  EXPECT_FALSE(IsBlankText(u" x "));
  EXPECT_FALSE(IsBlankText("\xC2\xA0"));
  EXPECT_FALSE(IsBlankText(u"\u00A0"));
  EXPECT_FALSE(IsBlankText(" \xE2\x80\x83"));
  EXPECT_FALSE(IsBlankText(u" \u2003"));
  EXPECT_FALSE(IsBlankText("\v\f"));
}

// The three folds side by side. Comparisons and prefix tests of UTF-8 text
// fold down by the table; the case-insensitive search folds up by the table;
// wide text folds with the C runtime, ASCII only in the "C" locale.
TEST(Compare, ThreeFoldsSideBySide) {
  struct TCase {
    const char* text;
    const char* pattern;
    bool lowerFold;  // Equals(false), StartsWithUTF8(true), EndsWithNoCase
    bool upperFold;  // FindNoCase
  };
  const TCase cases[] = {
      {"\xC5\xBF", "s", false, true},             // long s: no lower mapping, upper 'S'
      {"\xC4\xB1", "i", false, true},             // dotless i: upper 'I'
      {"\xC4\xB0", "i", true, false},             // dotted capital I: lower 'i'
      {"\xE2\x84\xAA", "k", true, false},         // Kelvin sign: lower 'k'
      {"\xCF\x82", "\xCE\xA3", false, true},      // final sigma: upper sigma
      {"\xC3\x9F", "\xE1\xBA\x9E", true, false},  // sharp s / capital sharp s
      {"\xC3\x89", "\xC3\xA9", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ICStringA s(c.text);
    EXPECT_EQ(s.Equals(c.pattern, false), c.lowerFold);
    EXPECT_EQ(StartsWithUTF8(c.text, c.pattern, true), c.lowerFold);
    EXPECT_EQ(s.StartsWithNoCase(c.pattern, TPosition::CodeUnits(0)), c.lowerFold);
    EXPECT_EQ(s.FindNoCase(c.pattern, TPosition::CodeUnits(0)) == 0, c.upperFold);
  }
  // Wide: the C locale folds ASCII only, the same in both directions.
  const ICStringW wide(u"\u00C9COLE ABC");
  EXPECT_FALSE(wide.Equals(u"\u00E9cole abc", false));
  EXPECT_EQ(wide.FindNoCase(u"\u00E9cole", TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(wide.FindNoCase(u"abc", TPosition::CodeUnits(0)), 6);
  EXPECT_TRUE(wide.StartsWithNoCase(u"\u00C9cole", TPosition::CodeUnits(0)));
  EXPECT_TRUE(wide.EndsWithNoCase(u"abc"));
  EXPECT_FALSE(StartsWithUTF16(u"\u00C9", u"\u00E9", true));
}

TEST(Compare, StartsWithUTF8) {
  struct TCase {
    const char* text;    // null: a null pointer
    const char* prefix;  // null: a null pointer
    bool exact;
    bool folded;
  };
  const TCase cases[] = {
      {"abc", "", false, false},
      {"abc", nullptr, false, false},
      {"", "", false, false},
      {nullptr, "a", false, false},
      {nullptr, nullptr, false, false},
      {"ab", "abc", false, false},
      {"abc", "ab", true, true},
      {"abc", "abc", true, true},
      {"\xC3\x84rger", "\xC3\xA4R", false, true},
      {"ABC", "ab", false, true},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t", true, true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(StartsWithUTF8(c.text, c.prefix, false), c.exact) << c.text << " / " << c.prefix;
    EXPECT_EQ(StartsWithUTF8(c.text, c.prefix, true), c.folded) << c.text << " / " << c.prefix;
  }
}

TYPED_TEST(CompareTest, StartsWithAtAPosition) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("xxabc"));
  const TUnits<S> ab = U<S>("ab");
  const TUnits<S> upper = U<S>("AB");
  struct TCase {
    std::int64_t at;
    bool result;
  };
  for (const std::int32_t inCodeUnits : {0, 1}) {
    for (const TCase c : {TCase{2, true},
                          {0, false},
                          {1, false},
                          {-1, false},
                          {kMin, false},
                          {5, false},
                          {6, false},
                          {kEnd, false}}) {
      const TPosition at{c.at, inCodeUnits};
      EXPECT_EQ(s.StartsWith(ab.c_str(), at), c.result) << c.at;
      EXPECT_EQ(s.StartsWith(upper.c_str(), at), false) << c.at;
      EXPECT_EQ(s.StartsWithNoCase(upper.c_str(), at), c.result) << c.at;
      EXPECT_EQ(s.StartsWith(upper.c_str(), at, true), c.result) << c.at;
      EXPECT_EQ(s.StartsWith(ab.c_str(), at, false), c.result) << c.at;
    }
    EXPECT_FALSE(s.StartsWith(nullptr, {0, inCodeUnits}));
    EXPECT_FALSE(s.StartsWithNoCase(U<S>("").c_str(), {0, inCodeUnits}));
  }
  S empty;
  EXPECT_FALSE(empty.StartsWith(U<S>("").c_str(), TPosition::CodeUnits(0)));
  EXPECT_FALSE(empty.StartsWith(ab.c_str(), TPosition::CodeUnits(0)));
}

TEST(Compare, StartsWithCodepointPositions) {
  const ICStringA s(
      "\xC3\xA9"
      "ab");
  EXPECT_TRUE(s.StartsWith("ab", TPosition::Codepoints(1)));
  EXPECT_TRUE(s.StartsWith("ab", TPosition::CodeUnits(2)));
  EXPECT_FALSE(s.StartsWith("ab", TPosition::CodeUnits(1)));
  EXPECT_TRUE(
      s.StartsWith("\xA9"
                   "ab",
                   TPosition::CodeUnits(1)))
      << "a code-unit position may cut a sequence";
  EXPECT_TRUE(
      s.StartsWith("\xA9"
                   "a",
                   TPosition::CodeUnits(1)))
      << "the stray A9 is one byte of its own: the 'a' after it is seen";
  EXPECT_FALSE(
      s.StartsWith("\xA9"
                   "b",
                   TPosition::CodeUnits(1)));
  EXPECT_FALSE(s.StartsWith("b", TPosition::Codepoints(9)));
}

TYPED_TEST(CompareTest, EndsWith) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  using TUnique = ICString<TChar, TUniqueStorage>;
  S hello;
  SetText(hello, U<S>("hello"));
  const TUnits<S> lo = U<S>("lo");
  const TUnits<S> upper = U<S>("LO");
  EXPECT_TRUE(hello.EndsWith(lo.c_str()));
  EXPECT_TRUE(hello.EndsWith(TUnique(lo.c_str())));
  EXPECT_TRUE(hello.EndsWith(lo.c_str(), 2));
  EXPECT_FALSE(hello.EndsWith(lo.c_str(), 1)) << "only the first unit, 'l', is asked";
  EXPECT_FALSE(hello.EndsWith(upper.c_str()));
  EXPECT_TRUE(hello.EndsWithNoCase(upper.c_str()));
  EXPECT_TRUE(hello.EndsWithNoCase(TUnique(upper.c_str())));
  EXPECT_TRUE(hello.EndsWithNoCase(upper.c_str(), 2));
  EXPECT_FALSE(hello.EndsWith(U<S>("hello!").c_str()));
  EXPECT_TRUE(hello.EndsWith(hello.c_str()));
  EXPECT_TRUE(hello.EndsWith(TChar('o')));
  EXPECT_TRUE(hello.EndsWith('o'));
  EXPECT_TRUE(hello.EndsWith(U'o'));
  EXPECT_FALSE(hello.EndsWith(U'l'));

  // Empty suffixes never match, even on the empty string; lengths of 0 or
  // less and longer than the text are false.
  S empty;
  for (const S* s : {&hello, &empty}) {
    EXPECT_FALSE(s->EndsWith(static_cast<const TChar*>(nullptr)));
    EXPECT_FALSE(s->EndsWith(U<S>("").c_str()));
    EXPECT_FALSE(s->EndsWith(TUnique()));
    EXPECT_FALSE(s->EndsWithNoCase(static_cast<const TChar*>(nullptr)));
    EXPECT_FALSE(s->EndsWithNoCase(U<S>("").c_str()));
    EXPECT_FALSE(s->EndsWithNoCase(TUnique()));
    for (const std::int64_t length : {std::int64_t{0}, std::int64_t{-1}, kMin}) {
      EXPECT_FALSE(s->EndsWith(lo.c_str(), length)) << length;
      EXPECT_FALSE(s->EndsWithNoCase(lo.c_str(), length)) << length;
    }
    EXPECT_FALSE(s->EndsWith(U'\0'));
  }
  EXPECT_FALSE(empty.EndsWith(U'o'));
  EXPECT_FALSE(hello.EndsWith(lo.c_str(), 6));
  EXPECT_FALSE(hello.EndsWith(lo.c_str(), kEnd));
}

TEST(Compare, EndsWithCodepoints) {
  const ICStringA cafe("caf\xC3\xA9");
  EXPECT_TRUE(cafe.EndsWithNoCase("\xC3\x89"));
  EXPECT_FALSE(cafe.EndsWith("\xC3\x89"));
  EXPECT_TRUE(cafe.EndsWith(U'\u00E9'));
  EXPECT_TRUE(cafe.EndsWith(static_cast<char>(0xE9))) << "a char is its Latin-1 codepoint";
  EXPECT_FALSE(cafe.EndsWith(U'\xA9'));
  EXPECT_FALSE(ICStringA().EndsWith(U'\u00E9'));
  // Folded codepoints of different encoded lengths (U+023A lowers to U+2C65).
  EXPECT_TRUE(ICStringA("x\xC8\xBA").EndsWithNoCase("\xE2\xB1\xA5"));
  EXPECT_FALSE(ICStringA("\xC8\xBA").EndsWithNoCase("\xE2\xB1\xA5")) << "fewer bytes";
  EXPECT_FALSE(ICStringA("\xC8\xBA").EndsWithNoCase("x\xE2\xB1\xA5"));
  // A codepoint without a UTF-8 form is no character of any text.
  EXPECT_FALSE(ICStringA("a\xED\xA0\x80").EndsWith(U'\xD800'));
  EXPECT_FALSE(EndsWithUTF8Codepoint("\xF7\xBF\xBF\xBF", 4, 0x1FFFFF));
}

// A wide string is asked about one unit; a codepoint above 0xFFFF is never
// cut to its low 16 bits.
TEST(Compare, WideEndsWithNeverTruncates) {
  const ICStringW s(u"a\uF600");
  EXPECT_TRUE(s.EndsWith(u'\uF600'));
  EXPECT_FALSE(s.EndsWith(U'\U0001F600'));
  const ICStringW pair(u"a\U0001F600");
  EXPECT_FALSE(pair.EndsWith(U'\U0001F600'));
  EXPECT_TRUE(pair.EndsWith(u'\xDE00'));
}

// Malformed UTF-8 in buffers of exact size: the backward walks stop at the
// start of each text.
TEST(Compare, MalformedSuffixWalksStayInside) {
  auto text = ExactBuffer<char>("\x80\x80\x80");
  auto suffix = ExactBuffer<char>("\x80\x80");
  // Each stray byte is a codepoint of its own.
  EXPECT_TRUE(EndsWithUTF8(text.get(), 3, suffix.get(), 2, false));
  auto one = ExactBuffer<char>("\x81");
  EXPECT_FALSE(EndsWithUTF8(text.get(), 3, one.get(), 1, false)) << "0x81 is not 0x80";
  EXPECT_TRUE(EndsWithUTF8(text.get(), 3, text.get(), 3, true));
  EXPECT_FALSE(EndsWithUTF8(suffix.get(), 2, text.get(), 3, false));
  EXPECT_FALSE(EndsWithUTF8Codepoint(text.get(), 3, 0x80)) << "a stray byte is not U+0080";
  EXPECT_FALSE(EndsWithUTF8Codepoint(text.get(), 3, 0));
  auto cut = ExactBuffer<char>("\xE0");
  // A cut E0 and a cut E0 80 are different malformed sequences.
  EXPECT_FALSE(StartsWithUTF8(cut.get(), "\xE0\x80", false));
  EXPECT_TRUE(StartsWithUTF8(cut.get(), "\xE0", false));
  EXPECT_FALSE(StartsWithUTF8(cut.get(), "\xE0\x81", false));
  EXPECT_TRUE(StartsWithUTF8(cut.get(), cut.get(), true));
  EXPECT_FALSE(EndsWithUTF8(nullptr, 3, "a", 1, false));
  EXPECT_FALSE(EndsWithUTF8("a", -1, "a", 1, false));
}

}  // namespace
