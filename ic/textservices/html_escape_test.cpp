#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"
#include "ic/textservices/escape.h"
#include "ic/textservices/escape_test_support.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(HtmlEscapeTest);

TYPED_TEST(HtmlEscapeTest, NamesNumericReferencesAndLineBreaks) {
  using S = TypeParam;
  struct TCase {
    const char* what;
    TUnits<S> text;
    bool lineBreaksAsBR;
    TUnits<S> expected;
  };
  const TCase cases[] = {
      {"markup", U<S>("<>&\"'"), false, U<S>("&lt;&gt;&amp;&quot;'")},
      {"named letters", Pick<S>("\xC3\xA9\xC3\x80", u"\u00E9\u00C0"), false,
       U<S>("&eacute;&Agrave;")},
      {"unnamed Latin-1", Pick<S>("\xC3\x97\xC3\xB7\xC2\xA0", u"\u00D7\u00F7\u00A0"), false,
       U<S>("&#215;&#247;&#160;")},
      {"euro", Pick<S>("\xE2\x82\xAC", u"\u20AC"), false, U<S>("&#8364;")},
      {"controls", U<S>("\t\x01\x7F"), false, U<S>("&#9;&#1;&#127;")},
      {"astral is one reference", Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600"), false,
       U<S>("&#128512;")},
      {"breaks as tags", U<S>("a\r\nb\nc\rd"), true, U<S>("a<BR>\r\nb<BR>\r\nc<BR>\r\nd")},
      {"breaks copied", U<S>("a\r\nb\nc\rd"), false, U<S>("a\r\nb\nc\rd")},
      {"LF CR is two breaks", U<S>("\n\r"), true, U<S>("<BR>\r\n<BR>\r\n")},
      {"printable ASCII", U<S>("Hello, world! (1+1=2) ~`[]{}|\\^_'"), false,
       U<S>("Hello, world! (1+1=2) ~`[]{}|\\^_'")},
      {"empty", {}, true, {}},
  };
  // The new string, and the assigning and in-place forms in every state.
  std::vector<TEditRow<S>> rows;
  for (const auto& c : cases) {
    const S made = S::MakeHtml(c.text.c_str(), c.lineBreaksAsBR);
    EXPECT_EQ(All(made), c.expected) << c.what;
    rows.push_back({std::string("assigned: ") + c.what, U<S>("old"),
                    [c](S& s) {
                      s.EscapeHtml(c.lineBreaksAsBR);  // "old" has nothing to escape
                      s.AssignHtml(c.text.c_str(), c.lineBreaksAsBR);
                    },
                    c.expected});
    rows.push_back({std::string("in place: ") + c.what, c.text,
                    [c](S& s) { s.EscapeHtml(c.lineBreaksAsBR); }, c.expected});
  }
  rows.push_back({"a null text assigned", U<S>("old"), [](S& s) { s.AssignHtml(nullptr, false); },
                  TUnits<S>()});
  RunRows<S>(rows);
}

TYPED_TEST(HtmlEscapeTest, EachCharacterIsFoundAtEveryPositionOfALongText) {
  using S = TypeParam;
  struct TCase {
    TUnits<S> unit;
    TUnits<S> escaped;
  };
  const TCase cases[] = {
      {U<S>(">"), U<S>("&gt;")},      {U<S>("\""), U<S>("&quot;")},
      {U<S>("\x7F"), U<S>("&#127;")}, {U<S>("\n"), U<S>("<BR>\r\n")},
      {U<S>("'"), U<S>("'")},         {Pick<S>("\xC3\xA9", u"\u00E9"), U<S>("&eacute;")},
  };
  for (const auto& c : cases) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const TUnits<S> text = TUnits<S>(at, 'a') + c.unit + TUnits<S>(40 - at, 'b');
      const S made = S::MakeHtml(text.c_str(), true);
      EXPECT_EQ(All(made), TUnits<S>(at, 'a') + c.escaped + TUnits<S>(40 - at, 'b')) << at;
    }
  }
}

TYPED_TEST(HtmlEscapeTest, GrowthHasAFloorOf1024AndAFittingBlockIsKept) {
  using S = TypeParam;
  const S made = S::MakeHtml(U<S>("x").c_str(), false);
  EXPECT_EQ(made.GetCapacity(), 1024);
  EXPECT_TRUE(S::MakeHtml(U<S>("").c_str(), false)._IsNullData());

  S s;
  SetText(s, TUnits<S>(20, 'a'));
  s.Empty();
  SetText(s, U<S>("a<b"));  // a block of capacity 20
  ASSERT_EQ(s.GetCapacity(), 20);
  const auto* block = s.c_str();
  s.EscapeHtml(false);
  EXPECT_EQ(All(s), U<S>("a&lt;b"));
  if constexpr (!S::kLight) {
    EXPECT_EQ(s.c_str(), block);
  }
}

TYPED_TEST(HtmlEscapeTest, OtherOwnersAndBorrowedTextKeepTheirText) {
  using S = TypeParam;
  const auto text = U<S>("1<2");
  S first(text.c_str());
  S second(first);
  second.EscapeHtml(false);
  EXPECT_EQ(All(second), U<S>("1&lt;2"));
  EXPECT_EQ(All(first), U<S>("1<2"));
  EXPECT_EQ(text, U<S>("1<2"));
  if constexpr (S::kShared) {
    EXPECT_FALSE(Probe(first).IsShared());
  }
  if constexpr (S::kLight) {
    EXPECT_TRUE(TStringProbe<S>::IsHeap(second));
  }
}

