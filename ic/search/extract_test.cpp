#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/search/search.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

template <class TString>
class ExtractTest : public ::testing::Test {
 protected:
  // "abcdef": six code units, and six codepoints in char strings.
  void SetUp() override { SetText(m_String, U<TString>("abcdef")); }
  TString m_String;
};
TYPED_TEST_SUITE(ExtractTest, ic::testing::TAllStringTypes);

// One row: a position value (and a count for the two-argument forms) and the
// text the operation gives, or leaves, on "abcdef".
struct TRow {
  // For Left and Right the value is a length, taken from the front or the back; for Mid it is the
  // start. The count is ignored by the families that take one argument.
  std::int64_t value;
  std::int64_t count;
  const char* expected;
};

TYPED_TEST(ExtractTest, PositionsOfEveryFamily) {
  using S = TypeParam;
  struct TFamily {
    const char* name;
    bool inPlace;
    TUnits<S> (*run)(S&, TPosition, std::int64_t);
    std::vector<TRow> rows;
    // In place, and a shared block or borrowed text is copied even to keep the
    // whole text (KeepMid with a count).
    bool copiesToKeepAll = false;
  };
  const TFamily families[] = {
      {"Left",
       false,
       [](S& s, TPosition p, std::int64_t) { return All(s.Left(p)); },
       {{-1, 0, ""},
        {kMin, 0, ""},
        {0, 0, ""},
        {2, 0, "ab"},
        {6, 0, "abcdef"},
        {7, 0, "abcdef"},
        {kEnd, 0, "abcdef"}}},
      {"Mid",
       false,
       [](S& s, TPosition p, std::int64_t) { return All(s.Mid(p)); },
       {{-3, 0, "abcdef"},
        {kMin, 0, "abcdef"},
        {0, 0, "abcdef"},
        {2, 0, "cdef"},
        {6, 0, ""},
        {7, 0, ""},
        {kEnd, 0, ""}}},
      {"Mid with a count",
       false,
       [](S& s, TPosition p, std::int64_t n) { return All(s.Mid(p, n)); },
       {{-2, 4, "ab"},
        {-5, 3, ""},
        {2, -1, ""},
        {2, kEnd, "cdef"},
        {1, 3, "bcd"},
        {6, 1, ""},
        {0, kMin, ""},
        {kMin, kEnd, ""},
        {0, 0, ""},
        {5, 9, "f"}}},
      {"Right",
       false,
       [](S& s, TPosition p, std::int64_t) { return All(s.Right(p)); },
       {{-1, 0, ""},
        {kMin, 0, ""},
        {0, 0, ""},
        {2, 0, "ef"},
        {6, 0, "abcdef"},
        {100, 0, "abcdef"},
        {kEnd, 0, "abcdef"}}},
      {"KeepLeft",
       true,
       [](S& s, TPosition p, std::int64_t) { return All(s.KeepLeft(p)); },
       {{-1, 0, ""},
        {kMin, 0, ""},
        {0, 0, ""},
        {3, 0, "abc"},
        {6, 0, "abcdef"},
        {7, 0, "abcdef"},
        {kEnd, 0, "abcdef"}}},
      {"Truncate",
       true,
       [](S& s, TPosition p, std::int64_t) { return All(s.Truncate(p)); },
       {{-1, 0, ""}, {3, 0, "abc"}, {kEnd, 0, "abcdef"}}},
      {"KeepMid",
       true,
       [](S& s, TPosition p, std::int64_t) { return All(s.KeepMid(p)); },
       {{-1, 0, "abcdef"},
        {kMin, 0, "abcdef"},
        {0, 0, "abcdef"},
        {2, 0, "cdef"},
        {6, 0, ""},
        {9, 0, ""},
        {kEnd, 0, ""}}},
      {"KeepMid with a count",
       true,
       [](S& s, TPosition p, std::int64_t n) { return All(s.KeepMid(p, n)); },
       {{1, 3, "bcd"},
        {2, 0, ""},
        {-2, 4, "ab"},
        {2, kEnd, "cdef"},
        {0, kEnd, "abcdef"},
        {6, 1, ""},
        {kMin, kEnd, ""}},
       true},
      {"KeepRight",
       true,
       [](S& s, TPosition p, std::int64_t) { return All(s.KeepRight(p)); },
       {{-1, 0, ""},
        {kMin, 0, ""},
        {0, 0, ""},
        {2, 0, "ef"},
        {6, 0, "abcdef"},
        {10, 0, "abcdef"},
        {kEnd, 0, "abcdef"}}},
  };
  // The in-place families run in every state; where there is nothing to do
  // they must not unshare, copy or allocate (an own block keeps its place even
  // for KeepMid with a count).
  std::vector<TEditRow<S>> inPlace;
  for (const TFamily& family : families) {
    for (const std::int32_t inCodeUnits : {1, 0}) {
      for (const TRow& row : family.rows) {
        const std::string what = std::string(family.name) + " " + std::to_string(row.value) + ", " +
                                 std::to_string(row.count) +
                                 (inCodeUnits ? " units" : " codepoints");
        const TPosition position{row.value, inCodeUnits};
        const auto expected = U<S>(row.expected);
        if (family.inPlace) {
          const auto run = family.run;
          const bool unchanged = expected == U<S>("abcdef");
          inPlace.push_back(
              {what, U<S>("abcdef"),
               [run, position, row, expected, what](S& s) {
                 EXPECT_EQ(run(s, position, row.count), expected) << what;
               },
               unchanged && !family.copiesToKeepAll ? std::nullopt : std::optional(expected)});
          if (unchanged && family.copiesToKeepAll) {
            S s;
            SetText(s, U<S>("abcdef"));
            const TSnapshot<S> before(s);
            TAllocationScope scope;
            run(s, position, row.count);
            ExpectRefused(s, before, scope, what);
          }
        } else {
          S s;
          SetText(s, U<S>("abcdef"));
          EXPECT_EQ(family.run(s, position, row.count), expected) << what;
        }
      }
    }
  }
  RunRows<S>(inPlace);
}

