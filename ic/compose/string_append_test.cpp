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

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(AppendTest);

TYPED_TEST(AppendTest, ValuesAppendInTheDefaultLayouts) {
  using S = TypeParam;
  struct TCase {
    const char* what;
    void (*append)(S&);
    TUnits<S> expected;
  };
  const TCase cases[] = {
      {"char", [](S& s) { s.Append('z'); }, U<S>("<z")},
      {"Latin-1 char", [](S& s) { s.Append(static_cast<char>(0xE9)); },
       Pick<S>("<\xC3\xA9", u"<\u00E9")},
      {"char 0", [](S& s) { s.Append('\0'); }, U<S>("<")},
      {"codepoint", [](S& s) { s.AppendCodepoint(U'\U0001F600'); },
       Pick<S>("<\xF0\x9F\x98\x80", u"<\U0001F600")},
      {"codepoint 0", [](S& s) { s.AppendCodepoint(0); }, U<S>("<")},
      {"surrogate", [](S& s) { s.AppendCodepoint(0xD800); },
       Pick<S>("<", std::u16string(u"<") + char16_t(0xD800))},
      {"beyond Unicode", [](S& s) { s.AppendCodepoint(0x110000); }, U<S>("<")},
      {"short minimum", [](S& s) { s.Append(static_cast<short>(-32768)); }, U<S>("<-32768")},
      {"int", [](S& s) { s.Append(42); }, U<S>("<42")},
      {"long long minimum", [](S& s) { s.Append(std::numeric_limits<long long>::min()); },
       U<S>("<-9223372036854775808")},
      {"float", [](S& s) { s.Append(3.14159f); }, U<S>("<      3.14")},
      {"wide float", [](S& s) { s.Append(1234567.5f); }, U<S>("<1234567.50")},
      {"hex", [](S& s) { s.AppendHex(255); }, U<S>("<0xFF")},
      {"hex 0", [](S& s) { s.AppendHex(0); }, U<S>("<0x0")},
      {"text", [](S& s) { s.Append(U<S>("ab").c_str()); }, U<S>("<ab")},
      {"null text", [](S& s) { s.Append(static_cast<const typename S::TCharType*>(nullptr)); },
       U<S>("<")},
      {"string of another policy",
       [](S& s) { s.Append(ICString<typename S::TCharType, TSharedStorage>(U<S>("sh").c_str())); },
       U<S>("<sh")},
  };
  for (const auto& c : cases) {
    S s;
    SetText(s, U<S>("<"));
    c.append(s);
    EXPECT_EQ(All(s), c.expected) << c.what;
  }
}

TYPED_TEST(AppendTest, RefusedCountsChangeNothing) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abc"));
  const auto* data = s.c_str();
  const std::int64_t capacity = s._GetCapacity();
  const auto more = U<S>("xyz");
  for (std::int64_t count :
       {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(), std::int64_t{0}}) {
    TAllocationScope scope;
    s.Append(more.c_str(), count);
    EXPECT_EQ(scope.NewArrays(), 0) << count;
    EXPECT_EQ(All(s), U<S>("abc")) << count;
    EXPECT_EQ(s.c_str(), data) << count;
    EXPECT_EQ(s._GetCapacity(), capacity) << count;
  }
  // A total past INT64_MAX is refused before anything changes.
  EXPECT_THROW(s.Append(more.c_str(), std::numeric_limits<std::int64_t>::max()), std::length_error);
  EXPECT_EQ(All(s), U<S>("abc"));
  EXPECT_EQ(s.c_str(), data);
}

TYPED_TEST(AppendTest, GrowthIsExact) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("0123456789"));
  ASSERT_EQ(s._GetCapacity(), 10);
  s.Append('x');
  EXPECT_EQ(s._GetCapacity(), 11);
  S t;
  SetText(t, U<S>("abcde"));
  t.Append(U<S>("fgh").c_str(), 3);
  EXPECT_EQ(t._GetCapacity(), 8);
  EXPECT_EQ(All(t), U<S>("abcdefgh"));
}

TYPED_TEST(AppendTest, ZeroUnitsInsideTheTextAreKept) {
  using S = TypeParam;
  const TUnits<S> xzy = {'x', 0, 'y'};
  S s;
  SetText(s, xzy);
  s.Append(U<S>("z").c_str());  // grows
  EXPECT_EQ(All(s), (TUnits<S>{'x', 0, 'y', 'z'}));
  s.Append(s);  // itself, zero unit and all
  EXPECT_EQ(All(s), (TUnits<S>{'x', 0, 'y', 'z', 'x', 0, 'y', 'z'}));
  S t;
  t.Append(xzy.c_str(), 3);
  t.Append(7);
  EXPECT_EQ(All(t), (TUnits<S>{'x', 0, 'y', '7'}));
}

