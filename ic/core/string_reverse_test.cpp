#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(ReverseTest);

// Ranges over "abcdef" (ASCII, so codepoints and code units agree in every
// variant), in every state. The end a char string stores back is its resolved
// value; a wide string keeps the caller's end. A range that resolves to
// nothing changes nothing: no copy of a shared block or of borrowed text.
TYPED_TEST(ReverseTest, TwoPositionRanges) {
  using S = TypeParam;
  struct TCase {
    TPosition start, end;
    const char* text;  // null: nothing changes
    std::int64_t storedStart;
    std::int64_t storedEndNarrow;
    std::int64_t storedEndWide;
  };
  const TCase cases[] = {
      {{0, 1}, {6, 1}, "fedcba", 0, 6, 6},
      {{1, 1}, {4, 1}, "adcbef", 1, 4, 4},
      {{1, 0}, {4, 0}, "adcbef", 1, 4, 4},   // codepoints, here the same offsets
      {{-3, 1}, {2, 1}, "bacdef", 0, 2, 2},  // a negative start is stored back as 0
      {{4, 1}, {100, 1}, "abcdfe", 4, 6, 100},
      {{4, 1}, {kEnd, 1}, "abcdfe", 4, 6, kEnd},
      {{4, 0}, {kEnd, 0}, "abcdfe", 4, 6, kEnd},
      {{0, 1}, {1, 1}, "abcdef", 0, 1, 1},  // one unit: nothing moves
      // Nothing changes:
      {{0, 1}, {0, 1}, nullptr, 0, 0, 0},           // empty range
      {{3, 1}, {2, 1}, nullptr, 3, 2, 2},           // start after end
      {{6, 1}, {kEnd, 1}, nullptr, 6, 6, kEnd},     // start at the end
      {{7, 1}, {kEnd, 1}, nullptr, 7, kEnd, kEnd},  // start past the end: end untouched
      {{0, 1}, {-1, 1}, nullptr, 0, -1, -1},        // negative end, not stored back
      {{0, 1}, {3, 0}, nullptr, 0, 3, 3},           // flags disagree
      {{-2, 0}, {3, 1}, nullptr, -2, 3, 3},         // ... and nothing is written
  };
  std::vector<TEditRow<S>> rows;
  for (const TCase& c : cases) {
    const std::string what = std::to_string(c.start.value) + "," +
                             std::to_string(c.start.inCodeUnits) + " .. " +
                             std::to_string(c.end.value) + "," + std::to_string(c.end.inCodeUnits);
    rows.push_back({what, U<S>("abcdef"),
                    [c, what](S& s) {
                      TPosition start = c.start;
                      TPosition end = c.end;
                      s.Reverse(start, end);
                      EXPECT_EQ(s.GetLength(), 6) << what;
                      EXPECT_EQ(start.value, c.storedStart) << what;
                      EXPECT_EQ(start.inCodeUnits, c.start.inCodeUnits) << what;
                      EXPECT_EQ(end.value, kNarrow<S> ? c.storedEndNarrow : c.storedEndWide)
                          << what;
                      EXPECT_EQ(end.inCodeUnits, c.end.inCodeUnits) << what;
                    },
                    c.text == nullptr ? std::nullopt : std::optional(U<S>(c.text))});
  }
  RunRows<S>(rows);
}

TYPED_TEST(ReverseTest, OnePositionForm) {
  using S = TypeParam;
  struct TCase {
    TPosition end;
    const char* text;  // null: nothing changes
  };
  const TCase cases[] = {
      {{3, 1}, "cbadef"},  {{3, 0}, "cbadef"}, {{kEnd, 1}, "fedcba"}, {{kEnd, 0}, "fedcba"},
      {{50, 1}, "fedcba"}, {{0, 1}, nullptr},  {{-4, 1}, nullptr},    {{1, 0}, "abcdef"},
  };
  std::vector<TEditRow<S>> rows;
  for (const TCase& c : cases) {
    rows.push_back({std::to_string(c.end.value) + "," + std::to_string(c.end.inCodeUnits),
                    U<S>("abcdef"), [c](S& s) { s.Reverse(c.end); },
                    c.text == nullptr ? std::nullopt : std::optional(U<S>(c.text))});
  }
  RunRows<S>(rows);
}

