#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// Lets the tables write modes as plain bit sums: 1 is ExactSize, 2 is WriteTerminator and 4 is
// KeepContents, so 5 means an exact size with the text kept.
constexpr TReallocateMode Mode(int bits) {
  return static_cast<TReallocateMode>(bits);
}

// Runs `operation` and expects the allocator to refuse it with the standard
// exception.
template <class TOperation>
void ExpectAllocationRefused(TOperation operation, const char* what) {
  // Both exception types count as a refusal, since a size may be rejected by operator new or by a
  // length check before it. Anything else thrown leaves this function and fails the test in the
  // framework.
  try {
    operation();
    // Reached only when the operation returned normally; `what` names the table row, as the helper
    // itself has no other context.
    ADD_FAILURE() << what << ": no exception";
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

// ---- Reallocation modes (TUniqueStorage and owned TLightStorage) ----

using TReallocatingTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char, TLightStorage>,
                     ICString<char16_t, TUniqueStorage>, ICString<char16_t, TLightStorage>>;

// Carries no state: the test makes a new string for each row, so no row inherits a block from the
// one before.
template <class TString>
class ReallocateTest : public ::testing::Test {};
TYPED_TEST_SUITE(ReallocateTest, TReallocatingTypes);

enum class TStart { Null, Text, Uncounted };

// Every mode from three starting states: TNullData, a block of capacity 8
// holding "abcde" with its length stored, and the same with the length
// uncounted. `stored` is the stored length right after the call (-1 uncounted).
TYPED_TEST(ReallocateTest, EveryModeFromEveryState) {
  struct TCase {
    TStart start;
    std::int64_t n;
    int mode;
    std::int64_t capacity;
    const char* text;
    std::int64_t stored;
    bool moved;  // the data pointer changed
  };
  const TCase cases[] = {
      // Size 0: ExactSize drops the storage, WriteTerminator alone empties it.
      {TStart::Text, 0, 0, 8, "abcde", 5, false},
      {TStart::Text, 0, 1, 0, "", 0, true},
      {TStart::Text, 0, 2, 8, "", 0, false},
      {TStart::Text, 0, 3, 0, "", 0, true},
      {TStart::Text, 0, 4, 8, "abcde", 5, false},
      {TStart::Text, 0, 5, 0, "", 0, true},
      {TStart::Text, 0, 6, 8, "", 0, false},
      {TStart::Text, 0, 7, 0, "", 0, true},
      // Below the length: only ExactSize reallocates; the cut copy ends at n,
      // and its length is n (a known length is never left to be counted).
      {TStart::Text, 3, 0, 8, "abcde", 5, false},
      {TStart::Text, 3, 1, 3, "", -1, true},
      {TStart::Text, 3, 2, 8, "abcde", 5, false},  // no terminator at 3
      {TStart::Text, 3, 3, 3, "", -1, true},
      {TStart::Text, 3, 4, 8, "abcde", 5, false},
      {TStart::Text, 3, 5, 3, "abc", 3, true},
      {TStart::Text, 3, 6, 8, "abcde", 5, false},
      {TStart::Text, 3, 7, 3, "abc", 3, true},
      // Exactly the length, and exactly the capacity.
      {TStart::Text, 5, 1, 5, "", -1, true},
      {TStart::Text, 5, 5, 5, "abcde", 5, true},
      {TStart::Text, 5, 7, 5, "abcde", 5, true},
      {TStart::Text, 8, 1, 8, "abcde", 5, false},
      {TStart::Text, 8, 3, 8, "abcde", 5, false},
      {TStart::Text, 8, 5, 8, "abcde", 5, false},
      {TStart::Text, 8, 7, 8, "abcde", 5, false},
      // Growth: every mode reallocates; the text survives only KeepContents.
      {TStart::Text, 12, 0, 12, "", -1, true},
      {TStart::Text, 12, 1, 12, "", -1, true},
      {TStart::Text, 12, 2, 12, "", -1, true},
      {TStart::Text, 12, 3, 12, "", -1, true},
      {TStart::Text, 12, 4, 12, "abcde", 5, true},
      {TStart::Text, 12, 5, 12, "abcde", 5, true},
      {TStart::Text, 12, 6, 12, "abcde", 5, true},
      {TStart::Text, 12, 7, 12, "abcde", 5, true},
      // From TNullData: a fresh empty block; size 0 changes nothing.
      {TStart::Null, 4, 0, 4, "", -1, true},
      {TStart::Null, 4, 1, 4, "", -1, true},
      {TStart::Null, 4, 2, 4, "", 0, true},
      {TStart::Null, 4, 4, 4, "", 0, true},
      {TStart::Null, 4, 7, 4, "", 0, true},
      {TStart::Null, 0, 7, 0, "", 0, false},
      {TStart::Null, 0, 2, 0, "", 0, false},
      // An uncounted length stays uncounted; the text is still what it was.
      {TStart::Uncounted, 12, 4, 12, "abcde", -1, true},
      {TStart::Uncounted, 5, 5, 5, "abcde", -1, true},
      {TStart::Uncounted, 3, 7, 3, "abc", -1, true},
      {TStart::Uncounted, 3, 5, 3, "abc", -1, true},
  };
  for (const TCase& c : cases) {
    const std::string label = "start " + std::to_string(static_cast<int>(c.start)) + " n " +
                              std::to_string(c.n) + " mode " + std::to_string(c.mode);
    TypeParam s;
    if (c.start != TStart::Null) {
      s._ReallocateStorage(8, TReallocateMode::WriteTerminator);
      SetText(s, U<TypeParam>("abcde"));
      if (c.start == TStart::Uncounted) {
        TStringHeader::MarkUncounted(TStringProbe<TypeParam>::Data(s));
      }
    }
    const auto* before = s.c_str();
    TAllocationScope allocations;
    s._ReallocateStorage(c.n, Mode(c.mode));
    EXPECT_EQ(s.GetCapacity(), c.capacity) << label;
    EXPECT_EQ(s._GetStoredLength(), c.stored) << label;
    EXPECT_EQ(Text(s), U<TypeParam>(c.text)) << label;
    EXPECT_EQ(s.c_str() != before, c.moved) << label;
    if (c.capacity == 0) {
      EXPECT_TRUE(s._IsNullData()) << label;
    }
    // With WriteTerminator a block that replaced another ends at n.
    if ((c.mode & 2) && c.moved && c.n > 0 && c.start != TStart::Null) {
      EXPECT_EQ(s.c_str()[c.n], 0) << label;
    }
    // One block in when new storage was taken, one out when old storage went.
    const bool fromBlock = c.start != TStart::Null;
    EXPECT_EQ(allocations.NewArrays(), c.moved && c.capacity > 0 ? 1 : 0) << label;
    EXPECT_EQ(allocations.DeleteArrays(), c.moved && fromBlock ? 1 : 0) << label;
    EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(std::strlen(c.text))) << label;
  }
}

// ---- ICStringInline ----

template <class TChar>
class InlineTest : public ::testing::Test {
 protected:
  using TInline = ICStringInline<TChar, 16>;
  using TBase = ICString<TChar, TUniqueStorage>;
  static std::basic_string<TChar> T(const char* text) { return Units<TChar>(text); }
  // Reads the policy word from the header in front of the current data. The tests expect 3 while
  // the string sits on its inline buffer and 1 while it is on a heap block; the shared low bit is
  // what lets a heap block lead back to the buffer.
  static std::uint16_t Word(const TBase& s) { return TStringHeader::PolicyWord(s.c_str()); }
};
TYPED_TEST_SUITE(InlineTest, TCharTypes);

TYPED_TEST(InlineTest, GrowsToHeapBlocksWithItsBitAndComesBack) {
  TAllocationScope allocations;
  {
    typename TestFixture::TInline object;
    auto& s = static_cast<typename TestFixture::TBase&>(object);
    const auto* buffer = Probe(object).GetInlineBuffer();
    SetText(s, TestFixture::T("abcdefghijklmn"));
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(allocations.NewArrays(), 0);

    s._ReallocateStorage(40, TReallocateMode::KeepContents);
    EXPECT_NE(s.c_str(), buffer);
    EXPECT_EQ(s.GetCapacity(), 40);
    EXPECT_EQ(TestFixture::Word(s), 1);
    EXPECT_EQ(Text(s), TestFixture::T("abcdefghijklmn"));

    s.Reserve(TPosition::CodeUnits(60));  // heap to heap keeps the bit
    EXPECT_EQ(s.GetCapacity(), 60);
    EXPECT_EQ(TestFixture::Word(s), 1);

    s.SetCapacity(TPosition::CodeUnits(10));  // back to the buffer, cut at 10
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(TestFixture::Word(s), 3);
    EXPECT_EQ(s.GetCapacity(), 16);
    EXPECT_EQ(s.c_str()[10], 0);
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_EQ(Text(s), TestFixture::T("abcdefghij"));
    EXPECT_EQ(allocations.NewArrays(), 2);
    EXPECT_EQ(allocations.DeleteArrays(), 2);
  }
  EXPECT_EQ(allocations.DeleteArrays(), 2);  // the buffer is never freed
}

// Already on its buffer, a shrinking reallocation still cuts the text at the
// size and writes the terminator there.
TYPED_TEST(InlineTest, ShrinkingOnItsOwnBufferCutsTheText) {
  struct TCase {
    int mode;
    std::int64_t n;
    const char* text;
  };
  const TCase cases[] = {
      {7, 10, "abcdefghij"},      // SetCapacity
      {5, 14, "abcdefghijklmn"},  // Compact: the length
      {5, 10, "abcdefghij"},      // a cut copy ends at n
      {1, 10, ""},                // text not kept
      {3, 0, ""},                 // size 0: the emptied buffer
      {4, 10, "abcdefghijklmn"},  // not ExactSize: the capacity fits
  };
  for (const TCase& c : cases) {
    TAllocationScope allocations;
    typename TestFixture::TInline object;
    auto& s = static_cast<typename TestFixture::TBase&>(object);
    SetText(s, TestFixture::T("abcdefghijklmn"));
    s._ReallocateStorage(c.n, Mode(c.mode));
    EXPECT_EQ(s.c_str(), Probe(object).GetInlineBuffer()) << c.mode;
    EXPECT_EQ(s.GetCapacity(), 16);
    EXPECT_EQ(Text(s), TestFixture::T(c.text)) << c.mode << " " << c.n;
    EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(std::strlen(c.text))) << c.mode;
    EXPECT_EQ(TestFixture::Word(s), 3);
    EXPECT_EQ(allocations.NewArrays(), 0);
  }
}