TYPED_TEST(ExtractTest, PointerForms) {
  using S = TypeParam;
  const S& s = this->m_String;
  const auto* data = s.c_str();
  // This marker points at index 1, a place that no case below expects, so an out pointer still
  // equal to it shows that the call did not write.
  const auto* untouched = data + 1;
  for (const std::int32_t inCodeUnits : {1, 0}) {
    // A negative count gives null, but a count beyond the length is clamped to the start of the
    // text. A count of 0 gives the terminator at index 6, which is a valid, empty tail.
    EXPECT_EQ(s.GetRightPointer({-1, inCodeUnits}), nullptr);
    EXPECT_EQ(s.GetRightPointer({kMin, inCodeUnits}), nullptr);
    EXPECT_EQ(s.GetRightPointer({0, inCodeUnits}), data + 6);
    EXPECT_EQ(s.GetRightPointer({2, inCodeUnits}), data + 4);
    EXPECT_EQ(s.GetRightPointer({6, inCodeUnits}), data);
    EXPECT_EQ(s.GetRightPointer({kEnd, inCodeUnits}), data);

    const typename S::TCharType* out = untouched;
    // The out form has no null result: on a negative count it leaves the caller's pointer alone.
    s.GetRightPointer(out, {-1, inCodeUnits});
    EXPECT_EQ(out, untouched);
    s.GetRightPointer(out, {3, inCodeUnits});
    EXPECT_EQ(out, data + 3);

    struct TCase {
      std::int64_t start;
      std::ptrdiff_t offset;  // -1: out left as it was
    };
    // A negative start is clamped to 0, and 6, the length itself, still yields the terminator.
    // Only a start beyond the length leaves out as it was.
    for (const TCase c : {TCase{kMin, 0}, {-1, 0}, {0, 0}, {4, 4}, {6, 6}, {7, -1}, {kEnd, -1}}) {
      out = untouched;
      s.GetMidPointer(out, {c.start, inCodeUnits});
      EXPECT_EQ(out, c.offset < 0 ? untouched : data + c.offset) << c.start;
    }
  }
}

