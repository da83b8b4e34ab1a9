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

IC_STRING_TYPED_TEST_SUITE(DeleteTest);

// ---- Delete ----

TYPED_TEST(DeleteTest, DeleteStartsAndCounts) {
  using S = TypeParam;
  const auto abcdef = U<S>("abcdef");
  auto del = [](TPosition start, std::int64_t count) {
    return [start, count](S& s) { s.Delete(start, count); };
  };
  const auto aeb = Pick<S>(
      "a\xC3\xA9"
      "b",
      u"a\u00E9b");
  RunRows<S>({
      {"inside", abcdef, del(CU(1), 2), U<S>("adef")},
      {"start -1 uses up the count", abcdef, del(CU(-1), 2), U<S>("bcdef")},
      {"start -3 uses it all", abcdef, del(CU(-3), 2), std::nullopt},
      {"start minimum", abcdef, del(CU(INT64_MIN), 2), std::nullopt},
      {"start minimum, count kEnd", abcdef, del(CU(INT64_MIN), TPosition::kEnd), std::nullopt},
      {"start -1, count minimum", abcdef, del(CU(-1), INT64_MIN), std::nullopt},
      {"start -2, count kEnd", abcdef, del(CU(-2), TPosition::kEnd), TUnits<S>()},
      {"count past the end", abcdef, del(CU(4), 100), U<S>("abcd")},
      {"count kEnd", abcdef, del(CU(2), TPosition::kEnd), U<S>("ab")},
      {"everything", abcdef, del(CU(0), TPosition::kEnd), TUnits<S>()},
      {"count the capacity", abcdef, del(CU(0), 6), TUnits<S>()},
      {"start at the length", abcdef, del(CU(6), 1), std::nullopt},
      {"start kEnd", abcdef, del(kEndPosition, 1), std::nullopt},
      {"count -1", abcdef, del(CU(1), -1), std::nullopt},
      {"count 0", abcdef, del(CU(1), 0), std::nullopt},
      {"count minimum", abcdef, del(CU(1), INT64_MIN), std::nullopt},
      {"codepoint range", aeb, del(CP(1), 1), U<S>("ab")},
      // In char strings a code-unit range may cut a sequence.
      {"code-unit range", aeb, del(CU(1), 1),
       Pick<S>("a\xA9"
               "b",
               u"ab")},
      {"codepoint start past the end", aeb, del(CP(9), 1), std::nullopt},
      {"codepoint count past the end", aeb, del(CP(1), 9), U<S>("a")},
      {"a zero unit inside", U<S>("a\0bc", 4), del(CU(1), 1), U<S>("abc")},
      {"before a zero unit", U<S>("ab\0c", 4), del(CU(0), 1), U<S>("b\0c", 3)},
  });
}

TYPED_TEST(DeleteTest, DeleteNeverAllocatesForUniqueStorage) {
  using S = TypeParam;
  if constexpr (S::kUnique) {
    S s;
    SetText(s, U<S>("abcdef"));
    const auto* data = s.c_str();
    TAllocationScope scope;
    s.Delete(CU(1), 2);
    s.Delete(CU(2), TPosition::kEnd);
    s.Delete(CU(0), 1);
    EXPECT_EQ(All(s), U<S>("d"));
    s.Delete(CU(0), TPosition::kEnd);
    EXPECT_EQ(All(s), TUnits<S>());
    EXPECT_EQ(scope.NewArrays(), 0);
    EXPECT_EQ(scope.DeleteArrays(), 0);
    EXPECT_EQ(s.c_str(), data);
    EXPECT_EQ(s.GetCapacity(), 6);
  }
}

// Deleting all of a shared string gives up its share: the other owner keeps
// the block and the string is on TNullData.
TYPED_TEST(DeleteTest, DeletingEverythingOfASharedStringReleasesItsShare) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    TSubject<S> subject(U<S>("abcdef"), TState::Shared);
    TAllocationScope scope;
    subject.s.Delete(CU(0), TPosition::kEnd);
    EXPECT_TRUE(subject.s._IsNullData());
    EXPECT_EQ(scope.NewArrays(), 0);
    subject.ExpectOthersIntact("delete all");
  }
}

