// What an operation leaves when one of its allocations fails: every array
// allocation it makes is failed in turn (ic::testing::ForEachFailingAllocation).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// The injected failure reaches every replaceable form of operator new: the
// throwing forms throw std::bad_alloc, the nothrow forms return null, and
// the allocation after it succeeds again.
TEST(FailingAllocationTest, ReachesEveryForm) {
  // An alignment of 64 is above the default of operator new on common platforms, so new and delete
  // of this type go to the overloads that take an alignment.
  struct alignas(64) TOverAligned {
    char bytes[64];
  };
  struct TRow {
    const char* name;
    std::function<void*()> allocate;  // null: the form returned null
    // Each row frees with the form that matches its allocation: delete for new, delete[] for
    // new[], through the right type so that an aligned block gets the aligned delete.
    std::function<void(void*)> free;
    bool nothrow;
  };
  const TRow rows[] = {
      {"new", [] { return static_cast<void*>(new int(1)); },
       [](void* p) { delete static_cast<int*>(p); }, false},
      {"new[]", [] { return static_cast<void*>(new int[4]); },
       [](void* p) { delete[] static_cast<int*>(p); }, false},
      {"new(nothrow)", [] { return static_cast<void*>(new (std::nothrow) int(1)); },
       [](void* p) { delete static_cast<int*>(p); }, true},
      {"new[](nothrow)", [] { return static_cast<void*>(new (std::nothrow) int[4]); },
       [](void* p) { delete[] static_cast<int*>(p); }, true},
      {"new(aligned)", [] { return static_cast<void*>(new TOverAligned); },
       [](void* p) { delete static_cast<TOverAligned*>(p); }, false},
      {"new[](aligned)", [] { return static_cast<void*>(new TOverAligned[2]); },
       [](void* p) { delete[] static_cast<TOverAligned*>(p); }, false},
      {"new(aligned, nothrow)",
       [] { return static_cast<void*>(new (std::nothrow) TOverAligned); },
       [](void* p) { delete static_cast<TOverAligned*>(p); }, true},
      {"std::vector growth",
       [] { return static_cast<void*>(new std::vector<int>(100, 7)); },
       [](void* p) { delete static_cast<std::vector<int>*>(p); }, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Armed after the trace message and the table are built, so that their own allocations cannot
    // use up the single failure. The argument 1 picks the first allocation that follows.
    ic::testing::TFailingAllocation failure(1);
    void* block = nullptr;
    bool threw = false;
    try {
      block = row.allocate();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    EXPECT_TRUE(failure.Failed());
    // A throwing form has to leave by the catch with block still null. A nothrow form has to
    // return normally, and the null then comes from the return value.
    EXPECT_EQ(threw, !row.nothrow);
    EXPECT_EQ(block, nullptr);
    // The failure object is still alive here, so this also shows that it fails one allocation and
    // not every later one.
    void* next = row.allocate();  // the next one succeeds
    EXPECT_NE(next, nullptr);
    // The row's name selects the alignment check: a new row for an aligned form needs "aligned" in
    // its name to be checked.
    if (std::string(row.name).find("aligned") != std::string::npos) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(next) % alignof(TOverAligned), 0u);
    }
    row.free(next);
  }
}

IC_STRING_TYPED_TEST_SUITE(AllocationFailureTest);

