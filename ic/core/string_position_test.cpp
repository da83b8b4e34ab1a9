#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

template <class TString>
class StringPositionTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  // Ten code units, the same in every variant.
  void SetUp() override { SetText(m_String, Units<TChar>("abcdefghij")); }
  TString m_String;
};
TYPED_TEST_SUITE(StringPositionTest, ic::testing::TAllStringTypes);

// Code-unit positions against a 10-unit string; ASCII text, so in char strings
// the codepoint reading gives the same offsets.
TYPED_TEST(StringPositionTest, ResolvePosition) {
  struct TCase {
    std::int64_t value;
    bool resultIfNegative;
    bool clamp;
    std::int64_t knownLength;
    bool result;
    std::int64_t resolved;
  };
  const TCase cases[] = {
      {-5, true, false, -1, true, 0},  // negative: 0 and the caller's result
      {-5, false, true, -1, false, 0},
      {INT64_MIN, false, false, -1, false, 0},
      {0, false, false, -1, true, 0},
      {3, false, false, -1, true, 3},
      {10, false, false, -1, true, 10},   // the end itself
      {11, false, false, -1, false, 11},  // past the end fails without clamp
      {11, false, true, -1, true, 10},
      {kEnd, false, false, -1, false, kEnd},
      {kEnd, false, true, -1, true, 10},
      {7, false, false, 5, false, 7},  // a known length is taken as given
      {7, false, true, 5, true, 5},
  };
  // Wide strings ignore the flag; char codepoint positions are tested below.
  const bool wide = sizeof(typename TypeParam::TCharType) == 2;
  for (const std::int32_t inCodeUnits : {1, 0}) {
    if (inCodeUnits == 0 && !wide) continue;
    for (const TCase& c : cases) {
      TPosition p{c.value, inCodeUnits};
      EXPECT_EQ(this->m_String._ResolvePosition(p, c.resultIfNegative, c.clamp, c.knownLength),
                c.result)
          << c.value << " units " << inCodeUnits;
      EXPECT_EQ(p.value, c.resolved) << c.value << " units " << inCodeUnits;
      EXPECT_EQ(p.inCodeUnits, inCodeUnits);
    }
  }
}

TYPED_TEST(StringPositionTest, ResolveRange) {
  struct TCase {
    std::int64_t start;
    std::int64_t count;
    std::int64_t offset;  // -1: null
    std::int64_t resolved;
  };
  const TCase cases[] = {
      {0, 4, 0, 4},  {4, kEnd, 4, 6}, {2, 100, 2, 8},    {9, 1, 9, 1},   {2, -1, 2, 0},
      {-3, 5, 0, 2},  // a start before the text uses up part of the count
      {-3, 2, 0, 0}, {-3, -1, 0, 0},  {-3, kEnd, 0, 10}, {10, 1, -1, 0}, {kEnd, 1, -1, 0},
  };
  for (const std::int32_t inCodeUnits : {1, 0}) {
    for (const TCase& c : cases) {
      std::int64_t count = -77;
      const auto* p = this->m_String._ResolveRange(count, TPosition{c.start, inCodeUnits}, c.count);
      if (c.offset < 0) {
        EXPECT_EQ(p, nullptr) << c.start << "," << c.count;
        EXPECT_EQ(count, -77) << "count is left unwritten";
      } else {
        EXPECT_EQ(p, this->m_String.c_str() + c.offset) << c.start << "," << c.count;
        EXPECT_EQ(count, c.resolved) << c.start << "," << c.count;
      }
    }
  }
  TypeParam empty;
  std::int64_t count = -77;
  EXPECT_EQ(empty._ResolveRange(count, TPosition::CodeUnits(0), 5), nullptr);
}