// KeepLeft by a pointer into the string's own text is the extraction's
// Truncate by end pointer; these are its edges as an editing operation.
TYPED_TEST(DeleteTest, KeepLeftByPointer) {
  using S = TypeParam;
  struct TRow {
    const char* what;
    std::int64_t offset;  // from the data pointer
    const char* expected;
  };
  const TRow rows[] = {
      {"at the c", 2, "ab"},
      {"at the data pointer", 0, ""},
      {"before the data pointer", -1, ""},
      {"at the terminator", 6, "abcdef"},
  };
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = std::string(row.what) + " (" + StateName(state) + ")";
      TSubject<S> subject(U<S>("abcdef"), state);
      S& s = subject.s;
      // Compared as addresses, so a pointer before the text is only formed
      // from an integer.
      const auto address = reinterpret_cast<std::uintptr_t>(s.c_str()) +
                           static_cast<std::uintptr_t>(row.offset * sizeof(*s.c_str()));
      s.KeepLeft(reinterpret_cast<const typename S::TCharType*>(address));
      EXPECT_EQ(All(s), U<S>(row.expected)) << what;
      subject.ExpectOthersIntact(what);
    }
  }
}

// ---- AssignMid ----

TYPED_TEST(DeleteTest, AssignMidFromAnotherString) {
  using S = TypeParam;
  struct TRow {
    std::string what;
    TUnits<S> source;
    TPosition start;
    TUnits<S> expected;
  };
  const auto abcdef = U<S>("abcdef");
  const auto aeb = Pick<S>(
      "a\xC3\xA9"
      "b",
      u"a\u00E9b");
  const std::vector<TRow> rows = {
      {"inside", abcdef, CU(2), U<S>("cdef")},
      {"0", abcdef, CU(0), abcdef},
      {"-5", abcdef, CU(-5), abcdef},
      {"minimum", abcdef, CU(INT64_MIN), abcdef},
      {"the length", abcdef, CU(6), TUnits<S>()},
      {"past the length", abcdef, CU(7), TUnits<S>()},
      {"kEnd", abcdef, kEndPosition, TUnits<S>()},
      {"codepoint position", aeb, CP(2), U<S>("b")},
      {"codepoint position past the end", aeb, CP(4), TUnits<S>()},
      // Zero units in the tail are data: the tail is copied by its length
      // (a light target borrows it, and reads it to its first zero unit).
      {"a zero unit in the tail", U<S>("ab\0cd", 5), CU(1), U<S>("b\0cd", 4)},
      {"a zero unit at the start", U<S>("ab\0cd", 5), CU(2), U<S>("\0cd", 3)},
      {"a codepoint position past a zero unit", U<S>("ab\0cd", 5), CP(3), U<S>("cd")},
      {"a codepoint position at a zero unit", U<S>("ab\0cd", 5), CP(2), U<S>("\0cd", 3)},
  };
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      TSubject<S> subject(U<S>("old"), state);
      S source;
      SetText(source, row.source);
      subject.s.AssignMid(source, row.start);
      const TUnits<S> expected = S::kLight ? TUnits<S>(row.expected.c_str()) : row.expected;
      EXPECT_EQ(All(subject.s), expected) << what;
      EXPECT_EQ(subject.s.GetLength(), static_cast<std::int64_t>(expected.size())) << what;
      EXPECT_EQ(All(source), row.source) << what;
      subject.ExpectOthersIntact(what);
    }
  }
}

