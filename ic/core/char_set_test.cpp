#include "ic/core/char_set.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ic/core/unit_bitmap.h"
#include "ic/core/utf8.h"
#include "ic/core/utf8_case.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_types.h"

namespace {

using namespace ic::testing;

// The bitmap the sets keep for their small members: ranges across and at the
// word boundaries, clipped at the limit, and empty when reversed.
TEST(UnitBitmap, RangesSetExactlyTheirValues) {
  struct TRow {
    std::uint32_t first, last;
  };
  const TRow rows[] = {{0, 0},  {0, 63},    {63, 64},        {64, 127},  {0, 127},
                       {5, 70}, {100, 300}, {127, 0x10FFFF}, {128, 200}, {9, 8}};
  for (const TRow& row : rows) {
    ic::detail::TASCIIBitmap bitmap;
    bitmap.AddRange(row.first, row.last);
    for (std::uint32_t v = 0; v < 260; ++v) {
      EXPECT_EQ(bitmap.Contains(v), v >= row.first && v <= row.last && v < 0x80)
          << row.first << "-" << row.last << " at " << v;
    }
    EXPECT_EQ(bitmap.IsEmpty(), row.first > row.last || row.first >= 0x80);
  }
  ic::detail::TUnitBitmap<4> bytes;
  ic::detail::TASCIIBitmap ascii;
  ascii.Add('a');
  bytes.Add(0xFF);
  bytes.AddAll(ascii);
  EXPECT_TRUE(bytes.Contains('a') && bytes.Contains(0xFF) && !bytes.Contains('b'));
  EXPECT_FALSE(bytes.Contains(0x100));
  bytes.Clear();
  EXPECT_TRUE(bytes.IsEmpty());
}

// Codepoints as text of the character type: UTF-8 for char, UTF-16 for char16_t.
template <class TChar>
std::basic_string<TChar> Encode(const std::u32string& codepoints);

template <>
std::string Encode<char>(const std::u32string& codepoints) {
  std::string out;
  for (char32_t c : codepoints) {
    char bytes[4];
    char* cursor = bytes;
    EncodeUTF8Codepoint(cursor, c);
    out.append(bytes, cursor);
  }
  return out;
}

template <>
std::u16string Encode<char16_t>(const std::u32string& codepoints) {
  std::u16string out;
  for (char32_t c : codepoints) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// The member list of a set, as codepoint values.
template <class TChar>
std::u32string MembersOf(const ICCharSet<TChar>& set) {
  std::u32string out;
  for (const auto* member = set.Members(); *member != 0; ++member) out.push_back(*member);
  return out;
}

std::string Hex(const std::u32string& values) {
  std::string out;
  for (char32_t c : values) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%s%X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buffer;
  }
  return out;
}

template <class TChar>
class CharSetTest : public ::testing::Test {};
TYPED_TEST_SUITE(CharSetTest, TCharTypes);

TYPED_TEST(CharSetTest, MembersInTextOrderAndTheSingleFlag) {
  using TSet = ICCharSet<TypeParam>;
  struct TCase {
    std::u32string Text;
    bool Single;
  };
  const TCase cases[] = {
      {U"", true},
      {U"a", true},
      {U"\u00E9", true},
      {U"ab", false},
      {U"aa", false} /* duplicates kept */,
      {U"ba\u00E9a", false},
  };
  for (const TCase& c : cases) {
    const auto text = Encode<TypeParam>(c.Text);
    const TSet set(text.c_str());
    EXPECT_EQ(Hex(MembersOf(set)), Hex(c.Text));
    EXPECT_EQ(set.IsSingle(), c.Single) << Hex(c.Text);
    EXPECT_FALSE(set.IsHeap());
    EXPECT_FALSE(set.IsFolded());
  }
  const std::unique_ptr<TSet> empties[] = {
      std::make_unique<TSet>(nullptr), std::make_unique<TSet>(U'\0'), std::make_unique<TSet>(0)};
  for (const auto& set : empties) {
    EXPECT_EQ(Hex(MembersOf(*set)), "");
    EXPECT_TRUE(set->IsSingle());
    EXPECT_FALSE(set->IsHeap());
    EXPECT_FALSE(set->IsMember(U'a'));
    EXPECT_FALSE(set->IsMember(U'\0'));
  }
}

// 254 members and the terminator fit the 256 inline slots; from 255 members on
// the list comes from operator new[] and goes back when the set is destroyed.
// The char form counts codepoints (here of 2 bytes each), not bytes.
TYPED_TEST(CharSetTest, InlineUpTo254MembersThenOnTheHeap) {
  using TSet = ICCharSet<TypeParam>;
  // The fold of U+00E9: the table's U+00C9 for char sets; the C runtime in the
  // "C" locale leaves it for wide sets.
  const char32_t folded = sizeof(TypeParam) == 1 ? U'\u00C9' : U'\u00E9';
  struct TFlags {
    bool FoldCase, ForceCopy;
  };
  for (const TFlags flags : {TFlags{true, false}, TFlags{false, true}}) {
    for (std::size_t count :
         {std::size_t{1}, std::size_t{254}, std::size_t{255}, std::size_t{600}}) {
      SCOPED_TRACE(::testing::Message() << count << " members, fold " << flags.FoldCase);
      const auto text = Encode<TypeParam>(std::u32string(count, U'\u00E9'));
      const bool heap = count >= 255;
      TAllocationScope scope;
      {
        const TSet set(text.c_str(), flags.FoldCase, flags.ForceCopy);
        EXPECT_EQ(set.IsHeap(), heap);
        EXPECT_EQ(scope.NewArrays(), heap ? 1 : 0);
        EXPECT_NE(static_cast<const void*>(set.Members()), static_cast<const void*>(text.c_str()));
        EXPECT_EQ(Hex(MembersOf(set)),
                  Hex(std::u32string(count, flags.FoldCase ? folded : U'\u00E9')));
        EXPECT_EQ(set.IsFolded(), flags.FoldCase);
      }
      EXPECT_EQ(scope.DeleteArrays(), scope.NewArrays());
    }
  }
}

TYPED_TEST(CharSetTest, EqualityComparesMemberListsOnly) {
  using TSet = ICCharSet<TypeParam>;
  struct TCase {
    std::u32string A, B;
    bool Equal;
  };
  const TCase cases[] = {
      {U"ab", U"ba", false}, {U"ab", U"ab", true}, {U"", U"", true},
      {U"a", U"ab", false},  {U"ab", U"a", false}, {U"a\u00E9", U"a\u00E9", true},
  };
  for (const TCase& c : cases) {
    const auto a = Encode<TypeParam>(c.A);
    const auto b = Encode<TypeParam>(c.B);
    EXPECT_EQ(TSet(a.c_str()) == TSet(b.c_str()), c.Equal) << Hex(c.A) << " / " << Hex(c.B);
    // A copied list and a borrowed one (wide) compare by content.
    EXPECT_EQ(TSet(a.c_str(), false, true) == TSet(b.c_str()), c.Equal);
  }
  const auto upperA = Encode<TypeParam>(U"A");
  const auto lowerA = Encode<TypeParam>(U"a");
  // The flags are not compared: a folded "a" holds 'A', as an unfolded "A" does.
  EXPECT_TRUE(TSet(lowerA.c_str(), true) == TSet(upperA.c_str(), false));
  EXPECT_FALSE(TSet(lowerA.c_str(), false) == TSet(upperA.c_str(), false));
  EXPECT_TRUE(TSet(U'a') == TSet(lowerA.c_str()));
  EXPECT_TRUE(TSet(nullptr) == TSet(U'\0'));
}

// One-member sets keep the value as given, unfolded, inline; literals and
// typed values all reach the same constructor.
TYPED_TEST(CharSetTest, OneMemberSets) {
  using TSet = ICCharSet<TypeParam>;
  struct TCase {
    std::unique_ptr<TSet> Set;
    char32_t Member;
  };
  const TCase cases[] = {
      {std::make_unique<TSet>(U'\u00E9'), 0xE9},
      {std::make_unique<TSet>(U'a'), 'a'},
      {std::make_unique<TSet>(u'b'), 'b'},
      {std::make_unique<TSet>('c'), 'c'},
      {std::make_unique<TSet>('\xE9'), 0xE9},  // a char gives its byte value
      {std::make_unique<TSet>(0x41), 'A'},
      {std::make_unique<TSet>(char16_t{0xD83D}), 0xD83D},  // a surrogate value is one unit
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Hex(MembersOf(*c.Set)), Hex(std::u32string(1, c.Member)));
    EXPECT_TRUE(c.Set->IsSingle());
    EXPECT_FALSE(c.Set->IsFolded());
    EXPECT_FALSE(c.Set->IsHeap());
    EXPECT_TRUE(c.Set->IsMember(c.Member));
  }
  EXPECT_FALSE(TSet(U'a').IsMember(U'A')) << "not folded";
  const auto a = Encode<TypeParam>(U"a");
  EXPECT_TRUE(TSet(a.c_str()).IsMember(U'a'));
  EXPECT_FALSE(TSet(a.c_str()).IsMember(U'b'));
}

