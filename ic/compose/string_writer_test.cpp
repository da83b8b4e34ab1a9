#include "ic/compose/string_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

// The units of a string from its data pointer up to index `end` (exclusive),
// zero units included, whatever its stored length says.
template <class TString>
TUnits<TString> Raw(const TString& s, std::int64_t end) {
  // The pointer and count constructor does not stop at a zero unit. `end` must stay inside the
  // block; one past the text takes in the terminator as well.
  return TUnits<TString>(s.c_str(), static_cast<std::size_t>(end));
}

template <class TString>
using TWriter = ICStringWriter<typename TString::TCharType, typename TString::TStorageType>;

// ---- ICStringWriter ----

IC_STRING_TYPED_TEST_SUITE(StringWriterTest);

TYPED_TEST(StringWriterTest, DirectWritesGrowByTheGrowthRule) {
  using S = TypeParam;
  struct TCase {
    std::int64_t growStep;
    std::int64_t capacity;
  };
  // Needed 4: doubled and raised to 1024, or exactly 4 + the step; a
  // negative step counts as 0.
  for (const TCase c : {TCase{0, 1024}, TCase{5, 9}, TCase{-3, 1024}}) {
    S s;
    SetText(s, U<S>("ab"));
    ASSERT_EQ(s.GetCapacity(), 2);
    TWriter<S> writer(s, c.growStep);
    writer << U<S>("cd").c_str();
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.growStep;
    EXPECT_EQ(writer.Position, 4);
    EXPECT_EQ(s._GetStoredLength(), -1) << "the length is left uncounted";
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(Text(s), U<S>("abcd"));
  }
}

TYPED_TEST(StringWriterTest, TwoPassesGrowOnceToTheMeasuredEnd) {
  using S = TypeParam;
  S s;
  TWriter<S> writer(s, 0);
  const auto abc = U<S>("abc");
  TUnits<S> expected = abc;
  std::int64_t measured;
  if constexpr (kNarrow<S>) {
    expected += "\xE2\x82\xAC";
    measured = 6;
  } else {
    expected += char16_t(0x20AC);
    measured = 4;
  }
  auto items = [&] {
    writer << abc.c_str();
    if constexpr (kNarrow<S>) {
      writer << char32_t(0x20AC);
    } else {
      writer << char16_t(0x20AC);
    }
  };
  ASSERT_TRUE(writer.NextPass());
  {
    TAllocationScope scope;
    items();
    EXPECT_EQ(scope.NewArrays(), 0) << "measuring allocates nothing";
  }
  EXPECT_EQ(writer.Position, measured);
  EXPECT_TRUE(s._IsNullData());
  ASSERT_TRUE(writer.NextPass());
  EXPECT_EQ(s.GetCapacity(), measured);
  EXPECT_EQ(writer.Position, 0);
  {
    TAllocationScope scope;
    items();
    EXPECT_EQ(scope.NewArrays(), 0) << "the writing pass does not grow";
  }
  EXPECT_EQ(s.GetLength(), measured);
  EXPECT_EQ(Text(s), expected);
  EXPECT_FALSE(writer.NextPass());
  EXPECT_TRUE(writer.Writing);
  writer << 'z';  // still written, by the growth rule
  EXPECT_EQ(Text(s), expected + typename S::TCharType('z'));
}

TYPED_TEST(StringWriterTest, ACharIsWidenedByItsByteValue) {
  using S = TypeParam;
  S s;
  TWriter<S> writer(s, 0);
  // Where char is signed, 0xE9 is negative, and plain widening to 16 bits would give 0xFFE9
  // instead of 0x00E9.
  writer << static_cast<char>(0xE9) << 'A';
  writer.Append(static_cast<char>(0x80));
  if constexpr (kNarrow<S>) {
    // The literal is split because a hex escape takes every hex digit that follows it, and 'A' is
    // one.
    EXPECT_EQ(Text(s), std::string("\xE9"
                                   "A\x80"));
  } else {
    EXPECT_EQ(Text(s), (std::u16string{0x00E9, 0x0041, 0x0080}));
    writer << char16_t(0x20AC);
    EXPECT_EQ(Text(s)[3], char16_t(0x20AC));
  }
}