TYPED_TEST(HtmlEscapeTest, TextFromTheStringsOwnBlockIsReadAsItWas) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("a<b\xAB"));
  s.AssignHtml(s.c_str() + 1, false);
  EXPECT_EQ(All(s), Pick<S>("&lt;b&#65533;", u"&lt;b&#171;"));
}

TYPED_TEST(HtmlEscapeTest, AZeroUnitInsideTheTextIsAControl) {
  using S = TypeParam;
  S s;
  SetText(s, TUnits<S>{'a', 0, 'b'});
  s.EscapeHtml(false);
  EXPECT_EQ(All(s), U<S>("a&#0;b"));
}

TEST(HtmlEscapeNarrowTest, MalformedSequencesGiveReplacementReferences) {
  using S = ICString<char, TUniqueStorage>;
  struct TCase {
    const char* what;
    std::string text;
    std::string expected;
  };
  const TCase cases[] = {
      {"cut by the end", "a\xE2\x82", "a&#65533;"},
      {"cut by markup", "\xC3<", "&#65533;&lt;"},
      // An overlong form is malformed: it names no character, never the ASCII
      // one it spells.
      {"overlong less-than", "\xC0\xBC", "&#65533;"},
      {"overlong letter", "\xC1\x81", "&#65533;"},
      {"overlong zero", std::string("\xC0\x80", 2), "&#65533;"},
      {"overlong slash of three bytes", "\xE0\x80\xAF", "&#65533;"},
      {"overlong dot of four bytes", "\xF0\x80\x80\xAE", "&#65533;"},
      {"CESU surrogate", "\xED\xA0\x80", "&#65533;"},
      {"beyond Unicode", "\xF7\xBF\xBF\xBF", "&#65533;"},
  };
  for (const auto& c : cases) {
    S s(c.text.c_str(), static_cast<std::int64_t>(c.text.size()));
    ASSERT_EQ(s.GetCapacity(), static_cast<std::int64_t>(c.text.size()));
    s.EscapeHtml(false);
    EXPECT_EQ(All(s), c.expected) << c.what;
  }
}

TEST(HtmlEscapeWideTest, ALoneSurrogateNamesNoCharacter) {
  using S = ICString<char16_t, TSharedStorage>;
  const std::u16string text = {0xD83D, u'x', 0xDE00, 0xD83D};
  EXPECT_EQ(All(S::MakeHtml(text.c_str(), false)), u"&#65533;x&#65533;&#65533;");
}

TEST(HtmlEscapeInlineTest, AnInlineStringWritesInItsBufferWhileTheTextFits) {
  ICStringInline<char, 8> s;
  s.Assign("a<b", 3);
  const char* buffer = Probe(s).GetInlineBuffer();
  s.EscapeHtml(false);
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(All(s), "a&lt;b");
  s.EscapeHtml(false);  // "a&amp;lt;b" no longer fits: a heap block of 1024
  EXPECT_NE(s.c_str(), buffer);
  EXPECT_EQ(s.GetCapacity(), 1024);
  EXPECT_EQ(All(s), "a&amp;lt;b");
}

TEST(HtmlEscapeLightTest, InlineTextIsReadBeforeTheStringTakesABlock) {
  using S = ICString<char16_t, TLightStorage>;
  S s;
  TStringProbe<S>::SetInline(s, u"<");
  s.EscapeHtml(true);
  EXPECT_EQ(All(s), u"&lt;");
  EXPECT_TRUE(TStringProbe<S>::IsHeap(s));
}

TEST(HtmlEntityNamesTest, SixtySixNamesPerCharacterType) {
  int narrow = 0;
  int wide = 0;
  for (int c = 0; c < 256; ++c) {
    const char* n = THtmlEntityNames<char>::Table.Names[c];
    const char16_t* w = THtmlEntityNames<char16_t>::Table.Names[c];
    narrow += n != nullptr;
    wide += w != nullptr;
    // Stops the test at a mismatch, because the comparison below reads both names.
    ASSERT_EQ(n == nullptr, w == nullptr) << c;
    if (n != nullptr) {
      EXPECT_EQ(ic::testing::Units<char16_t>(n), std::u16string(w)) << c;
    }
  }
  // Four markup names and the 62 letters from 192 to 255, without the signs 215 and 247, add up to
  // 66.
  EXPECT_EQ(narrow, 66);
  EXPECT_EQ(wide, 66);
  const auto& names = THtmlEntityNames<char>::Table.Names;
  EXPECT_EQ(names[39], nullptr);
  EXPECT_EQ(names[215], nullptr);
  EXPECT_EQ(names[247], nullptr);
  EXPECT_STREQ(names[34], "quot");
  EXPECT_STREQ(names[198], "AElig");
  EXPECT_STREQ(names[208], "ETH");
  EXPECT_STREQ(names[222], "THORN");
  EXPECT_STREQ(names[223], "szlig");
  EXPECT_STREQ(names[255], "yuml");
  // An object made here fills its own names, just as the static table does.
  const THtmlEntityNames<char16_t> filled;
  EXPECT_EQ(std::u16string(filled.Names[233]), u"eacute");
  EXPECT_EQ(filled.Names[0], nullptr);
}

}  // namespace
