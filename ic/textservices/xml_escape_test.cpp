#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"
#include "ic/textservices/escape_test_support.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(XmlEscapeTest);

TYPED_TEST(XmlEscapeTest, MarkupControlsAndTheExtraSet) {
  using S = TypeParam;
  using TUnique = ICString<typename S::TCharType, TUniqueStorage>;
  const auto pair = Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600");
  struct TCase {
    const char* what;
    TUnits<S> text;
    bool attributeMode;
    TUnits<S> extraSet;  // empty: none (null)
    TUnits<S> expected;  // empty: nothing escaped
  };
  const TCase cases[] = {
      {"markup", U<S>("a<b&c"), false, {}, U<S>("a&lt;b&amp;c")},
      {"quotes in attributes", U<S>("x>\"y\""), true, {}, U<S>("x&gt;&quot;y&quot;")},
      {"quotes in text", U<S>("x>\"y\""), false, {}, U<S>("x&gt;\"y\"")},
      {"apostrophe in attributes", U<S>("it's"), true, {}, U<S>("it&apos;s")},
      {"quotes never through the set", U<S>("\"'"), false, U<S>("\"'"), {}},
      {"TAB LF CR stay", U<S>("a\tb\nc\rd"), false, {}, {}},
      {"TAB LF CR in the set", U<S>("a\tb\nc\rd<"), false, U<S>("\t\n\r"),
       U<S>("a&#9;b&#10;c&#13;d&lt;")},
      {"controls 1 and 31", U<S>("\x01-\x1F"), false, {}, U<S>("&#1;-&#31;")},
      {"DEL and C1 stay", Pick<S>("\x7F\xC2\x80\xC2\x9F", u"\x7F\x80\x9F"), false, {}, {}},
      {"DEL in the set", U<S>("a\x7F"), false, U<S>("\x7F"), U<S>("a&#127;")},
      {"e acute in the set", Pick<S>("caf\xC3\xA9", u"caf\u00E9"), false,
       Pick<S>("\xC3\xA9", u"\u00E9"), U<S>("caf&#233;")},
      {"astral in the set", U<S>("x") + pair, false, pair, U<S>("x&#128512;")},
      {"empty text", {}, true, U<S>("a"), {}},
      {"plain text, a set it does not hold", U<S>("plain text"), true, U<S>("#"), {}},
  };
  // The core, and the in-place form in every state: when nothing needed
  // escaping the string is left as it was (same block, no allocation).
  std::vector<TEditRow<S>> rows;
  for (const auto& c : cases) {
    const auto* extra = c.extraSet.empty() ? nullptr : c.extraSet.c_str();
    TUnique out;
    const bool changed = S::_EscapeXml(c.text.c_str(), out, c.attributeMode, extra);
    EXPECT_EQ(changed, !c.expected.empty()) << c.what;
    EXPECT_EQ(All(out), c.expected) << c.what;
    rows.push_back({c.what, c.text,
                    [c](S& s) {
                      s.EscapeXml(c.attributeMode,
                                  c.extraSet.empty() ? nullptr : c.extraSet.c_str());
                    },
                    c.expected.empty() ? std::nullopt : std::optional(c.expected)});
  }
  RunRows<S>(rows);
}