TYPED_TEST(StringWriterTest, RefusedCodepointsMeasureByValueAndWriteOnlyTheEnd) {
  using S = TypeParam;
  if constexpr (kNarrow<S>) {
    S s;
    SetText(s, U<S>("ab"));
    TWriter<S> writer(s, 0);
    ASSERT_TRUE(writer.NextPass());
    writer << char32_t(0xD800);
    EXPECT_EQ(writer.Position, 5);
    writer << char32_t(0x110000);
    EXPECT_EQ(writer.Position, 9);
    ASSERT_TRUE(writer.NextPass());
    writer << char32_t(0xD800) << char32_t(0x110000);
    EXPECT_EQ(writer.Position, 2);
    EXPECT_EQ(s._GetStoredLength(), -1);
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(s.GetCapacity(), 9) << "the measured end was reserved";
  }
}

TYPED_TEST(StringWriterTest, AZeroUnitIsWrittenLikeAnyOther) {
  using S = TypeParam;
  S s;
  TWriter<S> writer(s, 0);
  writer << '\0' << U<S>("x").c_str();
  EXPECT_EQ(writer.Position, 2);
  // Index 2 is the terminator written after 'x'; it is read here to show that the end follows the
  // position and not the first zero unit.
  EXPECT_EQ(Raw(s, 3), (TUnits<S>{0, 'x', 0}));
  EXPECT_EQ(s.GetLength(), 0) << "the counted length ends at the zero unit";
  // Writes after it still go at the position.
  writer << 'y';
  EXPECT_EQ(Raw(s, 4), (TUnits<S>{0, 'x', 'y', 0}));
}

TYPED_TEST(StringWriterTest, ASharedTargetUnsharesOnItsFirstWrite) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    for (bool twoPasses : {false, true}) {
      S s;
      SetText(s, U<S>("abc"));
      S other(s);
      ASSERT_EQ(other.c_str(), s.c_str());
      TWriter<S> writer(s, 0);
      if (twoPasses) {
        ASSERT_TRUE(writer.NextPass());
        writer << 'd';
        EXPECT_EQ(other.c_str(), s.c_str()) << "measuring keeps the share";
        ASSERT_TRUE(writer.NextPass());
        EXPECT_NE(other.c_str(), s.c_str());
        EXPECT_EQ(s.GetCapacity(), 4);
      }
      writer << 'd';
      EXPECT_NE(other.c_str(), s.c_str());
      EXPECT_EQ(Text(s), U<S>("abcd"));
      EXPECT_EQ(Text(other), U<S>("abc"));
    }
    // A shared block with room to spare is not written in place either.
    S roomy;
    SetText(roomy, U<S>("abc"));
    roomy._Reserve(16);
    S other(roomy);
    TWriter<S> writer(roomy, 0);
    writer << 'd' << U<S>("ef").c_str();
    EXPECT_EQ(Text(roomy), U<S>("abcdef"));
    EXPECT_EQ(Text(other), U<S>("abc"));
    EXPECT_EQ(roomy.GetCapacity(), 16);
  }
}