TEST(CharSet8, FoldsUpWithTheUnicodeTable) {
  EXPECT_EQ(Hex(MembersOf(ICCharSet<char>("\u00E9", true))), "C9");
  EXPECT_EQ(Hex(MembersOf(ICCharSet<char>("\u00E9", false))), "E9");
  EXPECT_EQ(Hex(MembersOf(ICCharSet<char>("\u017F", true))), "53");  // long s folds to S
  const ICCharSet<char> folded("s", true);
  EXPECT_TRUE(folded.IsMember(U'\u017F'));
  EXPECT_TRUE(folded.IsMember(U's'));
  EXPECT_TRUE(folded.IsMember(U'S'));
  const ICCharSet<char> exact("s", false);
  EXPECT_FALSE(exact.IsMember(U'\u017F'));
  EXPECT_FALSE(exact.IsMember(U'S'));
}

TEST(CharSet8, BuildsItsOwnList) {
  const char* text = "ab";
  const ICCharSet<char> set(text, false, false);  // no flag makes a char set borrow
  EXPECT_NE(static_cast<const void*>(set.Members()), static_cast<const void*>(text));
}

// An overlong form in the set text (C0 80 spells 0, C0 AE '.') is a malformed
// member of its own: it neither ends the list nor stands for its ASCII value.
TEST(CharSet8, AnOverlongFormIsAMalformedMemberNotItsASCIIValue) {
  const ICCharSet<char> set(
      "a\xC0\x80"
      "b\xC0\xAE");
  EXPECT_EQ(Hex(MembersOf(set)), "61 8200C080 62 8200C0AE");
  EXPECT_FALSE(set.IsSingle());
  EXPECT_TRUE(set.IsMember(U'b'));
  EXPECT_FALSE(set.IsMember(U'.'));
  EXPECT_FALSE(set.IsMember(U'\0'));
}