TYPED_TEST(ExtractTest, KeepLeftAndTruncateByPointer) {
  using S = TypeParam;
  struct TCase {
    std::ptrdiff_t offset;  // from the data pointer; -100: null
    const char* expected;
  };
  // The pointer marks the end of what is kept and is itself excluded, so offset 3 keeps "abc".
  // Null empties the string.
  for (const TCase c : {TCase{2, "ab"}, {0, ""}, {-100, ""}, {6, "abcdef"}, {3, "abc"}}) {
    for (const bool truncate : {false, true}) {
      S s;
      SetText(s, U<S>("abcdef"));
      // The end pointer is taken after SetText because it must point into the text the string
      // holds at the time of the call.
      const auto* end = c.offset == -100 ? nullptr : s.c_str() + c.offset;
      if (truncate) {
        s.Truncate(end);
      } else {
        s.KeepLeft(end);
      }
      EXPECT_EQ(All(s), U<S>(c.expected)) << c.offset;
    }
  }
}

TYPED_TEST(ExtractTest, OutFormsAssignOrLeaveTheTarget) {
  using S = TypeParam;
  const S& s = this->m_String;
  struct TCase {
    bool right;
    std::int64_t value;
    const char* expected;  // null: out unchanged
  };
  // A start at the length assigns the empty string, while one beyond it leaves the target alone.
  // Right differs in the same way between 0 and -1. The forms that return a string give an empty
  // one in both cases, so only the out forms let a caller tell them apart.
  const TCase cases[] = {
      {false, kMin, "abcdef"}, {false, 0, "abcdef"},   {false, 2, "cdef"},  {false, 6, ""},
      {false, 7, nullptr},     {false, kEnd, nullptr}, {true, -1, nullptr}, {true, kMin, nullptr},
      {true, 0, ""},           {true, 2, "ef"},        {true, 6, "abcdef"}, {true, kEnd, "abcdef"},
  };
  for (const TCase& c : cases) {
    S out;
    // The old text makes an untouched target distinguishable from one assigned an empty result.
    SetText(out, U<S>("old"));
    if (c.right) {
      s.Right(out, TPosition::CodeUnits(c.value));
    } else {
      s.Mid(out, TPosition::CodeUnits(c.value));
    }
    EXPECT_EQ(All(out), U<S>(c.expected == nullptr ? "old" : c.expected))
        << c.right << " " << c.value;
  }
}

// A zero unit inside the text: the tails end at it, the cuts keep it.
TYPED_TEST(ExtractTest, ZeroUnitInsideTheText) {
  using S = TypeParam;
  // The text is a, b, zero, c, d: five units with the zero at index 2.
  const TUnits<S> text = U<S>("ab") + TUnits<S>(1, 0) + U<S>("cd");
  S s;
  SetText(s, text);
  EXPECT_EQ(All(s.Left(TPosition::CodeUnits(4))), text.substr(0, 4));
  EXPECT_EQ(Text(s.Mid(TPosition::CodeUnits(1))), U<S>("b"));
  EXPECT_EQ(Text(s.Right(TPosition::CodeUnits(2))), U<S>("cd"));
  // With a count of 3 from index 1 the result is b, zero, c, whereas the plain tail from the same
  // index stops after b.
  EXPECT_EQ(All(s.Mid(TPosition::CodeUnits(1), 3)), text.substr(1, 3));
  S kept;
  SetText(kept, text);
  kept.KeepLeft(TPosition::CodeUnits(4));
  EXPECT_EQ(All(kept), text.substr(0, 4));
  SetText(kept, text);
  kept.KeepMid(TPosition::CodeUnits(1), 3);
  EXPECT_EQ(All(kept), text.substr(1, 3));
  SetText(kept, text);
  // KeepFrom keeps all four units from index 1, zero included, unlike the tail returned by Mid
  // from that index.
  kept.KeepFrom(kept.c_str() + 1);
  EXPECT_EQ(All(kept), text.substr(1));
}