TYPED_TEST(StringWriterTest, ABorrowingLightTargetCopiesBeforeItWrites) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto borrowed = U<S>("abc");
    S s;
    // The length is passed as -1, so the writer has to count the borrowed text to find its start
    // at 3.
    TStringProbe<S>::Borrow(s, borrowed.c_str(), -1);
    TWriter<S> writer(s, 0);
    EXPECT_FALSE(TStringProbe<S>::IsHeap(s)) << "construction does not materialise";
    EXPECT_EQ(writer.Start, 3);
    ASSERT_TRUE(writer.NextPass());
    {
      TAllocationScope scope;
      writer << 'd';
      EXPECT_EQ(scope.NewArrays(), 0);
    }
    EXPECT_EQ(s.c_str(), borrowed.c_str()) << "measuring still borrows";
    // A second writer on the same string writes at once, while the first one is still in its
    // measuring pass.
    TWriter<S> direct(s, 0);
    direct << 'd';
    EXPECT_TRUE(TStringProbe<S>::IsHeap(s));
    EXPECT_EQ(Text(s), U<S>("abcd"));
    EXPECT_EQ(borrowed, U<S>("abc"));
  }
}

TYPED_TEST(StringWriterTest, EmptyItemsLeaveAnEmptyTargetOnNullData) {
  using S = TypeParam;
  S s;
  ICString<typename S::TCharType, TUniqueStorage> empty;
  TAllocationScope scope;
  TWriter<S> writer(s, 0);
  // Nothing here has a unit to write, so even the terminator is left out: writing one would need a
  // block, and the string would leave the shared null data.
  writer << U<S>("").c_str() << empty;
  writer.Append(static_cast<const typename S::TCharType*>(nullptr), -1);
  if constexpr (kNarrow<S>) writer << char32_t(0xDFFF) << TTextView<char>{nullptr, -1};
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_TRUE(s._IsNullData());
}

TYPED_TEST(StringWriterTest, CountedTextsAndNullTexts) {
  using S = TypeParam;
  const TUnits<S> withZero = {'p', 'q', 0, 'r'};
  S s;
  TWriter<S> writer(s, 0);
  writer.Append(withZero.c_str(), -1);
  // A count of -1 reads up to the first zero unit, giving 2; the explicit count of 4 below takes
  // the zero and the 'r' behind it.
  EXPECT_EQ(writer.Position, 2);
  writer.Append(withZero.c_str(), 4);  // zero unit and all
  EXPECT_EQ(writer.Position, 6);
  EXPECT_EQ(Raw(s, 7), (TUnits<S>{'p', 'q', 'p', 'q', 0, 'r', 0}));
  writer.Append(static_cast<const typename S::TCharType*>(nullptr), -1);
  EXPECT_EQ(writer.Position, 6);
  // A null text with a count measures the count and writes nothing.
  ASSERT_TRUE(writer.NextPass());
  writer.Append(static_cast<const typename S::TCharType*>(nullptr), 3);
  EXPECT_EQ(writer.Position, 9);
}

TYPED_TEST(StringWriterTest, ItemsBeforeTheFirstPassAreCountedThenOverwritten) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("<"));
  TWriter<S> writer(s, 0);
  writer << U<S>("early").c_str();
  ASSERT_TRUE(writer.NextPass());
  writer << U<S>("xy").c_str();
  // The measure includes the early item: 1 for "<", 5 for "early" and 2 for "xy".
  EXPECT_EQ(writer.Position, 8);
  ASSERT_TRUE(writer.NextPass());
  // The writing pass returns to the start taken at construction, not to where the measuring pass
  // began, so "xy" replaces "early" and its terminator cuts off the rest.
  EXPECT_EQ(writer.Position, 1);
  writer << U<S>("xy").c_str();
  EXPECT_EQ(Text(s), U<S>("<xy"));
}

TYPED_TEST(StringWriterTest, TheTargetsOwnTextIsReadAsItWas) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abc"));
  TWriter<S> writer(s, 0);
  // Growing frees the block the item lies in: it must be read from the copy.
  writer.Append(s.c_str(), 3);
  EXPECT_EQ(Text(s), U<S>("abcabc"));
  if constexpr (S::kUnique || S::kShared) {
    // Six units are now in a block of 1024, so this copy stays within one block, and its first
    // unit lands on the terminator that ended the source.
    writer << s;
    EXPECT_EQ(Text(s), U<S>("abcabcabcabc"));
  }
}

