/*
 * Checks the members of TRegexClassSets through pointers to members, so that one loop can run a
 * table of expectations over many classes. Range counts and normal form are checked for every
 * class, exact ranges for the short ones, and single codepoints where two similar classes differ.
 * These tests share the object from Classes(); the last one instead takes the category table away,
 * expects the constructor to throw, and builds the table again. That table is state of the whole
 * process, so it must be back in place before any other test needs it.
 */
#include "ic/charsets/regex_class_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "ic/charsets/unicode_property.h"

using Ranges = std::vector<TCodepointRange>;

namespace {

constexpr std::uint32_t kMax = 0x10FFFF;
using TMember = ICCodepointRangeSet TRegexClassSets::*;

Ranges RangesOf(const ICCodepointRangeSet& set) {
  return {set.Ranges().begin(), set.Ranges().end()};
}

// One object for the file's tests: built once, after load.
const TRegexClassSets& Classes() {
  // Initialised by the first call, which comes from a running test; a namespace-scope object could
  // be constructed before the category table exists.
  static const TRegexClassSets classes;
  return classes;
}

// The counts check each other. A class that holds neither 0 nor 0x10FFFF has one range fewer than
// its negation, as with EcmaDigit (1 and 2) or XmlNameStart (16 and 17). For words it is
// XmlNonWord that has the extra range, 719 against 718, so it holds both ends of the space.
TEST(RegexClassSets, RangeCounts) {
  const struct {
    const char* name;
    TMember member;
    std::size_t count;
  } cases[] = {
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, 3},
      {"XmlSpace", &TRegexClassSets::XmlSpace, 3},
      {"XmlNonSpace", &TRegexClassSets::XmlNonSpace, 4},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 16},
      {"XmlNonNameStart", &TRegexClassSets::XmlNonNameStart, 17},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 18},
      {"XmlNonNameChar", &TRegexClassSets::XmlNonNameChar, 19},
      {"XmlDigit", &TRegexClassSets::XmlDigit, 54},
      {"XmlNonDigit", &TRegexClassSets::XmlNonDigit, 55},
      {"XmlWord", &TRegexClassSets::XmlWord, 718},
      {"XmlNonWord", &TRegexClassSets::XmlNonWord, 719},
      {"EcmaSpace", &TRegexClassSets::EcmaSpace, 10},
      {"EcmaNonSpace", &TRegexClassSets::EcmaNonSpace, 11},
      {"EcmaDigit", &TRegexClassSets::EcmaDigit, 1},
      {"EcmaNonDigit", &TRegexClassSets::EcmaNonDigit, 2},
      {"EcmaWord", &TRegexClassSets::EcmaWord, 4},
      {"EcmaNonWord", &TRegexClassSets::EcmaNonWord, 5},
      {"LetterNumberPunctuationSeparatorSymbol",
       &TRegexClassSets::LetterNumberPunctuationSeparatorSymbol, 673},
      {"XmlChar", &TRegexClassSets::XmlChar, 5},
  };
  for (const auto& c : cases) {
    const ICCodepointRangeSet& set = Classes().*c.member;
    EXPECT_EQ(set.GetCount(), c.count) << c.name;
    const auto ranges = set.Ranges();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_LE(ranges[i].first, ranges[i].last) << c.name;
      EXPECT_LE(ranges[i].last, kMax) << c.name;
      if (i > 0) {
        // Strictly less, so touching neighbours fail too: 9-A followed by B would be 11 < 11. A
        // class filled without merging is caught here even if its members are right.
        EXPECT_LT(std::uint64_t{ranges[i - 1].last} + 1, ranges[i].first) << c.name;
      }
    }
  }
}