// Every in-place cut of an empty string on the shared empty block leaves it
// there, unwritten (the test main checks the block is still all zero).
TYPED_TEST(ExtractTest, EmptyBlockIsNeverWritten) {
  using S = TypeParam;
  for (const std::int64_t n : {kMin, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, kEnd}) {
    for (const std::int32_t inCodeUnits : {0, 1}) {
      const TPosition p{n, inCodeUnits};
      S s;
      s.KeepLeft(p);
      s.KeepMid(p);
      s.KeepMid(p, 1);
      s.KeepMid(p, kEnd);
      s.KeepRight(p);
      // In an empty string the start and end pointers are the same address, so this is both a
      // whole keep and a cut to nothing.
      s.KeepFrom(s.c_str());
      s.KeepLeft(s.c_str());
      EXPECT_TRUE(s._IsNullData()) << n;
      EXPECT_TRUE(s.Left(p)._IsNullData());
      EXPECT_TRUE(s.Mid(p, 1)._IsNullData());
      // Only the text is checked here: a light string may return an empty tail that borrows the
      // terminator and not the empty block.
      EXPECT_EQ(All(s.Right(p)), U<S>(""));
    }
  }
}

TEST(Extract, KeepFromEnds) {
  ICStringA s("abcdef");
  const char* data = s.c_str();
  s.KeepFrom(data);
  EXPECT_EQ(Text(s), "abcdef");
  EXPECT_EQ(s.c_str(), data);
  // The pointer saved earlier is still usable because the first KeepFrom, called with the start of
  // the text, left the block in place.
  s.KeepFrom(data + 6);
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(s.c_str(), data) << "a sole owner keeps its block";
}

TEST(Extract, WideTruncateByEndPointerKeepsUnits) {
  ICStringW s(u"abcdef");
  // The distance to the end pointer is counted in char16_t units, not bytes, so three characters
  // remain.
  s.Truncate(s.c_str() + 3);
  EXPECT_EQ(Text(s), u"abc");
}

// Codepoint positions in UTF-8 text against code-unit positions.
TEST(Extract, CodepointPositions) {
  using S = ICStringA;
  // The accented letter is bytes 1 and 2. Two codepoints from the left are therefore three bytes,
  // while two code units cut the letter in half and keep its lone lead byte. The count given to
  // Mid is read in the same measure as its start.
  const S hello("h\xC3\xA9llo");
  EXPECT_EQ(Text(hello.Left(TPosition::Codepoints(2))), "h\xC3\xA9");
  EXPECT_EQ(Text(hello.Left(TPosition::CodeUnits(2))), "h\xC3");
  EXPECT_EQ(Text(hello.Mid(TPosition::Codepoints(2))), "llo");
  EXPECT_EQ(Text(hello.Mid(TPosition::Codepoints(1), 2)), "\xC3\xA9l");
  EXPECT_EQ(Text(hello.Mid(TPosition::Codepoints(5))), "");
  EXPECT_EQ(Text(hello.Mid(TPosition::Codepoints(6))), "");
  EXPECT_EQ(Text(hello.Right(TPosition::Codepoints(4))), "\xC3\xA9llo");
  // The literal is split so that b is not read as another digit of the hex escape.
  const S ana(
      "a\xC3\xB1"
      "b");
  EXPECT_EQ(Text(ana.Right(TPosition::Codepoints(2))),
            "\xC3\xB1"
            "b");
  EXPECT_EQ(ana.GetRightPointer(TPosition::Codepoints(3)), ana.c_str());
  S kept(ana);
  kept.KeepRight(TPosition::Codepoints(1));
  EXPECT_EQ(Text(kept), "b");
  kept = ana;
  kept.KeepLeft(TPosition::Codepoints(2));
  EXPECT_EQ(Text(kept), "a\xC3\xB1");
  kept = ana;
  kept.KeepMid(TPosition::Codepoints(1), 1);
  EXPECT_EQ(Text(kept), "\xC3\xB1");
}