TYPED_TEST(InlineTest, DroppingAndCompactingReturnToTheBuffer) {
  TAllocationScope allocations;
  typename TestFixture::TInline object;
  auto& s = static_cast<typename TestFixture::TBase&>(object);
  s._ReallocateStorage(40, TReallocateMode::WriteTerminator);
  SetText(s, TestFixture::T("abcde"));
  ASSERT_NE(s.c_str(), Probe(object).GetInlineBuffer());
  s.Compact();
  EXPECT_EQ(s.c_str(), Probe(object).GetInlineBuffer());
  EXPECT_EQ(Text(s), TestFixture::T("abcde"));
  EXPECT_EQ(s.GetLength(), 5);

  s._ReallocateStorage(40, TReallocateMode::KeepContents);
  s._ReallocateStorage(0, TReallocateMode::ExactSize | TReallocateMode::WriteTerminator);
  EXPECT_EQ(s.c_str(), Probe(object).GetInlineBuffer());
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.c_str()[0], 0);
  EXPECT_EQ(allocations.NewArrays(), 2);
  EXPECT_EQ(allocations.DeleteArrays(), 2);
}

// ---- Capacity controls of TUniqueStorage ----

template <class TChar>
class CapacityTest : public ::testing::Test {
 protected:
  using TString = ICString<TChar, TUniqueStorage>;
  // Each test starts from six units in a block of capacity 6, so any larger request has to
  // reallocate.
  void SetUp() override { SetText(m_String, Units<TChar>("abcdef")); }
  TString m_String;
};
TYPED_TEST_SUITE(CapacityTest, TCharTypes);

