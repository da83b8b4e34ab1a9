/*
 * Checks the four property tables as the load sequence left them, then the build functions on
 * entries made by the tests. Small helpers copy ranges into vectors, total them and look entries
 * up by name; the tests compare these results with literal counts and sample ranges. Bitmaps over
 * the whole codepoint space show that categories and scripts do not overlap, and that the direct
 * category index agrees with the stored ranges. Table tests only read shared entries, so they need
 * no order among themselves, but the tables must stay built while they run. Build and destroy are
 * exercised on local storage and leave the shared tables alone.
 */
#include "ic/charsets/unicode_property.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ic/charsets/codepoint_bitmap.h"

using Ranges = std::vector<TCodepointRange>;

namespace {

// The last codepoint, used as an inclusive bound; the number of codepoints is therefore kMax + 1,
// or 0x110000.
constexpr std::uint32_t kMax = 0x10FFFF;

// Copies the ranges in stored order, so that comparing with a literal vector checks order and
// splitting as well as the codepoints covered.
Ranges RangesOf(const ICCodepointRangeSet& set) {
  return {set.Ranges().begin(), set.Ranges().end()};
}

// Counts ranges, not codepoints: "PrivateUse" adds 3 here, however many codepoints it holds.
template <std::size_t N>
std::size_t TotalRanges(const TUnicodePropertyTable<N>& table) {
  std::size_t total = 0;
  for (const TUnicodeProperty& entry : table) total += entry.ranges.GetCount();
  return total;
}

// Throws for an unknown name, so a missing entry ends the test with an exception that carries the
// name instead of a null dereference. The reference points into the table and is valid only while
// the table is built.
template <std::size_t N>
const ICCodepointRangeSet& Entry(const TUnicodePropertyTable<N>& table, std::string_view name) {
  const TUnicodeProperty* entry = table.Find(name);
  if (entry == nullptr) throw std::out_of_range(std::string(name));
  return entry->ranges;
}

// Checks what the binary search in Find rests on: correct name lengths and strictly ascending
// names.
template <std::size_t N>
void ExpectNamesInByteOrder(const TUnicodePropertyTable<N>& table, const char* what) {
  for (std::size_t i = 0; i < N; ++i) {
    const TUnicodeProperty& entry = table[i];
    EXPECT_EQ(entry.nameLength, std::strlen(entry.name)) << what << " " << entry.name;
    // Comparing addresses shows that the search reaches this very entry, at each position of the
    // table including both ends.
    EXPECT_EQ(table.Find(entry.GetName()), &entry) << what << " " << entry.name;
    if (i > 0) {
      // Strictly less also rules out duplicate names. For ASCII names strcmp gives the same order
      // as the string_view comparison inside Find.
      EXPECT_LT(std::strcmp(table[i - 1].name, entry.name), 0) << what << " " << entry.name;
    }
  }
}

// 0xF is 1 + 2 + 4 + 8, one bit for each of the four tables.
TEST(UnicodePropertyTables, BuiltAtLoad) {
  EXPECT_EQ(UnicodePropertyTablesBuilt(), 0xFu);
}

// The block total follows from the entries: 278 blocks of one range and three for "PrivateUse"
// make 281.
TEST(UnicodePropertyTables, SizesAndRangeTotals) {
  EXPECT_EQ(UnicodeBlockTable.size(), 279u);
  EXPECT_EQ(UnicodeCategoryTable.size(), 38u);
  EXPECT_EQ(UnicodeScriptTable.size(), 137u);
  EXPECT_EQ(UnicodeScriptExtensionTable.size(), 59u);
  EXPECT_EQ(TotalRanges(UnicodeBlockTable), 281u);
  EXPECT_EQ(TotalRanges(UnicodeCategoryTable), 5752u);
  EXPECT_EQ(TotalRanges(UnicodeScriptTable), 1922u);
  EXPECT_EQ(TotalRanges(UnicodeScriptExtensionTable), 455u);
}

TEST(UnicodePropertyTables, NamesInByteOrder) {
  ExpectNamesInByteOrder(UnicodeBlockTable, "block");
  ExpectNamesInByteOrder(UnicodeCategoryTable, "category");
  ExpectNamesInByteOrder(UnicodeScriptTable, "script");
  ExpectNamesInByteOrder(UnicodeScriptExtensionTable, "script extension");
  // Upper case and '-' sort before lower case.
  const struct {
    const char* before;
    const char* after;
  } pairs[] = {{"CJKCompatibility", "Carian"},
               {"Latin-1Supplement", "LatinExtended-A"},
               {"MiscellaneousSymbols", "MiscellaneousSymbolsAndPictographs"},
               {"MiscellaneousSymbolsAndPictographs", "MiscellaneousSymbolsandArrows"}};
  // The pointers lead into one array, so comparing them compares table positions. In the last pair
  // the names first differ at 'A' (0x41) against 'a' (0x61), which puts "...AndPictographs" first.
  for (const auto& p : pairs) {
    EXPECT_LT(UnicodeBlockTable.Find(p.before), UnicodeBlockTable.Find(p.after)) << p.before;
  }
  // A name that is a prefix of another sorts before it, and here nothing lies between the two.
  EXPECT_EQ(UnicodeBlockTable.Find("MiscellaneousSymbols") + 1,
            UnicodeBlockTable.Find("MiscellaneousSymbolsAndPictographs"));
  // Names are matched byte for byte, with no case folding.
  EXPECT_EQ(UnicodeBlockTable.Find("basiclatin"), nullptr);
  EXPECT_EQ(UnicodeBlockTable.Find(""), nullptr);
  EXPECT_EQ(UnicodeScriptTable[0].GetName(), "Adlm");
  EXPECT_EQ(UnicodeScriptTable[136].GetName(), "Zyyy");
}

TEST(UnicodePropertyTables, BlockExamples) {
  EXPECT_EQ(UnicodeBlockTable[0].GetName(), "Adlam");
  EXPECT_EQ(UnicodeBlockTable[21].GetName(), "BasicLatin");
  // The outer parentheses are needed: the preprocessor would otherwise split the macro arguments
  // at the comma inside the braces.
  EXPECT_EQ(RangesOf(UnicodeBlockTable[21].ranges), (Ranges{{0, 0x7F}}));
  EXPECT_EQ(UnicodeBlockTable[278].GetName(), "YijingHexagramSymbols");
  // Blocks may overlap, since old and new names coexist: "Greek" and "GreekandCoptic" hold the
  // same range. "PrivateUse" stops at 0xFFFFD and 0x10FFFD, while the two supplementary area
  // blocks run on to 0xFFFFF and 0x10FFFF.
  const struct {
    const char* name;
    Ranges ranges;
  } cases[] = {
      {"PrivateUse", {{0xE000, 0xF8FF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}}},
      {"PrivateUseArea", {{0xE000, 0xF8FF}}},
      {"SupplementaryPrivateUseArea-A", {{0xF0000, 0xFFFFF}}},
      {"SupplementaryPrivateUseArea-B", {{0x100000, 0x10FFFF}}},
      {"Greek", {{0x370, 0x3FF}}},
      {"GreekandCoptic", {{0x370, 0x3FF}}},
      {"CyrillicSupplementary", {{0x500, 0x52F}}},
      {"CyrillicSupplement", {{0x500, 0x52F}}},
      {"CombiningMarksforSymbols", {{0x20D0, 0x20FF}}},
      {"MiscellaneousSymbolsAndPictographs", {{0x1F300, 0x1F5FF}}},
      {"TransportAndMapSymbols", {{0x1F680, 0x1F6FF}}},
      {"Tangut", {{0x17000, 0x187FF}}},
      {"Adlam", {{0x1E900, 0x1E95F}}},
      {"Latin-1Supplement", {{0x80, 0xFF}}},
      {"Phags-pa", {{0xA840, 0xA87F}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RangesOf(Entry(UnicodeBlockTable, c.name)), c.ranges) << c.name;
  for (const char* name : {"NKo", "IPAExtensions", "CJKSymbolsandPunctuation", "LatinExtended-A"}) {
    EXPECT_NE(UnicodeBlockTable.Find(name), nullptr) << name;
  }
}

TEST(UnicodePropertyTables, CategoryExamples) {
  EXPECT_EQ(RangesOf(Entry(UnicodeCategoryTable, "Cs")), (Ranges{{0xD800, 0xDFFF}}));
  EXPECT_EQ(RangesOf(Entry(UnicodeCategoryTable, "Co")),
            (Ranges{{0xE000, 0xF8FF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}}));
  // One expected list serves both the table entry and the separately exported array, so the two
  // cannot drift apart unnoticed.
  const Ranges zs = {{0x20, 0x20},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
                     {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
  EXPECT_EQ(RangesOf(Entry(UnicodeCategoryTable, "Zs")), zs);
  EXPECT_EQ(Ranges(std::begin(UnicodeZsRanges), std::end(UnicodeZsRanges)), zs);
  const ICCodepointRangeSet& nd = Entry(UnicodeCategoryTable, "Nd");
  EXPECT_EQ(nd.GetCount(), 54u);
  EXPECT_EQ(nd.Ranges()[0], (TCodepointRange{0x30, 0x39}));
  // These samples tie the data to Unicode 9.0: U+20BF and U+0860 were assigned only later, and
  // U+10D0 was still "Lo" then. Tables generated from newer data would fail here.
  EXPECT_TRUE(Entry(UnicodeCategoryTable, "Cn").Contains(0x20BF));
  EXPECT_TRUE(Entry(UnicodeCategoryTable, "Cn").Contains(0x0860));
  EXPECT_TRUE(Entry(UnicodeCategoryTable, "Lo").Contains(0x10D0));
  EXPECT_TRUE(Entry(UnicodeCategoryTable, "Cn").Contains(0xFFFE));  // noncharacters are Cn
  EXPECT_TRUE(Entry(UnicodeCategoryTable, "Cn").Contains(0x10FFFF));
}

// Per entry: its ranges, first and last range.
TEST(UnicodePropertyTables, CategoryCounts) {
  // "Co", "Cs", "Nd" and "Zs" have no row because CategoryExamples covers them. A group's count
  // can be below the sum of its members' because touching ranges merge: "Z" has 8 ranges, not 7 +
  // 1 + 1, as U+2028 and U+2029 become one.
  const struct {
    const char* name;
    std::size_t count;
    TCodepointRange first;
    TCodepointRange last;
  } cases[] = {
      {"C", 642, {0x0000, 0x001F}, {0xE01F0, 0x10FFFF}},
      {"Cc", 2, {0x0000, 0x001F}, {0x007F, 0x009F}},
      {"Cf", 18, {0x00AD, 0x00AD}, {0xE0020, 0xE007F}},
      {"Cn", 638, {0x0378, 0x0379}, {0x10FFFE, 0x10FFFF}},
      {"L", 571, {0x0041, 0x005A}, {0x2F800, 0x2FA1D}},
      {"LC", 126, {0x0041, 0x005A}, {0x1E900, 0x1E943}},
      {"Ll", 633, {0x0061, 0x007A}, {0x1E922, 0x1E943}},
      {"Lm", 57, {0x02B0, 0x02C1}, {0x16FE0, 0x16FE0}},
      {"Lo", 445, {0x00AA, 0x00AA}, {0x2F800, 0x2FA1D}},
      {"Lt", 10, {0x01C5, 0x01C5}, {0x1FFC, 0x1FFC}},
      {"Lu", 627, {0x0041, 0x005A}, {0x1E900, 0x1E921}},
      {"M", 250, {0x0300, 0x036F}, {0xE0100, 0xE01EF}},
      {"Mc", 155, {0x0903, 0x0903}, {0x1D16D, 0x1D172}},
      {"Me", 5, {0x0488, 0x0489}, {0xA670, 0xA672}},
      {"Mn", 285, {0x0300, 0x036F}, {0xE0100, 0xE01EF}},
      {"N", 115, {0x0030, 0x0039}, {0x1F100, 0x1F10C}},
      {"Nl", 12, {0x16EE, 0x16F0}, {0x12400, 0x1246E}},
      {"No", 60, {0x00B2, 0x00B3}, {0x1F100, 0x1F10C}},
      {"P", 168, {0x0021, 0x0023}, {0x1E95E, 0x1E95F}},
      {"Pc", 6, {0x005F, 0x005F}, {0xFF3F, 0xFF3F}},
      {"Pd", 17, {0x002D, 0x002D}, {0xFF0D, 0xFF0D}},
      {"Pe", 72, {0x0029, 0x0029}, {0xFF63, 0xFF63}},
      {"Pf", 10, {0x00BB, 0x00BB}, {0x2E21, 0x2E21}},
      {"Pi", 11, {0x00AB, 0x00AB}, {0x2E20, 0x2E20}},
      {"Po", 165, {0x0021, 0x0023}, {0x1E95E, 0x1E95F}},
      {"Ps", 75, {0x0028, 0x0028}, {0xFF62, 0xFF62}},
      {"S", 218, {0x0024, 0x0024}, {0x1F9C0, 0x1F9C0}},
      {"Sc", 17, {0x0024, 0x0024}, {0xFFE5, 0xFFE6}},
      {"Sk", 29, {0x005E, 0x005E}, {0x1F3FB, 0x1F3FF}},
      {"Sm", 64, {0x002B, 0x002B}, {0x1EEF0, 0x1EEF1}},
      {"So", 174, {0x00A6, 0x00A6}, {0x1F9C0, 0x1F9C0}},
      {"Z", 8, {0x0020, 0x0020}, {0x3000, 0x3000}},
      {"Zl", 1, {0x2028, 0x2028}, {0x2028, 0x2028}},
      {"Zp", 1, {0x2029, 0x2029}, {0x2029, 0x2029}},
  };
  for (const auto& c : cases) {
    const ICCodepointRangeSet& set = Entry(UnicodeCategoryTable, c.name);
    // Stops on a wrong count before front() and back() are read, which an empty set would not
    // allow.
    ASSERT_EQ(set.GetCount(), c.count) << c.name;
    EXPECT_EQ(set.Ranges().front(), c.first) << c.name;
    EXPECT_EQ(set.Ranges().back(), c.last) << c.name;
  }
}

// The 30 two-letter values cover 0..0x10FFFF once each; a group is the union
// of its values, LC that of Lu, Ll and Lt; every entry is in normal form.
TEST(UnicodePropertyTables, CategoriesPartitionTheCodepoints) {
  ic::testing::TCodepointBitmap seen;
  std::size_t values = 0;
  std::size_t covered = 0;
  for (const TUnicodeProperty& entry : UnicodeCategoryTable) {
    const auto ranges = entry.ranges.Ranges();
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      // Normal form needs a gap of at least one codepoint: {0, 4} and {5, 10} would fail, as 5 is
      // not less than 5. The sum is made in 64 bits so that it cannot wrap.
      EXPECT_LT(std::uint64_t{ranges[i - 1].last} + 1, ranges[i].first) << entry.name;
    }
    // Groups repeat the codepoints of their values and would count as overlaps. "LC" is named
    // because its length alone does not tell it from a value.
    if (entry.nameLength != 2 || entry.GetName() == "LC") continue;
    ++values;
    for (const TCodepointRange& r : ranges) {
      for (std::uint32_t c = r.first; c <= r.last; ++c) {
        ASSERT_FALSE(seen.Test(c)) << std::hex << c << " in two values, one " << entry.name;
        seen.Set(c);
      }
      covered += r.last - r.first + 1;
    }
  }
  EXPECT_EQ(values, 30u);
  // No codepoint was seen twice, so reaching the full count of 0x110000 within the codepoint range
  // leaves no gap, and no separate search for holes is needed.
  EXPECT_EQ(covered, kMax + 1u);

  for (const char* group : {"C", "L", "M", "N", "P", "S", "Z", "LC"}) {
    // Rebuilds each group with Add, which sorts and merges, so the result can equal the stored
    // entry only if that entry is in normal form too.
    ICCodepointRangeSet joined;
    for (const TUnicodeProperty& entry : UnicodeCategoryTable) {
      // For a one-letter group, the length test drops the group itself, and the last condition
      // keeps "LC" out of the union for "L", which is to be made from values alone.
      const bool member =
          std::string_view(group) == "LC"
              ? entry.GetName() == "Lu" || entry.GetName() == "Ll" || entry.GetName() == "Lt"
              : entry.nameLength == 2 && entry.name[0] == group[0] && entry.GetName() != "LC";
      if (!member) continue;
      for (const TCodepointRange& r : entry.ranges.Ranges()) joined.Add(r);
    }
    EXPECT_EQ(joined, Entry(UnicodeCategoryTable, group)) << group;
  }
}

// The direct-index lookup gives, for every codepoint and every entry, the
// answer of the entry's sorted ranges; values above 0x10FFFF and indices past
// the table are in no entry.
TEST(UnicodeCategoryIndex, AgreesWithTheRangesAtEveryCodepoint) {
  for (std::size_t i = 0; i < UnicodeCategoryTable.size(); ++i) {
    const TUnicodeProperty& entry = UnicodeCategoryTable[i];
    ic::testing::TCodepointBitmap members;
    // The bitmap is filled from the ranges without using the index tables, so it gives an
    // independent answer to compare with.
    members.Add(entry.ranges);
    for (std::uint32_t c = 0; c <= kMax; ++c) {
      if (UnicodeCategoryContains(i, c) != members.Test(c)) {
        ADD_FAILURE() << entry.name << " at U+" << std::hex << c;
        // One report per entry is enough; a shifted table could otherwise print a failure for a
        // great many codepoints.
        break;
      }
    }
    // 0x110000 is the first value past the end: shifted right by 7 it gives 0x2200, exactly the
    // size of UnicodeCategoryBlocks, so the lookup must refuse it before any load.
    for (const char32_t outside : {char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
      EXPECT_FALSE(UnicodeCategoryContains(i, outside)) << entry.name;
    }
  }
  // UnicodeCategoryTableSize is the first index without a member mask, and the maximum catches a
  // bound check that wraps.
  for (const std::size_t index : {UnicodeCategoryTableSize, std::numeric_limits<std::size_t>::max()}) {
    EXPECT_FALSE(UnicodeCategoryContains(index, U'A')) << index;
  }
}

TEST(UnicodeCategoryIndex, NamesTheTwoLetterValue) {
  // For example, 0x01C5 is 453, which selects block entry 3 and, within that block, value 69. The
  // rows include both ends of the codepoint range.
  const struct {
    char32_t codepoint;
    const char* value;
  } rows[] = {{0x41, "Lu"}, {0x61, "Ll"}, {0x01C5, "Lt"}, {0x10D0, "Lo"}, {0x20BF, "Cn"},
              {0x0860, "Cn"}, {0xD800, "Cs"}, {0xE000, "Co"}, {0x3000, "Zs"}, {0x10FFFF, "Cn"},
              {0, "Cc"}};
  for (const auto& row : rows) {
    const std::uint8_t index = UnicodeCategoryIndexOf(row.codepoint);
    // Must stop the test on failure, because kNoUnicodeCategory (0xFF) would index far past the 38
    // entries on the next line.
    ASSERT_LT(index, UnicodeCategoryTable.size()) << row.value;
    EXPECT_STREQ(UnicodeCategoryTable[index].name, row.value) << std::hex << std::uint32_t{row.codepoint};
  }
  EXPECT_EQ(UnicodeCategoryIndexOf(0x110000), kNoUnicodeCategory);
  EXPECT_EQ(UnicodeCategoryIndexOf(0xFFFFFFFF), kNoUnicodeCategory);
}

TEST(UnicodePropertyTables, ScriptsAreDisjoint) {
  ic::testing::TCodepointBitmap seen;
  std::size_t covered = 0;
  for (const TUnicodeProperty& entry : UnicodeScriptTable) {
    EXPECT_EQ(entry.nameLength, 4u) << entry.name;
    const auto ranges = entry.ranges.Ranges();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      // Ascending; neighbours may touch.
      if (i > 0) {
        // Weaker than the check for categories: {0x1E900, 0x1E943} followed by {0x1E944, 0x1E94A}
        // passes here, though the two touch.
        EXPECT_LT(ranges[i - 1].last, ranges[i].first) << entry.name;
      }
      for (std::uint32_t c = ranges[i].first; c <= ranges[i].last; ++c) {
        ASSERT_FALSE(seen.Test(c)) << std::hex << c << " in two scripts, one " << entry.name;
        seen.Set(c);
      }
      covered += ranges[i].last - ranges[i].first + 1;
    }
  }
  // Far fewer than 0x110000, since codepoints without a script are in no entry; callers cannot
  // expect each codepoint to be found.
  EXPECT_EQ(covered, 128237u);
  // Neither private use nor surrogates have a script.
  EXPECT_FALSE(seen.Test(0xE000));
  EXPECT_FALSE(seen.Test(0xD800));
  EXPECT_FALSE(seen.Test(0x10FFFD));
}

TEST(UnicodePropertyTables, ScriptExamples) {
  // The first two ranges touch at 0x1E943 and 0x1E944 and must stay separate. Merging them would
  // change the range totals checked above.
  EXPECT_EQ(
      RangesOf(Entry(UnicodeScriptTable, "Adlm")),
      (Ranges{{0x1E900, 0x1E943}, {0x1E944, 0x1E94A}, {0x1E950, 0x1E959}, {0x1E95E, 0x1E95F}}));
  EXPECT_EQ(RangesOf(Entry(UnicodeScriptTable, "Brai")), (Ranges{{0x2800, 0x28FF}}));
  const struct {
    const char* name;
    std::size_t count;
    Ranges opening;
  } cases[] = {
      {"Cyrl", 22, {{0x400, 0x481}, {0x482, 0x482}, {0x483, 0x484}}},
      {"Zyyy", 579, {{0x0, 0x1F}, {0x20, 0x20}, {0x21, 0x23}}},
      {"Latn", 51, {{0x41, 0x5A}, {0x61, 0x7A}, {0xAA, 0xAA}}},
  };
  for (const auto& c : cases) {
    const ICCodepointRangeSet& set = Entry(UnicodeScriptTable, c.name);
    // Also guarantees the three ranges that the next line takes from the front.
    ASSERT_EQ(set.GetCount(), c.count) << c.name;
    EXPECT_EQ(Ranges(set.Ranges().begin(), set.Ranges().begin() + 3), c.opening) << c.name;
  }
  // 0x1E944 starts the second of two touching ranges, so Contains has to cope with such
  // neighbours; 0x1E94B lies in the gap before 0x1E950.
  EXPECT_TRUE(Entry(UnicodeScriptTable, "Adlm").Contains(0x1E944));
  EXPECT_FALSE(Entry(UnicodeScriptTable, "Adlm").Contains(0x1E94B));
}

TEST(UnicodePropertyTables, ScriptExtensionCounts) {
  const struct {
    const char* name;
    std::size_t count;
  } cases[] = {
      {"Adlm", 1}, {"Arab", 11}, {"Armn", 1},  {"Beng", 6},  {"Bopo", 33}, {"Bugi", 1},
      {"Buhd", 1}, {"Cakm", 2},  {"Copt", 2},  {"Cprt", 3},  {"Cyrl", 6},  {"Deva", 35},
      {"Dupl", 1}, {"Geor", 2},  {"Glag", 4},  {"Gran", 17}, {"Grek", 3},  {"Gujr", 9},
      {"Guru", 9}, {"Hang", 32}, {"Hani", 51}, {"Hano", 1},  {"Hira", 41}, {"Java", 1},
      {"Kali", 1}, {"Kana", 41}, {"Khoj", 1},  {"Knda", 7},  {"Kthi", 5},  {"Latn", 7},
      {"Limb", 1}, {"Lina", 1},  {"Linb", 3},  {"Mahj", 7},  {"Mand", 1},  {"Mani", 1},
      {"Mlym", 5}, {"Modi", 4},  {"Mong", 2},  {"Mult", 1},  {"Mymr", 2},  {"Orya", 4},
      {"Perm", 1}, {"Phag", 2},  {"Phlp", 1},  {"Shrd", 5},  {"Sind", 6},  {"Sinh", 2},
      {"Sylo", 3}, {"Syrc", 6},  {"Tagb", 1},  {"Takr", 6},  {"Tale", 1},  {"Taml", 12},
      {"Telu", 5}, {"Tglg", 1},  {"Thaa", 6},  {"Tirh", 6},  {"Yiii", 24},
  };
  // The rows are matched to the table by index, so the sizes must agree before the loop, or it
  // could read past the table's end.
  ASSERT_EQ(std::size(cases), UnicodeScriptExtensionTable.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UnicodeScriptExtensionTable[i].GetName(), cases[i].name) << i;
    EXPECT_EQ(UnicodeScriptExtensionTable[i].ranges.GetCount(), cases[i].count) << cases[i].name;
  }
}

// Script-extension entries keep the data's order, which is not ascending:
// membership is tested over every range.
TEST(UnicodePropertyTables, ScriptExtensionsAreUnsorted) {
  const ICCodepointRangeSet& arab = Entry(UnicodeScriptExtensionTable, "Arab");
  ASSERT_EQ(arab.GetCount(), 11u);
  EXPECT_EQ(Ranges(arab.Ranges().begin(), arab.Ranges().begin() + 3),
            (Ranges{{0x102E0, 0x102E0}, {0x102E1, 0x102FB}, {0x64B, 0x655}}));
  // The third range ends at 0x655, below the first one's start at 0x102E0. A binary search over
  // such an order could miss members, hence ContainsUnsorted below.
  EXPECT_LT(arab.Ranges()[2].last, arab.Ranges()[0].first);
  EXPECT_TRUE(arab.ContainsUnsorted(0x64B));
  EXPECT_TRUE(arab.ContainsUnsorted(0x102E0));
  // Only what is listed explicitly: the Arabic letters themselves are not.
  EXPECT_FALSE(arab.ContainsUnsorted(0x628));
}

TEST(UnicodePropertyTables, EntryConstructors) {
  // One and three ranges go through Add: normal form whatever the order.
  const TUnicodeProperty one("One", 3, TCodepointRange{5, 9});
  EXPECT_EQ(RangesOf(one.ranges), (Ranges{{5, 9}}));
  // {0, 4} and {5, 10} touch and merge into {0, 10}, which ends up before {20, 30} although that
  // range was added first.
  const TUnicodeProperty three("Three", 5, {20, 30}, {0, 4}, {5, 10});
  EXPECT_EQ(RangesOf(three.ranges), (Ranges{{0, 10}, {20, 30}}));
  EXPECT_EQ(three.GetName(), "Three");
  // The array form copies as given.
  const TCodepointRange stored[] = {{20, 30}, {0, 4}, {5, 10}};
  const TUnicodeProperty copied("Copied", 6, stored, 3);
  EXPECT_EQ(RangesOf(copied.ranges), Ranges(std::begin(stored), std::end(stored)));
  // A count no array can hold must be rejected up front, since `stored` has only three ranges to
  // copy.
  EXPECT_THROW(TUnicodeProperty("Huge", 4, stored, std::numeric_limits<std::uint64_t>::max()),
               std::length_error);
}

// A row that cannot be built undoes the entries before it (the leak check of
// the sanitized build sees any that stay) and lets the exception out.
TEST(UnicodePropertyTables, FailedBuildDestroysWhatWasBuilt) {
  const TCodepointRange stored[] = {{1, 2}, {4, 5}, {7, 8}};
  // With `addRanges` set, the rows take all three constructors: "A" the three-range one, "B" the
  // one-range one and "C" the array one, whose impossible count throws when two entries are
  // already alive.
  const TUnicodePropertySource sources[] = {
      {"A", 1, stored, 3},
      {"B", 1, stored, 1},
      {"C", 1, stored, std::numeric_limits<std::uint64_t>::max()},
  };
  // Raw storage, so no entry is constructed or destroyed except by the build and destroy functions
  // under test.
  alignas(TUnicodeProperty) unsigned char storage[sizeof(TUnicodeProperty) * 3];
  auto* entries = reinterpret_cast<TUnicodeProperty*>(storage);
  EXPECT_THROW(BuildUnicodeProperties(entries, sources, 3, true), std::length_error);

  // The same storage can be reused because the failed build left no live entry in it. Without
  // `addRanges` both rows now go through the array constructor.
  BuildUnicodeProperties(entries, sources, 2, false);
  EXPECT_EQ(entries[0].ranges.GetCount(), 3u);
  EXPECT_EQ(entries[1].ranges.GetCount(), 1u);
  // The count must match what was built: the storage has no destructor of its own, so a smaller
  // count would leak ranges and a larger one would destroy an entry that was never made.
  DestroyUnicodeProperties(entries, 2);
}

}  // namespace
