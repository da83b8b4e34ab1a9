#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// The expected units of one character: `narrow` as UTF-8 bytes, `wide` as
// UTF-16 units.
template <class TString>
std::basic_string<typename TString::TCharType> Expected(const char* narrow,
                                                        const std::u16string& wide) {
  // The branches return different string types, so the choice has to be made at compile time; with
  // a plain if, the unused return would not compile.
  if constexpr (sizeof(typename TString::TCharType) == 1) {
    return std::string(narrow);
  } else {
    return wide;
  }
}

IC_STRING_TYPED_TEST_SUITE(ConstructTest);

// ---- Constructors shared by the six combinations ----

TYPED_TEST(ConstructTest, ConstructorsFromTextsRangesAndCounts) {
  using TChar = typename TypeParam::TCharType;
  const auto abcde = U<TypeParam>("abcde");
  const TChar* p = abcde.c_str();
  const auto empty = U<TypeParam>("");
  const TChar* none = nullptr;
  struct TCase {
    const char* what;
    TypeParam s;
    const char* text;
  };
  TCase cases[] = {
      {"text", TypeParam(p), "abcde"},
      {"empty text", TypeParam(empty.c_str()), ""},
      {"null text", TypeParam(none), ""},
      {"text and length", TypeParam(p, 3), "abc"},
      {"text and int64 length", TypeParam(p, std::int64_t{2}), "ab"},
      {"text and length 0", TypeParam(p, 0), ""},
      {"text and negative length", TypeParam(p, -4), ""},
      {"null text and length", TypeParam(none, 3), ""},
      {"range", TypeParam(p + 1, p + 4), "bcd"},
      {"range with null end", TypeParam(p, nullptr), ""},
      {"range with null begin", TypeParam(none, p + 2), ""},
      {"reversed range", TypeParam(p + 4, p + 1), ""},
      {"count in code units", TypeParam(p, TPosition::CodeUnits(4)), "abcd"},
      {"count to the end", TypeParam(p, TPosition::End()), "abcde"},
      {"count 0", TypeParam(p, TPosition::CodeUnits(0)), ""},
      {"negative count", TypeParam(p, TPosition::Codepoints(-1)), ""},
      {"null text and count", TypeParam(none, TPosition::CodeUnits(2)), ""},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(c.s), U<TypeParam>(c.text));
    EXPECT_EQ(c.s.GetLength(), static_cast<std::int64_t>(std::strlen(c.text)));
    if (c.text[0] == 0) {
      // Empty results own nothing (a light string borrowing "" aside).
      EXPECT_TRUE(c.s._IsNullData() || !c.s.GetCapacity());
    }
  }
}

TYPED_TEST(ConstructTest, TextAndLengthCopiesZeroUnitsAndExactCapacity) {
  using TChar = typename TypeParam::TCharType;
  const TChar text[] = {'a', 0, 'b', 0};
  TypeParam s(text, 3);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.GetCapacity(), 3);
  EXPECT_EQ(s.c_str()[2], 'b');
  EXPECT_EQ(s.c_str()[3], 0);
}

TYPED_TEST(ConstructTest, CopyConstructionAndAssignmentKeepBothTexts) {
  TypeParam source;
  SetText(source, U<TypeParam>("hello"));
  TypeParam copy(source);
  EXPECT_EQ(Text(copy), U<TypeParam>("hello"));
  TypeParam target;
  // The old text is longer than the new one (8 units against 5), so a length or tail left over
  // from it would show.
  SetText(target, U<TypeParam>("old text"));
  target = source;
  EXPECT_EQ(Text(target), U<TypeParam>("hello"));
  EXPECT_EQ(target.GetLength(), 5);
  EXPECT_EQ(Text(source), U<TypeParam>("hello"));

  // Assigning a string to itself must leave its block in place; releasing the old block first
  // would lose the text that is about to be read.
  const auto* const before = target.c_str();
  auto& self = target;
  target = self;
  EXPECT_EQ(target.c_str(), before);
  EXPECT_EQ(Text(target), U<TypeParam>("hello"));
}

// ---- Assigning a text ----