// Without fold and forceCopy a wide set copies nothing, whatever the length:
// its list is the caller's text, so changing the text changes the set.
TEST(CharSet16, BorrowsTheCallersText) {
  for (std::size_t count : {std::size_t{2}, std::size_t{300}}) {
    std::u16string text(count, u'x');
    TAllocationScope scope;
    const ICCharSet<char16_t> set(text.c_str());
    EXPECT_EQ(scope.NewArrays(), 0);
    EXPECT_EQ(set.Members(), text.c_str());
    EXPECT_FALSE(set.IsHeap());
    text[0] = u'q';
    EXPECT_TRUE(set.IsMember(U'q'));
  }
  std::u16string text = u"ab";
  const ICCharSet<char16_t> copy(text.c_str(), false, true);
  text[0] = u'q';
  EXPECT_EQ(Hex(MembersOf(copy)), "61 62");
}

TEST(CharSet16, MembersAreUnits) {
  const std::u16string text = u"\U0001F600";
  const ICCharSet<char16_t> set(text.c_str());
  EXPECT_EQ(Hex(MembersOf(set)), "D83D DE00");
  EXPECT_FALSE(set.IsSingle());
  EXPECT_TRUE(set.IsMember(char16_t{0xD83D}));
  EXPECT_FALSE(set.IsMember(U'\U0001F600')) << "a codepoint above 0xFFFF is no unit";
  const ICCharSet<char16_t> s(u"s");
  EXPECT_TRUE(s.IsMember(U's'));
  EXPECT_FALSE(s.IsMember(U'\U00010073')) << "never the truncated low 16 bits";
}