// A write into room the target has copies exactly its units, whatever their
// number (the short pieces are copied inline, the long ones by memmove): the
// units after the new terminator keep what was there.
TYPED_TEST(StringWriterTest, InPlaceWritesOfEveryLengthCopyExactlyTheirUnits) {
  using S = TypeParam;
  using T = typename S::TCharType;
  constexpr std::int64_t kLongest = 40;
  TUnits<S> piece;
  for (std::int64_t i = 0; i < kLongest; ++i) piece.push_back(static_cast<T>(i == 5 ? 0 : 'a' + i % 26));
  const TUnits<S> filler(kLongest + 2, T('#'));
  for (std::int64_t n = 0; n <= kLongest; ++n) {
    S s;
    TWriter<S> writer(s, 0);
    writer.Append(filler.c_str(), static_cast<std::int64_t>(filler.size()));
    ASSERT_EQ(s.GetCapacity(), 1024);
    writer.Position = 1;
    writer.Append(piece.c_str(), n);
    EXPECT_EQ(writer.Position, 1 + n);
    TUnits<S> expected = TUnits<S>(1, T('#')) + piece.substr(0, static_cast<std::size_t>(n));
    expected.push_back(0);
    expected.append(filler.size() - expected.size(), T('#'));
    EXPECT_EQ(Raw(s, static_cast<std::int64_t>(filler.size())), expected) << n;
  }
}

// ---- Cursor writer ----

IC_STRING_TYPED_TEST_SUITE(CursorWriterTest);

TYPED_TEST(CursorWriterTest, GrowthRuleByCapacityCursorAndReserve) {
  using S = TypeParam;
  struct TCase {
    std::int64_t capacity;  // of the starting block; 0 for TNullData
    std::int64_t cursor;
    std::int64_t sourceLength;
    std::int64_t reserve;
    std::int64_t expectedCapacity;
    bool sameBlock;
  };
  const TCase cases[] = {
      {0, 0, 3, 0, 1024, false},      {0, 0, 3, 10, 13, false},     {600, 600, 1, 0, 1202, false},
      {1200, 590, 20, 0, 1200, true}, {10, 10, 1, -5, 1024, false}, {10, 8, 2, 0, 10, true},
  };
  for (const auto& c : cases) {
    S s;
    if (c.capacity > 0) SetText(s, TUnits<S>(static_cast<std::size_t>(c.capacity), 'a'));
    const auto* data = s.c_str();
    const TUnits<S> source(static_cast<std::size_t>(c.sourceLength), 'z');
    std::int64_t cursor = c.cursor;
    s.WriteAt(source.c_str(), cursor, c.reserve, c.sourceLength);
    EXPECT_EQ(s.GetCapacity(), c.expectedCapacity) << c.capacity << " " << c.cursor;
    EXPECT_EQ(cursor, c.cursor + c.sourceLength);
    EXPECT_EQ(s.c_str() == data, c.sameBlock) << c.capacity << " " << c.cursor;
    EXPECT_EQ(Text(s), TUnits<S>(static_cast<std::size_t>(c.cursor), 'a') + source);
  }
}