// Mended: assigning the string's own data pointer with a shorter length keeps
// that prefix (it used to leave the whole text).
TYPED_TEST(ConstructTest, AssignOwnDataPointerKeepsThePrefix) {
  TypeParam s;
  SetText(s, U<TypeParam>("abcdef"));
  s.Assign(s.c_str(), 2);
  EXPECT_EQ(Text(s), U<TypeParam>("ab"));
  EXPECT_EQ(s.GetLength(), 2);
  // The count form follows the same rule, now starting from "ab": one code unit leaves "a".
  s.Assign(s.c_str(), TPosition::CodeUnits(1));
  EXPECT_EQ(Text(s), U<TypeParam>("a"));
}

TYPED_TEST(ConstructTest, AssignFromOwnTailOverlaps) {
  TypeParam s;
  SetText(s, U<TypeParam>("abcdef"));
  // The source is units 2 to 5 and the destination units 0 to 3, so units 2 and 3 are in both. A
  // copy within the block must allow for that overlap.
  s.Assign(s.c_str() + 2, 4);
  EXPECT_EQ(Text(s), U<TypeParam>("cdef"));
  EXPECT_EQ(s.GetLength(), 4);
}

TYPED_TEST(ConstructTest, AssignTextAndLength) {
  using TChar = typename TypeParam::TCharType;
  const auto text = U<TypeParam>("xyz");
  const TChar* none = nullptr;
  TypeParam s;
  s.Assign(text.c_str(), 3);
  EXPECT_EQ(Text(s), text);
  // A negative length counts as 0 and empties the string; it does not mean "up to the terminator"
  // here.
  s.Assign(text.c_str(), std::int64_t{-5});
  EXPECT_EQ(s.GetLength(), 0);
  // Filled again so that the null text below has something to empty.
  s.Assign(text.c_str(), 2);
  EXPECT_EQ(Text(s), U<TypeParam>("xy"));
  s.Assign(none, 2);
  EXPECT_EQ(s.GetLength(), 0);
  // An empty string still has a readable terminator, so callers need no null check on c_str().
  EXPECT_EQ(s.c_str()[0], 0);
}

TYPED_TEST(ConstructTest, AssignTextAndCount) {
  const auto text = U<TypeParam>("hello");
  TypeParam s;
  SetText(s, U<TypeParam>("something"));
  s.Assign(text.c_str(), TPosition::CodeUnits(3));
  EXPECT_EQ(Text(s), U<TypeParam>("hel"));
  // End() takes everything up to the terminator, so the result is longer than the three units held
  // before.
  s.Assign(text.c_str(), TPosition::End());
  EXPECT_EQ(Text(s), text);
  s.Assign(text.c_str(), TPosition::Codepoints(0));
  EXPECT_EQ(s.GetLength(), 0);
  // The string is empty at this point; without new text the null case would pass even if Assign
  // did nothing.
  SetText(s, U<TypeParam>("again"));
  s.Assign(nullptr, TPosition::CodeUnits(3));
  EXPECT_EQ(s.GetLength(), 0);
}

// ---- Single characters and codepoints ----

TYPED_TEST(ConstructTest, OneCharConstructorAndAssign) {
  // A char is read as the codepoint of the same value, 0 to 255. For 0xE9 the narrow form is two
  // bytes, 0xC0 + (0xE9 >> 6) = C3 and 0x80 + (0xE9 & 0x3F) = A9, while the wide form is the
  // single unit 00E9.
  struct TCase {
    char c;
    const char* narrow;
    std::u16string wide;
  };
  const TCase cases[] = {
      {'a', "a", u"a"},
      {static_cast<char>(0xE9), "\xC3\xA9", u"\u00E9"},
      {static_cast<char>(0xFF), "\xC3\xBF", u"\u00FF"},
      {static_cast<char>(0x80), "\xC2\x80", u"\u0080"},
      {'\0', "", u""},
  };
  for (const TCase& c : cases) {
    // The step through unsigned char keeps the trace positive: where char is signed, 0xE9 would
    // print as -23.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    const auto expected = Expected<TypeParam>(c.narrow, c.wide);
    TypeParam constructed(c.c);
    EXPECT_EQ(Text(constructed), expected);
    EXPECT_EQ(constructed.GetLength(), static_cast<std::int64_t>(expected.size()));
    TypeParam assigned;
    // Eleven units, longer than each result, so a leftover tail or length would be noticed.
    SetText(assigned, U<TypeParam>("text before"));
    // Assign returns the string itself, not a copy, which is what lets calls be chained.
    EXPECT_EQ(&assigned.Assign(c.c), &assigned);
    EXPECT_EQ(Text(assigned), expected);
    EXPECT_EQ(assigned.GetLength(), static_cast<std::int64_t>(expected.size()));
    // Assigning into an empty string takes a block even for the zero char.
    TypeParam fresh;
    fresh.Assign(c.c);
    EXPECT_FALSE(fresh._IsNullData());
    EXPECT_EQ(Text(fresh), expected);
  }
}

