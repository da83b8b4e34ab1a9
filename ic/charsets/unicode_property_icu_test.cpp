// The general categories against ICU: a codepoint lies outside "Cn" exactly
// when ICU says it was assigned in Unicode 9.0 or earlier. Noncharacters are
// "Cn" whatever age ICU gives them. Linux only.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>

#include "ic/charsets/unicode_property.h"

namespace {

bool IsNoncharacter(std::uint32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

TEST(UnicodePropertyIcu, AssignedExactlyWhenAgedNineOrEarlier) {
  const ICCodepointRangeSet& unassigned = UnicodeCategoryTable.Find("Cn")->ranges;
  int mismatches = 0;
  for (UChar32 c = 0; c <= 0x10FFFF && mismatches < 20; ++c) {
    if (IsNoncharacter(static_cast<std::uint32_t>(c))) {
      EXPECT_TRUE(unassigned.Contains(static_cast<std::uint32_t>(c))) << std::hex << c;
      continue;
    }
    UVersionInfo age;
    u_charAge(c, age);
    const bool assigned = age[0] != 0 && (age[0] < 9 || (age[0] == 9 && age[1] == 0));
    if (unassigned.Contains(static_cast<std::uint32_t>(c)) == assigned) {
      ++mismatches;
      ADD_FAILURE() << std::hex << "U+" << c << ": age " << int{age[0]} << "." << int{age[1]};
    }
  }
}

}  // namespace