TYPED_TEST(CapacityTest, SizesInCodepointsAndCodeUnits) {
  const bool narrow = sizeof(TypeParam) == 1;
  auto& s = this->m_String;
  s.SetCapacity(TPosition::Codepoints(3));
  EXPECT_EQ(s.GetCapacity(), narrow ? 12 : 3);
  s.SetCapacity(TPosition::CodeUnits(3));
  EXPECT_EQ(s.GetCapacity(), 3);
  EXPECT_EQ(Text(s), Units<TypeParam>("abc"));
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.c_str()[3], 0);
  EXPECT_EQ(TStringProbe<ICStringA>::UnitsForSize(TPosition::Codepoints(INT64_MAX / 4 + 1)),
            INT64_MAX);
  EXPECT_EQ(TStringProbe<ICStringA>::UnitsForSize(TPosition::Codepoints(-2)), 0);
  EXPECT_EQ(TStringProbe<ICStringW>::UnitsForSize(TPosition::Codepoints(INT64_MAX)), INT64_MAX);
}

TYPED_TEST(CapacityTest, ReserveCompactAndDiscard) {
  auto& s = this->m_String;
  s.Reserve(TPosition::CodeUnits(20));
  EXPECT_EQ(s.GetCapacity(), 20);
  EXPECT_EQ(Text(s), Units<TypeParam>("abcdef"));
  EXPECT_EQ(s._GetStoredLength(), 6);
  EXPECT_EQ(s.c_str()[20], 0);
  const auto* grown = s.c_str();
  s.Reserve(TPosition::CodeUnits(4));  // already enough
  EXPECT_EQ(s.c_str(), grown);
  EXPECT_EQ(s.GetCapacity(), 20);

  s.Compact();
  EXPECT_EQ(s.GetCapacity(), 6);
  EXPECT_EQ(Text(s), Units<TypeParam>("abcdef"));
  EXPECT_EQ(s._GetStoredLength(), 6);

  s.ReserveDiscard(TPosition::CodeUnits(3));  // enough: the text stays
  EXPECT_EQ(Text(s), Units<TypeParam>("abcdef"));
  s.ReserveDiscard(TPosition::CodeUnits(30));  // a new block: the text is gone
  EXPECT_EQ(s.GetCapacity(), 30);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.c_str()[0], 0);
}

// Negative sizes are refused and a size of 0 reserves nothing: the text, the
// block and its capacity stay; only SetCapacity(0) drops the storage.
TYPED_TEST(CapacityTest, NegativeAndZeroSizes) {
  using TString = typename TestFixture::TString;
  struct TCase {
    const char* name;
    std::function<void(TString&)> operation;
    const char* text;
    std::int64_t capacity;
  };
  const TCase cases[] = {
      {"Reserve(-5)", [](TString& s) { s.Reserve(TPosition::CodeUnits(-5)); }, "abcdef", 6},
      {"Reserve(0)", [](TString& s) { s.Reserve(TPosition::Codepoints(0)); }, "abcdef", 6},
      {"ReserveDiscard(-5)", [](TString& s) { s.ReserveDiscard(TPosition::CodeUnits(-5)); },
       "abcdef", 6},
      {"ReserveDiscard(0)", [](TString& s) { s.ReserveDiscard(TPosition::CodeUnits(0)); }, "abcdef",
       6},
      {"Reserve(min)", [](TString& s) { s.Reserve(TPosition::CodeUnits(INT64_MIN)); }, "abcdef", 6},
      {"ReserveDiscard(cp -1)", [](TString& s) { s.ReserveDiscard(TPosition::Codepoints(-1)); },
       "abcdef", 6},
      {"SetCapacity(-1)", [](TString& s) { s.SetCapacity(TPosition::CodeUnits(-1)); }, "abcdef", 6},
      {"SetCapacity(cp -5)", [](TString& s) { s.SetCapacity(TPosition::Codepoints(-5)); }, "abcdef",
       6},
      {"SetCapacity(min)", [](TString& s) { s.SetCapacity(TPosition::CodeUnits(INT64_MIN)); },
       "abcdef", 6},
      {"SetCapacity(0)", [](TString& s) { s.SetCapacity(TPosition::Codepoints(0)); }, "", 0},
  };
  for (const TCase& c : cases) {
    TString s;
    SetText(s, Units<TypeParam>("abcdef"));
    const auto* before = s.c_str();
    const bool kept = c.capacity != 0;
    TAllocationScope allocations;
    c.operation(s);
    EXPECT_EQ(Text(s), Units<TypeParam>(c.text)) << c.name;
    EXPECT_EQ(s.GetLength(), kept ? 6 : 0) << c.name;
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.name;
    if (kept) {
      EXPECT_EQ(s.c_str(), before) << c.name;
    }
    EXPECT_EQ(allocations.NewArrays(), 0) << c.name;
    EXPECT_EQ(allocations.DeleteArrays(), kept ? 0 : 1) << c.name;
  }
}

