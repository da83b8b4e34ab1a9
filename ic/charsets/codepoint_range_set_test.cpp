/*
 * Checks ICCodepointRangeSet in two ways: with tables of cases worked out by hand, and with random
 * sets compared against TCodepointBitmap. The table tests load a starting set through SetOf, run
 * one operation and read the outcome back through RangesOf, so the expected ranges must agree in
 * order and bounds. IsNormal states the rule that Add, Subtract and Complement are held to:
 * ascending ranges with a gap between neighbours. The fixture at the end feeds the same ranges to
 * a set and a bitmap, repeats each operation on both and compares ranges with runs.
 */
#include "ic/charsets/codepoint_range_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "ic/charsets/codepoint_bitmap.h"

using Ranges = std::vector<TCodepointRange>;

// Must stay outside the unnamed namespace: gtest finds a printer by argument-dependent lookup,
// which looks in the namespace of TCodepointRange.
std::ostream& operator<<(std::ostream& out, const TCodepointRange& r) {
  // std::hex sticks to the stream, so std::dec is put back; otherwise the index that IsNormal
  // prints after a range would come out in hex.
  return out << std::hex << "[" << r.first << ", " << r.last << "]" << std::dec;
}

namespace {

// What FirstCommon and PickCommon return for sets with nothing in common. It lies above kMax, so
// no codepoint can be mistaken for it.
constexpr std::uint32_t kNo = ICCodepointRangeSet::kNoCodepoint;
constexpr std::uint32_t kMax = 0x10FFFF;

// AssignRanges neither sorts nor merges, so the set holds the list exactly as written. A case that
// needs normal form must spell its ranges that way.
ICCodepointRangeSet SetOf(const Ranges& ranges) {
  ICCodepointRangeSet set;
  set.AssignRanges(ranges.data(), ranges.size());
  return set;
}

Ranges RangesOf(const ICCodepointRangeSet& set) {
  return {set.Ranges().begin(), set.Ranges().end()};
}

// Ascending, no two ranges overlapping or touching, all within 0..0x10FFFF.
::testing::AssertionResult IsNormal(const ICCodepointRangeSet& set) {
  const auto ranges = set.Ranges();
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first > ranges[i].last || ranges[i].last > kMax) {
      return ::testing::AssertionFailure() << "bad range " << ranges[i] << " at " << i;
    }
    // Touching counts as a fault, not only overlap: {0, 9} before {10, 20} gives 10 >= 10 and
    // fails, while {0, 9} before {11, 12} gives 10 >= 11 and passes.
    if (i > 0 && std::uint64_t{ranges[i - 1].last} + 1 >= ranges[i].first) {
      return ::testing::AssertionFailure() << ranges[i - 1] << " and " << ranges[i] << " not apart";
    }
  }
  return ::testing::AssertionSuccess();
}

// std::vector moves its elements when it grows only if their move constructor cannot throw;
// without this a vector of sets would copy every range array.
static_assert(std::is_nothrow_move_constructible_v<ICCodepointRangeSet>);
static_assert(std::is_nothrow_move_assignable_v<ICCodepointRangeSet>);

// One call of Add: `before` is stored as given and so must be in normal form already, and `after`
// is the complete expected content.
struct TAddCase {
  const char* what;
  Ranges before;
  TCodepointRange added;
  bool caseClosure;
  Ranges after;
};