// EcmaSpace shows the merging: 9 to D are added one at a time and must come out as the single
// range 9-D. Its negation then lists the ten gaps' outer side in eleven ranges, from 0-8 up to
// FF00-10FFFF.
TEST(RegexClassSets, ExactContents) {
  const struct {
    const char* name;
    TMember member;
    Ranges ranges;
  } cases[] = {
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, {{0, 9}, {0xB, 0xC}, {0xE, kMax}}},
      {"XmlSpace", &TRegexClassSets::XmlSpace, {{9, 0xA}, {0xD, 0xD}, {0x20, 0x20}}},
      {"XmlNonSpace",
       &TRegexClassSets::XmlNonSpace,
       {{0, 8}, {0xB, 0xC}, {0xE, 0x1F}, {0x21, kMax}}},
      {"EcmaSpace",
       &TRegexClassSets::EcmaSpace,
       {{9, 0xD},
        {0x20, 0x20},
        {0xA0, 0xA0},
        {0x1680, 0x1680},
        {0x2000, 0x200A},
        {0x2028, 0x2029},
        {0x202F, 0x202F},
        {0x205F, 0x205F},
        {0x3000, 0x3000},
        {0xFEFF, 0xFEFF}}},
      {"EcmaNonSpace",
       &TRegexClassSets::EcmaNonSpace,
       {{0, 8},
        {0xE, 0x1F},
        {0x21, 0x9F},
        {0xA1, 0x167F},
        {0x1681, 0x1FFF},
        {0x200B, 0x2027},
        {0x202A, 0x202E},
        {0x2030, 0x205E},
        {0x2060, 0x2FFF},
        {0x3001, 0xFEFE},
        {0xFF00, kMax}}},
      {"EcmaDigit", &TRegexClassSets::EcmaDigit, {{0x30, 0x39}}},
      {"EcmaNonDigit", &TRegexClassSets::EcmaNonDigit, {{0, 0x2F}, {0x3A, kMax}}},
      {"EcmaWord",
       &TRegexClassSets::EcmaWord,
       {{0x30, 0x39}, {0x41, 0x5A}, {0x5F, 0x5F}, {0x61, 0x7A}}},
      {"EcmaNonWord",
       &TRegexClassSets::EcmaNonWord,
       {{0, 0x2F}, {0x3A, 0x40}, {0x5B, 0x5E}, {0x60, 0x60}, {0x7B, kMax}}},
      {"XmlChar",
       &TRegexClassSets::XmlChar,
       {{9, 0xA}, {0xD, 0xD}, {0x20, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, kMax}}},
  };
  for (const auto& c : cases) EXPECT_EQ(RangesOf(Classes().*c.member), c.ranges) << c.name;
  // Too long to spell out, so the digits are compared with the table's own set.
  EXPECT_EQ(Classes().XmlDigit, UnicodeCategoryTable.Find("Nd")->ranges);
  const auto lnpss = Classes().LetterNumberPunctuationSeparatorSymbol.Ranges();
  // Only the first three of the 673 ranges are compared. The breaks between them are the controls
  // 7F-9F and the format character AD, both in C, and the third range stops at 2FF because
  // combining marks start at 300.
  EXPECT_EQ(Ranges(lnpss.begin(), lnpss.begin() + 3),
            (Ranges{{0x20, 0x7E}, {0xA0, 0xAC}, {0xAE, 0x2FF}}));
}

// Each negated class is the complement of its class.
TEST(RegexClassSets, NegationsAreComplements) {
  const struct {
    const char* name;
    TMember set;
    TMember negation;
  } pairs[] = {
      {"XmlSpace", &TRegexClassSets::XmlSpace, &TRegexClassSets::XmlNonSpace},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, &TRegexClassSets::XmlNonNameStart},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, &TRegexClassSets::XmlNonNameChar},
      {"XmlDigit", &TRegexClassSets::XmlDigit, &TRegexClassSets::XmlNonDigit},
      {"XmlWord", &TRegexClassSets::XmlWord, &TRegexClassSets::XmlNonWord},
      {"EcmaSpace", &TRegexClassSets::EcmaSpace, &TRegexClassSets::EcmaNonSpace},
      {"EcmaDigit", &TRegexClassSets::EcmaDigit, &TRegexClassSets::EcmaNonDigit},
      {"EcmaWord", &TRegexClassSets::EcmaWord, &TRegexClassSets::EcmaNonWord},
  };
  for (const auto& p : pairs) {
    const ICCodepointRangeSet& set = Classes().*p.set;
    const ICCodepointRangeSet& negation = Classes().*p.negation;
    // Half of the proof: the two sets share nothing. The union below supplies the other half, that
    // together they leave nothing out.
    EXPECT_EQ(set.FirstCommon(negation), ICCodepointRangeSet::kNoCodepoint) << p.name;
    ICCodepointRangeSet all = set;
    // Add merges what touches, so a true complement collapses to one range: 30-39 with 0-2F and
    // 3A-10FFFF becomes 0-10FFFF. A single missing codepoint would leave two.
    for (const TCodepointRange& r : negation.Ranges()) all.Add(r);
    EXPECT_EQ(RangesOf(all), (Ranges{{0, kMax}})) << p.name;
  }
}