// Negative cursors and ends past INT64_MAX change nothing in any state, not
// even the end; an end that fits the type but no allocator is refused with
// the standard exception; the raw form refuses a negative count.
TYPED_TEST(CursorWriterTest, RefusedCursorsChangeNothing) {
  using S = TypeParam;
  const auto abcde = U<S>("abcde");
  const auto xyz = U<S>("xyz");
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const auto write = [xyz](std::int64_t start, bool andAUnit) {
    return [xyz, start, andAUnit](S& s) {
      std::int64_t cursor = start;
      s.WriteAt(xyz.c_str(), cursor, 0, 3);
      if (andAUnit) s.WriteAt('q', cursor, 0);
      EXPECT_EQ(cursor, start);
      if (s.GetCapacity() > 0) {  // a block of its own or a shared one
        EXPECT_EQ(s._GetStoredLength(), 5) << "not even the end is written";
      }
    };
  };
  RunRows<S>({
      {"cursor -1", abcde, write(-1, true), std::nullopt},
      {"cursor minimum", abcde, write(kMin, true), std::nullopt},
      {"end past INT64_MAX", abcde, write(kMax - 2, false), std::nullopt},
      {"cursor INT64_MAX", abcde, write(kMax, true), std::nullopt},
      {"a negative count", abcde,
       [xyz](S& s) {
         std::int64_t cursor = 1;
         s._WriteAt(xyz.c_str(), cursor, 0, -1);
         EXPECT_EQ(cursor, 1);
       },
       std::nullopt},
  });
  std::int64_t huge = 0;
  ExpectThrowsUnchanged<S>(
      abcde,
      [&huge](S& s) {
        huge = kMax - 1;
        s.WriteAt('q', huge, 0);
      },
      "an end no allocator serves");
  EXPECT_EQ(huge, kMax - 1);
}

TYPED_TEST(CursorWriterTest, EveryWriteEndsTheTextAtTheCursor) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abcde"));
  std::int64_t cursor = 2;
  // Even an empty text writes the terminator at the cursor, which cuts "abcde" down to "ab".
  s.WriteAt(U<S>("").c_str(), cursor, 0, -1);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(Text(s), U<S>("ab"));
  s.WriteAt(static_cast<const typename S::TCharType*>(nullptr), cursor, 0, 3);
  EXPECT_EQ(cursor, 2) << "a null text writes nothing, whatever the count";
  s.WriteAt(false, static_cast<const typename S::TCharType*>(nullptr), cursor, 0, 3);
  EXPECT_EQ(cursor, 5) << "but measures the count";
}

TYPED_TEST(CursorWriterTest, SourcesAndTheirMeasures) {
  using S = TypeParam;
  using C = typename S::TCharType;
  ICString<C, TUniqueStorage> unique(U<S>("uv").c_str());
  ICString<C, TSharedStorage> shared(U<S>("sh").c_str());
  S s;
  std::int64_t cursor = 0;
  std::int64_t measure = 0;
  s.WriteAt(unique, cursor, 0);
  s.WriteAt(false, unique, measure, 0);
  s.WriteAt(shared, cursor, 0);
  s.WriteAt(false, shared, measure, 0);
  s.WriteAt(true, static_cast<char>(0xE9), cursor, 0);
  s.WriteAt(false, static_cast<char>(0xE9), measure, 0);
  // Two units from each string and one for the char; the measuring calls must reach the same 5.
  EXPECT_EQ(cursor, 5);
  EXPECT_EQ(measure, 5);
  TUnits<S> expected = U<S>("uvsh");
  expected += static_cast<C>(0xE9);  // the byte value, in both character types
  EXPECT_EQ(Text(s), expected);
  if constexpr (kNarrow<S>) {
    s.WriteAt(char32_t(0x20AC), cursor, 0);
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(Text(s), expected + "\xE2\x82\xAC");
    s.WriteAt(char32_t(0xD800), cursor, 0);
    EXPECT_EQ(cursor, 8);
    s.WriteAt(false, char32_t(0xD800), measure, 0);
    // Measuring adds 3 for the surrogate, from 5 to 8, though writing it moved the cursor by
    // nothing; 0x110000 then adds 4.
    EXPECT_EQ(measure, 8);
    s.WriteAt(false, char32_t(0x110000), measure, 0);
    EXPECT_EQ(measure, 12);
    s.WriteAt(char32_t(0), cursor, 0);
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(s.GetLength(), 8) << "the length stops at the zero byte";
  } else {
    // Surrogate units go in as they are, a pair or alone.
    s.WriteAt(char16_t(0xD83D), cursor, 0);
    s.WriteAt(char16_t(0xDE00), cursor, 0);
    s.WriteAt(true, char16_t(0xDC00), cursor, 0);
    s.WriteAt(false, char16_t(0xDC00), measure, 0);
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(measure, 6);
    // The first two units form the pair for U+1F600, and the lone 0xDC00 stays as a third unit, so
    // the cursor goes from 5 to 8.
    EXPECT_EQ(Text(s), expected + u"\U0001F600" + char16_t(0xDC00));
  }
}

