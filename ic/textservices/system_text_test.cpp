#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/text.h"

using namespace ic::testing;

namespace {

using TWide = ICString<char16_t, TUniqueStorage>;

TEST(SystemErrorText, KnownCodeKeepsTheTrailingLineBreak) {
  TWide s(u"old");
  TWide& result = s.AssignSystemErrorText(2);
  EXPECT_EQ(&result, &s);
  const std::u16string text = All(s);
  ASSERT_GT(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
  EXPECT_EQ(text.find(u'\0'), std::u16string::npos);
}

TEST(SystemErrorText, UnknownCodeGivesEightLowerCaseHexDigits) {
  TWide s(u"old");
  EXPECT_EQ(All(s.AssignSystemErrorText(0xDEADBEEF)), u"Unknown error 0xdeadbeef");
  EXPECT_EQ(All(s.AssignSystemErrorText(0x00ABCDEF)), u"Unknown error 0x00abcdef");
}

TEST(LocaleInfo, DecimalSeparatorHasLengthOne) {
  constexpr std::uint32_t kDecimalSeparator = 0x0E;
  TWide s(u"a much longer old text");
  ASSERT_TRUE(s.AssignLocaleInfo(kDecimalSeparator));
  EXPECT_EQ(s.GetLength(), 1);
  TWide us;
  ASSERT_TRUE(us.AssignLocaleInfo(0x409, kDecimalSeparator));
  EXPECT_EQ(All(us), u".");
}

TEST(LocaleInfo, UnknownTypeOrLocaleLeavesTheStringAlone) {
  struct TRow {
    std::uint32_t locale;
    std::uint32_t type;
  };
  for (const TRow row : {TRow{0x400, 0x7FFF}, TRow{0x409, 0x7FFF}, TRow{0x0FFFFFFF, 0x0E}}) {
    TWide s(u"old");
    const char16_t* block = s.c_str();
    TAllocationScope scope;
    EXPECT_FALSE(s.AssignLocaleInfo(row.locale, row.type));
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(All(s), u"old");
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  TWide s(u"old");
  EXPECT_FALSE(s.AssignLocaleInfo(0x7FFF));
  EXPECT_EQ(All(s), u"old");
}

}  // namespace