// Sizes the allocator cannot serve, codepoint sizes that overflow when
// multiplied included, fail with the standard exception and leave the string
// as it was.
TYPED_TEST(CapacityTest, OversizedRequestsFailCleanly) {
  using TString = typename TestFixture::TString;
  struct TCase {
    const char* name;
    std::function<void(TString&)> operation;
  };
  const TCase cases[] = {
      {"SetCapacity(cp max/4+1)",
       [](TString& s) { s.SetCapacity(TPosition::Codepoints(INT64_MAX / 4 + 1)); }},
      {"SetCapacity(cp max)", [](TString& s) { s.SetCapacity(TPosition::Codepoints(INT64_MAX)); }},
      {"SetCapacity(units max-5)",
       [](TString& s) { s.SetCapacity(TPosition::CodeUnits(INT64_MAX - 5)); }},
      {"Reserve(cp max)", [](TString& s) { s.Reserve(TPosition::Codepoints(INT64_MAX)); }},
      {"Reserve(units 2^62)", [](TString& s) { s.Reserve(TPosition::CodeUnits(1LL << 62)); }},
      {"ReserveDiscard(cp max/2)",
       [](TString& s) { s.ReserveDiscard(TPosition::Codepoints(INT64_MAX / 2)); }},
      {"ReserveDiscard(end)", [](TString& s) { s.ReserveDiscard(TPosition::End()); }},
  };
  for (const TCase& c : cases) {
    TString s;
    SetText(s, Units<TypeParam>("abcdef"));
    const auto* before = s.c_str();
    TAllocationScope allocations;
    ExpectAllocationRefused([&] { c.operation(s); }, c.name);
    EXPECT_EQ(s.c_str(), before) << c.name;
    EXPECT_EQ(s.GetCapacity(), 6) << c.name;
    EXPECT_EQ(Text(s), Units<TypeParam>("abcdef")) << c.name;
    EXPECT_EQ(allocations.DeleteArrays(), 0) << c.name;
  }
}

// ---- Policies in common: setting the end, emptying, making writable ----

template <class TString>
class StoragePolicyTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  static std::basic_string<TChar> T(const char* text) { return Units<TChar>(text); }
};
// The same expectations run for all string types; where a policy differs, the tests branch on
// kShared, kLight or kUnique.
TYPED_TEST_SUITE(StoragePolicyTest, ic::testing::TAllStringTypes);

TYPED_TEST(StoragePolicyTest, SetStringEndByLengthAndPointer) {
  TypeParam s;
  SetText(s, this->T("abcdef"));
  s.SetStringEnd(4);
  EXPECT_EQ(Text(s), this->T("abcd"));
  EXPECT_EQ(s._GetStoredLength(), 4);
  // The pointer form measures the distance from the start of the text, so c_str() + 2 means a
  // length of 2.
  s.SetStringEnd(s.c_str() + 2);
  EXPECT_EQ(Text(s), this->T("ab"));
  EXPECT_EQ(s.GetLength(), 2);
  s.SetStringEnd(0);  // a literal 0 is a length
  EXPECT_EQ(s.GetLength(), 0);
  // A zero literal of type long or unsigned is also a null pointer constant, so these calls must
  // resolve to the length form and not be ambiguous with the pointer form.
  s._SetStringEnd(0L);
  s._SetStringEnd(0u);
  EXPECT_EQ(s._GetStoredLength(), 0);
  // The bound is the capacity, not the present length, so the end can move from 0 back up to 6
  // without a reallocation.
  s.SetStringEnd(6);  // the capacity is still 6
  EXPECT_EQ(s.GetLength(), 6);
}

// A length outside 0..capacity is refused before anything changes.
TYPED_TEST(StoragePolicyTest, SetStringEndOutsideTheCapacityThrows) {
  TypeParam s;
  SetText(s, this->T("abcdef"));
  TypeParam co;
  if constexpr (TypeParam::kShared) co._ShareFrom(s);
  const auto* before = s.c_str();
  for (const std::int64_t length : {std::int64_t{7}, std::int64_t{-1}, INT64_MAX, INT64_MIN}) {
    try {
      s.SetStringEnd(length);
      ADD_FAILURE() << length << ": no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "ICString::SetStringEnd length outside the string's capacity!");
    }
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(Text(s), this->T("abcdef"));
    EXPECT_EQ(s._GetStoredLength(), 6);
    if constexpr (TypeParam::kShared) {
      EXPECT_TRUE(Probe(s).IsShared());
    }
  }
}

