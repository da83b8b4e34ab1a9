#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(AppendTest);

// Every form appends to "<" in every state.
TYPED_TEST(AppendTest, ValuesAppendInTheDefaultLayouts) {
  using S = TypeParam;
  const auto lt = U<S>("<");
  RunRows<S>({
      {"char", lt, [](S& s) { s.Append('z'); }, U<S>("<z")},
      {"Latin-1 char", lt, [](S& s) { s.Append(static_cast<char>(0xE9)); },
       Pick<S>("<\xC3\xA9", u"<\u00E9")},
      {"char 0", lt, [](S& s) { s.Append('\0'); }, lt},
      {"codepoint", lt, [](S& s) { s.AppendCodepoint(U'\U0001F600'); },
       Pick<S>("<\xF0\x9F\x98\x80", u"<\U0001F600")},
      {"codepoint 0", lt, [](S& s) { s.AppendCodepoint(0); }, lt},
      {"surrogate", lt, [](S& s) { s.AppendCodepoint(0xD800); },
       Pick<S>("<", std::u16string(u"<") + char16_t(0xD800))},
      {"beyond Unicode", lt, [](S& s) { s.AppendCodepoint(0x110000); }, lt},
      {"short minimum", lt, [](S& s) { s.Append(static_cast<short>(-32768)); }, U<S>("<-32768")},
      {"int", lt, [](S& s) { s.Append(42); }, U<S>("<42")},
      {"long long minimum", lt, [](S& s) { s.Append(std::numeric_limits<long long>::min()); },
       U<S>("<-9223372036854775808")},
      {"float", lt, [](S& s) { s.Append(3.14159f); }, U<S>("<      3.14")},
      {"wide float", lt, [](S& s) { s.Append(1234567.5f); }, U<S>("<1234567.50")},
      {"hex", lt, [](S& s) { s.AppendHex(255); }, U<S>("<0xFF")},
      {"hex 0", lt, [](S& s) { s.AppendHex(0); }, U<S>("<0x0")},
      {"text", lt, [](S& s) { s.Append(U<S>("ab").c_str()); }, U<S>("<ab")},
      {"null text", lt, [](S& s) { s.Append(static_cast<const typename S::TCharType*>(nullptr)); },
       lt},
      {"string of another policy", lt,
       [](S& s) { s.Append(ICString<typename S::TCharType, TSharedStorage>(U<S>("sh").c_str())); },
       U<S>("<sh")},
  });
}

// Counts of -1, the minimum and 0 append nothing and change nothing, in every
// state; a total past INT64_MAX is refused before anything changes.
TYPED_TEST(AppendTest, RefusedCountsChangeNothing) {
  using S = TypeParam;
  const auto abc = U<S>("abc");
  const auto more = U<S>("xyz");
  auto append = [more](std::int64_t count) {
    return [more, count](S& s) { s.Append(more.c_str(), count); };
  };
  RunRows<S>({
      {"count -1", abc, append(-1), std::nullopt},
      {"count minimum", abc, append(std::numeric_limits<std::int64_t>::min()), std::nullopt},
      {"count 0", abc, append(0), std::nullopt},
  });
  ExpectThrowsUnchanged<S, std::length_error>(abc, append(std::numeric_limits<std::int64_t>::max()),
                                              "count INT64_MAX");
}

TYPED_TEST(AppendTest, GrowthIsExact) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("0123456789"));
  ASSERT_EQ(s.GetCapacity(), 10);
  s.Append('x');
  EXPECT_EQ(s.GetCapacity(), 11);
  S t;
  SetText(t, U<S>("abcde"));
  t.Append(U<S>("fgh").c_str(), 3);
  EXPECT_EQ(t.GetCapacity(), 8);
  EXPECT_EQ(All(t), U<S>("abcdefgh"));
}

TYPED_TEST(AppendTest, ZeroUnitsInsideTheTextAreKept) {
  using S = TypeParam;
  const TUnits<S> xzy = {'x', 0, 'y'};
  S s;
  SetText(s, xzy);
  s.Append(U<S>("z").c_str());  // grows
  EXPECT_EQ(All(s), (TUnits<S>{'x', 0, 'y', 'z'}));
  // The count has to come from the stored length, 4, taken before the write; a scan for the
  // terminator would stop after "x".
  s.Append(s);  // itself, zero unit and all
  EXPECT_EQ(All(s), (TUnits<S>{'x', 0, 'y', 'z', 'x', 0, 'y', 'z'}));
  S t;
  t.Append(xzy.c_str(), 3);
  // The digit must land at index 3, the stored end, and not at the zero unit at index 1.
  t.Append(7);
  EXPECT_EQ(All(t), (TUnits<S>{'x', 0, 'y', '7'}));
}

