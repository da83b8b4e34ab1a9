#include "ic/core/case_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

std::uint32_t CountEntries(bool (*test)(const TCaseMapping&)) {
  std::uint32_t count = 0;
  for (const TCaseMapping& entry : UnicodeCaseTable) count += test(entry) ? 1 : 0;
  return count;
}

TEST(UnicodeCaseTable, ShapeAndCounts) {
  ASSERT_EQ(std::size(UnicodeCaseTable), 2622u);
  EXPECT_EQ(UnicodeCaseTable[0].Codepoint, 0x41u);
  EXPECT_EQ(UnicodeCaseTable[UnicodeCaseTableSize - 1].Codepoint, 0x1E943u);
  for (std::size_t i = 1; i < UnicodeCaseTableSize; ++i) {
    EXPECT_LT(UnicodeCaseTable[i - 1].Codepoint, UnicodeCaseTable[i].Codepoint) << "at " << i;
  }
  for (const TCaseMapping& entry : UnicodeCaseTable) {
    EXPECT_NE(entry.Upper, 0u) << std::hex << entry.Codepoint;
    EXPECT_NE(entry.Lower, 0u) << std::hex << entry.Codepoint;
    EXPECT_NE(entry.Fold, 0u) << std::hex << entry.Codepoint;
    EXPECT_TRUE(entry.ClassMember1 != 0 || entry.ClassMember2 == 0) << std::hex << entry.Codepoint;
  }
  EXPECT_EQ(CountEntries([](const TCaseMapping& e) { return e.Upper != e.Codepoint; }), 1321u);
  EXPECT_EQ(CountEntries([](const TCaseMapping& e) { return e.Lower != e.Codepoint; }), 1304u);
  EXPECT_EQ(CountEntries([](const TCaseMapping& e) { return e.Fold != e.Codepoint; }), 1325u);
  EXPECT_EQ(CountEntries([](const TCaseMapping& e) { return e.Fold != e.Lower; }), 195u);
  EXPECT_EQ(CountEntries([](const TCaseMapping& e) { return e.ClassMember1 != 0; }), 81u);
}

// Whole rows, field by field, where the fields differ from each other.
TEST(UnicodeCaseTable, SelectedRows) {
  const TCaseMapping rows[] = {
      {0x004B, 0x004B, 0x006B, 0x006B, 0x212A, 0},
      {0x00DF, 0x00DF, 0x00DF, 0x00DF, 0x1E9E, 0},
      {0x01C5, 0x01C4, 0x01C6, 0x01C6, 0, 0},
      {0x0345, 0x0399, 0x0345, 0x03B9, 0x03B9, 0x1FBE},
      {0x0398, 0x0398, 0x03B8, 0x03B8, 0x03D1, 0},
      {0x03C2, 0x03A3, 0x03C2, 0x03C3, 0x03C3, 0},
      {0x03D1, 0x0398, 0x03D1, 0x03B8, 0, 0},
      {0x03F4, 0x03F4, 0x03B8, 0x03B8, 0, 0},
      {0x1C85, 0x0422, 0x1C85, 0x0442, 0x0442, 0x1C84},
      {0x1E9E, 0x1E9E, 0x00DF, 0x00DF, 0, 0},
      {0x1E943, 0x1E921, 0x1E943, 0x1E943, 0, 0},
  };
  for (const TCaseMapping& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << "U+" << row.Codepoint);
    const TCaseMapping* entry = FindCaseMapping(row.Codepoint);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Upper, row.Upper);
    EXPECT_EQ(entry->Lower, row.Lower);
    EXPECT_EQ(entry->Fold, row.Fold);
    EXPECT_EQ(entry->ClassMember1, row.ClassMember1);
    EXPECT_EQ(entry->ClassMember2, row.ClassMember2);
  }
}

// The search finds every entry at its own place and nothing between entries
// or outside the table.
TEST(FindCaseMapping, FindsEachEntryAndNothingElse) {
  for (std::size_t i = 0; i < UnicodeCaseTableSize; ++i) {
    const std::uint32_t codepoint = UnicodeCaseTable[i].Codepoint;
    EXPECT_EQ(FindCaseMapping(codepoint), &UnicodeCaseTable[i]) << std::hex << codepoint;
    const std::uint32_t next = codepoint + 1;
    const bool nextIsEntry =
        i + 1 < UnicodeCaseTableSize && UnicodeCaseTable[i + 1].Codepoint == next;
    if (!nextIsEntry) {
      EXPECT_EQ(FindCaseMapping(next), nullptr) << std::hex << next;
    }
  }
  for (std::uint32_t codepoint :
       {0x0u, 0x40u, 0x5Bu, 0x80u, 0xD800u, 0x1E944u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FindCaseMapping(codepoint), nullptr) << std::hex << codepoint;
  }
}

TEST(CodepointCase, AsciiNeverDependsOnTheTable) {
  for (std::uint32_t c = 0; c < 0x80; ++c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(CodepointToUpper(c), lower ? c - 0x20 : c) << c;
    EXPECT_EQ(CodepointToLower(c), upper ? c + 0x20 : c) << c;
  }
}