TYPED_TEST(DeleteTest, AssignMidFromItselfWorksInPlace) {
  using S = TypeParam;
  struct TRow {
    const char* what;
    TPosition start;
    const char* expected;
  };
  const TRow rows[] = {
      {"inside", CU(2), "cdef"}, {"0", CU(0), "abcdef"},         {"-1", CU(-1), "abcdef"},
      {"the length", CU(6), ""}, {"past the length", CU(7), ""}, {"kEnd", kEndPosition, ""},
  };
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = std::string(row.what) + " (" + StateName(state) + ")";
      TSubject<S> subject(U<S>("abcdef"), state);
      subject.s.AssignMid(subject.s, row.start);
      EXPECT_EQ(All(subject.s), U<S>(row.expected)) << what;
      subject.ExpectOthersIntact(what);
    }
  }
  if constexpr (!S::kLight) {
    // Zero units inside are data, from itself as from another string: the
    // tail keeps them and codepoint starts count them.
    struct TZeroRow {
      const char* what;
      TPosition start;
      TUnits<S> expected;
    };
    const TZeroRow zeroRows[] = {
        {"a zero unit in the tail", CU(1), U<S>("b\0cd", 4)},
        {"a codepoint start past a zero unit", CP(3), U<S>("cd")},
        {"a codepoint start at a zero unit", CP(2), U<S>("\0cd", 3)},
    };
    for (TState state : StatesOf<S>()) {
      for (const auto& row : zeroRows) {
        const std::string what = std::string(row.what) + " (" + StateName(state) + ")";
        TSubject<S> subject(U<S>("ab\0cd", 5), state);
        subject.s.AssignMid(subject.s, row.start);
        EXPECT_EQ(All(subject.s), row.expected) << what;
        subject.ExpectOthersIntact(what);
      }
    }
  }
  if constexpr (S::kShared) {
    // Past the end a shared string only gives up its share.
    TSubject<S> subject(U<S>("abcdef"), TState::Shared);
    subject.s.AssignMid(subject.s, CU(7));
    EXPECT_TRUE(subject.s._IsNullData());
  }
  if constexpr (S::kUnique) {
    S s;
    SetText(s, U<S>("abcdef"));
    const auto* data = s.c_str();
    TAllocationScope scope;
    s.AssignMid(s, CU(3));
    EXPECT_EQ(All(s), U<S>("def"));
    EXPECT_EQ(s.c_str(), data);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
}

// Two strings on one shared block: the target gets a block of its own, the
// source keeps the text.
TYPED_TEST(DeleteTest, AssignMidFromAStringSharingTheBlock) {
  using S = TypeParam;
  S source;
  SetText(source, U<S>("abcdef"));
  S target(source);
  target.AssignMid(source, CU(2));
  EXPECT_EQ(All(target), U<S>("cdef"));
  EXPECT_EQ(All(source), U<S>("abcdef"));
}

// A light target borrows the source's tail (no allocation, the same pointer)
// until its first write, which gives it its own copy.
TEST(AssignMidLight, BorrowsUntilItsFirstWrite) {
  using S = ICString<char, TLightStorage>;
  S source;
  SetText(source, "abcdef");
  S target;
  SetText(target, "old");
  TAllocationScope scope;
  target.AssignMid(source, CU(2));
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(scope.DeleteArrays(), 1);  // its own old block
  EXPECT_EQ(target.c_str(), source.c_str() + 2);
  EXPECT_EQ(target.GetLength(), 4);
  target.Insert(U'>', CU(0));
  EXPECT_NE(target.c_str(), source.c_str() + 2);
  EXPECT_EQ(std::string(target.c_str()), ">cdef");
  EXPECT_EQ(std::string(source.c_str()), "abcdef");

  S nothing;
  nothing.AssignMid(source, CU(7));
  EXPECT_TRUE(nothing._IsNullData());
}

TEST(AssignMidLight, WideTargetsBorrowToo) {
  using S = ICString<char16_t, TLightStorage>;
  S source;
  SetText(source, u"abcdef");
  S target;
  target.AssignMid(source, CU(5));
  EXPECT_EQ(target.c_str(), source.c_str() + 5);
  EXPECT_EQ(std::u16string(target.c_str()), u"f");
}

// The source borrows from the target's own block: the tail is copied before
// that block is freed (ASan sees any read of it afterwards).
TEST(AssignMidLight, SourceBorrowingFromTheTargetsBlockIsCopiedFirst) {
  using S = ICString<char, TLightStorage>;
  S target;
  SetText(target, "abcdef");
  S source;
  TStringProbe<S>::Borrow(source, target.c_str() + 1, -1);  // "bcdef"
  target.AssignMid(source, CU(2));
  EXPECT_EQ(std::string(target.c_str()), "def");
  EXPECT_EQ(target.GetLength(), 3);
  EXPECT_TRUE(TStringProbe<S>::IsHeap(target));
}

}  // namespace