TYPED_TEST(CursorWriterTest, MeasuringTouchesNothing) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abc"));
  S borrowing;
  const auto borrowed = U<S>("xyz");
  // Types that cannot borrow leave this string empty, so for them the loop measures at a cursor
  // beyond the end of the text.
  if constexpr (S::kLight) TStringProbe<S>::Borrow(borrowing, borrowed.c_str(), -1);
  TAllocationScope scope;
  for (S* target : {&s, &borrowing}) {
    const auto* data = target->c_str();
    std::int64_t cursor = 1;
    target->WriteAt(false, U<S>("pq").c_str(), cursor, 0, -1);
    target->WriteAt(false, 'r', cursor, 0);
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(target->c_str(), data);
  }
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(Text(s), U<S>("abc"));
}

TYPED_TEST(CursorWriterTest, ASharedTargetTakesAPrivateCopyOfTheSameCapacity) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    S s;
    SetText(s, U<S>("abcdef"));
    S other(s);
    std::int64_t cursor = 3;
    s.WriteAt('x', cursor, 0);
    EXPECT_EQ(Text(s), U<S>("abcx"));
    EXPECT_EQ(s.GetCapacity(), 6);
    EXPECT_EQ(Text(other), U<S>("abcdef"));
    S third(s);
    s._EnsureWriteCapacity(4, 0);
    EXPECT_NE(s.c_str(), third.c_str());
    EXPECT_EQ(s.GetCapacity(), 6);
  }
}

TYPED_TEST(CursorWriterTest, EnsureWriteCapacityGrowsWithoutWriting) {
  using S = TypeParam;
  const std::pair<std::int64_t, std::int64_t> rows[] = {{0, 1024}, {5, 105}, {-1, 1024}};
  for (const auto& [reserve, capacity] : rows) {
    S s;
    s._EnsureWriteCapacity(100, reserve);
    EXPECT_EQ(s.GetCapacity(), capacity);
    EXPECT_EQ(s.GetLength(), 0);
  }
  S s;
  TAllocationScope scope;
  s._EnsureWriteCapacity(-1, 0);
  s._EnsureWriteCapacity(std::numeric_limits<std::int64_t>::min(), 0);
  s._EnsureWriteCapacity(0, 0);
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_TRUE(s._IsNullData());
}

TYPED_TEST(CursorWriterTest, TelltaleTextsAreCopiedAsTheyAre) {
  using S = TypeParam;
  using C = typename S::TCharType;
  // A zero unit inside the target's text, and (narrow) a UTF-8 sequence cut
  // short at the end of an exact-size block: growth copies every unit.
  TUnits<S> start = {'a', 0, 'b'};
  if constexpr (kNarrow<S>) start += "\xE2\x82";
  S s;
  SetText(s, start);
  ASSERT_EQ(s.GetCapacity(), static_cast<std::int64_t>(start.size()));
  std::int64_t cursor = static_cast<std::int64_t>(start.size());
  s.WriteAt(C('c'), cursor, 1);
  EXPECT_EQ(Raw(s, cursor + 1), start + C('c') + C(0));
  // The target's own text as the source, through a growth.
  std::int64_t end = cursor;
  s.WriteAt(s.c_str(), cursor, 1, end);
  EXPECT_EQ(Raw(s, cursor), start + C('c') + start + C('c'));
}

}  // namespace