// Growth keeps the text where the allocation fails: the string stays on its
// old block (same pointer, capacity and length), with or without a second
// owner of a shared block, and nothing is freed.
TYPED_TEST(AllocationFailureTest, FailedGrowthLeavesTheStringAsItWas) {
  using TString = TypeParam;
  struct TRow {
    const char* name;
    bool shared;
    std::function<void(TString&)> operation;
  };
  std::vector<TRow> rows = {
      {"_Reserve(100)", false, [](TString& s) { s._Reserve(100); }},
      {"_Reserve(100) while shared", true, [](TString& s) { s._Reserve(100); }},
      {"_Reserve(3) while shared", true, [](TString& s) { s._Reserve(3); }},
      {"PrepareAppend(100)", false, [](TString& s) { Probe(s).PrepareAppend(100); }},
      {"PrepareWriter(7, 0)", false, [](TString& s) { Probe(s).PrepareWriter(7, 0); }},
      {"_MakeWritable while shared", true, [](TString& s) { s._MakeWritable(); }},
      {"ConvertToUpper(full) while shared", true, [](TString& s) { s.ConvertToUpper(false); }},
      {"Reverse while shared", true, [](TString& s) { s.Reverse(TPosition::End()); }},
  };
  if constexpr (TString::kUnique) {
    rows.push_back(
        {"Reserve(100)", false, [](TString& s) { s.Reserve(TPosition::CodeUnits(100)); }});
    rows.push_back(
        {"SetCapacity(100)", false, [](TString& s) { s.SetCapacity(TPosition::CodeUnits(100)); }});
    rows.push_back(
        {"SetCapacity(3)", false, [](TString& s) { s.SetCapacity(TPosition::CodeUnits(3)); }});
  }
  const auto text = U<TString>("abcdef");
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Only a shared block makes these operations allocate.
    if (row.shared && !TString::kShared && std::string(row.name) != "_Reserve(100) while shared") {
      continue;
    }
    TString s;
    TString owner;
    const typename TString::TCharType* before = nullptr;
    std::int64_t frees = 0;
    std::int64_t failures = 0;
    std::optional<TAllocationScope> allocations;
    ForEachFailingAllocation(
        [&] {
          owner = TString();
          SetText(s, text);
          if (row.shared) owner = s;
          before = s.c_str();
          allocations.emplace();
        },
        [&] { row.operation(s); },
        [&](std::int64_t) {
          ++failures;
          frees = allocations->DeleteArrays();
          EXPECT_EQ(s.c_str(), before);
          EXPECT_EQ(s.GetLength(), 6);
          EXPECT_EQ(s.GetCapacity(), 6);
          EXPECT_EQ(Text(s), text);
          EXPECT_EQ(frees, 0);
          if (row.shared) {
            EXPECT_EQ(Text(owner), text);
          }
        });
    EXPECT_GT(failures, 0) << "the operation allocated nothing";
  }
}