// Mended: wide strings write codepoints above 0xFFFF as a surrogate pair (the
// low 16 bits used to be kept: U+1F600 gave 0xF600, U+10000 the empty text).
TYPED_TEST(ConstructTest, CodepointConstructorAndAssignCodepoint) {
  struct TCase {
    char32_t codepoint;
    const char* narrow;
    std::u16string wide;
  };
  const TCase cases[] = {
      {U'A', "A", u"A"},
      {U'\u00E9', "\xC3\xA9", u"\u00E9"},
      {U'\u20AC', "\xE2\x82\xAC", u"\u20AC"},
      {U'\U0001F600', "\xF0\x9F\x98\x80", u"\U0001F600"},
      {U'\U00010000', "\xF0\x90\x80\x80", u"\U00010000"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {char32_t{0x110000}, "", u""},
      {char32_t{0xFFFFFFFF}, "", u""},
      // A surrogate value has no UTF-8 form; a wide string keeps it as a unit.
      {char32_t{0xD800}, "", std::u16string(1, char16_t{0xD800})},
      {char32_t{0}, "", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.codepoint));
    const auto expected = Expected<TypeParam>(c.narrow, c.wide);
    TypeParam constructed(c.codepoint);
    EXPECT_EQ(Text(constructed), expected);
    EXPECT_EQ(constructed.GetLength(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(constructed.GetCapacity(),
              ic::detail::RoomForCodepoint<typename TypeParam::TCharType>(c.codepoint));
    TypeParam assigned;
    SetText(assigned, U<TypeParam>("x"));
    EXPECT_EQ(&assigned.AssignCodepoint(c.codepoint), &assigned);
    EXPECT_EQ(Text(assigned), expected);
    EXPECT_EQ(assigned.GetLength(), static_cast<std::int64_t>(expected.size()));
  }
}

TYPED_TEST(ConstructTest, RoomForOneCharacter) {
  const bool narrow = sizeof(typename TypeParam::TCharType) == 1;
  EXPECT_EQ(ic::detail::RoomForChar<typename TypeParam::TCharType>('a'), 1);
  EXPECT_EQ(ic::detail::RoomForChar<typename TypeParam::TCharType>(static_cast<char>(0xE9)),
            narrow ? 2 : 1);
  EXPECT_EQ(ic::detail::RoomForChar<typename TypeParam::TCharType>('\0'), 1);
  EXPECT_EQ(ic::detail::RoomForCodepoint<typename TypeParam::TCharType>(U'\u07FF'), narrow ? 2 : 1);
  EXPECT_EQ(ic::detail::RoomForCodepoint<typename TypeParam::TCharType>(U'\uFFFF'), narrow ? 3 : 1);
  EXPECT_EQ(ic::detail::RoomForCodepoint<typename TypeParam::TCharType>(U'\U00010000'),
            narrow ? 4 : 2);
  EXPECT_EQ(ic::detail::RoomForCodepoint<typename TypeParam::TCharType>(char32_t{0x110000}),
            narrow ? 4 : 1);
}

// ---- Narrow forms ----

using TNarrowTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char, TSharedStorage>,
                     ICString<char, TLightStorage>>;
template <class TString>
class NarrowConstructTest : public ::testing::Test {};
TYPED_TEST_SUITE(NarrowConstructTest, TNarrowTypes);

// "é" is 2 bytes, "€" 3: two codepoints are 5 bytes; ten are the whole text.
TYPED_TEST(NarrowConstructTest, CountsInCodepointsBecomeBytes) {
  const char* text = "\xC3\xA9\xE2\x82\xAC!";
  TypeParam two(text, TPosition::Codepoints(2));
  EXPECT_EQ(two.GetLength(), 5);
  EXPECT_EQ(Text(two), std::string("\xC3\xA9\xE2\x82\xAC"));
  // A count past the end stops at the terminator, so asking for more codepoints than there are is
  // allowed.
  TypeParam ten(text, TPosition::Codepoints(10));
  EXPECT_EQ(Text(ten), std::string(text));
  TypeParam s;
  s.Assign(text, TPosition::Codepoints(1));
  EXPECT_EQ(Text(s), std::string("\xC3\xA9"));
  // Code units may split a character: this keeps only C3, the first byte of "é", and the length is
  // 1.
  s.Assign(text, TPosition::CodeUnits(1));
  EXPECT_EQ(s.GetLength(), 1);
}

TYPED_TEST(NarrowConstructTest, ConvertFromUTF8String) {
  const char* text = "gr\xC3\xBC\xC3\x9F";
  TypeParam s;
  // Here a length of -1 means "up to the terminator": 2 ASCII bytes and two letters of 2 bytes
  // each make 6.
  s.ConvertFromUTF8String(text, -1);
  EXPECT_EQ(Text(s), std::string(text));
  EXPECT_EQ(s.GetLength(), 6);
  // The length counts bytes, not codepoints; 4 would end after the "ü".
  s.ConvertFromUTF8String(text, 2);
  EXPECT_EQ(Text(s), "gr");
  s.ConvertFromUTF8String(text, 0);
  EXPECT_EQ(s.GetLength(), 0);
  // Puts text in first, so that the null source is seen to empty the string whatever length comes
  // with it.
  s.ConvertFromUTF8String(text, 4);
  s.ConvertFromUTF8String(nullptr, 3);
  EXPECT_EQ(s.GetLength(), 0);
  const ICString<char, TUniqueStorage> source(text);
  s.ConvertFromUTF8String(source);
  EXPECT_EQ(Text(s), std::string(text));
  // A source string that was never given text empties the target, like a null pointer does.
  s.ConvertFromUTF8String(ICString<char, TUniqueStorage>());
  EXPECT_EQ(s.GetLength(), 0);
}

// ---- Wide one-unit forms ----

template <class TString>
class WideConstructTest : public ::testing::Test {};
TYPED_TEST_SUITE(WideConstructTest, TWideStringTypes);

TYPED_TEST(WideConstructTest, OneUnitIsStoredAsItIs) {
  // D83D is half of a surrogate pair and is stored without its partner: the one-unit forms do not
  // check that the text is well-formed UTF-16.
  const char16_t units[] = {u'a', char16_t{0x00E9}, char16_t{0xD83D}, char16_t{0xFFFF}};
  for (const char16_t unit : units) {
    SCOPED_TRACE(static_cast<int>(unit));
    TypeParam constructed(unit);
    EXPECT_EQ(Text(constructed), std::u16string(1, unit));
    TypeParam assigned;
    SetText(assigned, u"before");
    EXPECT_EQ(&assigned.Assign(unit), &assigned);
    EXPECT_EQ(Text(assigned), std::u16string(1, unit));
    EXPECT_EQ(assigned.GetLength(), 1);
  }
  TypeParam zero(char16_t{0});
  EXPECT_EQ(zero.GetLength(), 0);
  TypeParam s;
  SetText(s, u"before");
  // A zero unit ends the text at once, yet the string stays on a block and does not fall back to
  // TNullData.
  s.Assign(char16_t{0});
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_FALSE(s._IsNullData());
}

// Overloads: literals and nullptr pick one constructor or none.
using TNarrowString = ICString<char, TUniqueStorage>;
using TWideString = ICString<char16_t, TLightStorage>;
// Being constructible also means being unambiguous: an added overload that takes pointers equally
// well would make this assertion fail.
static_assert(std::is_constructible_v<TNarrowString, std::nullptr_t>);
static_assert(std::is_constructible_v<TNarrowString, const char*, int>);
// A null second argument is the end of a range, not a length of 0; both give an empty string.
static_assert(std::is_constructible_v<TNarrowString, const char*, std::nullptr_t>);
static_assert(std::is_constructible_v<TWideString, char16_t>);
// A plain integer is refused, so a number cannot quietly become a character, a codepoint or a
// size.
static_assert(!std::is_constructible_v<TNarrowString, int>);
static_assert(!std::is_constructible_v<TWideString, unsigned>);
// The one-character constructors exist but are explicit: a char or codepoint passed where a string
// is expected does not turn into one.
static_assert(!std::is_convertible_v<char, TNarrowString>);
static_assert(!std::is_convertible_v<char32_t, TWideString>);

// ---- Per-policy differences ----

// Where a copy gets its text: allocated, shared or borrowed.
TEST(ConstructPolicies, CopyConstructorAllocatesSharesOrBorrows) {
  using TUnique = ICString<char, TUniqueStorage>;
  using TShared = ICString<char16_t, TSharedStorage>;
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  {
    const TUnique source("text");
    TAllocationScope allocations;
    const TUnique copy(source);
    // Unique storage never shares, so a copy costs exactly one block.
    EXPECT_EQ(allocations.NewArrays(), 1);
    EXPECT_NE(copy.c_str(), source.c_str());
    EXPECT_EQ(TStringHeader::StoredLength(copy.c_str()), 4);
  }
  {
    const TShared source(u"text");
    TAllocationScope allocations;
    {
      const TShared copy(source);
      EXPECT_EQ(allocations.NewArrays(), 0);
      EXPECT_EQ(copy.c_str(), source.c_str());
      // The policy word of a shared block counts the owners beyond the first: two strings give 1,
      // a single one gives 0.
      EXPECT_EQ(TStringHeader::PolicyWord(source.c_str()), 1);
    }
    // The copy has gone and given up its share, but the block stays because source still owns it.
    EXPECT_EQ(TStringHeader::PolicyWord(source.c_str()), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 0);
  }
  {
    TLight owned;
    SetText(owned, std::string("owned"));
    TAllocationScope allocations;
    const TLight copy(owned);
    // A light string that owns its block copies it in full; there is no owner count that would let
    // two light strings hold the same block.
    EXPECT_EQ(allocations.NewArrays(), 1);
    EXPECT_TRUE(TProbe::IsHeap(copy));
    EXPECT_EQ(TStringHeader::StoredLength(copy.c_str()), 5);
    EXPECT_EQ(Text(copy), "owned");
  }
  {
    const char* text = "borrowed";
    const TLight borrowing(text);
    TAllocationScope allocations;
    const TLight copy(borrowing);
    EXPECT_EQ(allocations.NewArrays(), 0);
    // Copying a borrower copies the borrowing, so the copy too depends on the original text
    // staying alive. The -1 below is a length not counted yet.
    EXPECT_EQ(copy.c_str(), text);
    EXPECT_FALSE(TProbe::IsHeap(copy));
    EXPECT_EQ(TProbe::CachedLength(copy), -1);
  }
  {
    const TLight inlineSource(static_cast<char>(0xE9));
    TAllocationScope allocations;
    const TLight copy(inlineSource);
    EXPECT_EQ(allocations.NewArrays(), 0);
    // The copy must point at its own inline buffer; a copied pointer would still lead into
    // inlineSource and dangle once that is gone.
    EXPECT_EQ(copy.c_str(), TProbe::InlineBuffer(copy));
    EXPECT_EQ(Text(copy), "\xC3\xA9");
    EXPECT_EQ(TProbe::CachedLength(copy), 2);
  }
}

TEST(ConstructPolicies, LightTextConstructorBorrowsAndOneCharStaysInline) {
  using TLight = ICString<char16_t, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  const char16_t* text = u"borrowed";
  TAllocationScope allocations;
  {
    const TLight borrowing(text);
    EXPECT_EQ(borrowing.c_str(), text);
    EXPECT_FALSE(TProbe::IsHeap(borrowing));
    EXPECT_EQ(TProbe::CachedLength(borrowing), -1);
    // The length of borrowed text is counted on the first request, not at construction.
    EXPECT_EQ(borrowing.GetLength(), 8);
    const TLight null(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(null._IsNullData());
    // The heap flag alone does not prove that a block exists: a string on TNullData has it set as
    // well, so test _IsNullData too.
    EXPECT_TRUE(TProbe::IsHeap(null));
    const TLight unit(u'x');
    const TLight widened(static_cast<char>(0xE9));
    const TLight zero(char16_t{0});
    EXPECT_EQ(unit.c_str(), TProbe::InlineBuffer(unit));
    EXPECT_EQ(Text(widened), u"\u00E9");
    // The zero unit stays inline as an empty text with a known length of 0, unlike the null text
    // above, which ends on TNullData.
    EXPECT_EQ(TProbe::CachedLength(zero), 0);
    EXPECT_EQ(zero.c_str(), TProbe::InlineBuffer(zero));
  }
  EXPECT_EQ(allocations.NewArrays(), 0);
  // Every other constructor of a light string takes a block of its own.
  const TLight sized(text, 3);
  EXPECT_TRUE(TProbe::IsHeap(sized));
  EXPECT_EQ(TStringHeader::StoredLength(sized.c_str()), 3);
  const TLight codepoint(U'\U0001F600');
  // One codepoint is not one unit: this needs a surrogate pair, and the codepoint constructor
  // takes a block where the one-character ones stay inline.
  EXPECT_TRUE(TProbe::IsHeap(codepoint));
  EXPECT_EQ(Text(codepoint), u"\U0001F600");
}

TEST(ConstructPolicies, OneCharBlocksHaveTheRoomOfTheCharacter) {
  struct TCase {
    char c;
    std::int64_t narrowCapacity;
  };
  for (const TCase c : {TCase{'a', 1}, TCase{static_cast<char>(0xE9), 2}, TCase{'\0', 1}}) {
    TAllocationScope allocations;
    const ICString<char, TUniqueStorage> narrow(c.c);
    const ICString<char16_t, TSharedStorage> wide(c.c);
    EXPECT_EQ(allocations.NewArrays(), 2);
    EXPECT_EQ(narrow.GetCapacity(), c.narrowCapacity);
    EXPECT_EQ(wide.GetCapacity(), 1);
  }
}

TEST(ConstructPolicies, ReservingConstructor) {
  using TNarrow = ICString<char, TUniqueStorage>;
  using TWide = ICString<char16_t, TUniqueStorage>;
  struct TCase {
    TPosition size;
    std::int64_t narrowCapacity;
    std::int64_t wideCapacity;
  };
  const TCase cases[] = {
      {TPosition::CodeUnits(5), 5, 5},
      {TPosition::Codepoints(5), 20, 5},
      {TPosition::CodeUnits(0), 0, 0},
      {TPosition::Codepoints(-3), 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.size.value);
    const TNarrow narrow(c.size, true);
    const TWide wide(c.size, false);
    EXPECT_EQ(narrow.GetCapacity(), c.narrowCapacity);
    EXPECT_EQ(wide.GetCapacity(), c.wideCapacity);
    EXPECT_EQ(narrow.GetLength(), 0);
    EXPECT_EQ(wide.GetLength(), 0);
    EXPECT_EQ(narrow._IsNullData(), c.narrowCapacity == 0);
    for (std::int64_t i = 0; i <= c.narrowCapacity; ++i) EXPECT_EQ(narrow.c_str()[i], 0);
  }
}

TEST(ConstructPolicies, AssignKeepsReusesOrReplacesTheBlock) {
  // TUniqueStorage keeps a block that is large enough.
  ICString<char, TUniqueStorage> unique(TPosition::CodeUnits(100), false);
  const char* const block = unique.c_str();
  unique.Assign("abc", 3);
  EXPECT_EQ(unique.c_str(), block);
  EXPECT_EQ(unique.GetCapacity(), 100);
  EXPECT_EQ(unique.GetLength(), 3);

  // A shared TSharedStorage block is replaced by one of exactly the length,
  // even when the text would fit; the other owner keeps the old text.
  using TShared = ICString<char16_t, TSharedStorage>;
  TShared first;
  SetText(first, u"a longer text");
  TShared second(first);
  {
    TAllocationScope allocations;
    second.Assign(u"new", 3);
    EXPECT_EQ(allocations.NewArrays(), 1);
    EXPECT_EQ(allocations.DeleteArrays(), 0);
  }
  EXPECT_EQ(second.GetCapacity(), 3);
  EXPECT_EQ(Text(first), u"a longer text");
  EXPECT_EQ(TStringHeader::PolicyWord(first.c_str()), 0);
  // An unshared block that is large enough stays.
  const char16_t* const own = first.c_str();
  first.Assign(u"short", 5);
  EXPECT_EQ(first.c_str(), own);

  // Emptying: a shared block is released for TNullData, an own one emptied.
  TShared third(first);
  third.Assign(u"x", TPosition::CodeUnits(0));
  EXPECT_TRUE(third._IsNullData());
  first.Assign(u"x", TPosition::CodeUnits(0));
  EXPECT_EQ(first.c_str(), own);
  EXPECT_EQ(first.GetLength(), 0);
}

TEST(ConstructPolicies, CopyAssignmentByPolicy) {
  using TShared = ICString<char, TSharedStorage>;
  TShared source;
  SetText(source, std::string("shared"));
  TShared target;
  SetText(target, std::string("old"));
  {
    TAllocationScope allocations;
    target = source;
    EXPECT_EQ(allocations.NewArrays(), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 1);  // the old block had one owner
  }
  EXPECT_EQ(target.c_str(), source.c_str());
  // Assigning a string that already shares the block keeps one share each.
  target = source;
  // Two owners still count as 1. Taking a new share without dropping the old one would give 2, and
  // the block would never be freed.
  EXPECT_EQ(TStringHeader::PolicyWord(source.c_str()), 1);

  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  TLight light;
  SetText(light, std::string("owned"));
  const TLight borrowing("borrowed");
  {
    TAllocationScope allocations;
    light = borrowing;
    // The block the target owned is freed, and the borrowed text takes its place without a new
    // one.
    EXPECT_EQ(allocations.DeleteArrays(), 1);
    EXPECT_EQ(allocations.NewArrays(), 0);
  }
  EXPECT_EQ(light.c_str(), borrowing.c_str());
  EXPECT_FALSE(TProbe::IsHeap(light));
}

TEST(ConstructPolicies, LightAssignmentFromTextBorrows) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  TLight s;
  SetText(s, std::string("owned"));
  {
    TAllocationScope allocations;
    // The cast picks the assignment from text. A null frees the owned block and leaves the string
    // on TNullData.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(allocations.DeleteArrays(), 1);
  }
  EXPECT_TRUE(s._IsNullData());
  EXPECT_TRUE(TProbe::IsHeap(s));
  const char* text = "borrowed";
  s = text;
  EXPECT_EQ(s.c_str(), text);
  EXPECT_FALSE(TProbe::IsHeap(s));
  EXPECT_EQ(TProbe::CachedLength(s), -1);
  EXPECT_EQ(s.GetLength(), 8);
  // GetLength() stores what it counted, so the cached value changes from -1 to 8 although the text
  // is the same.
  EXPECT_EQ(TProbe::CachedLength(s), 8);
}

// Mended: a light string given text that lies inside the block it owns copies
// it into a new block before the old one is freed (it used to borrow from the
// block it freed). The sanitized build reports any read of the freed block.
TEST(ConstructPolicies, LightStringGivenTextFromItsOwnBlockStaysValid) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  TLight s;
  SetText(s, std::string("hello world"));
  const char* const tail = s.c_str() + 6;
  {
    TAllocationScope allocations;
    s = tail;
    // One new block and one freed: borrowing, the usual path for text, would have shown no
    // allocation here.
    EXPECT_EQ(allocations.NewArrays(), 1);
    EXPECT_EQ(allocations.DeleteArrays(), 1);
  }
  EXPECT_TRUE(TProbe::IsHeap(s));
  EXPECT_EQ(Text(s), "world");
  EXPECT_EQ(s.GetLength(), 5);

  // The same through a copy and a move of a light string that borrows from
  // inside the target's block, and through the borrowing UTF-8 form.
  SetText(s, std::string("abcdef"));
  const TLight borrowing(s.c_str() + 2);
  // After this line borrowing points into a freed block, so it must not be read again.
  s = borrowing;
  EXPECT_TRUE(TProbe::IsHeap(s));
  EXPECT_EQ(Text(s), "cdef");
  // s now holds "cdef", so one unit further on is "def"; the next step takes "ef" from that in the
  // same way.
  TLight moved(s.c_str() + 1);
  s = std::move(moved);
  EXPECT_EQ(Text(s), "def");
  s.ConvertFromUTF8String(s.c_str() + 1, -1);
  EXPECT_EQ(Text(s), "ef");
  EXPECT_TRUE(TProbe::IsHeap(s));
}

TEST(ConstructPolicies, ConvertFromUTF8StringBorrowsOnlyInLightStrings) {
  const char* text = "caf\xC3\xA9";
  ICString<char, TLightStorage> light;
  // With -1 the text runs to its own terminator, so a light string can point straight at it.
  light.ConvertFromUTF8String(text, -1);
  EXPECT_EQ(light.c_str(), text);
  EXPECT_FALSE((TStringProbe<ICString<char, TLightStorage>>::IsHeap(light)));
  ICString<char, TUniqueStorage> unique;
  unique.ConvertFromUTF8String(text, -1);
  EXPECT_NE(unique.c_str(), text);
  EXPECT_EQ(Text(unique), text);
  // A length of 0 empties a unique string but keeps its block.
  const char* const block = unique.c_str();
  // A later Assign can then reuse the block without allocating.
  unique.ConvertFromUTF8String(text, 0);
  EXPECT_EQ(unique.c_str(), block);
  EXPECT_EQ(unique.GetLength(), 0);
}

TEST(ConstructPolicies, IsOwnTextCoversTheBlockAndNothingElse) {
  ICString<char16_t, TUniqueStorage> s;
  EXPECT_FALSE(Probe(s).IsOwnText(s.c_str()));  // TNullData
  SetText(s, u"abc");
  s._Reserve(6);
  EXPECT_TRUE(Probe(s).IsOwnText(s.c_str()));
  EXPECT_TRUE(Probe(s).IsOwnText(s.c_str() + 6));  // the terminator slot of the capacity
  EXPECT_FALSE(Probe(s).IsOwnText(s.c_str() + 7));
  EXPECT_FALSE(Probe(s).IsOwnText(nullptr));
  const char16_t other[] = u"abc";
  EXPECT_FALSE(Probe(s).IsOwnText(other));
  const ICString<char16_t, TLightStorage> borrowing(other);
  EXPECT_FALSE(Probe(borrowing).IsOwnText(other));
  const ICString<char16_t, TLightStorage> inlineUnit(u'x');
  EXPECT_FALSE(Probe(inlineUnit).IsOwnText(inlineUnit.c_str()));
}

TEST(ConstructPolicies, InlineStringCopies) {
  using TInline = ICStringInline<char, 8>;
  TInline source;
  source.Assign("abc", 3);
  const TInline copy(source);
  EXPECT_EQ(Text(copy), "abc");
  EXPECT_EQ(copy.c_str(), Probe(const_cast<TInline&>(copy)).GetInlineBuffer());
  TInline target;
  target = source;
  EXPECT_EQ(target.c_str(), Probe(target).GetInlineBuffer());
  EXPECT_EQ(Text(target), "abc");
  const ICString<char, TUniqueStorage> plain("a text longer than eight");
  target = plain;
  EXPECT_EQ(Text(target), "a text longer than eight");
  EXPECT_EQ(TStringHeader::PolicyWord(target.c_str()), TInline::kInlineCapable);
}

}  // namespace