TYPED_TEST(ReverseTest, EmptyStringStaysOnNullData) {
  TypeParam s;
  TPosition start = TPosition::CodeUnits(0);
  TPosition end = TPosition::End();
  TAllocationScope scope;
  s.Reverse(start, end);
  s.Reverse(TPosition::End());
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(scope.NewArrays(), 0);
}

TYPED_TEST(ReverseTest, ReturnsTheString) {
  TypeParam s;
  SetText(s, U<TypeParam>("ab"));
  EXPECT_EQ(&s.Reverse(TPosition::End()), &s);
}

// An owned, unshared block is reversed in place: no allocation.
TYPED_TEST(ReverseTest, OwnedBlockReversesInPlace) {
  TypeParam s;
  SetText(s, U<TypeParam>("abcdef"));
  const auto* before = s.c_str();
  TAllocationScope scope;
  s.Reverse(TPosition::End());
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(s.c_str(), before);
  EXPECT_EQ(Text(s), U<TypeParam>("fedcba"));
}

// ---- Policies: shared blocks and borrowed text ----

template <class TString>
class SharedReverseTest : public ::testing::Test {};
using TSharedTypes =
    ::testing::Types<ICString<char, TSharedStorage>, ICString<char16_t, TSharedStorage>>;
TYPED_TEST_SUITE(SharedReverseTest, TSharedTypes);

TYPED_TEST(SharedReverseTest, OtherOwnersKeepTheirText) {
  using TChar = typename TypeParam::TCharType;
  TypeParam a;
  SetText(a, Units<TChar>("abcd"));
  TypeParam b;
  b._ShareFrom(a);
  ASSERT_EQ(a.c_str(), b.c_str());
  TAllocationScope scope;
  b.Reverse(TPosition::End());
  EXPECT_EQ(scope.NewArrays(), 1);  // b's private copy
  EXPECT_EQ(Text(a), Units<TChar>("abcd"));
  EXPECT_EQ(Text(b), Units<TChar>("dcba"));
  EXPECT_FALSE(Probe(a).IsShared());
  EXPECT_NE(a.c_str(), b.c_str());
}

template <class TString>
class LightReverseTest : public ::testing::Test {};
using TLightTypes =
    ::testing::Types<ICString<char, TLightStorage>, ICString<char16_t, TLightStorage>>;
TYPED_TEST_SUITE(LightReverseTest, TLightTypes);

TYPED_TEST(LightReverseTest, BorrowedTextIsCopiedNotWritten) {
  using TChar = typename TypeParam::TCharType;
  const std::basic_string<TChar> borrowed = Units<TChar>("abcd");
  TypeParam s;
  TStringProbe<TypeParam>::Borrow(s, borrowed.c_str(), 4);
  s.Reverse(TPosition::End());
  EXPECT_EQ(borrowed, Units<TChar>("abcd"));
  EXPECT_EQ(Text(s), Units<TChar>("dcba"));
  EXPECT_TRUE(TStringProbe<TypeParam>::IsHeap(s));
  EXPECT_EQ(s.GetLength(), 4);
}

// A borrowed text with a zero unit inside keeps its recorded length after the
// reversal moves the zero.
TYPED_TEST(LightReverseTest, RecordedLengthSurvivesAMovedZero) {
  using TChar = typename TypeParam::TCharType;
  const TChar borrowed[] = {'a', 'b', 0, 'c', 0};
  TypeParam s;
  TStringProbe<TypeParam>::Borrow(s, borrowed, 4);
  s.Reverse(TPosition::End());
  EXPECT_EQ(s.GetLength(), 4);
  const TChar expected[] = {'c', 0, 'b', 'a', 0};
  EXPECT_EQ(std::basic_string<TChar>(s.c_str(), 5), std::basic_string<TChar>(expected, 5));
}