// Assignments of a longer text allocate before they free: every policy keeps
// its text when the allocation fails, a shared string its share too (the
// other owner still shares the block), and nothing leaks.
TYPED_TEST(AllocationFailureTest, FailedAssignmentKeepsTheText) {
  using TString = TypeParam;
  const auto text = U<TString>("abcdef");
  const auto longer = U<TString>("a text longer than six units");
  const TString source(longer.data(), static_cast<std::int64_t>(longer.size()));
  struct TRow {
    const char* name;
    std::function<void(TString&)> operation;
  };
  const TRow rows[] = {
      {"Assign(text, length)",
       [&](TString& s) { s.Assign(longer.data(), static_cast<std::int64_t>(longer.size())); }},
      {"Assign(text, count)",
       [&](TString& s) { s.Assign(longer.data(), TPosition::CodeUnits(20)); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    TString s;
    TString owner;
    std::int64_t failures = 0;
    ForEachFailingAllocation(
        [&] {
          owner = TString();
          SetText(s, text);
          if constexpr (TString::kShared) owner = s;
        },
        [&] { row.operation(s); },
        [&](std::int64_t) {
          ++failures;
          EXPECT_EQ(Text(s), text);
          EXPECT_EQ(s.GetLength(), 6);
          if constexpr (TString::kShared) {
            EXPECT_EQ(Text(owner), text);
            EXPECT_EQ(owner.c_str(), s.c_str());
            EXPECT_TRUE(Probe(s).IsShared());
          }
        });
    EXPECT_GT(failures, 0);
  }
  if constexpr (!TString::kShared) {
    SCOPED_TRACE("copy assignment");
    TString s;
    std::int64_t failures = 0;
    ForEachFailingAllocation([&] { SetText(s, text); }, [&] { s = source; },
                             [&](std::int64_t) {
                               ++failures;
                               EXPECT_EQ(Text(s), text);
                             });
    EXPECT_GT(failures, 0);
  }
}

template <class TChar>
class InlineAllocationFailureTest : public ::testing::Test {};
TYPED_TEST_SUITE(InlineAllocationFailureTest, TCharTypes);

// A swap with an ICStringInline object copies texts; when any allocation of
// it fails, both strings keep their texts (a side may have grown its block).
TYPED_TEST(InlineAllocationFailureTest, SwapIsAllOrNothing) {
  using TChar = TypeParam;
  using TUnique = ICString<TChar, TUniqueStorage>;
  // Against a buffer of 4 units, the 2 units of the first text fit and the 30 of the second do
  // not. The third has 49, so a block sized for the second cannot take it either.
  const auto shortText = ic::testing::Units<TChar>("ab");
  const auto longText = ic::testing::Units<TChar>("a text that needs a heap block");
  const auto longer =
      ic::testing::Units<TChar>("and a second, even longer text for the other side");
  struct TRow {
    const char* name;
    std::basic_string<TChar> mine;
    std::basic_string<TChar> theirs;
    bool otherInline;
    bool fromOther;  // other.Swap(small) instead of small.Swap(other)
  };
  const TRow rows[] = {
      {"inline short <-> plain long", shortText, longText, false, false},
      {"plain long <-> inline short", shortText, longText, false, true},
      {"inline long <-> plain longer", longText, longer, false, false},
      {"inline short <-> inline long", shortText, longText, true, false},
      {"inline long <-> inline longer", longText, longer, true, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    ICStringInline<TChar, 4> small;
    ICStringInline<TChar, 4> otherInline;
    TUnique plain;
    // Both kinds are reached through the base type, so Swap has to find out at run time whether
    // the other side sits on an inline buffer.
    TUnique& other = row.otherInline ? static_cast<TUnique&>(otherInline) : plain;
    std::int64_t failures = 0;
    const std::int64_t allocations = ForEachFailingAllocation(
        [&] {
          small.Assign(row.mine.data(), static_cast<std::int64_t>(row.mine.size()));
          other.Assign(row.theirs.data(), static_cast<std::int64_t>(row.theirs.size()));
        },
        [&] {
          if (row.fromOther) {
            other.Swap(small);
          } else {
            small.Swap(other);
          }
        },
        [&](std::int64_t) {
          ++failures;
          // Only the texts are compared, not pointers or capacities, because a block grown before
          // the failing allocation may stay.
          EXPECT_EQ(Text(small), row.mine);
          EXPECT_EQ(Text(other), row.theirs);
        });
    EXPECT_GT(failures, 0);
    EXPECT_GT(allocations, 0);
    // The complete run exchanged the texts.
    EXPECT_EQ(Text(small), row.theirs);
    EXPECT_EQ(Text(other), row.mine);
  }
}

// An ICStringInline object whose growth fails stays on its buffer with its text.
TYPED_TEST(InlineAllocationFailureTest, FailedGrowthStaysOnTheBuffer) {
  using TChar = TypeParam;
  const auto text = ic::testing::Units<TChar>("abc");
  const auto longer = ic::testing::Units<TChar>("longer than the buffer");
  ICStringInline<TChar, 4> s;
  std::int64_t failures = 0;
  ForEachFailingAllocation(
      [&] {
        s.SetCapacity(TPosition::CodeUnits(4));
        s.Assign(text.data(), static_cast<std::int64_t>(text.size()));
      },
      [&] { s.Assign(longer.data(), static_cast<std::int64_t>(longer.size())); },
      [&](std::int64_t) {
        ++failures;
        EXPECT_EQ(s.c_str(), Probe(s).GetInlineBuffer());
        EXPECT_EQ(Text(s), text);
      });
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Text(s), longer);
}

}  // namespace