TYPED_TEST(XmlEscapeTest, EachCharacterIsFoundAtEveryPositionOfALongText) {
  using S = TypeParam;
  struct TCase {
    TUnits<S> unit;
    TUnits<S> escaped;   // in attribute mode
    TUnits<S> extraSet;  // empty: none
  };
  const TCase cases[] = {
      {U<S>("<"), U<S>("&lt;"), {}},
      {U<S>(">"), U<S>("&gt;"), {}},
      {U<S>("&"), U<S>("&amp;"), {}},
      {U<S>("\""), U<S>("&quot;"), {}},
      {U<S>("'"), U<S>("&apos;"), U<S>("\t")},
      {U<S>("\x01"), U<S>("&#1;"), {}},
      {U<S>("\t"), U<S>("\t"), {}},
      {U<S>("\t"), U<S>("&#9;"), U<S>("\t")},
      {U<S>("#"), U<S>("&#35;"), U<S>("#")},
      {Pick<S>("\xC3\xA9", u"\u00E9"), Pick<S>("\xC3\xA9", u"\u00E9"), {}},
      {Pick<S>("\xC3\xA9", u"\u00E9"), U<S>("&#233;"), Pick<S>("\xC3\xA9", u"\u00E9")},
  };
  for (const auto& c : cases) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const TUnits<S> text = TUnits<S>(at, 'a') + c.unit + TUnits<S>(40 - at, 'b');
      S s;
      SetText(s, text);
      s.EscapeXml(true, c.extraSet.empty() ? nullptr : c.extraSet.c_str());
      EXPECT_EQ(All(s), TUnits<S>(at, 'a') + c.escaped + TUnits<S>(40 - at, 'b')) << at;
    }
  }
}

TYPED_TEST(XmlEscapeTest, TheCoreAppendsToItsOutputOnlyWhenItEscapes) {
  using S = TypeParam;
  ICString<typename S::TCharType, TUniqueStorage> out(U<S>("abc").c_str());
  const auto* block = out.c_str();
  EXPECT_FALSE(S::_EscapeXml(U<S>("12").c_str(), out, false, nullptr));
  EXPECT_EQ(out.c_str(), block);
  EXPECT_EQ(All(out), U<S>("abc"));
  EXPECT_FALSE(S::_EscapeXml(nullptr, out, true, nullptr));
  EXPECT_TRUE(S::_EscapeXml(U<S>("1<2").c_str(), out, false, nullptr));
  EXPECT_EQ(All(out), U<S>("abc1&lt;2"));
}

TYPED_TEST(XmlEscapeTest, ASourceInsideTheOutputIsReadAsItWas) {
  using S = TypeParam;
  ICString<typename S::TCharType, TUniqueStorage> out(U<S>("a<b").c_str());
  ASSERT_TRUE(S::_EscapeXml(out.c_str(), out, false, nullptr));
  EXPECT_EQ(All(out), U<S>("a<ba&lt;b"));
}

TYPED_TEST(XmlEscapeTest, GrowthIsTwiceTheNeedWithAFloorOf1024AndTheLengthStaysUncounted) {
  using S = TypeParam;
  ICString<typename S::TCharType, TUniqueStorage> shortOut;
  ASSERT_TRUE(S::_EscapeXml(U<S>("a<b").c_str(), shortOut, false, nullptr));
  EXPECT_EQ(shortOut.GetCapacity(), 1024);
  EXPECT_EQ(shortOut._GetStoredLength(), -1);
  EXPECT_EQ(shortOut.GetLength(), 6);

  // 599 clean units, then '<': the prefix asks for 599 units, hence 1198, and
  // "&lt;" fits without another growth.
  const auto text = TUnits<S>(599, 'x') + U<S>("<");
  ICString<typename S::TCharType, TUniqueStorage> out;
  TAllocationScope scope;
  ASSERT_TRUE(S::_EscapeXml(text.c_str(), out, false, nullptr));
  EXPECT_EQ(scope.NewArrays(), 1);
  EXPECT_EQ(out.GetCapacity(), 1198);
  EXPECT_EQ(All(out), TUnits<S>(599, 'x') + U<S>("&lt;"));

  // Plain units after an escape grow the block as one by one would: at 1025
  // units needed, 2050.
  const auto longer = U<S>("<") + TUnits<S>(1030, 'y');
  ICString<typename S::TCharType, TUniqueStorage> grown;
  ASSERT_TRUE(S::_EscapeXml(longer.c_str(), grown, false, nullptr));
  EXPECT_EQ(grown.GetCapacity(), 2050);
  EXPECT_EQ(grown.GetLength(), 1034);
}