TYPED_TEST(StoragePolicyTest, SetStringEndOnNullDataNeverWritesIt) {
  TypeParam s;
  // A length of zero or less, or the string's own start pointer, asks for no write and so is
  // accepted on TNullData without an exception.
  s._SetStringEnd(0);
  s._SetStringEnd(-3);
  s.SetStringEnd(0);
  s.SetStringEnd(s.c_str());
  for (int form = 0; form < 3; ++form) {
    try {
      // On TNullData both function names and the pointer form must give this same message, not the
      // one about the capacity.
      if (form == 0) s._SetStringEnd(1);
      if (form == 1) s.SetStringEnd(1);
      if (form == 2) s.SetStringEnd(s.c_str() + 1);
      ADD_FAILURE() << form << ": no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "ICString::_SetStringEnd attempt to write to a NULL string!");
    }
    EXPECT_TRUE(s._IsNullData());
  }
}

TYPED_TEST(StoragePolicyTest, EmptyKeepsAnUnsharedBlock) {
  TypeParam s;
  SetText(s, this->T("abcdef"));
  const auto* before = s.c_str();
  TAllocationScope allocations;
  s.Empty();
  EXPECT_EQ(s.c_str(), before);
  EXPECT_EQ(s._GetStoredLength(), 0);
  EXPECT_EQ(s.c_str()[0], 0);
  EXPECT_EQ(s.GetCapacity(), 6);
  s._SetEmpty();
  EXPECT_EQ(allocations.NewArrays() + allocations.DeleteArrays(), 0);
  TypeParam null;
  null.Empty();
  null._SetEmpty();
  EXPECT_TRUE(null._IsNullData());
}

// The preparation steps on a string that owns its block alone: the same
// outcome under every policy.
TYPED_TEST(StoragePolicyTest, PreparationOfAnUnsharedString) {
  struct TCase {
    const char* name;
    std::function<void(TypeParam&)> prepare;
    std::int64_t capacity;
    bool kept;   // the text "abcdef" is still there
    bool moved;  // new storage
  };
  const TCase cases[] = {
      {"assign 3", [](TypeParam& s) { Probe(s).PrepareAssign(3); }, 6, true, false},
      {"assign 6", [](TypeParam& s) { Probe(s).PrepareAssign(6); }, 6, true, false},
      {"assign 10", [](TypeParam& s) { Probe(s).PrepareAssign(10); }, 10, false, true},
      {"append 6", [](TypeParam& s) { Probe(s).PrepareAppend(6); }, 6, true, false},
      {"append 10", [](TypeParam& s) { Probe(s).PrepareAppend(10); }, 10, true, true},
      {"writer 5/1024", [](TypeParam& s) { Probe(s).PrepareWriter(5, 1024); }, 6, true, false},
      {"writer 7/1024", [](TypeParam& s) { Probe(s).PrepareWriter(7, 1024); }, 1024, true, true},
      {"writer 7/0", [](TypeParam& s) { Probe(s).PrepareWriter(7, 0); }, 7, true, true},
      {"reserve 10", [](TypeParam& s) { s._Reserve(10); }, 10, true, true},
      {"reserve 2", [](TypeParam& s) { s._Reserve(2); }, 6, true, false},
      {"discard 10", [](TypeParam& s) { s._ReserveDiscard(10); }, 10, false, true},
      {"writable", [](TypeParam& s) { s._MakeWritable(); }, 6, true, false},
      {"writable 3", [](TypeParam& s) { s._MakeWritable(3); }, 6, true, false},
  };
  for (const TCase& c : cases) {
    TypeParam s;
    SetText(s, this->T("abcdef"));
    const auto* before = s.c_str();
    TAllocationScope allocations;
    c.prepare(s);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.name;
    // New storage shows in the counts: a shared string frees its block before
    // it allocates, so the new block may have the old address.
    if (!c.moved) {
      EXPECT_EQ(s.c_str(), before) << c.name;
    }
    EXPECT_EQ(Text(s), c.kept ? this->T("abcdef") : this->T("")) << c.name;
    EXPECT_EQ(allocations.NewArrays(), c.moved ? 1 : 0) << c.name;
    EXPECT_EQ(allocations.DeleteArrays(), c.moved ? 1 : 0) << c.name;
  }
}

// A failed growth leaves the text and the storage as they were.
TYPED_TEST(StoragePolicyTest, FailedGrowthLeavesTheString) {
  struct TCase {
    const char* name;
    std::function<void(TypeParam&)> prepare;
  };
  const TCase cases[] = {
      {"assign", [](TypeParam& s) { Probe(s).PrepareAssign(INT64_MAX); }},
      {"append", [](TypeParam& s) { Probe(s).PrepareAppend(INT64_MAX); }},
      {"writer", [](TypeParam& s) { Probe(s).PrepareWriter(INT64_MAX - 1, INT64_MAX); }},
      {"reserve", [](TypeParam& s) { s._Reserve(INT64_MAX / 2); }},
  };
  for (const TCase& c : cases) {
    TypeParam s;
    SetText(s, this->T("abcdef"));
    TypeParam co;
    if constexpr (TypeParam::kShared) co._ShareFrom(s);
    ExpectAllocationRefused([&] { c.prepare(s); }, c.name);
    // Every prepare allocates before it gives anything up, a shared
    // assign-prepare included.
    {
      EXPECT_EQ(Text(s), this->T("abcdef")) << c.name;
      EXPECT_EQ(s.GetCapacity(), 6) << c.name;
      if constexpr (TypeParam::kShared) {
        EXPECT_TRUE(Probe(s).IsShared());
      }
    }
    EXPECT_EQ(Text(co), TypeParam::kShared ? this->T("abcdef") : this->T(""));
  }
}

