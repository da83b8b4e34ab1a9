#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/search/scan.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(ScanTest);

// The four scans and their pointer forms on ASCII text, where both units of
// a position give the same index.
TYPED_TEST(ScanTest, FirstAndLastInAndNotInTheSet) {
  using S = TypeParam;
  struct TRow {
    const char* text;
    const char* set;
    std::int64_t at;  // start of the forward scans, end of the backward ones
    std::int64_t firstOf, firstNotOf, lastOf, lastNotOf;
  };
  const TRow rows[] = {
      {"  \tab", " \t", 0, 0, 3, -1, -1}, {"  \tab", " \t", kEnd, -1, -1, 2, 4},
      {"ab  ", " ", kEnd, -1, -1, 3, 1},  {"a;b,c", ",;", kEnd, -1, -1, 3, 4},
      {"a;b,c", ",;", 3, 3, 4, 1, 2},     {"a;b,c", ",;", 0, 1, 0, -1, -1},
      {"a;b,c", ",;", -1, 1, 0, -1, -1},  {"a;b,c", ",;", kMin, 1, 0, -1, -1},
      {"a;b,c", ",;", 1, 1, 2, -1, 0},    {"a;b,c", ",;", 4, -1, 4, 3, 2},
      {"a;b,c", ",;", 5, -1, -1, 3, 4},   {"a;b,c", ",;", 6, -1, -1, 3, 4},
      {"aaa", "a", 0, 0, -1, -1, -1},     {"aaa", "a", kEnd, -1, -1, 2, -1},
      {"", "a", 0, -1, -1, -1, -1},       {"", "a", kEnd, -1, -1, -1, -1},
  };
  for (const TRow& row : rows) {
    const S s = Make<S>(U<S>(row.text));
    const TUnits<S> set = U<S>(row.set);
    for (const std::int32_t units : {1, 0}) {
      SCOPED_TRACE(::testing::Message()
                   << '"' << row.text << "\" at " << row.at << " units " << units);
      const TPosition at{row.at, units};
      const auto ptr = [&](std::int64_t i) { return i < 0 ? nullptr : s.c_str() + i; };
      TAllocationScope scope;
      EXPECT_EQ(s.FindFirstOf(set.c_str(), at), row.firstOf);
      EXPECT_EQ(s.FindFirstNotOf(set.c_str(), at), row.firstNotOf);
      EXPECT_EQ(s.FindLastOf(set.c_str(), at), row.lastOf);
      EXPECT_EQ(s.FindLastNotOf(set.c_str(), at), row.lastNotOf);
      EXPECT_EQ(s.FindFirstOfPointer(set.c_str(), at), ptr(row.firstOf));
      EXPECT_EQ(s.FindFirstNotOfPointer(set.c_str(), at), ptr(row.firstNotOf));
      EXPECT_EQ(s.FindLastOfPointer(set.c_str(), at), ptr(row.lastOf));
      EXPECT_EQ(s.FindLastNotOfPointer(set.c_str(), at), ptr(row.lastNotOf));
      EXPECT_EQ(scope.NewArrays(), 0);
    }
  }
}

// A forward start or backward end of TPosition::kEnd: nothing forwards, the
// whole string backwards.
TYPED_TEST(ScanTest, EndPositionFindsNothingForwardAndAllBackward) {
  using S = TypeParam;
  const S s = Make<S>(U<S>("a;b"));
  const TUnits<S> set = U<S>(";");
  for (const std::int32_t units : {1, 0}) {
    EXPECT_EQ(s.FindFirstOf(set.c_str(), TPosition{kEnd, units}), -1);
    EXPECT_EQ(s.FindFirstNotOf(set.c_str(), TPosition{kEnd, units}), -1);
    EXPECT_EQ(s.FindLastOf(set.c_str(), TPosition{kEnd, units}), 1);
  }
}