// 'héllo': five codepoints in six bytes, so a codepoint position past the
// count and a byte position at the length differ.
TEST(Extract, CodepointsPastTheCount) {
  const ICStringA s("h\xC3\xA9llo");
  struct TCase {
    std::int64_t value;
    std::int32_t inCodeUnits;
    const char* left;
    const char* mid;
    const char* right;
  };
  // Position 5 shows the difference. In codepoints it is the end, so Left and Right give
  // everything and Mid nothing. In bytes it is the index of the o, so Left drops the o, Mid
  // returns it, and Right takes the last five bytes, which leaves out only the h.
  const TCase cases[] = {
      {5, 0, "h\xC3\xA9llo", "", "h\xC3\xA9llo"},    {6, 0, "h\xC3\xA9llo", "", "h\xC3\xA9llo"},
      {kEnd, 0, "h\xC3\xA9llo", "", "h\xC3\xA9llo"}, {5, 1, "h\xC3\xA9ll", "o", "\xC3\xA9llo"},
      {6, 1, "h\xC3\xA9llo", "", "h\xC3\xA9llo"},    {7, 1, "h\xC3\xA9llo", "", "h\xC3\xA9llo"},
  };
  for (const TCase& c : cases) {
    const TPosition p{c.value, c.inCodeUnits};
    EXPECT_EQ(Text(s.Left(p)), c.left) << c.value << "/" << c.inCodeUnits;
    EXPECT_EQ(Text(s.Mid(p)), c.mid) << c.value << "/" << c.inCodeUnits;
    EXPECT_EQ(Text(s.Right(p)), c.right) << c.value << "/" << c.inCodeUnits;
    ICStringA kept(s);
    kept.KeepMid(p);
    EXPECT_EQ(Text(kept), c.mid) << c.value << "/" << c.inCodeUnits;
  }
  // A codepoint start beyond the count is clamped to the end, where the character 0 is found at
  // the terminator and reported as codepoint 5. A code-unit start is not clamped: 6 is the
  // terminator itself, and 7 finds nothing.
  EXPECT_EQ(s.Find(U'\0', TPosition::Codepoints(6)), 5) << "in codepoints";
  EXPECT_EQ(s.Find(U'\0', TPosition::CodeUnits(6)), 6);
  EXPECT_EQ(s.Find(U'\0', TPosition::CodeUnits(7)), -1);
  EXPECT_TRUE(s.StartsWith("o", TPosition::Codepoints(4)));
  EXPECT_FALSE(s.StartsWith("o", TPosition::Codepoints(6)));
  EXPECT_EQ(s.FindLast(U'o', TPosition::Codepoints(6)), 4);
  EXPECT_EQ(s.FindLast(U'o', TPosition::CodeUnits(6)), 5);
  // Searching backward, a match must end at or before the start. The o is codepoint 4 and ends at
  // 5, so a start of 4 misses it.
  EXPECT_EQ(s.FindLast(U'o', TPosition::Codepoints(4)), -1);
}

// Malformed UTF-8 in buffers of exact size: every walk stays in the text.
TEST(Extract, MalformedTextStaysInside) {
  using L = ICString<char, TLightStorage>;
  // A run of stray continuation bytes: each one a codepoint of its own ('x'
  // and five), and the backward steps stop at the start.
  auto run = ExactBuffer<char>("x\x80\x80\x80\x80\x80");
  L light;
  TStringProbe<L>::Borrow(light, run.get(), -1);
  EXPECT_EQ(light.GetCharCount(0), 6);
  // Two steps back from the terminator cover two stray bytes and land on index 4; joining the run
  // into one character would land further left.
  EXPECT_EQ(light.GetRightPointer(TPosition::Codepoints(2)), run.get() + 4);
  EXPECT_EQ(Text(light.Right(TPosition::Codepoints(2))), "\x80\x80");
  EXPECT_EQ(light.GetRightPointer(TPosition::Codepoints(6)), run.get());
  auto leading = ExactBuffer<char>(
      "\x80\x80\x80\x80\x80"
      "ab");
  TStringProbe<L>::Borrow(light, leading.get(), -1);
  // Stepping back over a and b must not swallow the continuation bytes before them. Asking for all
  // seven codepoints arrives exactly at the first byte.
  EXPECT_EQ(light.GetRightPointer(TPosition::Codepoints(2)), leading.get() + 5);
  EXPECT_EQ(light.GetRightPointer(TPosition::Codepoints(1)), leading.get() + 6);
  EXPECT_EQ(light.GetRightPointer(TPosition::Codepoints(7)), leading.get());

  // A lead byte cut short by the terminator.
  auto cut = ExactBuffer<char>("a\xE0");
  TStringProbe<L>::Borrow(light, cut.get(), -1);
  // The byte 0xE0 announces three bytes but the terminator follows it, so it counts as one
  // codepoint of one byte.
  EXPECT_EQ(Text(light.Left(TPosition::Codepoints(2))), "a\xE0");
  EXPECT_EQ(Text(light.Right(TPosition::Codepoints(1))), "\xE0");
  EXPECT_EQ(Text(light.Mid(TPosition::Codepoints(1), 5)), "\xE0");
}