// ---- UTF-8: the unit is the sequence ----

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(NarrowReverseTest, SequencesKeepTheirByteOrder) {
  struct TCase {
    std::string text;
    std::string reversed;
  };
  const TCase cases[] = {
      // a, é, b
      {Bytes({0x61, 0xC3, 0xA9, 0x62}), Bytes({0x62, 0xC3, 0xA9, 0x61})},
      // two 4-byte sequences (U+1F600, U+1F601) and a 3-byte one (U+4E2D)
      {Bytes({0xF0, 0x9F, 0x98, 0x80, 0xF0, 0x9F, 0x98, 0x81, 0xE4, 0xB8, 0xAD}),
       Bytes({0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x81, 0xF0, 0x9F, 0x98, 0x80})},
      // a lead with fewer continuation bytes than it announces still keeps them
      {Bytes({0xF0, 0x80, 0x61}), Bytes({0x61, 0xF0, 0x80})},
      // stray continuation bytes are characters of their own
      {Bytes({0x61, 0x80, 0x80, 0x62}), Bytes({0x62, 0x80, 0x80, 0x61})},
      // so is a lone lead, and the sequence after it keeps its order
      {Bytes({0xE2, 0xC3, 0xA9, 0x2F}), Bytes({0x2F, 0xC3, 0xA9, 0xE2})},
      // a lead takes no more continuation bytes than it announces
      {Bytes({0xC3, 0xA9, 0xA9, 0x61}), Bytes({0x61, 0xA9, 0xC3, 0xA9})},
  };
  for (const TCase& c : cases) {
    ICString<char, TUniqueStorage> s;
    SetText(s, c.text);
    s.Reverse(TPosition::Codepoints(TPosition::kEnd));
    EXPECT_EQ(Text(s), c.reversed);
  }
}

TEST(NarrowReverseTest, CodepointRangeStoresByteOffsets) {
  ICString<char, TUniqueStorage> s;
  SetText(s, Bytes({0x61, 0xC3, 0xA9, 0x62, 0x63}));  // a, é, b, c
  TPosition start = TPosition::Codepoints(1);
  TPosition end = TPosition::Codepoints(3);
  s.Reverse(start, end);
  EXPECT_EQ(Text(s), Bytes({0x61, 0x62, 0xC3, 0xA9, 0x63}));  // a, b, é, c
  EXPECT_EQ(start.value, 1);
  EXPECT_EQ(end.value, 4);
  EXPECT_EQ(end.inCodeUnits, 0);  // the flag is left as given
}

// A code-unit range that cuts a sequence moves no byte outside the range.
TEST(NarrowReverseTest, CutSequenceStaysInsideTheRange) {
  struct TCase {
    std::int64_t start, end;
    std::string result;
  };
  const TCase cases[] = {
      {0, 2, Bytes({0xC3, 0x61, 0xA9, 0x62})},  // the lead moves, its continuation stays
      {2, 4, Bytes({0x61, 0xC3, 0x62, 0xA9})},  // a run with no lead in the range
      {1, 3, Bytes({0x61, 0xC3, 0xA9, 0x62})},  // exactly the sequence
  };
  for (const TCase& c : cases) {
    ICString<char, TUniqueStorage> s;
    SetText(s, Bytes({0x61, 0xC3, 0xA9, 0x62}));
    TPosition start = TPosition::CodeUnits(c.start);
    TPosition end = TPosition::CodeUnits(c.end);
    s.Reverse(start, end);
    EXPECT_EQ(Text(s), c.result) << c.start << ".." << c.end;
  }
}

// ---- UTF-16: the unit is the code unit ----

TEST(WideReverseTest, SurrogatePairComesOutLowFirst) {
  ICString<char16_t, TUniqueStorage> s;
  SetText(s, std::u16string(u"a\xD83D\xDE00"));
  s.Reverse(TPosition::End());
  EXPECT_EQ(Text(s), std::u16string(u"\xDE00\xD83D"
                                    u"a"));
}

}  // namespace