TYPED_TEST(ScanTest, NullOrEmptySetFindsNothingEvenWhenNotInSet) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S s = Make<S>(U<S>("abc"));
  const TChar empty[] = {0};
  for (const TChar* set : {static_cast<const TChar*>(nullptr), empty}) {
    EXPECT_EQ(s.FindFirstOf(set, TPosition{0, 1}), -1);
    EXPECT_EQ(s.FindFirstNotOf(set, TPosition{0, 1}), -1);
    EXPECT_EQ(s.FindLastOf(set, TPosition{kEnd, 1}), -1);
    EXPECT_EQ(s.FindLastNotOf(set, TPosition{kEnd, 1}), -1);
    EXPECT_EQ(s.FindFirstNotOfPointer(set, TPosition{0, 1}), nullptr);
    EXPECT_EQ(s.FindLastNotOfPointer(set, TPosition{kEnd, 1}), nullptr);
    EXPECT_EQ(s._FindFirstCharIfFrom(set, TPosition{0, 1}, &IsNotSetMember), nullptr);
    EXPECT_EQ(s._FindLastCharIf(set, TPosition{kEnd, 1}, &IsNotSetMember), nullptr);
  }
}

// Non-ASCII members: codepoints in char strings, units in wide strings; the
// index of a char string follows the unit of the start.
TYPED_TEST(ScanTest, NonASCIIMembers) {
  using S = TypeParam;
  const S s = Make<S>(Pick<S>("na\xC3\xAFve caf\xC3\xA9", u"na\u00EFve caf\u00E9"));
  const TUnits<S> set = Pick<S>("\xC3\xA9\xC3\xBC", u"\u00E9\u00FC");
  const bool narrow = sizeof(typename S::TCharType) == 1;
  EXPECT_EQ(s.FindFirstOf(set.c_str(), TPosition::Codepoints(0)), 9);
  EXPECT_EQ(s.FindFirstOf(set.c_str(), TPosition::CodeUnits(0)), narrow ? 10 : 9);
  EXPECT_EQ(s.FindLastOf(set.c_str(), TPosition::Codepoints(kEnd)), 9);
  EXPECT_EQ(s.FindLastNotOf(set.c_str(), TPosition::CodeUnits(kEnd)), narrow ? 9 : 8);
  // The 'ï' is not in the set; from codepoint 2 (byte 2) it is the first.
  EXPECT_EQ(s.FindFirstNotOf(U<S>("nav").c_str(), TPosition::Codepoints(2)), 2);
}