// The pointer form follows the text to its new storage.
TYPED_TEST(StoragePolicyTest, MakeWritableMovesThePointer) {
  using TChar = typename TypeParam::TCharType;
  using TProbe = TStringProbe<TypeParam>;
  // Static because a borrowing string keeps the pointer and does not copy the text, so the text
  // must outlive the string.
  static const std::basic_string<TChar> kBorrowed = this->T("abcdef");
  TypeParam s;
  TypeParam co;
  // Puts each policy into its least writable state: light borrows, shared has a second owner, and
  // unique owns its block alone and has nothing to give up.
  if constexpr (TypeParam::kLight) {
    TProbe::Borrow(s, kBorrowed.c_str(), -1);
  } else {
    SetText(s, this->T("abcdef"));
    if constexpr (TypeParam::kShared) co._ShareFrom(s);
  }
  const TChar* before = s.c_str();
  const TChar* p = before + 3;
  TChar* q = const_cast<TChar*>(before) + 5;
  const TChar* none = nullptr;
  // The pointer is rebased by its offset: it was 3 units into the old text and must be 3 units
  // into the new one, at 'd'.
  s._MakeWritable(p);
  EXPECT_EQ(p, s.c_str() + 3);
  EXPECT_EQ(*p, 'd');
  s._MakeWritable(q);  // already writable: unchanged
  s._MakeWritable(none);
  EXPECT_EQ(none, nullptr);
  // The old text is still alive in `co` or in the static string, so a new block cannot reuse its
  // address and the inequality does prove a move.
  if constexpr (TypeParam::kUnique) {
    EXPECT_EQ(s.c_str(), before);
  } else {
    EXPECT_NE(s.c_str(), before);
  }
}

// ---- TSharedStorage ----

template <class TChar>
class SharedTest : public ::testing::Test {
 protected:
  using TShared = ICString<TChar, TSharedStorage>;
  static std::basic_string<TChar> T(const char* text) { return Units<TChar>(text); }
  // Reads the share count, which holds the owners beyond the first: 0 for a block with one owner,
  // 1 for two.
  static std::uint16_t Word(const TShared& s) { return TStringHeader::PolicyWord(s.c_str()); }
};
TYPED_TEST_SUITE(SharedTest, TCharTypes);

TYPED_TEST(SharedTest, ShareUpTo0xFFFFOwnersThenCopy) {
  using TShared = typename TestFixture::TShared;
  TAllocationScope allocations;
  {
    TShared source;
    SetText(source, TestFixture::T("shared"));
    std::deque<TShared> owners;  // its own memory does not come from new[]
    for (int i = 0; i < 0xFFFF; ++i) {
      owners.emplace_back();
      owners.back()._ShareFrom(source);
    }
    EXPECT_EQ(TestFixture::Word(source), 0xFFFF);
    EXPECT_EQ(owners.back().c_str(), source.c_str());
    EXPECT_EQ(allocations.NewArrays(), 1);

    TShared copy;
    copy._ShareFrom(source);  // one more owner would not fit: a copy of its own
    EXPECT_NE(copy.c_str(), source.c_str());
    EXPECT_EQ(TestFixture::Word(source), 0xFFFF);
    EXPECT_EQ(TestFixture::Word(copy), 0);
    EXPECT_EQ(Text(copy), TestFixture::T("shared"));
    EXPECT_EQ(copy.GetCapacity(), 6);
    EXPECT_EQ(copy._GetStoredLength(), 6);
    EXPECT_EQ(allocations.NewArrays(), 2);

    owners.pop_front();
    EXPECT_EQ(TestFixture::Word(source), 0xFFFE);
    TShared again;
    again._ShareFrom(source);  // room again: shared
    EXPECT_EQ(again.c_str(), source.c_str());

    TShared empty;
    TShared fromEmpty;
    fromEmpty._ShareFrom(empty);
    EXPECT_TRUE(fromEmpty._IsNullData());
    EXPECT_EQ(allocations.DeleteArrays(), 0);
  }
  EXPECT_EQ(allocations.NewArrays(), 2);
  EXPECT_EQ(allocations.DeleteArrays(), 2);  // each block freed exactly once
}