// Many probes come in pairs that tell similar classes apart: 0x0B is space for ECMAScript but not
// for XML, 0x660 is a digit for XML only, and 0x5F is a word character for ECMAScript only. 0x37E
// is the one-codepoint hole between 370-37D and 37F-1FFF, which the additions for XmlNameChar must
// not close.
TEST(RegexClassSets, Membership) {
  const struct {
    const char* name;
    TMember member;
    std::uint32_t codepoint;
    bool in;
  } cases[] = {
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, 0x09, true},
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, 0x0B, true},
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, 0x0A, false},
      {"AnyButNewline", &TRegexClassSets::AnyButNewline, 0x0D, false},
      {"EcmaSpace", &TRegexClassSets::EcmaSpace, 0x0B, true},
      {"XmlSpace", &TRegexClassSets::XmlSpace, 0x0B, false},
      {"EcmaSpace", &TRegexClassSets::EcmaSpace, 0x180E, false},
      {"XmlSpace", &TRegexClassSets::XmlSpace, 0x180E, false},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0x3A, true},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0x2D, false},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0x2E, false},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0x35, false},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0xB7, false},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 0x2D, true},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 0x2E, true},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 0x35, true},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 0xB7, true},
      {"XmlNameStart", &TRegexClassSets::XmlNameStart, 0x37E, false},
      {"XmlNameChar", &TRegexClassSets::XmlNameChar, 0x37E, false},
      {"XmlWord", &TRegexClassSets::XmlWord, 0x24, true},
      {"XmlNonWord", &TRegexClassSets::XmlNonWord, 0x5F, true},
      {"XmlWord", &TRegexClassSets::XmlWord, 0x5F, false},
      {"EcmaWord", &TRegexClassSets::EcmaWord, 0x5F, true},
      {"XmlDigit", &TRegexClassSets::XmlDigit, 0x660, true},
      {"EcmaDigit", &TRegexClassSets::EcmaDigit, 0x660, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0x08, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0x0B, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0x0C, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0x1F, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0xD800, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0xDFFF, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0xFFFE, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0xFFFF, false},
      {"XmlChar", &TRegexClassSets::XmlChar, 0x10FFFF, true},
      {"XmlWord", &TRegexClassSets::XmlWord, 0x301, true},
      {"LetterNumberPunctuationSeparatorSymbol",
       &TRegexClassSets::LetterNumberPunctuationSeparatorSymbol, 0x301, false},
      {"LetterNumberPunctuationSeparatorSymbol",
       &TRegexClassSets::LetterNumberPunctuationSeparatorSymbol, 0x41, true},
  };
  for (const auto& c : cases) {
    // The parentheses are needed: a call binds tighter than .*, so without them Contains would be
    // looked up on the member pointer.
    EXPECT_EQ((Classes().*c.member).Contains(c.codepoint), c.in)
        << c.name << " " << std::hex << c.codepoint;
  }
}

// Building the classes needs the category table; without it the constructor
// refuses instead of reading an unbuilt table.
TEST(RegexClassSets, RefusedBeforeTheCategoryTable) {
  DestroyUnicodeCategoryTable();
  // EXPECT_THROW does not end the test on failure, so the table is rebuilt in either case; an
  // ASSERT here could leave later tests without it.
  EXPECT_THROW(TRegexClassSets(), std::logic_error);
  BuildUnicodeCategoryTable();
  // All four bits set means that the category table is back and the other tables were left alone.
  ASSERT_EQ(UnicodePropertyTablesBuilt(), 0xFu);
  // Builds a new object instead of using Classes(), whose object may date from before the rebuild
  // and would prove nothing about the new table.
  EXPECT_EQ(TRegexClassSets().XmlDigit.GetCount(), 54u);
}

}  // namespace