TYPED_TEST(XmlEscapeTest, InPlaceEscapingLeavesOtherOwnersAndBorrowedTextAlone) {
  using S = TypeParam;
  const auto text = U<S>("a<b");
  S first(text.c_str());
  S second(first);
  second.EscapeXml(false, nullptr);
  EXPECT_EQ(All(second), U<S>("a&lt;b"));
  EXPECT_EQ(All(first), U<S>("a<b"));
  EXPECT_EQ(text, U<S>("a<b"));
  EXPECT_EQ(second.GetCapacity(), 1024);
  if constexpr (S::kShared) {
    EXPECT_FALSE(Probe(first).IsShared());
  }
  if constexpr (S::kLight) {
    EXPECT_TRUE(TStringProbe<S>::IsHeap(second));
  }
}

TYPED_TEST(XmlEscapeTest, TheCopyFormCopiesOrBorrowsCleanText) {
  using S = TypeParam;
  const auto clean = U<S>("no markup");
  const S copy = S::EscapeXml(clean.c_str(), true, nullptr);
  EXPECT_EQ(All(copy), clean);
  if constexpr (S::kLight) {
    EXPECT_EQ(copy.c_str(), clean.c_str());
    EXPECT_FALSE(TStringProbe<S>::IsHeap(copy));
  } else {
    EXPECT_NE(copy.c_str(), clean.c_str());
  }
  const S escaped = S::EscapeXml(U<S>("<>").c_str(), true, nullptr);
  EXPECT_EQ(All(escaped), U<S>("&lt;&gt;"));
  EXPECT_EQ(escaped.GetCapacity(), 1024);
  if constexpr (S::kLight) {
    EXPECT_TRUE(TStringProbe<S>::IsHeap(escaped));
  }
  const S none = S::EscapeXml(nullptr, true, nullptr);
  EXPECT_TRUE(none._IsNullData());
}

TYPED_TEST(XmlEscapeTest, AZeroUnitInsideTheTextIsEscapedNotAnEnd) {
  using S = TypeParam;
  S s;
  SetText(s, TUnits<S>{'a', 0, '<'});
  s.EscapeXml(false, nullptr);
  EXPECT_EQ(All(s), U<S>("a&#0;&lt;"));
}

TEST(XmlEscapeWideTest, ASurrogatePairIsOneReferenceDecidedByItsHighUnit) {
  using S = ICString<char16_t, TUniqueStorage>;
  const std::u16string high = {0xD83D};
  const std::u16string low = {0xDE00};
  struct TCase {
    const char* what;
    std::u16string text;
    std::u16string extraSet;
    std::u16string expected;
  };
  const TCase cases[] = {
      {"both units in the set", u"<\U0001F600", high + low, u"&lt;&#128512;"},
      {"high unit in the set", u"<\U0001F600", high, u"&lt;&#128512;"},
      {"only the low unit", u"<\U0001F600", low, u"&lt;\U0001F600"},
      {"lone high surrogate", u"<" + high + u"x", high, u"&lt;&#65533;x"},
      {"lone low surrogate", u"<" + low, low, u"&lt;&#65533;"},
      {"not in the set", u"<" + high, u"", u"&lt;" + high},
  };
  for (const auto& c : cases) {
    S s(c.text.c_str());
    s.EscapeXml(false, c.extraSet.empty() ? nullptr : c.extraSet.c_str());
    EXPECT_EQ(All(s), c.expected) << c.what;
  }
}