// Every write step taken by one of two owners gives it storage of its own and
// leaves the other owner's text and block intact, the share word one lower.
TYPED_TEST(SharedTest, WritingOneOwnerLeavesTheOtherIntact) {
  using TShared = typename TestFixture::TShared;
  struct TCase {
    const char* name;
    std::function<void(TShared&)> write;
    std::int64_t capacity;
    const char* text;
    std::int64_t stored;
  };
  const TCase cases[] = {
      {"_GrowStorage(20)", [](TShared& s) { s._GrowStorage(20); }, 20, "abcdef", 6},
      {"_Unshare(-1)", [](TShared& s) { s._Unshare(-1); }, 6, "abcdef", 6},
      {"_Unshare(3)+end",
       [](TShared& s) {
         s._Unshare(3);
         s._SetStringEnd(3);
       },
       3, "abc", 3},
      {"_Unshare(0)", [](TShared& s) { s._Unshare(0); }, 0, "", 0},
      {"_MakeWritable()", [](TShared& s) { s._MakeWritable(); }, 6, "abcdef", 6},
      {"_MakeWritable(4)", [](TShared& s) { s._MakeWritable(4); }, 4, "abcd", 4},
      {"SetStringEnd(2)", [](TShared& s) { s.SetStringEnd(2); }, 2, "ab", 2},
      {"SetStringEnd(0)", [](TShared& s) { s.SetStringEnd(0); }, 0, "", 0},
      {"Empty()", [](TShared& s) { s.Empty(); }, 0, "", 0},
      {"_Reserve(4)", [](TShared& s) { s._Reserve(4); }, 6, "abcdef", 6},
      {"_Reserve(10)", [](TShared& s) { s._Reserve(10); }, 10, "abcdef", 6},
      {"_ReserveDiscard(4)", [](TShared& s) { s._ReserveDiscard(4); }, 4, "", -1},
      {"PrepareAssign(3)", [](TShared& s) { Probe(s).PrepareAssign(3); }, 3, "", -1},
      {"PrepareAssign(0)", [](TShared& s) { Probe(s).PrepareAssign(0); }, 0, "", 0},
      {"PrepareAppend(6)", [](TShared& s) { Probe(s).PrepareAppend(6); }, 6, "abcdef", 6},
      {"PrepareAppend(9)", [](TShared& s) { Probe(s).PrepareAppend(9); }, 9, "abcdef", 6},
      {"PrepareWriter(4,1024)", [](TShared& s) { Probe(s).PrepareWriter(4, 1024); }, 6, "abcdef",
       6},
      {"PrepareWriter(7,1024)", [](TShared& s) { Probe(s).PrepareWriter(7, 1024); }, 1024, "abcdef",
       6},
  };
  for (const TCase& c : cases) {
    TShared owner;
    SetText(owner, TestFixture::T("abcdef"));
    TShared s;
    s._ShareFrom(owner);
    const auto* block = owner.c_str();
    TAllocationScope allocations;
    c.write(s);
    EXPECT_NE(s.c_str(), block) << c.name;
    EXPECT_FALSE(Probe(s).IsShared()) << c.name;
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.name;
    EXPECT_EQ(s._GetStoredLength(), c.stored) << c.name;
    EXPECT_EQ(Text(s), TestFixture::T(c.text)) << c.name;
    if (c.capacity == 0) {
      EXPECT_TRUE(s._IsNullData()) << c.name;
    }
    EXPECT_EQ(owner.c_str(), block) << c.name;
    EXPECT_EQ(TestFixture::Word(owner), 0) << c.name;
    EXPECT_EQ(Text(owner), TestFixture::T("abcdef")) << c.name;
    EXPECT_EQ(owner._GetStoredLength(), 6) << c.name;
    EXPECT_EQ(allocations.NewArrays(), c.capacity > 0 ? 1 : 0) << c.name;
    EXPECT_EQ(allocations.DeleteArrays(), 0) << c.name;
  }
}

// ---- TLightStorage ----

template <class TChar>
class LightTest : public ::testing::Test {
 protected:
  using TLight = ICString<TChar, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  static std::basic_string<TChar> T(const char* text) { return Units<TChar>(text); }
  // Borrowed text in read-only storage: a write to it would fault.
  static const TChar* Borrowed() {
    // The branch must be chosen at compile time, since only one of the two literal types converts
    // to the return type in each instantiation.
    if constexpr (sizeof(TChar) == 1) {
      return "borrowed";
    } else {
      return u"borrowed";
    }
  }
};
TYPED_TEST_SUITE(LightTest, TCharTypes);

TYPED_TEST(LightTest, MaterialisingCopiesOnceAndOnlyReadsTheBorrowedText) {
  using TProbe = typename TestFixture::TProbe;
  const auto* borrowed = TestFixture::Borrowed();
  TAllocationScope allocations;
  {
    typename TestFixture::TLight s;
    TProbe::Borrow(s, borrowed, -1);
    Probe(s).Materialize();
    EXPECT_TRUE(TProbe::IsHeap(s));
    EXPECT_NE(s.c_str(), borrowed);
    EXPECT_EQ(Text(s), TestFixture::T("borrowed"));
    EXPECT_EQ(s.GetCapacity(), 8);
    // The copy's length is known, so the block's header holds it (a zero
    // unit inside a borrowed text of known length is data).
    EXPECT_EQ(s._GetStoredLength(), 8);
    EXPECT_EQ(s.GetLength(), 8);
    const auto* block = s.c_str();
    Probe(s).Materialize();  // owned: nothing
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(allocations.NewArrays(), 1);
  }
  EXPECT_EQ(allocations.DeleteArrays(), 1);
  EXPECT_EQ(std::basic_string<typename TestFixture::TLight::TCharType>(borrowed),
            TestFixture::T("borrowed"));
}