// In "bridging", {4, 30} swallows {5, 6} and {9, 12} but not {0, 2}, because 3 stays free between
// them. With closure on, the case variants join the set as well: 0x6B brings in 0x4B and 0x212A. A
// reversed range adds nothing, with or without closure.
TEST(CodepointRangeSet, AddMergesAndCloses) {
  const TAddCase cases[] = {
      {"reversed", {}, {5, 3}, false, {}},
      {"reversed with closure", {{0, 1}}, {5, 3}, true, {{0, 1}}},
      {"apart", {{0, 8}}, {10, 20}, false, {{0, 8}, {10, 20}}},
      {"touching above", {{0, 9}}, {10, 20}, false, {{0, 20}}},
      {"touching below at 0", {{1, 5}}, {0, 0}, false, {{0, 5}}},
      {"bridging",
       {{0, 2}, {5, 6}, {9, 12}, {40, 41}},
       {4, 30},
       false,
       {{0, 2}, {4, 30}, {40, 41}}},
      {"bridging two touching", {{0, 9}, {21, 30}}, {10, 20}, false, {{0, 30}}},
      {"inside", {{0, 100}}, {10, 20}, false, {{0, 100}}},
      {"before all", {{10, 20}, {30, 40}}, {0, 5}, false, {{0, 5}, {10, 20}, {30, 40}}},
      {"between", {{10, 20}, {30, 40}}, {23, 26}, false, {{10, 20}, {23, 26}, {30, 40}}},
      {"whole space", {{3, 4}, {0x10FFFF, 0x10FFFF}}, {0, kMax}, false, {{0, kMax}}},
      {"closure of k", {}, {0x6B, 0x6B}, true, {{0x4B, 0x4B}, {0x6B, 0x6B}, {0x212A, 0x212A}}},
      {"closure of s", {}, {0x73, 0x73}, true, {{0x53, 0x53}, {0x73, 0x73}, {0x17F, 0x17F}}},
      {"closure of digits adds nothing", {}, {0x30, 0x39}, true, {{0x30, 0x39}}},
      {"closure of sigma merges its variants",
       {},
       {0x3A3, 0x3A3},
       true,
       {{0x3A3, 0x3A3}, {0x3C2, 0x3C3}}},
      // U+03D1 uppercases to U+0398 and has no further members; the variants
      // of U+0398 (U+03B8, U+03F4) are a second step and stay out.
      {"closure is one step deep", {}, {0x3D1, 0x3D1}, true, {{0x398, 0x398}, {0x3D1, 0x3D1}}},
      {"closure of a range", {}, {0x41, 0x43}, true, {{0x41, 0x43}, {0x61, 0x63}}},
  };
  for (const TAddCase& c : cases) {
    ICCodepointRangeSet set = SetOf(c.before);
    set.Add(c.added, c.caseClosure);
    EXPECT_EQ(RangesOf(set), c.after) << c.what;
    EXPECT_TRUE(IsNormal(set)) << c.what;
  }
}

// A range reaching past 0x10FFFF is cut there and one starting above it is
// ignored, so `last` + 1 cannot wrap to 0 and merge the range with the first.
TEST(CodepointRangeSet, AddClampsToLastCodepoint) {
  // Cutting comes before merging: {0x10FF00, 0xFFFFFFFF} becomes {0x10FF00, 0x10FFFF} and then
  // absorbs {0x10FFF0, 0x10FFFF}. The closure case shows that a range wholly above the space
  // brings in no variants either.
  const TAddCase cases[] = {
      {"last at the maximum value",
       {{0, 5}},
       {0x10FFFF, 0xFFFFFFFF},
       false,
       {{0, 5}, {0x10FFFF, 0x10FFFF}}},
      {"last above the space", {{0, 5}}, {0x100, 0x200000}, false, {{0, 5}, {0x100, kMax}}},
      {"merging at the top", {{0x10FFF0, kMax}}, {0x10FF00, 0xFFFFFFFF}, false, {{0x10FF00, kMax}}},
      {"starting above the space", {{0, 5}}, {0x110000, 0x120000}, false, {{0, 5}}},
      {"the maximum value alone", {{0, 5}}, {0xFFFFFFFF, 0xFFFFFFFF}, false, {{0, 5}}},
      {"with closure", {}, {0xFFFFFF00, 0xFFFFFFFF}, true, {}},
  };
  for (const TAddCase& c : cases) {
    ICCodepointRangeSet set = SetOf(c.before);
    set.Add(c.added, c.caseClosure);
    EXPECT_EQ(RangesOf(set), c.after) << c.what;
    EXPECT_TRUE(IsNormal(set)) << c.what;
  }
}