TEST(XmlEscapeNarrowTest, MalformedUTF8NeitherEndsTheWalkNorHidesMarkup) {
  using S = ICString<char, TUniqueStorage>;
  struct TCase {
    const char* what;
    std::string text;
    std::string expected;
  };
  const TCase cases[] = {
      // An overlong form is malformed: copied as read, neither the end of the
      // text (C0 80 spells 0) nor markup (C0 BC spells '<').
      {"overlong zero", std::string("a\xC0\x80<b"), "a\xC0\x80&lt;b"},
      {"overlong zero after an escape", std::string("<\xC0\x80>"), "&lt;\xC0\x80&gt;"},
      {"overlong less-than", "a\xC0\xBC", "a\xC0\xBC"},
      {"overlong less-than after an escape", "<\xE0\x80\xBC", "&lt;\xE0\x80\xBC"},
      // A lead cut short by an ASCII byte is copied as it is; the byte counts.
      {"lead before markup", "\xC3<", "\xC3&lt;"},
      {"lead before markup after an escape", "<\xE2\x82<", "&lt;\xE2\x82&lt;"},
      // A decoded surrogate is dropped as plain text, named U+FFFD when escaped.
      {"CESU surrogate after an escape", "<\xED\xA0\x80", "&lt;"},
  };
  for (const auto& c : cases) {
    S s(c.text.c_str(), static_cast<std::int64_t>(c.text.size()));
    s.EscapeXml(false, nullptr);
    EXPECT_EQ(All(s), c.expected) << c.what;
    EXPECT_EQ(std::string(s.c_str()).size(), c.expected.size()) << c.what << ": a zero byte";
  }
  const std::string surrogateSet = "\xED\xA0\x80";
  S s("\xED\xA0\x80");
  s.EscapeXml(false, surrogateSet.c_str());
  EXPECT_EQ(All(s), "&#65533;");
}

TEST(XmlEscapeNarrowTest, ASequenceCutShortByTheEndOfAnExactBlock) {
  using S = ICString<char, TUniqueStorage>;
  for (const std::string& text : {std::string("<\xF0\x9F\x98"), std::string("<\xC3")}) {
    S s(text.c_str(), static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(s.GetCapacity(), static_cast<std::int64_t>(text.size()));
    s.EscapeXml(false, nullptr);
    EXPECT_EQ(All(s), "&lt;" + text.substr(1));
  }
}

TEST(XmlEscapeInlineTest, AnInlineStringCopiesTheEscapedText) {
  ICStringInline<char, 32> s;
  s.Assign("a&b", 3);
  const char* buffer = Probe(s).GetInlineBuffer();
  s.EscapeXml(false, nullptr);
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(All(s), "a&amp;b");
}

TEST(XmlEscapeLightTest, InlineTextEscapesIntoABlockOfItsOwn) {
  using S = ICString<char, TLightStorage>;
  S s;
  TStringProbe<S>::SetInline(s, "&");
  s.EscapeXml(false, nullptr);
  EXPECT_EQ(All(s), "&amp;");
  EXPECT_TRUE(TStringProbe<S>::IsHeap(s));
  S clean;
  TStringProbe<S>::SetInline(clean, "a");
  clean.EscapeXml(true, nullptr);
  EXPECT_EQ(clean.c_str(), TStringProbe<S>::InlineBuffer(clean));
}

// Escaping in attribute mode with every control in the extra set, then
// decoding every reference, gives the text back.
template <class TString>
class XmlRoundTripTest : public ::testing::Test {};
using TRoundTripTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char16_t, TSharedStorage>>;
TYPED_TEST_SUITE(XmlRoundTripTest, TRoundTripTypes);

TYPED_TEST(XmlRoundTripTest, DecodingTheEscapedTextGivesItBack) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  std::basic_string<TChar> controls;
  for (int c = 1; c < 32; ++c) controls.push_back(static_cast<TChar>(c));
  std::mt19937 random(25);
  for (int i = 0; i < 500; ++i) {
    const auto text = ic::testing::Encode<TChar>(ic::testing::RandomText(random, 40));
    S s(text.c_str());
    s.EscapeXml(true, controls.c_str());
    const std::int64_t escapedLength = s.GetLength();
    for (const TChar unit : All(s)) {
      const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(unit));
      ASSERT_TRUE(u >= 0x80 || (u >= 32 && u != '<' && u != '>' && u != '"')) << i;
    }
    s.DecodeCharacterReferences(true, true);
    ASSERT_EQ(All(s), text) << i;
    ASSERT_LE(s.GetLength(), escapedLength);
  }
}

}  // namespace
