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

IC_STRING_TYPED_TEST_SUITE(CharReferencesTest);

// Decodes each text in place, in every state, and compares it with its
// expected units.
template <class S, class TCase>
void ExpectDecoded(const TCase& cases) {
  std::vector<TEditRow<S>> rows;
  for (const auto& c : cases) {
    rows.push_back({::testing::PrintToString(c.text), c.text,
                    [](S& s) { s.DecodeCharacterReferences(true, true); }, c.expected});
  }
  RunRows<S>(rows);
}

TYPED_TEST(CharReferencesTest, ReferencesAndEntitiesDecode) {
  using S = TypeParam;
  struct TCase {
    TUnits<S> text;
    TUnits<S> expected;
  };
  const TCase cases[] = {
      {U<S>("a &amp; b"), U<S>("a & b")},
      {U<S>("&lt;&gt;&quot;&apos;"), U<S>("<>\"'")},
      {U<S>("&#65;&#x42;&#x4a;"), U<S>("ABJ")},
      {U<S>("&#0;&#x0;"), U<S>("??")},
      {U<S>("&#00065;"), U<S>("A")},
      {U<S>("&#233;"), Pick<S>("\xC3\xA9", u"\u00E9")},
      {U<S>("&xD800;"), U<S>("&xD800;")},
      {U<S>("&#xD800;"), Pick<S>("", std::u16string(1, char16_t(0xD800)))},
      {U<S>("&&amp;"), U<S>("&&")},
      {U<S>("x&"), U<S>("x&")},
      {U<S>("&amp;lt;"), U<S>("&lt;")},
  };
  ExpectDecoded<S>(cases);
}