TYPED_TEST(StringPositionTest, PointerAt) {
  const auto* data = this->m_String.c_str();
  struct TCase {
    std::int64_t value;
    std::int64_t offset;  // -1: null
  };
  const TCase cases[] = {{INT64_MIN, 0}, {-1, 0},   {0, 0}, {4, 4}, {10, 10},  // the terminator
                         {11, -1},       {kEnd, -1}};
  for (const std::int32_t inCodeUnits : {1, 0}) {
    for (const TCase& c : cases) {
      const auto* p = this->m_String.GetPointerAt(TPosition{c.value, inCodeUnits});
      EXPECT_EQ(p, c.offset < 0 ? nullptr : data + c.offset) << c.value;
    }
  }
  EXPECT_EQ(*this->m_String.GetPointerAt(TPosition::CodeUnits(10)), 0);
  EXPECT_EQ(this->m_String.GetCharCount(1), 10);
  EXPECT_EQ(this->m_String.GetCharCount(0), 10);
}

TYPED_TEST(StringPositionTest, EndCursor) {
  using TChar = typename TypeParam::TCharType;
  TypeParam s;
  SetText(s, Units<TChar>("seven!!"));
  const auto cursor = s.GetEndCursor(-123456789012LL);
  EXPECT_EQ(cursor.string, &s);
  EXPECT_EQ(cursor.end, 7);
  EXPECT_EQ(cursor.position, 7);
  EXPECT_EQ(cursor.GetPosition(), 7);
  EXPECT_EQ(cursor.value, -123456789012LL);
  EXPECT_EQ(cursor.mark, 1);
}

// Resolving only reads: a shared block stays shared and a borrowing light
// string keeps borrowing; nothing is allocated.
TYPED_TEST(StringPositionTest, ResolvingNeitherUnsharesNorMaterialises) {
  using TChar = typename TypeParam::TCharType;
  using TProbe = TStringProbe<TypeParam>;
  static const std::basic_string<TChar> kBorrowed = Units<TChar>("borrowed");
  TypeParam other;
  if constexpr (TypeParam::kUnique) {
    SetText(other, kBorrowed);
  } else if constexpr (TypeParam::kShared) {
    other._ShareFrom(this->m_String);
  } else if constexpr (TypeParam::kLight) {
    TProbe::Borrow(other, kBorrowed.c_str(), -1);
  }
  TAllocationScope allocations;
  std::int64_t count = 0;
  TPosition p = TPosition::Codepoints(3);
  EXPECT_TRUE(other._ResolvePosition(p, false, false));
  EXPECT_NE(other._ResolveRange(count, TPosition::Codepoints(1), 2), nullptr);
  EXPECT_NE(other.GetPointerAt(TPosition::Codepoints(2)), nullptr);
  EXPECT_GT(other.GetCharCount(0), 0);
  EXPECT_EQ(allocations.NewArrays(), 0);
  if constexpr (TypeParam::kShared) {
    EXPECT_TRUE(Probe(other).IsShared());
    EXPECT_EQ(other.c_str(), this->m_String.c_str());
  } else if constexpr (TypeParam::kLight) {
    EXPECT_FALSE(TProbe::IsHeap(other));
    EXPECT_EQ(other.c_str(), kBorrowed.c_str());
  }
}

// 'a' followed by U+00E9: three bytes, two codepoints.
class NarrowPositions : public ::testing::Test {
 protected:
  void SetUp() override { SetText(m_String, "a\xC3\xA9"); }
  ICStringA m_String;
};

TEST_F(NarrowPositions, CodepointPositionsBecomeBytes) {
  struct TCase {
    TPosition position;
    bool clamp;
    bool result;
    std::int64_t resolved;
  };
  const TCase cases[] = {
      {TPosition::Codepoints(1), false, true, 1},
      {TPosition::Codepoints(2), false, true, 3},
      // A codepoint position past the end becomes the byte length and succeeds.
      {TPosition::Codepoints(7), false, true, 3},
      {TPosition::CodeUnits(2), false, true, 2},
      {TPosition::CodeUnits(7), false, false, 7},
      {TPosition::CodeUnits(7), true, true, 3},
      // The end marker is never converted.
      {TPosition::Codepoints(kEnd), false, false, kEnd},
      {TPosition::Codepoints(kEnd), true, true, 3},
  };
  for (const TCase& c : cases) {
    TPosition p = c.position;
    EXPECT_EQ(m_String._ResolvePosition(p, false, c.clamp), c.result) << c.position.value;
    EXPECT_EQ(p.value, c.resolved) << c.position.value;
  }
}