// In the default "C" locale the C runtime folds only ASCII letters.
TEST(CharSet16, FoldsUpWithTheCRuntimeInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  const ICCharSet<char16_t> set(u"a\u00E9\u017F", true);
  EXPECT_EQ(Hex(MembersOf(set)), "41 E9 17F");
  EXPECT_TRUE(set.IsMember(U'a'));
  EXPECT_TRUE(set.IsMember(U'\u00E9'));
  EXPECT_FALSE(set.IsMember(U'\u00C9'));
}

// A one-member wide set holds one unit; a value above 0xFFFF has none, so the
// set is empty and matches nothing, least of all the value's low 16 bits.
TEST(CharSet16, OneMemberAboveFFFFMatchesNothing) {
  for (char32_t value :
       {U'\U0001F600', U'\U00010041', U'\U0010FFFF', char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(Hex(std::u32string(1, value)));
    const ICCharSet<char16_t> set(value);
    EXPECT_EQ(Hex(MembersOf(set)), "");
    EXPECT_TRUE(set.IsSingle());
    EXPECT_FALSE(set.IsMember(value));
    EXPECT_FALSE(set.IsMember(value & 0xFFFF));
  }
  EXPECT_EQ(Hex(MembersOf(ICCharSet<char16_t>(-1))), "");
  EXPECT_EQ(Hex(MembersOf(ICCharSet<char16_t>(U'\uFFFF'))), "FFFF");
}

// The two fold directions on the same codepoints: the comparisons fold both
// sides down (CodepointToLower), the char sets fold up (CodepointToUpper), and
// the wide sets fold up with the C runtime, which in the "C" locale knows only
// ASCII letters.
TEST(FoldDirections, ComparisonsFoldDownSetsFoldUp) {
  struct TCase {
    char32_t A, B;
    bool EqualComparedNoCase;  // CompareUTF8NoCase(A, B) == 0
    bool SameInCharSets;       // folded char sets of A and of B are equal
    bool SameInWideSets;       // folded wide sets, "C" locale
  };
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  const TCase cases[] = {
      {U'\u017F', U's', false, true, false},       // long s: upper only
      {U'\u0130', U'i', true, false, false},       // dotted capital I: lower only
      {U'\u0131', U'I', false, true, false},       // dotless i: upper only
      {U'\u212A', U'k', true, false, false},       // Kelvin sign: lower only
      {U'\u00DF', U'\u1E9E', true, false, false},  // sharp s: lower only
      {U'\u023A', U'\u2C65', true, true, false},   // both, with different lengths
      {U'\u00E9', U'\u00C9', true, true, false},   // ordinary letters agree
      {U'a', U'A', true, true, true},              // ASCII agrees everywhere
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Hex(std::u32string{c.A, c.B}));
    const std::string a = Encode<char>(std::u32string(1, c.A));
    const std::string b = Encode<char>(std::u32string(1, c.B));
    EXPECT_EQ(CompareUTF8NoCase(a.c_str(), b.c_str()) == 0, c.EqualComparedNoCase);
    const ICCharSet<char> setA(a.c_str(), true);
    EXPECT_EQ(setA == ICCharSet<char>(b.c_str(), true), c.SameInCharSets);
    EXPECT_EQ(setA.IsMember(c.B), c.SameInCharSets);

    const std::u16string wideA = Encode<char16_t>(std::u32string(1, c.A));
    const std::u16string wideB = Encode<char16_t>(std::u32string(1, c.B));
    const ICCharSet<char16_t> wideSetA(wideA.c_str(), true);
    EXPECT_EQ(wideSetA == ICCharSet<char16_t>(wideB.c_str(), true), c.SameInWideSets);
    EXPECT_EQ(wideSetA.IsMember(c.B), c.SameInWideSets);
  }
}

}  // namespace