TEST(Extract, AdvanceStopsAtTheTerminator) {
  auto cut = ExactBuffer<char>("a\xE0");
  const char* cursor = cut.get();
  // The cursor is passed by reference and moved. A count of 0 leaves it alone, and a count of 5 in
  // a text of two codepoints stops at the terminator.
  AdvanceUTF8Codepoints(cursor, 0);
  EXPECT_EQ(cursor, cut.get());
  AdvanceUTF8Codepoints(cursor, 5);
  EXPECT_EQ(cursor, cut.get() + 2);
  auto text = ExactBuffer<char>("\xC3\xA9\xE6\x97\xA5z");
  char* c = text.get();
  // The first two characters take two and three bytes, so the cursor lands on index 5, at the z.
  AdvanceUTF8Codepoints(c, 2);
  EXPECT_EQ(c, text.get() + 5);
  // No start of the text is passed, so the count must not exceed the codepoints that lie before
  // the cursor.
  RetreatUTF8Codepoints(c, 2);
  EXPECT_EQ(c, text.get());
  // A stray continuation byte is one codepoint; a lead takes no ASCII byte.
  auto stray = ExactBuffer<char>("\x80\x80\x80\x80\x80z");
  c = stray.get();
  AdvanceUTF8Codepoints(c, 1);
  EXPECT_EQ(c, stray.get() + 1);
  AdvanceUTF8Codepoints(c, 4);
  EXPECT_EQ(c, stray.get() + 5);
  auto lone = ExactBuffer<char>("\xE2/z");
  c = lone.get();
  // The lead byte announces two more bytes, but the slash is not a continuation byte, so the step
  // covers the lead alone.
  AdvanceUTF8Codepoints(c, 1);
  EXPECT_EQ(c, lone.get() + 1);
  RetreatUTF8Codepoints(c, 1);
  EXPECT_EQ(c, lone.get());
}

// ---- Borrowing, sharing and allocation, per policy ----

TEST(ExtractLight, TailsBorrowAndPartsOwn) {
  using L = ICString<char, TLightStorage>;
  L s;
  SetText(s, std::string("abcdef"));
  TAllocationScope scope;
  // A tail ends at the source's own terminator, so a pointer into the source is enough. Such a
  // result is valid only while the source keeps its block.
  const L tail = s.Mid(TPosition::CodeUnits(2));
  EXPECT_FALSE(TStringProbe<L>::IsHeap(tail));
  EXPECT_EQ(tail.c_str(), s.c_str() + 2);
  EXPECT_EQ(TStringProbe<L>::CachedLength(tail), -1);
  const L right = s.Right(TPosition::CodeUnits(2));
  EXPECT_FALSE(TStringProbe<L>::IsHeap(right));
  EXPECT_EQ(right.c_str(), s.c_str() + 4);
  const L none = s.Right(TPosition::CodeUnits(0));
  EXPECT_FALSE(TStringProbe<L>::IsHeap(none));
  EXPECT_EQ(none.c_str(), s.c_str() + 6) << "the empty tail borrows the terminator";
  EXPECT_EQ(scope.NewArrays(), 0);

  // A part that stops before the end needs a terminator of its own, which cannot be written into
  // the source, so it is copied. The same holds for Left, which makes two allocations in all.
  const L part = s.Mid(TPosition::CodeUnits(2), 2);
  EXPECT_TRUE(TStringProbe<L>::IsHeap(part));
  EXPECT_EQ(Text(part), "cd");
  const L left = s.Left(TPosition::CodeUnits(2));
  EXPECT_TRUE(TStringProbe<L>::IsHeap(left));
  EXPECT_EQ(scope.NewArrays(), 2);

  // A start beyond the length has no position to borrow from, so the result is the empty block.
  // Its heap flag is set even though nothing was allocated.
  const L empty = s.Mid(TPosition::CodeUnits(7));
  EXPECT_TRUE(empty._IsNullData());
  EXPECT_TRUE(TStringProbe<L>::IsHeap(empty));
}

