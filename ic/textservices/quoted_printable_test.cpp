#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/textservices/escape_test_support.h"

using namespace ic::testing;

namespace {

std::u16string Encoded(const std::u16string& text) {
  ICStringW s(text.c_str(), static_cast<std::int64_t>(text.size()));
  s.EncodeQuotedPrintable();
  return All(s);
}

TEST(QuotedPrintableTest, EncodedUnitsBreaksAndBlanks) {
  const std::u16string high = {0xD800};
  struct TCase {
    const char* what;
    std::u16string text;
    std::u16string expected;
  };
  const TCase cases[] = {
      {"plain", u"Hello, world!", u"Hello, world!"},
      {"equals sign", u"a=b", u"a=3Db"},
      {"leading dot", u".a.b", u"=2Ea.b"},
      {"dot after a break", u"a\r\n.b", u"a\r\n=2Eb"},
      {"CR LF", u"a\r\nb", u"a\r\nb"},
      {"lone CR", u"a\rb", u"a\r\nb"},
      {"lone LF", u"a\nb", u"a=0Ab"},
      {"CR LF LF", u"\r\n\n", u"\r\n=0A"},
      {"space before CR LF", u"a \r\n", u"a=20\r\n"},
      {"TAB before CR", u"a\t\r", u"a=09\r\n"},
      {"TAB inside a line", u"a\tb", u"a\tb"},
      {"space before LF", u"a \nb", u"a =0Ab"},
      {"Latin-1", u"\u00E9", u"=E9"},
      {"DEL and a control", u"\x7F\x01", u"=7F=01"},
      // Units beyond Latin-1 have no octet: '?', a surrogate pair as one.
      {"euro", u"\u20AC", u"=3F"},
      {"astral", u"a\U0001F600b", u"a=3Fb"},
      {"lone surrogate", high + u"b", u"=3Fb"},
      // A blank that ends the text ends a line.
      {"trailing space", u"a ", u"a=20"},
      {"trailing TAB", u"a\t", u"a=09"},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Encoded(c.text), c.expected) << c.what;
}

TEST(QuotedPrintableTest, LongLinesGetSoftBreaksAfterSeventyUnits) {
  EXPECT_EQ(Encoded(std::u16string(75, u'a')),
            std::u16string(71, u'a') + u"=\r\n" + std::u16string(4, u'a'));
  // A blank whose piece ends in a soft break is not at the line end, and the
  // CR after it is a break of its own.
  EXPECT_EQ(Encoded(std::u16string(70, u'a') + u" \r\nb"),
            std::u16string(70, u'a') + u" =\r\n\r\nb");
  // Encoded pieces count three units each: no line passes 76.
  const std::u16string encoded = Encoded(std::u16string(100, u'='));
  for (std::size_t start = 0; start < encoded.size();) {
    std::size_t end = encoded.find(u"\r\n", start);
    if (end == std::u16string::npos) end = encoded.size();
    EXPECT_LE(end - start, 76u);
    start = end + 2;
  }
}

TEST(QuotedPrintableTest, TheBlockIsExactAndGrowsExactly) {
  ICStringW s(u"plain");
  TAllocationScope scope;
  s.EncodeQuotedPrintable();
  EXPECT_EQ(scope.NewArrays(), 1);
  EXPECT_EQ(scope.DeleteArrays(), 1);
  EXPECT_EQ(s.GetCapacity(), 5);
  EXPECT_EQ(s.GetLength(), 5);
  // 75 units: the growth at the first piece past the capacity makes room for
  // the output so far and the rest of the text, which then fits: 78.
  ICStringW t(std::u16string(75, u'a').c_str());
  t.EncodeQuotedPrintable();
  EXPECT_EQ(t.GetCapacity(), 78);
  EXPECT_EQ(t.GetLength(), 78);
}

TEST(QuotedPrintableTest, AnEmptyStringReleasesItsBlock) {
  ICStringW s(u"x");
  s.Empty();
  ASSERT_FALSE(s._IsNullData());
  TAllocationScope scope;
  s.EncodeQuotedPrintable();
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(scope.DeleteArrays(), 1);
  EXPECT_EQ(scope.NewArrays(), 0);
}

TEST(QuotedPrintableTest, ZeroUnitsInsideTheTextAreEncoded) {
  EXPECT_EQ(Encoded(std::u16string(u"a\0b", 3)), u"a=00b");
}

TEST(QuotedPrintableTest, AnInlineStringKeepsItsBuffer) {
  ICStringInline<char16_t, 64> s;
  s.Assign(u"x=y", 3);
  const char16_t* buffer = Probe(s).GetInlineBuffer();
  s.EncodeQuotedPrintable();
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(All(s), u"x=3Dy");
}

}  // namespace