TYPED_TEST(LightTest, MaterialisingInlineAndEmptyTexts) {
  using TProbe = typename TestFixture::TProbe;
  TAllocationScope allocations;
  typename TestFixture::TLight single;
  TProbe::SetInline(single, TestFixture::T("x"));
  Probe(single).Materialize();
  EXPECT_TRUE(TProbe::IsHeap(single));
  EXPECT_NE(single.c_str(), TProbe::InlineBuffer(single));
  EXPECT_EQ(Text(single), TestFixture::T("x"));
  EXPECT_EQ(TProbe::InlineBuffer(single)[0], 'x');
  EXPECT_EQ(allocations.NewArrays(), 1);

  typename TestFixture::TLight empty;
  TProbe::Borrow(empty, TestFixture::Borrowed() + 8, -1);  // the terminator: ""
  Probe(empty).Materialize();
  EXPECT_TRUE(TProbe::IsHeap(empty));
  EXPECT_TRUE(empty._IsNullData());
  EXPECT_EQ(allocations.NewArrays(), 1);
}

// Every write step on a borrowing string moves it to a block of its own first
// and never writes the borrowed text (which lives in read-only storage here).
TYPED_TEST(LightTest, WritesNeverTouchTheBorrowedText) {
  using TLight = typename TestFixture::TLight;
  using TProbe = typename TestFixture::TProbe;
  struct TCase {
    const char* name;
    std::function<void(TLight&)> write;
    const char* text;
    std::int64_t newArrays;
  };
  const TCase cases[] = {
      {"_MakeWritable()", [](TLight& s) { s._MakeWritable(); }, "borrowed", 1},
      {"_MakeWritable(3)", [](TLight& s) { s._MakeWritable(3); }, "borrowed", 1},
      {"SetStringEnd(3)", [](TLight& s) { s.SetStringEnd(3); }, "bor", 1},
      {"SetStringEnd(8)", [](TLight& s) { s.SetStringEnd(8); }, "borrowed", 1},
      {"_SetStringEnd(3)", [](TLight& s) { s._SetStringEnd(3); }, "bor", 1},
      {"_SetEmpty()", [](TLight& s) { s._SetEmpty(); }, "", 0},
      {"Empty()", [](TLight& s) { s.Empty(); }, "", 1},
      {"_Reserve(4)", [](TLight& s) { s._Reserve(4); }, "borrowed", 1},
      {"_Reserve(20)", [](TLight& s) { s._Reserve(20); }, "borrowed", 1},
      {"_ReserveDiscard(20)", [](TLight& s) { s._ReserveDiscard(20); }, "", 1},
      {"PrepareAssign(3)", [](TLight& s) { Probe(s).PrepareAssign(3); }, "borrowed", 1},
      {"PrepareAppend(12)", [](TLight& s) { Probe(s).PrepareAppend(12); }, "borrowed", 1},
      {"PrepareWriter(9,1024)", [](TLight& s) { Probe(s).PrepareWriter(9, 1024); }, "borrowed", 1},
      {"_ReallocateStorage(4,7)", [](TLight& s) { s._ReallocateStorage(4, Mode(7)); }, "borr", 2},
  };
  for (const TCase& c : cases) {
    TAllocationScope allocations;
    {
      TLight s;
      TProbe::Borrow(s, TestFixture::Borrowed(), -1);
      c.write(s);
      EXPECT_TRUE(TProbe::IsHeap(s)) << c.name;
      EXPECT_NE(s.c_str(), TestFixture::Borrowed()) << c.name;
      EXPECT_EQ(Text(s), TestFixture::T(c.text)) << c.name;
      EXPECT_EQ(allocations.NewArrays(), c.newArrays) << c.name;
    }
    EXPECT_EQ(allocations.DeleteArrays(), c.newArrays) << c.name;
  }
}

TYPED_TEST(LightTest, SetStringEndOfABorrowedTextIsCheckedAgainstItsLength) {
  using TProbe = typename TestFixture::TProbe;
  typename TestFixture::TLight s;
  TProbe::Borrow(s, TestFixture::Borrowed(), -1);
  TAllocationScope allocations;
  // The borrowed text has 8 units and no spare room, so 9 is refused. The check runs before any
  // copying, so the string is still borrowing afterwards.
  EXPECT_THROW(s.SetStringEnd(9), std::logic_error);
  EXPECT_FALSE(TProbe::IsHeap(s));
  EXPECT_EQ(s.c_str(), TestFixture::Borrowed());
  EXPECT_EQ(allocations.NewArrays(), 0);
}

// ---- Wide end pointers ----

// The byte distance is halved and an odd byte dropped.
TEST(WideStringEnd, EndPointerAtAnOddByteDistance) {
  ICStringW s;
  SetText(s, std::u16string(u"abcdef"));
  // Five bytes past the start is in the middle of the third unit; 5 / 2 gives 2, so the text is
  // cut to "ab".
  const auto* odd = reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(s.c_str()) + 5);
  s._SetStringEnd(odd);
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(s.c_str()[2], 0);
  EXPECT_EQ(Text(s), u"ab");

  ICStringW null;
  // One byte halves to zero units, which on TNullData is a request for nothing and passes. One
  // whole unit further on is a real write and throws.
  const auto* oneByte =
      reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(null.c_str()) + 1);
  null._SetStringEnd(oneByte);  // one byte: no unit, nothing to do
  EXPECT_THROW(null._SetStringEnd(null.c_str() + 1), std::logic_error);
  EXPECT_TRUE(null._IsNullData());
}

}  // namespace