TEST(ExtractLight, BorrowedSourceStaysBorrowedWhenNothingChanges) {
  using L = ICString<char16_t, TLightStorage>;
  const char16_t text[] = u"abcdef";
  L s(text);
  TAllocationScope scope;
  // These three cuts keep the whole text, so the string goes on pointing at the local array.
  s.KeepLeft(TPosition::CodeUnits(6));
  s.KeepMid(TPosition::CodeUnits(0));
  s.KeepRight(TPosition::End());
  EXPECT_EQ(s.c_str(), text);
  EXPECT_FALSE(TStringProbe<L>::IsHeap(s));
  // A whole copy of a borrowing string borrows the same text.
  const L copy = s.Left(TPosition::End());
  EXPECT_EQ(copy.c_str(), text);
  EXPECT_EQ(scope.NewArrays(), 0);
  // A cut copies first; the borrowed text is never written.
  s.KeepMid(TPosition::CodeUnits(1), 3);
  EXPECT_EQ(Text(s), u"bcd");
  EXPECT_TRUE(TStringProbe<L>::IsHeap(s));
  EXPECT_EQ(std::u16string(text), u"abcdef");
  // The string is pointed at the array text again, so that a cut from the right can be checked for
  // leaving the array unwritten too.
  s = text;
  s.KeepRight(TPosition::CodeUnits(2));
  EXPECT_EQ(Text(s), u"ef");
  EXPECT_EQ(std::u16string(text), u"abcdef");
}

// The inline buffer of a light string holds one character; its tail is the
// buffer itself or the terminator.
TEST(ExtractLight, InlineCharacter) {
  using L = ICString<char, TLightStorage>;
  const L s('x');
  EXPECT_EQ(Text(s.Left(TPosition::End())), "x");
  // Only addresses are compared: the tail points into the buffer inside s itself, so it could not
  // outlive s.
  EXPECT_EQ(s.Mid(TPosition::CodeUnits(1)).c_str(), s.c_str() + 1);
  L kept('y');
  kept.KeepLeft(TPosition::CodeUnits(0));
  EXPECT_EQ(Text(kept), "");
}

// The out forms into a light string whose own block holds the source text:
// the result must not be left pointing into the block that the assignment
// frees.
TEST(ExtractLight, OutWhoseBlockHoldsTheSource) {
  using L = ICString<char, TLightStorage>;
  for (const bool right : {false, true}) {
    L out;
    SetText(out, std::string("abcdef"));
    L source;
    // The source points into the block that out owns. If Mid made out borrow its tail, out would
    // refer to a block it had just released, so the result has to be copied first. The source is
    // not read after the call, as its text may be gone.
    TStringProbe<L>::Borrow(source, out.c_str(), -1);
    if (right) {
      source.Right(out, TPosition::CodeUnits(2));
    } else {
      source.Mid(out, TPosition::CodeUnits(2));
    }
    EXPECT_EQ(Text(out), right ? "ef" : "cdef");
    EXPECT_TRUE(TStringProbe<L>::IsHeap(out));
    // The whole-string forms go through the copy assignment, which copies too.
    L whole;
    SetText(whole, std::string("ghij"));
    L borrower;
    TStringProbe<L>::Borrow(borrower, whole.c_str(), -1);
    // Start 0 asks for the whole string, with the same overlap between the target's block and the
    // source's text.
    borrower.Mid(whole, TPosition::CodeUnits(0));
    EXPECT_EQ(Text(whole), "ghij");
  }
}