// Long texts: a member past many plain units, behind a non-ASCII character,
// and a zero unit inside the text, which ends the forward walk but not the
// backward one (it starts from the stored length).
TYPED_TEST(ScanTest, LongTextsAndAZeroUnitInside) {
  using S = TypeParam;
  const bool narrow = sizeof(typename S::TCharType) == 1;
  const TUnits<S> run = U<S>(std::string(40, 'x').c_str());
  TUnits<S> text = run + Pick<S>("\xC3\xA9", u"\u00E9") + run + U<S>(";") + run;
  const S s = Make<S>(text);
  const std::int64_t semicolon = narrow ? 82 : 81;
  EXPECT_EQ(s.FindFirstOf(U<S>(",;").c_str(), TPosition::CodeUnits(0)), semicolon);
  EXPECT_EQ(s.FindFirstOf(U<S>(",;").c_str(), TPosition::Codepoints(0)), 81);
  EXPECT_EQ(s.FindFirstNotOf(U<S>("x").c_str(), TPosition::Codepoints(0)), 40);
  EXPECT_EQ(s.FindLastOf(U<S>(";").c_str(), TPosition::CodeUnits(kEnd)), semicolon);
  EXPECT_EQ(s.FindFirstOf(U<S>(";").c_str(), TPosition::CodeUnits(semicolon + 1)), -1);

  TUnits<S> zeroed = run;
  zeroed.push_back(0);
  zeroed += run + U<S>(";");
  const S z = Make<S>(zeroed);
  ASSERT_EQ(z.GetLength(), 82);
  EXPECT_EQ(z.FindFirstOf(U<S>(";").c_str(), TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(z.FindFirstNotOf(U<S>("x").c_str(), TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(z.FindLastOf(U<S>(";").c_str(), TPosition::CodeUnits(kEnd)), 81);
  EXPECT_EQ(z.FindLastNotOf(U<S>("x;").c_str(), TPosition::CodeUnits(kEnd)), 40);
}

// Any predicate can drive the cores, not only the two of the library.
TYPED_TEST(ScanTest, CoresTakeAnyPredicate) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const TUnits<S> text = U<S>("a;b,c");
  const TUnits<S> set = U<S>(",");
  bool (*const always)(const TChar*) = [](const TChar*) { return true; };
  EXPECT_EQ(S::_FindFirstCharIf(text.c_str(), set.c_str(), &IsSetMember), text.c_str() + 3);
  EXPECT_EQ(S::_FindFirstCharIf(text.c_str(), set.c_str(), &IsNotSetMember), text.c_str());
  EXPECT_EQ(S::_FindFirstCharIf(text.c_str() + 5, set.c_str(), always), nullptr);
  EXPECT_EQ(S::_FindFirstCharIf(text.c_str() + 2, set.c_str(), always), text.c_str() + 2);
  EXPECT_EQ(S::_FindLastCharIfIn(text.c_str(), text.c_str() + 3, set.c_str(), &IsSetMember),
            nullptr);
  EXPECT_EQ(S::_FindLastCharIfIn(text.c_str(), text.c_str() + 5, set.c_str(), always),
            text.c_str() + 4);
  const S s = Make<S>(text);
  EXPECT_EQ(s._FindFirstCharIfFrom(set.c_str(), TPosition::CodeUnits(4), always), s.c_str() + 4);
  EXPECT_EQ(s._FindLastCharIf(set.c_str(), TPosition::CodeUnits(2), always), s.c_str() + 1);
}

// Malformed UTF-8: backward walks over leading continuation bytes stay inside
// the range (exact-size buffer), and an overlong form of 0 is in no set.
TEST(ScanUTF8, MalformedTextStaysInsideAndZeroIsNoMember) {
  using S = ICString<char, TUniqueStorage>;
  const auto leading = ExactBuffer<char>("\x80\x80x");
  // Each stray byte is a character of its own: the last one is found.
  EXPECT_EQ(S::_FindLastCharIfIn(leading.get(), leading.get() + 2, "x", &IsNotSetMember),
            leading.get() + 1);
  EXPECT_EQ(S::_FindLastCharIfIn(leading.get(), leading.get() + 1, "x", &IsNotSetMember),
            leading.get());
  EXPECT_EQ(S::_FindLastCharIfIn(leading.get(), leading.get() + 3, "x", &IsSetMember),
            leading.get() + 2);
  const auto cut = ExactBuffer<char>("ab\xE2\x82");
  EXPECT_EQ(S::_FindFirstCharIf(cut.get(), "ab", &IsNotSetMember), cut.get() + 2);
  EXPECT_EQ(S::_FindFirstCharIf(cut.get() + 2, "x", &IsSetMember), nullptr);

  S overlong;
  SetText(overlong, std::string("\xC0\x80x"));
  EXPECT_EQ(overlong.FindFirstNotOf("x", TPosition::CodeUnits(0)), 0);
  EXPECT_EQ(overlong.FindLastNotOf("x", TPosition::CodeUnits(kEnd)), 0);
}

// ---- Counting ----

TYPED_TEST(ScanTest, CountFromEveryStart) {
  using S = TypeParam;
  const S s = Make<S>(U<S>("banana"));
  struct TRow {
    std::int64_t from;
    std::uint32_t count;
  };
  const TRow rows[] = {{0, 3}, {3, 2}, {6, 0}, {7, 0}, {kEnd, 0}, {-4, 3}, {kMin, 3}, {-1, 3}};
  for (const std::int32_t units : {1, 0}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.from << " units " << units);
      EXPECT_EQ(s.CountOccurrences('a', TPosition{row.from, units}), row.count);
      EXPECT_EQ(s.CountOccurrences(U'a', TPosition{row.from, units}), row.count);
    }
  }
  EXPECT_EQ(s.CountOccurrences(U'\0', TPosition::CodeUnits(0)), 0u);
  EXPECT_EQ(s.CountOccurrences('z', TPosition::CodeUnits(0)), 0u);
}

// A codepoint above 0xFFFF: the pair's units count one by one in wide
// strings, the codepoint itself counts nothing there (never its low 16 bits).
TYPED_TEST(ScanTest, CountSupplementaryCodepoint) {
  using S = TypeParam;
  const S s = Make<S>(
      Pick<S>("x\xF0\x9F\x98\x80y\xF0\x9F\x98\x80\xEF\x98\x80", u"x\U0001F600y\U0001F600\uF600"));
  if constexpr (sizeof(typename S::TCharType) == 1) {
    EXPECT_EQ(s.CountOccurrences(U'\U0001F600', TPosition::CodeUnits(0)), 2u);
    EXPECT_EQ(s.CountOccurrences(U'\uF600', TPosition::CodeUnits(0)), 1u);
  } else {
    EXPECT_EQ(s.CountOccurrences(u'\xD83D', TPosition::CodeUnits(0)), 2u);
    EXPECT_EQ(s.CountOccurrences(U'\U0001F600', TPosition::CodeUnits(0)), 0u);
    EXPECT_EQ(s.CountOccurrences(U'\uF600', TPosition::CodeUnits(0)), 1u);
  }
}

// Long texts go through the fast paths: every byte of a word counted, a
// non-ASCII sequence between, and a zero unit that ends the count.
TYPED_TEST(ScanTest, CountLongTextsUpToAZeroUnit) {
  using S = TypeParam;
  TUnits<S> text;
  for (int i = 0; i < 100; ++i) text += U<S>("abca");
  text += Pick<S>("\xC3\xA1", u"\u00E1");
  text += U<S>("aaaaaaaaaaaaaaaaaaaaaaa");
  const S s = Make<S>(text);
  EXPECT_EQ(s.CountOccurrences('a', TPosition::CodeUnits(0)), 223u);
  EXPECT_EQ(s.CountOccurrences(U'\u00E1', TPosition::CodeUnits(0)), 1u);
  text.push_back(0);
  text += U<S>("aaaa");
  const S z = Make<S>(text);
  EXPECT_EQ(z.CountOccurrences('a', TPosition::CodeUnits(0)), 223u);
  // More matches than a 16-bit lane of the block count holds.
  const S many = Make<S>(TUnits<S>(600000, 'a'));
  EXPECT_EQ(many.CountOccurrences('a', TPosition::CodeUnits(0)), 600000u);
  EXPECT_EQ(many.CountOccurrences('a', TPosition::CodeUnits(7)), 599993u);
}

TEST(CountUTF8, FreeFunctions) {
  EXPECT_EQ(CountUTF8Occurrences("a\xC3\xB1"
                                 "a\xC3\xB1"
                                 "a",
                                 U'\u00F1'),
            2u);
  EXPECT_EQ(CountUTF8Occurrences(nullptr, U'a'), 0u);
  EXPECT_EQ(CountUTF8Occurrences("abc", U'\0'), 0u);
  // A surrogate has no UTF-8 form: its three-byte lookalike is not counted.
  EXPECT_EQ(CountUTF8Occurrences("\xED\xA0\x80", U'\xD800'), 0u);
  // A stray 0xB1 is one byte: it hides no 'a'.
  EXPECT_EQ(CountUTF8Occurrences("\xB1"
                                 "a\xC3\xB1"
                                 "a",
                                 U'a'),
            2u);
  EXPECT_EQ(CountUTF8Occurrences("\xC3"
                                 "a\xE2\x82"
                                 "a\xF0\x9F\x98"
                                 "a",
                                 U'a'),
            3u);
  // A stray 0x80 before '(' is no '(' itself; the '(' after it counts (also
  // after a run of plain bytes).
  EXPECT_EQ(CountUTF8Occurrences("\x80(", U'('), 1u);
  EXPECT_EQ(CountUTF8Occurrences("((((((((((((((((((((\x80(", U'('), 21u);
  EXPECT_EQ(CountUTF16Occurrences(u"a\u00F1a\u00F1a", u'\u00F1'), 2u);
  EXPECT_EQ(CountUTF16Occurrences(nullptr, u'a'), 0u);
  EXPECT_EQ(CountUTF16Occurrences(u"abc", u'\0'), 0u);
}

TEST(CountUTF8, StartInsideASequenceIsNotAdjusted) {
  ICString<char, TUniqueStorage> s;
  SetText(s, std::string("a\xC3\xB1"
                         "a\xC3\xB1"
                         "a"));
  EXPECT_EQ(s.CountOccurrences('a', TPosition::Codepoints(2)), 2u);
  // Byte 2 (0xB1) is a stray byte of its own, so both 'a's after it count.
  EXPECT_EQ(s.CountOccurrences('a', TPosition::CodeUnits(2)), 2u);
}

}  // namespace