TYPED_TEST(CharReferencesTest, ValuesAboveFFFFDecodeToTheirCharacterNeverTheirLow16Bits) {
  using S = TypeParam;
  struct TCase {
    TUnits<S> text;
    TUnits<S> expected;
  };
  const TCase cases[] = {
      {U<S>("&#128512;"), Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600")},
      {U<S>("&#65601;"), Pick<S>("\xF0\x90\x81\x81", u"\U00010041")},
      {U<S>("&#65536;"), Pick<S>("\xF0\x90\x80\x80", u"\U00010000")},
      {U<S>("&#x10FFFF;"), Pick<S>("\xF4\x8F\xBF\xBF", u"\U0010FFFF")},
      // Above 0x10FFFF there is no character: nothing is written.
      {U<S>("a&#x110000;b"), U<S>("ab")},
  };
  ExpectDecoded<S>(cases);
}

TYPED_TEST(CharReferencesTest, DecodingSaturatesInsteadOfWrapping) {
  using S = TypeParam;
  struct TCase {
    TUnits<S> text;
    TUnits<S> expected;
  };
  // 4294967356 is 2^32 + 60: wrapped it would be '<'.
  const TCase cases[] = {
      {U<S>("a&#4294967356;b"), U<S>("ab")},
      {U<S>("a&#99999999999999999999;b"), U<S>("ab")},
      {U<S>("a&#xFFFFFFFFF;b"), U<S>("ab")},
      {U<S>("a&#x10000003C;b"), U<S>("ab")},
  };
  ExpectDecoded<S>(cases);
}

TYPED_TEST(CharReferencesTest, MalformedReferencesStayAsTheyAre) {
  using S = TypeParam;
  std::vector<TEditRow<S>> rows;
  for (const char* text : {"&AMP;", "&nbsp;", "&amp", "&#;", "&#x;", "&#12", "&#X41;", "&#1a;",
                           "&#x4g;", "&", "&#", "&#x", "&lt", "&quot"}) {
    rows.push_back(
        {text, U<S>(text), [](S& s) { s.DecodeCharacterReferences(true, true); }, U<S>(text)});
  }
  RunRows<S>(rows);
}

TYPED_TEST(CharReferencesTest, EachFormDecodesOnlyItsKind) {
  using S = TypeParam;
  S numeric;
  SetText(numeric, U<S>("&amp;&#65;"));
  numeric.DecodeNumericReferences();
  EXPECT_EQ(All(numeric), U<S>("&amp;A"));
  S named;
  SetText(named, U<S>("&amp;&#65;"));
  named.DecodeNamedEntities();
  EXPECT_EQ(All(named), U<S>("&&#65;"));
}

// Without an '&' nothing is unshared, copied or written, in any state.
TYPED_TEST(CharReferencesTest, TextWithoutAmpersandIsNotTouched) {
  using S = TypeParam;
  const auto decode = [](S& s) { s.DecodeCharacterReferences(true, true); };
  RunRows<S>({
      {"no references", U<S>("no references #65;"), decode, std::nullopt},
      {"entity names without their ampersand", U<S>("lt; gt; #x41;"), decode, std::nullopt},
      {"beyond ASCII", Pick<S>("caf\xC3\xA9 #233;", u"caf\u00E9 #233;"), decode, std::nullopt},
      {"numeric form", U<S>("#65;"), [](S& s) { s.DecodeNumericReferences(); }, std::nullopt},
      {"named form", U<S>("lt;"), [](S& s) { s.DecodeNamedEntities(); }, std::nullopt},
  });
}

TYPED_TEST(CharReferencesTest, OtherOwnersAndBorrowedTextKeepTheirText) {
  using S = TypeParam;
  const auto text = U<S>("1 &lt; 2");
  S first(text.c_str());
  S second(first);
  second.DecodeCharacterReferences(true, true);
  EXPECT_EQ(All(second), U<S>("1 < 2"));
  EXPECT_EQ(All(first), U<S>("1 &lt; 2"));
  EXPECT_EQ(text, U<S>("1 &lt; 2"));
  if constexpr (S::kShared) {
    EXPECT_FALSE(Probe(first).IsShared());
  }
}

TYPED_TEST(CharReferencesTest, ZeroUnitsInsideTheTextAreKept) {
  using S = TypeParam;
  S s;
  SetText(s, TUnits<S>{'a', 0, '&', 'l', 't', ';', 'b', 0});
  s.DecodeCharacterReferences(true, true);
  EXPECT_EQ(All(s), (TUnits<S>{'a', 0, '<', 'b', 0}));
  // A reference never reads across a zero unit.
  S t;
  SetText(t, TUnits<S>{'&', '#', '6', 0, '5', ';'});
  t.DecodeCharacterReferences(true, true);
  EXPECT_EQ(All(t), (TUnits<S>{'&', '#', '6', 0, '5', ';'}));
}

TEST(CharReferencesNarrowTest, SequencesAreCopiedWholeAndNeverPastTheEnd) {
  using S = ICString<char, TUniqueStorage>;
  for (const std::string& text :
       {std::string("&lt;\xF0\x9F"), std::string("&amp;\xC3"), std::string("&gt;\xC3\xA9&lt;")}) {
    S s(text.c_str(), static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(s.GetCapacity(), static_cast<std::int64_t>(text.size()));
    s.DecodeCharacterReferences(true, true);
    std::string expected = text;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&amp;", "&"}, {"&gt;", ">"}}) {
      for (std::size_t at; (at = expected.find(from)) != std::string::npos;) {
        expected.replace(at, from.size(), to);
      }
    }
    EXPECT_EQ(All(s), expected);
  }
}

TEST(CharReferencesNarrowTest, AnAmpersandAfterAMalformedSequenceStartsAReference) {
  // A lead byte never takes the '&' after it, cut short or not.
  const struct {
    const char* text;
    const char* decoded;
  } rows[] = {
      {"&lt;\xC3&amp;&gt;", "<\xC3&>"},
      {"\xE2\x82&lt;", "\xE2\x82<"},
      {"\xF0\x9F\x98&#65;\x80&gt;",
       "\xF0\x9F\x98"
       "A\x80>"},
  };
  for (const auto& row : rows) {
    ICString<char, TSharedStorage> s(row.text);
    s.DecodeCharacterReferences(true, true);
    EXPECT_EQ(All(s), row.decoded) << row.text;
  }
}

template <class TChar>
class DecodeReferenceTest : public ::testing::Test {};
TYPED_TEST_SUITE(DecodeReferenceTest, TCharTypes);

TYPED_TEST(DecodeReferenceTest, SuccessMovesPastTheSemicolonFailureWritesNothing) {
  using TChar = TypeParam;
  struct TCase {
    const char* text;  // after the '&'
    bool numeric;      // DecodeNumericReference, else DecodeNamedEntity
    bool decodes;
    char32_t value;
    // Units after the '&', with the ';' included: "#x1F600;" counts 8. It is 0 on failure, when
    // the cursor has to stay put.
    int consumed;
  };
  const TCase cases[] = {
      {"#65;x", true, true, U'A', 4},
      {"#x1F600;", true, true, 0x1F600, 8},
      {"#4294967295;", true, true, 0xFFFFFFFF, 12},
      {"#4294967296;", true, true, 0xFFFFFFFF, 12},
      {"#0;", true, true, U'?', 3},
      {"#x;", true, false, 0, 0},
      {"#;", true, false, 0, 0},
      {"#", true, false, 0, 0},
      {"#12", true, false, 0, 0},
      {"amp;", true, false, 0, 0},
      {"apos;", false, true, U'\'', 5},
      {"quot;x", false, true, U'"', 5},
      {"gt;", false, true, U'>', 3},
      {"lt;", false, true, U'<', 3},
      {"amp;", false, true, U'&', 4},
      {"am", false, false, 0, 0},
      {"Amp;", false, false, 0, 0},
      {"#65;", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto text = ic::testing::Units<TChar>(c.text);
    const TChar* cursor = text.c_str();
    // A value that no row expects, so a write on failure shows up.
    char32_t value = 12345;
    const bool decoded =
        c.numeric ? DecodeNumericReference(cursor, value) : DecodeNamedEntity(cursor, value);
    EXPECT_EQ(decoded, c.decodes) << c.text;
    EXPECT_EQ(value, c.decodes ? c.value : 12345) << c.text;
    EXPECT_EQ(cursor - text.c_str(), c.consumed) << c.text;
  }
}

}  // namespace