TYPED_TEST(AppendTest, AppendingAStringToItselfDoublesIt) {
  using S = TypeParam;
  S grows;
  SetText(grows, U<S>("abc"));
  // Source and target are one block, so if growth replaces it, the old text has to stay readable
  // until it is copied.
  grows.Append(grows);
  EXPECT_EQ(All(grows), U<S>("abcabc"));
  // With room already there (the block is written in place).
  S roomy;
  SetText(roomy, U<S>("abcdef"));
  // The shorter text leaves the six-unit block in place, so the append below needs no growth. Its
  // source "b" ends at index 2, the very place where the new unit goes, so the source must be
  // measured before its terminator is overwritten.
  SetText(roomy, U<S>("ab"));
  roomy.Append(roomy.c_str() + 1);
  EXPECT_EQ(All(roomy), U<S>("abb"));
}

TYPED_TEST(AppendTest, SharedOwnersAndBorrowedTextAreNeverWritten) {
  using S = TypeParam;
  const auto original = U<S>("base");
  S first(original.c_str());
  S second(first);  // shares the block (shared), borrows the same text (light)
  second.Append(U<S>("+").c_str());
  second.Append(9);
  EXPECT_EQ(All(first), U<S>("base"));
  EXPECT_EQ(All(second), U<S>("base+9"));
  EXPECT_EQ(original, U<S>("base"));
}

// Numbers assign as decimal text over "old text", in every state.
TYPED_TEST(AppendTest, NumbersAssignAsDecimalText) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto old = U<S>("old text");
  RunRows<S>({
      {"signed char", old, [](S& s) { s.Assign(static_cast<signed char>(-5)); }, U<S>("-5")},
      {"unsigned char", old, [](S& s) { s.Assign(static_cast<unsigned char>(200)); }, U<S>("200")},
      {"short", old, [](S& s) { s.Assign(static_cast<short>(-32768)); }, U<S>("-32768")},
      {"unsigned short", old, [](S& s) { s.Assign(static_cast<unsigned short>(65535)); },
       U<S>("65535")},
      {"int", old, [](S& s) { s.Assign(-1); }, U<S>("-1")},
      {"unsigned", old, [](S& s) { s.Assign(4294967295u); }, U<S>("4294967295")},
      {"long", old, [](S& s) { s.Assign(-7L); }, U<S>("-7")},
      {"unsigned long", old, [](S& s) { s.Assign(7UL); }, U<S>("7")},
      {"long long minimum", old, [](S& s) { s.Assign(std::numeric_limits<long long>::min()); },
       U<S>("-9223372036854775808")},
      {"unsigned long long maximum", old,
       [](S& s) { s.Assign(std::numeric_limits<unsigned long long>::max()); },
       U<S>("18446744073709551615")},
      {"float", old, [](S& s) { s.Assign(-0.004f); }, U<S>("     -0.00")},
      {"hex", old, [](S& s) { s.AssignHex(0x1F); }, U<S>("0x1F")},
      {"padded with blanks", old,
       [](S& s) {
         s.Assign(-42, TDecimalFormat<TChar>{6, ' '});
       },
       U<S>("   -42")},
      {"padded with zeros", old,
       [](S& s) {
         s.Assign(42LL, TDecimalFormat<TChar>{5, '0'});
       },
       U<S>("00042")},
      {"hex with a prefix", old,
       [](S& s) {
         const auto percent = U<S>("%");
         s.AssignHex(10, 1, THexFormat<TChar>{true, percent.c_str(), 3, '0'});
       },
       U<S>("%0A")},
  });
}

TYPED_TEST(AppendTest, RangeAssignKeepsARangeOfItsOwnText) {
  using S = TypeParam;
  using T = typename S::TCharType;
  S s;
  SetText(s, U<S>("abcdef"));
  s.Assign(s.c_str(), s.c_str() + 3);  // begins at the string's own data pointer
  EXPECT_EQ(All(s), U<S>("abc"));
  // The source starts one unit into the string's own block, so where that block is reused the two
  // ranges overlap: "bc" moves from indexes 1-2 to 0-1.
  s.Assign(s.c_str() + 1, s.c_str() + 3);
  EXPECT_EQ(All(s), U<S>("bc"));
  const auto text = U<S>("xyz");
  s.Assign(text.c_str() + 2, text.c_str() + 1);  // end before begin
  EXPECT_EQ(All(s), U<S>(""));
  SetText(s, U<S>("abc"));
  s.Assign(static_cast<const T*>(nullptr), text.c_str());
  EXPECT_EQ(All(s), U<S>(""));
}