TEST(CodepointCase, AboveAsciiGivesTheTableOrTheArgument) {
  for (const TCaseMapping& entry : UnicodeCaseTable) {
    if (entry.Codepoint < 0x80) continue;
    EXPECT_EQ(CodepointToUpper(entry.Codepoint), entry.Upper) << std::hex << entry.Codepoint;
    EXPECT_EQ(CodepointToLower(entry.Codepoint), entry.Lower) << std::hex << entry.Codepoint;
  }
  for (std::uint32_t codepoint :
       {0x80u, 0xD7u, 0xD800u, 0xDFFFu, 0xFFFFu, 0x1E944u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(CodepointToUpper(codepoint), codepoint) << std::hex << codepoint;
    EXPECT_EQ(CodepointToLower(codepoint), codepoint) << std::hex << codepoint;
  }
}

// The codepoints where the two mappings are not each other's inverse, and
// those whose mapping changes the UTF-8 length.
TEST(CodepointCase, AsymmetricAndLengthChangingPairs) {
  struct TCase {
    std::uint32_t Codepoint, Upper, Lower;
  };
  const TCase cases[] = {
      {0x017F, 'S', 0x017F},        // long s
      {0x0130, 0x0130, 'i'},        // capital I with dot above: 2 bytes to 1
      {0x0131, 'I', 0x0131},        // dotless i
      {0x212A, 0x212A, 'k'},        // Kelvin sign
      {0x00DF, 0x00DF, 0x00DF},     // sharp s has no simple mappings
      {0x1E9E, 0x1E9E, 0x00DF},     // capital sharp s
      {0x023A, 0x023A, 0x2C65},     // 2 bytes lowers to 3
      {0x2C65, 0x023A, 0x2C65},     // 3 bytes uppers to 2
      {0x00E9, 0x00C9, 0x00E9},     // e acute
      {0x1E921, 0x1E921, 0x1E943},  // last entry's pair (4 bytes)
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CodepointToUpper(c.Codepoint), c.Upper) << std::hex << c.Codepoint;
    EXPECT_EQ(CodepointToLower(c.Codepoint), c.Lower) << std::hex << c.Codepoint;
  }
}

// Folding both sides down (the comparisons) and folding both sides up (the
// character sets) agree on ordinary letters and disagree on the rest.
TEST(CodepointCase, LowerAndUpperFoldsDisagree) {
  struct TCase {
    std::uint32_t A, B;
    bool EqualFoldedDown, EqualFoldedUp;
  };
  const TCase cases[] = {
      {0x017F, 's', false, true}, {0x0130, 'i', true, false},    {0x0131, 'I', false, true},
      {0x212A, 'k', true, false}, {0x00DF, 0x1E9E, true, false}, {0x023A, 0x2C65, true, true},
      {'a', 'A', true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "U+" << c.A << " U+" << c.B);
    EXPECT_EQ(CodepointToLower(c.A) == CodepointToLower(c.B), c.EqualFoldedDown);
    EXPECT_EQ(CodepointToUpper(c.A) == CodepointToUpper(c.B), c.EqualFoldedUp);
  }
}

// The direct-index lookups agree with the sorted table for every codepoint, in
// both directions: the entry's mapping where there is one, the codepoint
// itself everywhere else (values beyond Unicode included).
TEST(DirectCaseIndex, AgreesWithTheSortedTableEverywhere) {
  std::uint32_t upperMismatches = 0;
  std::uint32_t lowerMismatches = 0;
  for (std::uint32_t codepoint = 0; codepoint <= 0x10FFFF; ++codepoint) {
    const TCaseMapping* entry = FindCaseMapping(codepoint);
    const std::uint32_t upper = entry != nullptr ? entry->Upper : codepoint;
    const std::uint32_t lower = entry != nullptr ? entry->Lower : codepoint;
    if (CodepointToUpper(codepoint) != upper && ++upperMismatches <= 5) {
      ADD_FAILURE() << std::hex << "upper of U+" << codepoint;
    }
    if (CodepointToLower(codepoint) != lower && ++lowerMismatches <= 5) {
      ADD_FAILURE() << std::hex << "lower of U+" << codepoint;
    }
  }
  EXPECT_EQ(upperMismatches, 0u);
  EXPECT_EQ(lowerMismatches, 0u);
  for (std::uint32_t beyond : {0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(CodepointToUpper(beyond), beyond);
    EXPECT_EQ(CodepointToLower(beyond), beyond);
  }
}

// The rewrites look for growth only at lead bytes under kCaseGrowingLeadMask:
// every mapping that lengthens a UTF-8 form starts at such a lead.
TEST(DirectCaseIndex, EveryGrowingMappingStartsAtAMarkedLead) {
  const auto length = [](std::uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  };
  const auto lead = [](std::uint32_t c) -> std::uint32_t {
    return c < 0x80      ? c
           : c < 0x800   ? 0xC0 | (c >> 6)
           : c < 0x10000 ? 0xE0 | (c >> 12)
                         : 0xF0 | (c >> 18);
  };
  int growing = 0;
  for (const TCaseMapping& entry : UnicodeCaseTable) {
    for (std::uint32_t mapped : {entry.Upper, entry.Lower}) {
      if (length(mapped) <= length(entry.Codepoint)) continue;
      ++growing;
      EXPECT_EQ(lead(entry.Codepoint) & kCaseGrowingLeadMask, kCaseGrowingLeadValue)
          << std::hex << "U+" << entry.Codepoint;
    }
  }
  EXPECT_EQ(growing, 19);  // U+023A and U+023E lower, 17 codepoints upper
}

}  // namespace