TEST(ExtractLight, OutBorrowsTheTail) {
  using L = ICString<char, TLightStorage>;
  L s;
  SetText(s, std::string("abcdef"));
  L out;
  SetText(out, std::string("old"));
  TAllocationScope scope;
  // Here the target's block is unrelated to the source, so out can drop it and borrow: one array
  // is deleted and none is created.
  s.Mid(out, TPosition::CodeUnits(3));
  EXPECT_EQ(out.c_str(), s.c_str() + 3);
  EXPECT_FALSE(TStringProbe<L>::IsHeap(out));
  EXPECT_EQ(scope.DeleteArrays(), 1) << "out's own block is freed";
  EXPECT_EQ(scope.NewArrays(), 0);
}

TEST(ExtractShared, WholeCopiesShareAndCutsUnshare) {
  using S = ICString<char, TSharedStorage>;
  S s("abcdef");
  TAllocationScope scope;
  const S whole = s.Left(TPosition::End());
  EXPECT_EQ(whole.c_str(), s.c_str());
  EXPECT_EQ(*s._GetFlagsWord(), 1);
  const S right = s.Right(TPosition::CodeUnits(9));
  EXPECT_EQ(right.c_str(), s.c_str());
  EXPECT_EQ(scope.NewArrays(), 0);

  // s now has two more owners; cutting it leaves theirs as they were.
  const char* block = s.c_str();
  s.KeepMid(TPosition::CodeUnits(1), 3);
  EXPECT_EQ(Text(s), "bcd");
  EXPECT_EQ(s.GetCapacity(), 3);
  EXPECT_EQ(Text(whole), "abcdef");
  EXPECT_EQ(*whole._GetFlagsWord(), 1);

  S other(whole);  // three owners of `block`
  other.KeepFrom(other.c_str() + 4);
  EXPECT_EQ(Text(other), "ef");
  EXPECT_EQ(other.GetCapacity(), 2);
  EXPECT_EQ(Text(whole), "abcdef");
  EXPECT_EQ(whole.c_str(), block);
}

TEST(ExtractShared, EmptyingASharedBlockReleasesOneShare) {
  using S = ICString<char16_t, TSharedStorage>;
  // The four calls reach the empty result in different ways: a length of 0 from the left or the
  // right, a start beyond the end, and a pointer to the terminator.
  for (int how = 0; how < 4; ++how) {
    S s(u"abcdef");
    const S other(s);
    TAllocationScope scope;
    switch (how) {
      case 0:
        s.KeepLeft(TPosition::CodeUnits(0));
        break;
      case 1:
        s.KeepRight(TPosition::CodeUnits(0));
        break;
      case 2:
        s.KeepMid(TPosition::CodeUnits(9));
        break;
      default:
        s.KeepFrom(s.c_str() + 6);
        break;
    }
    // Writing a terminator into the shared block would empty the other string too, so s moves to
    // the empty block instead. The other string becomes the sole owner, with a flags word of 0,
    // and nothing is allocated or freed.
    EXPECT_TRUE(s._IsNullData()) << how;
    EXPECT_EQ(*other._GetFlagsWord(), 0) << how;
    EXPECT_EQ(Text(other), u"abcdef");
    EXPECT_EQ(scope.NewArrays(), 0);
    EXPECT_EQ(scope.DeleteArrays(), 0);
  }
  // With no other owner the block can be emptied in place, and its memory stays available to the
  // string.
  S sole(u"abc");
  const auto* block = sole.c_str();
  sole.KeepLeft(TPosition::CodeUnits(0));
  EXPECT_EQ(sole.c_str(), block) << "a sole owner keeps its block";
  EXPECT_EQ(sole.GetLength(), 0);
}

TEST(ExtractUnique, PartsAndCopiesAreOwnBlocks) {
  ICStringA s("abcdef");
  TAllocationScope scope;
  const ICStringA whole = s.Left(TPosition::End());
  EXPECT_NE(whole.c_str(), s.c_str());
  const ICStringA part = s.Left(TPosition::CodeUnits(2));
  EXPECT_EQ(part.GetCapacity(), 2);
  const ICStringA tail = s.Mid(TPosition::CodeUnits(6));
  EXPECT_TRUE(tail._IsNullData());
  EXPECT_EQ(scope.NewArrays(), 2);
}

}  // namespace