TYPED_TEST(AppendTest, AppendingAStringToItselfDoublesIt) {
  using S = TypeParam;
  S grows;
  SetText(grows, U<S>("abc"));
  grows.Append(grows);
  EXPECT_EQ(All(grows), U<S>("abcabc"));
  // With room already there (the block is written in place).
  S roomy;
  SetText(roomy, U<S>("abcdef"));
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

TYPED_TEST(AppendTest, NumbersAssignAsDecimalText) {
  using S = TypeParam;
  struct TCase {
    void (*assign)(S&);
    const char* expected;
  };
  const TCase cases[] = {
      {[](S& s) { s.Assign(static_cast<signed char>(-5)); }, "-5"},
      {[](S& s) { s.Assign(static_cast<unsigned char>(200)); }, "200"},
      {[](S& s) { s.Assign(static_cast<short>(-32768)); }, "-32768"},
      {[](S& s) { s.Assign(static_cast<unsigned short>(65535)); }, "65535"},
      {[](S& s) { s.Assign(-1); }, "-1"},
      {[](S& s) { s.Assign(4294967295u); }, "4294967295"},
      {[](S& s) { s.Assign(-7L); }, "-7"},
      {[](S& s) { s.Assign(7UL); }, "7"},
      {[](S& s) { s.Assign(std::numeric_limits<long long>::min()); }, "-9223372036854775808"},
      {[](S& s) { s.Assign(std::numeric_limits<unsigned long long>::max()); },
       "18446744073709551615"},
      {[](S& s) { s.Assign(-0.004f); }, "     -0.00"},
      {[](S& s) { s.AssignHex(0x1F); }, "0x1F"},
      {[](S& s) {
         s.Assign(-42, TDecimalFormat<typename S::TCharType>{6, ' '});
       },
       "   -42"},
      {[](S& s) {
         s.Assign(42LL, TDecimalFormat<typename S::TCharType>{5, '0'});
       },
       "00042"},
      {[](S& s) {
         const auto percent = U<S>("%");
         s.AssignHex(10, 1, THexFormat<typename S::TCharType>{true, percent.c_str(), 3, '0'});
       },
       "%0A"},
  };
  for (const auto& c : cases) {
    S s;
    SetText(s, U<S>("old text"));
    c.assign(s);
    EXPECT_EQ(All(s), U<S>(c.expected));
    const auto owner = U<S>("other owner");
    S shared(owner.c_str());
    S copy(shared);
    c.assign(copy);
    EXPECT_EQ(All(copy), U<S>(c.expected));
    EXPECT_EQ(All(shared), U<S>("other owner"));
  }
}

TYPED_TEST(AppendTest, RangeAssignKeepsARangeOfItsOwnText) {
  using S = TypeParam;
  using T = typename S::TCharType;
  S s;
  SetText(s, U<S>("abcdef"));
  s.Assign(s.c_str(), s.c_str() + 3);  // begins at the string's own data pointer
  EXPECT_EQ(All(s), U<S>("abc"));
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
    if (c.roomy) SetText(s, U<S>("0123456789012345678901234567890"));
    SetText(s, U<S>("ab"));
    s = s + U<S>("t").c_str();
    EXPECT_EQ(All(s), U<S>("abt")) << c.what;
    s.Append(s + U<S>("!").c_str());
    EXPECT_EQ(All(s), U<S>("abtabt!")) << c.what;
    s = U<S>("<").c_str() + s + U<S>(">").c_str();
    EXPECT_EQ(All(s), U<S>("<abtabt!>")) << c.what;
    // A piece chain whose text piece is the string's own text.
    auto own = TPiece<typename S::TCharType>::From(s);
    s.Append(own);
    EXPECT_EQ(All(s), U<S>("<abtabt!><abtabt!>")) << c.what;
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
  const std::int64_t capacity = s._GetCapacity();
  const S empty;
  s = empty + empty;
  EXPECT_EQ(All(s), U<S>(""));
  EXPECT_EQ(s._GetCapacity(), capacity);
}

TYPED_TEST(AppendTest, PieceChainsAndTheirVariadicForms) {
  using S = TypeParam;
  using P = TPiece<typename S::TCharType>;
  const auto a = U<S>("a"), b = U<S>("bb");
  P p1 = P::From(a.c_str()), p2 = P::FromInt64(-3), p3 = P::From(b.c_str());
  S s;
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
  s.Append(TTextView<char>{text, 7});
  EXPECT_EQ(std::string(s.c_str(), static_cast<std::size_t>(s.GetLength())),
            std::string("<viewview\0hi", 12));
  s.Append(TTextView<char>{nullptr, -1});
  EXPECT_EQ(s.GetLength(), 12);
}

}  // namespace