TYPED_TEST(AppendTest, BuildersAssignAndAppendOverTheirOwnText) {
  using S = TypeParam;
  struct TCase {
    const char* what;
    bool roomy;  // a block with room to spare, so nothing grows
  };
  for (const TCase c : {TCase{"grows", false}, TCase{"in place", true}}) {
    S s;
    // 31 units hold the longest text below, "<abtabt!><abtabt!>" with 18, so this round can
    // rewrite a single block.
    if (c.roomy) SetText(s, U<S>("0123456789012345678901234567890"));
    SetText(s, U<S>("ab"));
    s = s + U<S>("t").c_str();
    EXPECT_EQ(All(s), U<S>("abt")) << c.what;
    s.Append(s + U<S>("!").c_str());
    EXPECT_EQ(All(s), U<S>("abtabt!")) << c.what;
    // In place, the new "<" goes to index 0, where the string's own "a" still waits to be read;
    // the old text has to be moved or saved first.
    s = U<S>("<").c_str() + s + U<S>(">").c_str();
    EXPECT_EQ(All(s), U<S>("<abtabt!>")) << c.what;
    // A piece chain whose text piece is the string's own text.
    auto own = TPiece<typename S::TCharType>::From(s);
    s.Append(own);
    EXPECT_EQ(All(s), U<S>("<abtabt!><abtabt!>")) << c.what;
    // A new piece is needed because the append may have replaced the block that `own` points into.
    // Indexes 1 to 3 hold "abt".
    auto tail = TPiece<typename S::TCharType>::FromText(s.c_str() + 1, 3);
    s.Assign(tail);
    EXPECT_EQ(All(s), U<S>("abt")) << c.what;
  }
}

TYPED_TEST(AppendTest, BuildersIntoSharedAndBorrowedStrings) {
  using S = TypeParam;
  const auto text = U<S>("borrowed");
  S first(text.c_str());
  S second(first);
  second = second + U<S>("!").c_str();
  EXPECT_EQ(All(second), U<S>("borrowed!"));
  EXPECT_EQ(All(first), U<S>("borrowed"));
  second.Append(first + U<S>("?").c_str());
  EXPECT_EQ(All(second), U<S>("borrowed!borrowed?"));
  EXPECT_EQ(text, U<S>("borrowed"));
  // An empty builder empties the target; the other owner keeps its text.
  S third(first);
  const S empty;
  third = empty + empty;
  EXPECT_EQ(All(third), U<S>(""));
  EXPECT_EQ(All(first), U<S>("borrowed"));
  // Appending an empty builder changes nothing.
  TAllocationScope scope;
  second.Append(empty + empty);
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(All(second), U<S>("borrowed!borrowed?"));
}

TYPED_TEST(AppendTest, EmptyBuilderAssignKeepsAnOwnBlocksCapacity) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abcdef"));
  const std::int64_t capacity = s.GetCapacity();
  const S empty;
  s = empty + empty;
  EXPECT_EQ(All(s), U<S>(""));
  EXPECT_EQ(s.GetCapacity(), capacity);
}

TYPED_TEST(AppendTest, PieceChainsAndTheirVariadicForms) {
  using S = TypeParam;
  using P = TPiece<typename S::TCharType>;
  const auto a = U<S>("a"), b = U<S>("bb");
  P p1 = P::From(a.c_str()), p2 = P::FromInt64(-3), p3 = P::From(b.c_str());
  S s;
  // The call links the pieces through Next in argument order and leaves the links set, which is
  // why p1 alone stands for the whole chain in the next Assign.
  s.Assign(p1, p2, p3);
  EXPECT_EQ(All(s), U<S>("a-3bb"));
  EXPECT_EQ(p1.Next, &p2);
  EXPECT_EQ(p2.Next, &p3);
  EXPECT_EQ(p3.Next, nullptr);
  S chain;
  chain.Assign(p1);
  EXPECT_EQ(All(chain), U<S>("a-3bb"));
  s.Append(P::FromHex(16), P::From(U'!'));
  EXPECT_EQ(All(s), U<S>("a-3bb0x10!"));
  s.Append(P::From(a.c_str()), P::From(a.c_str()), P::From(a.c_str()), P::From(a.c_str()),
           P::From(a.c_str()), P::From(a.c_str()), P::From(a.c_str()), P::From(a.c_str()),
           P::From(a.c_str()), P::From(b.c_str()));
  EXPECT_EQ(All(s), U<S>("a-3bb0x10!aaaaaaaaabb"));
  // A chain of total length 0 empties the string.
  P none = P::FromText(a.c_str(), 0);
  s.Assign(none);
  EXPECT_EQ(All(s), U<S>(""));
}

TEST(AppendViewTest, NegativeViewLengthReadsToTheFirstZero) {
  const char text[] = "view\0hidden";
  ICStringA s("<");
  s.Append(TTextView<char>{text, -1});
  EXPECT_EQ(std::string(s.c_str(), static_cast<std::size_t>(s.GetLength())), "<view");
  // Seven units take in the zero at index 4: "<view" has 5, so the total is 12.
  s.Append(TTextView<char>{text, 7});
  EXPECT_EQ(std::string(s.c_str(), static_cast<std::size_t>(s.GetLength())),
            std::string("<viewview\0hi", 12));
  s.Append(TTextView<char>{nullptr, -1});
  EXPECT_EQ(s.GetLength(), 12);
}

}  // namespace