// Each gap runs from one range's last + 1 to the next one's first - 1, so {0, 9}, {11, 12}, {14,
// kMax} leaves {10, 10} and {13, 13}. At the ends, a set that starts at 0 or stops at kMax must
// not produce an empty or reversed range there.
TEST(CodepointRangeSet, Complement) {
  const struct {
    Ranges before;
    Ranges after;
  } cases[] = {
      {{}, {{0, kMax}}},
      {{{0, kMax}}, {}},
      {{{0, 9}, {11, 12}, {14, kMax}}, {{10, 10}, {13, 13}}},
      {{{0x41, 0x5A}}, {{0, 0x40}, {0x5B, kMax}}},
      {{{0, 0}}, {{1, kMax}}},
      {{{kMax, kMax}}, {{0, kMax - 1}}},
      // Touching ranges leave no gap between them.
      {{{0, 4}, {5, 9}, {20, 29}, {30, 30}}, {{10, 19}, {31, kMax}}},
  };
  for (const auto& c : cases) {
    // SetOf keeps {0, 4} and {5, 9} separate in the last case, so Complement is also run on input
    // that is sorted but not in normal form.
    ICCodepointRangeSet set = SetOf(c.before);
    set.Complement();
    EXPECT_EQ(RangesOf(set), c.after) << ::testing::PrintToString(c.before);
  }
}

// A range can be cut several times and a cut can span several ranges. {10, 20} loses 10-12 to {5,
// 12} and is split by {15, 16}, which leaves {13, 14} and {17, 20}; {3, 22} trims two ranges and
// removes the one between them. Cuts that fall into gaps change nothing.
TEST(CodepointRangeSet, Subtract) {
  const struct {
    Ranges from;
    Ranges cut;
    Ranges after;
  } cases[] = {
      {{{0, 100}}, {{10, 20}}, {{0, 9}, {21, 100}}},
      {{{10, 20}}, {{0, 100}}, {}},
      {{{10, 20}}, {{15, 30}}, {{10, 14}}},
      {{{10, 20}}, {{5, 12}, {15, 16}}, {{13, 14}, {17, 20}}},
      {{{10, 20}, {30, 40}}, {}, {{10, 20}, {30, 40}}},
      {{}, {{0, kMax}}, {}},
      {{{0, 100}}, {{0, 0}, {50, 50}, {100, 100}}, {{1, 49}, {51, 99}}},
      {{{0, 5}, {10, 15}, {20, 25}}, {{3, 22}}, {{0, 2}, {23, 25}}},
      {{{0, 5}, {10, 15}}, {{6, 9}, {16, 20}}, {{0, 5}, {10, 15}}},
      {{{0, kMax}}, {{kMax, kMax}}, {{0, kMax - 1}}},
  };
  for (const auto& c : cases) {
    ICCodepointRangeSet set = SetOf(c.from);
    set.Subtract(SetOf(c.cut));
    EXPECT_EQ(RangesOf(set), c.after)
        << ::testing::PrintToString(c.from) << " minus " << ::testing::PrintToString(c.cut);
  }
}

TEST(CodepointRangeSet, SubtractItselfGivesEmpty) {
  ICCodepointRangeSet set = SetOf({{1, 5}, {9, 12}});
  // The argument is the very object being changed, so Subtract may not lose the ranges to cut
  // while it writes its result.
  set.Subtract(set);
  EXPECT_TRUE(set.IsEmpty());
}

// The picked values fit start + n % (last - first), taken on the range where the common part
// starts. For {50, 60}, n = 9 gives 59 and n = 10 wraps to 50, so 60 itself is not picked. A range
// of one codepoint has length 0 and gives its start, whatever n is. In the last case the length is
// 16 and the largest n leaves 15, hence 0x10F.
TEST(CodepointRangeSet, FirstCommonAndPickCommon) {
  const struct {
    Ranges a;
    Ranges b;
    std::uint32_t first;
    std::uint64_t n;
    std::uint32_t picked;
  } cases[] = {
      {{{5, 10}}, {{8, 20}}, 8, 0, 8},
      {{{5, 10}}, {{11, 20}}, kNo, 0, kNo},
      {{{5, 10}}, {}, kNo, 7, kNo},
      {{}, {{5, 10}}, kNo, 7, kNo},
      {{{0, 100}}, {{50, 60}}, 50, 3, 53},
      {{{0, 100}}, {{50, 60}}, 50, 9, 59},
      {{{0, 100}}, {{50, 60}}, 50, 10, 50},
      {{{0, 100}}, {{50, 50}}, 50, 12345, 50},
      // Equal starts: the range of the second set is the one picked from.
      {{{50, 60}}, {{50, 100}}, 50, 5, 55},
      {{{50, 100}}, {{50, 60}}, 50, 5, 55},
      // The candidate must lie below both ends; else the start is given.
      {{{0, 55}}, {{50, 60}}, 50, 7, 50},
      {{{0, 3}, {20, 30}}, {{5, 8}, {25, 40}}, 25, 0, 25},
      {{{0, 3}, {20, 30}}, {{5, 8}, {25, 40}}, 25, 4, 29},
      {{{0, 3}, {20, 30}}, {{5, 8}, {25, 40}}, 25, 5, 25},
      {{{0, 3}, {20, 30}}, {{5, 8}, {25, 40}}, 25, 15, 25},
      // n is unsigned 64-bit; the largest value works like any other.
      {{{0, kMax}}, {{0x100, 0x110}}, 0x100, std::numeric_limits<std::uint64_t>::max(), 0x10F},
  };
  for (const auto& c : cases) {
    const ICCodepointRangeSet a = SetOf(c.a);
    const ICCodepointRangeSet b = SetOf(c.b);
    EXPECT_EQ(a.FirstCommon(b), c.first)
        << ::testing::PrintToString(c.a) << " and " << ::testing::PrintToString(c.b);
    EXPECT_EQ(a.PickCommon(b, c.n), c.picked) << ::testing::PrintToString(c.a) << " and "
                                              << ::testing::PrintToString(c.b) << ", n " << c.n;
  }
}