TEST_F(NarrowPositions, PointersAndCounts) {
  const char* data = m_String.c_str();
  EXPECT_EQ(m_String.GetPointerAt(TPosition::Codepoints(1)), data + 1);  // the byte 0xC3
  EXPECT_EQ(m_String.GetPointerAt(TPosition::Codepoints(2)), data + 3);  // the terminator
  EXPECT_EQ(m_String.GetPointerAt(TPosition::Codepoints(3)), nullptr);
  EXPECT_EQ(m_String.GetPointerAt(TPosition::CodeUnits(2)), data + 2);
  EXPECT_EQ(m_String.GetPointerAt(TPosition::CodeUnits(3)), data + 3);
  EXPECT_EQ(m_String.GetPointerAt(TPosition::CodeUnits(4)), nullptr);
  EXPECT_EQ(m_String.GetCharCount(1), 3);
  EXPECT_EQ(m_String.GetCharCount(0), 2);
}

TEST(NarrowRanges, CountsInCodepointsAreWalkedFromTheStart) {
  ICStringA s;
  SetText(s,
          "a\xC3\xA9\xE2\x82\xAC"
          "b");  // a, é (2 bytes), € (3 bytes), b: 7 bytes
  struct TCase {
    std::int64_t start;
    std::int64_t count;
    std::int64_t offset;
    std::int64_t bytes;
  };
  const TCase cases[] = {
      {1, 2, 1, 5},                    // é and €
      {3, kEnd, 6, 1},                 // b
      {0, 10, 0, 7},   {-1, 2, 0, 1},  // one codepoint of the count is used up before the start
      {2, 0, 3, 0},
  };
  for (const TCase& c : cases) {
    std::int64_t count = -1;
    EXPECT_EQ(s._ResolveRange(count, TPosition::Codepoints(c.start), c.count), s.c_str() + c.offset)
        << c.start;
    EXPECT_EQ(count, c.bytes) << c.start;
  }
  std::int64_t count = -1;
  EXPECT_EQ(s._ResolveRange(count, TPosition::Codepoints(4), 1), nullptr);
}

// Wide strings count code units whatever the flag: a surrogate pair is two.
TEST(WidePositions, TheFlagIsIgnored) {
  ICStringW s;
  SetText(s, std::u16string(u"a\U0001F600"));
  EXPECT_EQ(s.GetCharCount(0), 3);
  EXPECT_EQ(s.GetCharCount(1), 3);
  EXPECT_EQ(s.GetPointerAt(TPosition::Codepoints(2)), s.c_str() + 2);
  TPosition p = TPosition::Codepoints(3);
  EXPECT_TRUE(s._ResolvePosition(p, false, false));
  EXPECT_EQ(p.value, 3);
}

TEST(CapacityTest, IsWithinCapacity) {
  ICStringA s;
  s._ReallocateStorage(8, TReallocateMode::WriteTerminator);
  EXPECT_TRUE(s._IsWithinCapacity(std::int64_t{8}));
  EXPECT_TRUE(s._IsWithinCapacity(0));
  EXPECT_FALSE(s._IsWithinCapacity(9));
  EXPECT_FALSE(s._IsWithinCapacity(-1));
  EXPECT_FALSE(s._IsWithinCapacity(TPosition::CodeUnits(-1)));
  EXPECT_FALSE(s._IsWithinCapacity(TPosition::End()));

  // Two 3-byte sequences in a block of exactly 6 bytes: a size in codepoints
  // is walked over the text (stopping at its end), not multiplied.
  ICStringA euros;
  SetText(euros, "\xE2\x82\xAC\xE2\x82\xAC");
  ASSERT_EQ(euros.GetCapacity(), 6);
  EXPECT_TRUE(euros._IsWithinCapacity(TPosition::Codepoints(2)));
  EXPECT_TRUE(euros._IsWithinCapacity(TPosition::Codepoints(5)));
  EXPECT_FALSE(euros._IsWithinCapacity(TPosition::CodeUnits(7)));
  EXPECT_FALSE(euros._IsWithinCapacity(TPosition::Codepoints(kEnd)));
}

}  // namespace