// The list is out of order and two of its ranges overlap, so the lookups go through
// ContainsUnsorted, which may not stop early: 0x64B lies behind a range that starts higher, and
// 0x660 is only in the third.
TEST(CodepointRangeSet, AssignRangesKeepsRangesAsGiven) {
  const Ranges unsorted = {{0x102E0, 0x102E0}, {0x64B, 0x655}, {0x650, 0x660}};
  ICCodepointRangeSet set = SetOf(unsorted);
  EXPECT_EQ(RangesOf(set), unsorted);
  EXPECT_TRUE(set.ContainsUnsorted(0x64B));
  EXPECT_TRUE(set.ContainsUnsorted(0x660));
  EXPECT_TRUE(set.ContainsUnsorted(0x102E0));
  EXPECT_FALSE(set.ContainsUnsorted(0x661));
}

// A count is checked before it reaches the allocator: one no array can hold
// raises std::length_error and leaves the set as it was.
TEST(CodepointRangeSet, AssignRangesChecksTheCount) {
  const Ranges before = {{1, 5}, {9, 12}};
  const TCodepointRange stored[] = {{20, 30}};
  // The limit of the standard library in use, not a fixed number, so maxSize + 1 is the smallest
  // count that must be refused on every platform.
  const std::uint64_t maxSize = std::vector<TCodepointRange>().max_size();
  const struct {
    std::uint64_t count;
    bool refused;
    Ranges after;
  } cases[] = {
      {0, false, {}},
      {1, false, {{20, 30}}},
      {maxSize + 1, true, before},
      {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), true, before},
      {static_cast<std::uint64_t>(-1), true, before},
  };
  for (const auto& c : cases) {
    // Starting from a filled set shows that AssignRanges replaces and does not append: a count of
    // 0 empties the set and a count of 1 leaves just {20, 30}.
    ICCodepointRangeSet set = SetOf(before);
    if (c.refused) {
      // `stored` holds a single element, so the refusal has to come before anything is read from
      // it.
      EXPECT_THROW(set.AssignRanges(stored, c.count), std::length_error) << c.count;
    } else {
      set.AssignRanges(stored, c.count);
    }
    EXPECT_EQ(RangesOf(set), c.after) << c.count;
  }
}

// 0x1E943 and 0x1E944 sit on either side of a border without a gap; each must be found in its own
// range. Both lookups have to agree on sorted input, also for kNo, which is no codepoint at all.
TEST(CodepointRangeSet, ContainsOnSortedTouchingRanges) {
  const ICCodepointRangeSet set =
      SetOf({{0x1E900, 0x1E943}, {0x1E944, 0x1E94A}, {0x1E950, 0x1E959}});
  const struct {
    std::uint32_t codepoint;
    bool in;
  } cases[] = {{0, false},       {0x1E8FF, false}, {0x1E900, true},  {0x1E943, true},
               {0x1E944, true},  {0x1E94A, true},  {0x1E94B, false}, {0x1E959, true},
               {0x1E95A, false}, {kMax, false},    {kNo, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(set.Contains(c.codepoint), c.in) << std::hex << c.codepoint;
    EXPECT_EQ(set.ContainsUnsorted(c.codepoint), c.in) << std::hex << c.codepoint;
  }
  EXPECT_FALSE(ICCodepointRangeSet().Contains(0));
}

// ASCII probes walk the front ranges; the others search the whole array.
TEST(CodepointRangeSet, ContainsAsciiAndBeyond) {
  // {0x7F, 0x100} crosses from ASCII to the rest, so 0x7F and 0x80 reach the same range by the two
  // different lookups.
  const ICCodepointRangeSet set = SetOf(
      {{0x09, 0x0A}, {0x0D, 0x0D}, {0x20, 0x20}, {0x41, 0x5A}, {0x7F, 0x100}, {0x300, 0x300}});
  const struct {
    std::uint32_t codepoint;
    bool in;
  } cases[] = {{0x00, false},  {0x09, true},  {0x0A, true},   {0x0B, false}, {0x0D, true},
               {0x20, true},   {0x21, false}, {0x41, true},   {0x5A, true},  {0x5B, false},
               {0x7E, false},  {0x7F, true},  {0x80, true},   {0x100, true}, {0x101, false},
               {0x2FF, false}, {0x300, true}, {0x301, false}, {kMax, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(set.Contains(c.codepoint), c.in) << std::hex << c.codepoint;
  }
  // With no range in ASCII at all, the walk for 0x41 has to give up at the first range.
  const ICCodepointRangeSet high = SetOf({{0x1000, 0x2000}});
  EXPECT_FALSE(high.Contains(0x41));
  EXPECT_FALSE(high.Contains(0xFFF));
  EXPECT_TRUE(high.Contains(0x1000));
  EXPECT_FALSE(high.Contains(0x2001));
}

TEST(CodepointRangeSet, CopiesAreIndependent) {
  ICCodepointRangeSet set = SetOf({{1, 5}});
  ICCodepointRangeSet copy = set;
  copy.Add({7, 9});
  EXPECT_EQ(RangesOf(set), (Ranges{{1, 5}}));
  ICCodepointRangeSet moved = std::move(copy);
  EXPECT_EQ(RangesOf(moved), (Ranges{{1, 5}, {7, 9}}));
}

// Random sets against a bitmap of the whole codepoint space. Ranges are drawn
// near the ends of the space, near each other and anywhere, so merges,
// touching neighbours and the edges 0 and 0x10FFFF all come up.
class CodepointRangeSetModel : public ::testing::Test {
 protected:
  // Gives a valid range within 0..kMax. Half of the starts, kinds 3 to 5, fall anywhere; the other
  // kinds crowd the two ends and a small area from 0x1000.
  TCodepointRange RandomRange() {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<std::uint32_t> anywhere(0, kMax);
    std::uniform_int_distribution<std::uint32_t> small(0, 40);
    std::uint32_t first = 0;
    switch (kind(m_Random)) {
      case 0:
        first = small(m_Random);
        break;
      case 1:
        first = kMax - small(m_Random);
        break;
      case 2:
        // Starts are three apart, so short ranges often meet exactly: one from 0x1000 with length
        // 2 ends at 0x1002 and touches a start at 0x1003.
        first = 0x1000 + small(m_Random) * 3;
        break;
      default:
        first = anywhere(m_Random);
        break;
    }
    // A fresh draw, independent of the start: about one range in six may be huge, the others span
    // at most 41 codepoints.
    const std::uint32_t length = kind(m_Random) == 0 ? anywhere(m_Random) : small(m_Random);
    return {first, static_cast<std::uint32_t>(
                       std::min<std::uint64_t>(kMax, std::uint64_t{first} + length))};
  }

  // A set of up to `count` random ranges, with its bitmap.
  ICCodepointRangeSet RandomSet(int count, ic::testing::TCodepointBitmap& bitmap) {
    ICCodepointRangeSet set;
    // Zero is a possible draw, so empty sets turn up as operands too.
    std::uniform_int_distribution<int> ranges(0, count);
    for (int i = ranges(m_Random); i > 0; --i) {
      const TCodepointRange range = RandomRange();
      // Called without its second argument, Add brings in no case variants, which the bitmap would
      // not have. The bitmap only gains bits here, so the caller must pass an empty one.
      set.Add(range);
      bitmap.SetRange(range.first, range.last);
    }
    return set;
  }

  // Contains agrees with the bitmap on every ASCII value and around every
  // range end.
  static void ExpectMembership(const ICCodepointRangeSet& set,
                               const ic::testing::TCodepointBitmap& bitmap, const char* what,
                               int round) {
    std::vector<std::uint32_t> probes;
    for (std::uint32_t c = 0; c < 0x82; ++c) probes.push_back(c);
    for (const TCodepointRange& r : set.Ranges()) {
      // For a range that starts at 0, first - 1 wraps to 0xFFFFFFFF, and for one that ends at
      // kMax, last + 1 is 0x110000; the test below drops both.
      for (const std::uint32_t c : {r.first - 1, r.first, r.last, r.last + 1}) {
        if (c <= kMax) probes.push_back(c);
      }
    }
    for (const std::uint32_t c : probes) {
      // ASSERT_EQ leaves only this function, so a wrong set reports its first bad probe and the
      // calling round goes on.
      ASSERT_EQ(set.Contains(c), bitmap.Test(c))
          << what << ", round " << round << std::hex << ", codepoint " << c;
    }
  }

  std::mt19937 m_Random{20161};  // fixed seed: every run sees the same sets
};

TEST_F(CodepointRangeSetModel, AlgebraMatchesBitmap) {
  using ic::testing::TCodepointBitmap;
  for (int round = 0; round < 150; ++round) {
    TCodepointBitmap bitsA;
    TCodepointBitmap bitsB;
    // Every third round keeps `a` to at most four ranges, so sparse sets meet dense ones.
    ICCodepointRangeSet a = RandomSet(round % 3 == 0 ? 4 : 30, bitsA);
    const ICCodepointRangeSet b = RandomSet(30, bitsB);
    ASSERT_TRUE(IsNormal(a)) << "round " << round;
    ASSERT_EQ(RangesOf(a), bitsA.Runs()) << "Add, round " << round;
    ExpectMembership(a, bitsA, "Add", round);

    // FirstCommon: the smallest codepoint set in both bitmaps.
    std::uint32_t wanted = kNo;
    // The runs ascend, so the first codepoint also set in bitsB is the smallest common one, and
    // both loops stop there.
    for (const TCodepointRange& r : bitsA.Runs()) {
      for (std::uint32_t c = r.first; c <= r.last && wanted == kNo; ++c) {
        if (bitsB.Test(c)) wanted = c;
      }
      if (wanted != kNo) break;
    }
    EXPECT_EQ(a.FirstCommon(b), wanted) << "FirstCommon, round " << round;
    const std::uint32_t picked = a.PickCommon(b, static_cast<std::uint64_t>(round) * 7919);
    // The exact pick is not predicted here, only that it lies in both sets and that kNo comes back
    // just when nothing is shared.
    EXPECT_TRUE(picked == kNo ? wanted == kNo : bitsA.Test(picked) && bitsB.Test(picked))
        << "PickCommon, round " << round;

    // Works on a copy because `a` is still needed whole for the complement below.
    ICCodepointRangeSet difference = a;
    difference.Subtract(b);
    TCodepointBitmap bitsDifference = bitsA;
    for (const TCodepointRange& r : b.Ranges()) bitsDifference.SetRange(r.first, r.last, false);
    ASSERT_TRUE(IsNormal(difference)) << "round " << round;
    EXPECT_EQ(RangesOf(difference), bitsDifference.Runs()) << "Subtract, round " << round;
    ExpectMembership(difference, bitsDifference, "Subtract", round);

    a.Complement();
    TCodepointBitmap bitsComplement;
    bitsComplement.SetRange(0, kMax);
    for (const TCodepointRange& r : bitsA.Runs()) bitsComplement.SetRange(r.first, r.last, false);
    ASSERT_TRUE(IsNormal(a)) << "round " << round;
    EXPECT_EQ(RangesOf(a), bitsComplement.Runs()) << "Complement, round " << round;
    ExpectMembership(a, bitsComplement, "Complement", round);
    // bitsA still holds the original content, so a second complement must bring back the very same
    // ranges.
    a.Complement();
    EXPECT_EQ(RangesOf(a), bitsA.Runs()) << "Complement twice, round " << round;
  }
}

}  // namespace
