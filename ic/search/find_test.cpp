#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/search/search.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

template <class TString>
class FindTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  // "abcabc": six code units, six codepoints in char strings.
  void SetUp() override { SetText(m_String, U<TString>("abcabc")); }
  TString m_String;
};
TYPED_TEST_SUITE(FindTest, ic::testing::TAllStringTypes);

// Forward search by every pattern kind and both names, from every kind of
// start. ASCII text, so both units of the start give the same indexes.
TYPED_TEST(FindTest, ForwardStarts) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S& s = this->m_String;
  struct TRow {
    std::int64_t start;
    std::int64_t text;  // index of "bc"
    std::int64_t c;     // index of 'c'
    std::int64_t zero;  // index of the character 0
    // The character 0 from a char start in codepoints: a count past the
    // codepoints is a start at the length.
    std::int64_t zeroCodepoints;
  };
  const TRow rows[] = {
      {-1, 1, 2, 6, 6},  {kMin, 1, 2, 6, 6}, {0, 1, 2, 6, 6},
      {2, 4, 2, 6, 6},   {3, 4, 5, 6, 6},    {5, -1, 5, 6, 6},
      {6, -1, -1, 6, 6}, {7, -1, -1, -1, 6}, {kEnd, -1, -1, -1, -1},
  };
  const TUnits<S> bc = U<S>("bc");
  const ICString<TChar, TUniqueStorage> bcString(bc.c_str());
  const ICString<TChar, TLightStorage> bcLight(bc.c_str());
  for (const std::int32_t inCodeUnits : {1, 0}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.start << (inCodeUnits ? " units" : " codepoints"));
      const TPosition start{row.start, inCodeUnits};
      const auto at = [&](std::int64_t index) { return index < 0 ? nullptr : s.c_str() + index; };
      TAllocationScope scope;
      EXPECT_EQ(s.Find(bc.c_str(), start), row.text);
      EXPECT_EQ(s.Find(bcString, start), row.text);
      EXPECT_EQ(s.Find(bcLight, start), row.text);
      EXPECT_EQ(s.IndexOf(bc.c_str(), start), row.text);
      EXPECT_EQ(s.FindPointer(bc.c_str(), start), at(row.text));
      EXPECT_EQ(s.FindPointer(bcString, start), at(row.text));
      EXPECT_EQ(s.PointerOf(bc.c_str(), start), at(row.text));
      EXPECT_EQ(s.Find(TChar('c'), start), row.c);
      EXPECT_EQ(s.Find(U'c', start), row.c);
      EXPECT_EQ(s.Find('c', start), row.c);
      EXPECT_EQ(s.IndexOf(TChar('c'), start), row.c);
      EXPECT_EQ(s.FindPointer(TChar('c'), start), at(row.c));
      EXPECT_EQ(s.PointerOf(U'c', start), at(row.c));
      const bool codepoints = sizeof(TChar) == 1 && inCodeUnits == 0;
      const std::int64_t zero = codepoints ? row.zeroCodepoints : row.zero;
      EXPECT_EQ(s.Find(U'\0', start), zero);
      EXPECT_EQ(s.FindPointer(TChar(0), start), at(zero));
      EXPECT_EQ(s.FindNoCase(U<S>("BC").c_str(), start), row.text);
      EXPECT_EQ(s.IndexOfNoCase(U<S>("bC").c_str(), start), row.text);
      EXPECT_EQ(s.FindPointerNoCase(U<S>("Bc").c_str(), start), at(row.text));
      EXPECT_EQ(s.PointerOfNoCase(bc.c_str(), start), at(row.text));
      EXPECT_EQ(scope.NewArrays(), 0) << "searching allocates nothing";
      EXPECT_EQ(s.c_str(), this->m_String.c_str());
    }
  }
}

TYPED_TEST(FindTest, BuilderPatternsAreFlattened) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S& s = this->m_String;
  const TUnits<S> b = U<S>("b");
  const TUnits<S> c = U<S>("c");
  const ICStringBuilder<TChar> bc(b.c_str(), c.c_str());
  EXPECT_EQ(s.Find(bc, TPosition::CodeUnits(2)), 4);
  EXPECT_EQ(s.IndexOf(bc, TPosition::CodeUnits(0)), 1);
  EXPECT_EQ(s.FindPointer(bc, TPosition::CodeUnits(0)), s.c_str() + 1);
  EXPECT_EQ(s.PointerOf(bc, TPosition::CodeUnits(5)), nullptr);
  EXPECT_TRUE(bc.IsFlattened());
  const TUnits<S> none = U<S>("");
  const ICStringBuilder<TChar> empty(none.c_str(), none.c_str());
  EXPECT_EQ(s.Find(empty, TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(S().Find(empty, TPosition::CodeUnits(0)), -1);
}

// Null and empty patterns never match, not even on the empty string.
TYPED_TEST(FindTest, EmptyPatternsNeverMatch) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  S empty;
  for (const S* s : {&this->m_String, &empty}) {
    for (const std::int64_t start : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{3}}) {
      const TPosition p = TPosition::CodeUnits(start);
      const TChar* const null = nullptr;
      const TUnits<S> none;
      EXPECT_EQ(s->Find(null, p), -1);
      EXPECT_EQ(s->Find(none.c_str(), p), -1);
      EXPECT_EQ(s->Find(ICString<TChar, TUniqueStorage>(), p), -1);
      EXPECT_EQ(s->FindPointer(null, p), nullptr);
      EXPECT_EQ(s->FindNoCase(null, p), -1);
      EXPECT_EQ(s->FindPointerNoCase(none.c_str(), p), nullptr);
      EXPECT_EQ(s->FindLast(null, TPosition::End()), -1);
      EXPECT_EQ(s->FindLast(none.c_str(), TPosition::End()), -1);
      EXPECT_EQ(s->_FindLast(none.c_str(), 0, TPosition::End()), nullptr);
      EXPECT_EQ(s->_FindLast(U<S>("a").c_str(), -1, TPosition::End()), nullptr);
    }
  }
  // The shared empty block holds the terminator, found by the character 0.
  EXPECT_EQ(empty.Find(TChar(0), TPosition::CodeUnits(0)), 0);
  EXPECT_EQ(empty.FindPointer(TChar(0), TPosition::Codepoints(0)), empty.c_str());
}

// A zero unit inside the text ends forward search; reverse search works from
// the stored length.
TYPED_TEST(FindTest, ZeroUnitInsideTheText) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  S s;
  SetText(s, U<S>("ab") + TUnits<S>(1, 0) + U<S>("ab"));
  const TUnits<S> ab = U<S>("ab");
  const TPosition from1 = TPosition::CodeUnits(1);
  EXPECT_EQ(s.Find(ab.c_str(), from1), -1);
  EXPECT_EQ(s.Find(TChar('b'), TPosition::CodeUnits(2)), -1);
  EXPECT_EQ(s.Find(TChar(0), from1), 2);
  EXPECT_EQ(s.FindNoCase(U<S>("AB").c_str(), from1), -1);
  EXPECT_EQ(s.Find(ab.c_str(), TPosition::CodeUnits(3)), 3) << "a start behind the zero unit";
  EXPECT_EQ(s.FindLast(ab.c_str(), TPosition::End()), 3);
  EXPECT_EQ(s.FindLast(TChar(0), TPosition::End()), 2);
  EXPECT_EQ(s.FindLast(TChar('a'), TPosition::CodeUnits(3)), 0);
  const TUnits<S> withZero = U<S>("b") + TUnits<S>(1, 0) + U<S>("a");
  EXPECT_EQ(s._FindLast(withZero.c_str(), 3, TPosition::End()), s.c_str() + 1);
  // A pattern string holding a zero unit is searched up to it.
  ICString<TChar, TUniqueStorage> pattern;
  SetText(pattern, withZero);
  EXPECT_EQ(s.Find(pattern, TPosition::CodeUnits(0)), 1);
}

// Matches, characters and zero units at every offset of a longer text, so
// that the word-at-a-time scans meet each of them at every place in a word:
// the result is the model's, the leftmost match before the first zero unit.
TYPED_TEST(FindTest, EveryOffsetAgainstAModel) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const TUnits<S> pattern = U<S>("xyz");
  for (std::size_t at = 0; at < 24; ++at) {
    for (std::size_t zero = 0; zero < 26; zero += 5) {
      TUnits<S> text = U<S>("abcdefghijklmnopqrstuvwabcdefg");
      text.replace(at, pattern.size(), pattern);
      if (zero < text.size()) text[zero] = 0;
      S s;
      SetText(s, text);
      const std::basic_string_view<TChar> model(text.c_str());  // up to the zero unit
      const auto expect = [](std::size_t found) {
        return found == std::basic_string_view<TChar>::npos ? std::int64_t{-1}
                                                            : static_cast<std::int64_t>(found);
      };
      SCOPED_TRACE(::testing::Message() << "match at " << at << ", zero at " << zero);
      EXPECT_EQ(s.Find(pattern.c_str(), TPosition::CodeUnits(0)), expect(model.find(pattern)));
      EXPECT_EQ(s.Find(TChar('x'), TPosition::CodeUnits(0)), expect(model.find(TChar('x'))));
      EXPECT_EQ(s.Find(TChar(0), TPosition::CodeUnits(0)), static_cast<std::int64_t>(model.size()));
      EXPECT_EQ(s.FindNoCase(U<S>("XYZ").c_str(), TPosition::CodeUnits(0)),
                expect(model.find(pattern)));
    }
  }
}

// Reverse search: a match must end at or before the end.
TYPED_TEST(FindTest, ReverseEnds) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  S s;
  SetText(s, U<S>("aXbXc"));
  struct TRow {
    std::int64_t end;
    std::int64_t text;  // index of "Xb"... of "X"
    std::int64_t pair;  // index of "bX"
  };
  const TRow rows[] = {
      {kEnd, 3, 2}, {100, 3, 2}, {6, 3, 2},   {5, 3, 2},    {4, 3, 2},      {3, 1, -1},
      {2, 1, -1},   {1, -1, -1}, {0, -1, -1}, {-1, -1, -1}, {kMin, -1, -1},
  };
  const TUnits<S> x = U<S>("X");
  const TUnits<S> bx = U<S>("bX");
  for (const std::int32_t inCodeUnits : {1, 0}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.end << (inCodeUnits ? " units" : " codepoints"));
      const TPosition end{row.end, inCodeUnits};
      const auto at = [&](std::int64_t index) { return index < 0 ? nullptr : s.c_str() + index; };
      TAllocationScope scope;
      EXPECT_EQ(s.FindLast(x.c_str(), end), row.text);
      EXPECT_EQ(s.LastIndexOf(x.c_str(), end), row.text);
      EXPECT_EQ(s.FindLastPointer(x.c_str(), end), at(row.text));
      EXPECT_EQ(s.LastPointerOf(x.c_str(), end), at(row.text));
      EXPECT_EQ(s.FindLast(TChar('X'), end), row.text);
      EXPECT_EQ(s.FindLast(U'X', end), row.text);
      EXPECT_EQ(s.LastIndexOf(TChar('X'), end), row.text);
      EXPECT_EQ(s.FindLastPointer(TChar('X'), end), at(row.text));
      EXPECT_EQ(s.LastPointerOf('X', end), at(row.text));
      EXPECT_EQ(s.FindLast(bx.c_str(), end), row.pair);
      EXPECT_EQ(s._FindLast(bx.c_str(), 2, end), at(row.pair));
      EXPECT_EQ(s.FindLast(TChar(0), end), -1) << "the terminator is outside the range";
      EXPECT_EQ(scope.NewArrays(), 0);
    }
  }
  EXPECT_EQ(s.FindLast(U<S>("aXbXcd").c_str(), TPosition::End()), -1);
  EXPECT_EQ(s.FindLast(U<S>("aXbXc").c_str(), TPosition::End()), 0);
}

// UTF-8 positions and indexes: codepoints when the caller's position counts
// codepoints, bytes when it counts code units.
TEST(Find, CodepointIndexes) {
  const ICStringA s(
      "\xC3\xA9"
      "a\xC3\xA9");  // 'éaé'
  EXPECT_EQ(s.Find("\xC3\xA9", TPosition::Codepoints(1)), 2);
  EXPECT_EQ(s.Find("\xC3\xA9", TPosition::CodeUnits(1)), 3);
  EXPECT_EQ(s.Find(U'\u00E9', TPosition::Codepoints(1)), 2);
  EXPECT_EQ(s.Find(U'\u00E9', TPosition::CodeUnits(1)), 3)
      << "from byte 1 the stray A9 is one byte and takes no 'a'";
  EXPECT_EQ(s.Find(U'\u00E9', TPosition::CodeUnits(2)), 3);
  EXPECT_EQ(s.Find(static_cast<char>(0xE9), TPosition::Codepoints(0)), 0);
  EXPECT_EQ(s.Find(U'\u00E9', TPosition::Codepoints(-1)), 0);
  EXPECT_EQ(s.Find("a", TPosition::CodeUnits(-1)), 2) << "a negative start keeps its unit";
  // A codepoint start past the count behaves as a start at the length.
  EXPECT_EQ(s.Find(U'\0', TPosition::Codepoints(9)), 3);
  EXPECT_EQ(s.Find(U'\0', TPosition::CodeUnits(9)), -1);
  EXPECT_EQ(s.Find("a", TPosition::Codepoints(9)), -1);
  // A text pattern may match inside a sequence.
  EXPECT_EQ(s.Find("\xA9"
                   "a",
                   TPosition::CodeUnits(0)),
            1);

  const ICStringA nihon("\xE6\x97\xA5\xE6\x9C\xAC");  // '日本'
  EXPECT_EQ(nihon.FindLast("\xE6\x9C\xAC", TPosition::Codepoints(2)), 1);
  EXPECT_EQ(nihon.FindLast("\xE6\x9C\xAC", TPosition::CodeUnits(2)), -1);
  EXPECT_EQ(nihon.FindLast("\xE6\x9C\xAC", TPosition::End()), 3);
  EXPECT_EQ(nihon.FindLast(U'\u65E5', TPosition::Codepoints(1)), 0);
  EXPECT_EQ(nihon.FindLast(U'\u672C', TPosition::CodeUnits(5)), -1) << "must end before the end";
  EXPECT_EQ(nihon._FindLastCodepoint(U'\u672C', TPosition::Codepoints(2)), nihon.c_str() + 3);
  // Candidates of reverse search stand only at sequence starts.
  EXPECT_EQ(nihon.FindLast("\x97\xA5", TPosition::End()), -1);
  EXPECT_EQ(ICStringA("\xC3\xA9").FindLast("\xA9", TPosition::End()), -1);
}

// Values without a form in the string's encoding are refused, never cut.
TEST(Find, CodepointsWithoutAFormMatchNothing) {
  const ICStringA narrow("a\xED\xA0\x80\xF7\xBF\xBF\xBF");  // unchecked surrogate, 0x1FFFFF
  EXPECT_EQ(narrow.Find(U'\xD800', TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(narrow.FindLast(U'\xD800', TPosition::End()), -1);
  EXPECT_EQ(narrow.Find(char32_t{0x1FFFFF}, TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(narrow.FindLast(char32_t{0x1FFFFF}, TPosition::End()), -1);
  const ICStringA emoji("x\xF0\x9F\x98\x80");
  EXPECT_EQ(emoji.Find(U'\U0001F600', TPosition::Codepoints(0)), 1);
  EXPECT_EQ(emoji.FindLast(U'\U0001F600', TPosition::End()), 1);

  const ICStringW wide(u"x\uF600\U0001F600");
  EXPECT_EQ(wide.Find(U'\U0001F600', TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(wide.FindLast(U'\U0001F600', TPosition::End()), -1);
  EXPECT_EQ(wide.Find(u'\uF600', TPosition::CodeUnits(0)), 1);
  EXPECT_EQ(wide.Find(U'\xD83D', TPosition::CodeUnits(0)), 2) << "a surrogate is a unit";
  EXPECT_EQ(wide.FindLast(u'\xDE00', TPosition::End()), 3);
}

// A char argument stands for U+0000-U+00FF (its byte value), never a
// sign-extended unit.
TEST(Find, ALatin1CharIsItsOwnCodepoint) {
  const char e = static_cast<char>(0xE9);
  EXPECT_EQ(ICStringW(u"caf\u00E9").Find(e, TPosition::CodeUnits(0)), 3);
  EXPECT_EQ(ICStringW(u"caf\uFFE9").Find(e, TPosition::CodeUnits(0)), -1);
  EXPECT_EQ(ICStringW(u"\u00E9\u00E9").FindLast(e, TPosition::End()), 1);
  EXPECT_EQ(ICStringA("caf\xC3\xA9").Find(e, TPosition::Codepoints(0)), 3);
  EXPECT_EQ(ICStringA("\xC3\xA9\xE9").FindLast(e, TPosition::End()), 0)
      << "the byte E9 alone is no U+00E9";
  EXPECT_TRUE(ICStringW(u"caf\u00E9").EndsWith(e));
}

TEST(Find, CaseInsensitiveByUpperFold) {
  struct TCase {
    const char* text;
    const char* pattern;
    std::int64_t index;  // in codepoints from start 0
  };
  const TCase cases[] = {
      {"stra\xC3\x9F"
       "e",
       "STRASSE", -1},
      {"\xC3\x9F", "\xE1\xBA\x9E", -1},
      {"x\xC5\xBF", "s", 1},
      {"x\xC5\xBF", "S", 1},
      {"\xC4\xB1", "i", 0},
      {"\xC4\xB1", "I", 0},
      {"i", "\xC4\xB0", -1},
      {"\xC4\xB0", "\xC4\xB0", 0},
      {"k", "\xE2\x84\xAA", -1},
      {"\xE2\x84\xAA", "k", -1},
      {"\xCF\x82", "\xCF\x83", 0},
      {"\xCF\x82", "\xCE\xA3", 0},
      {"ab", "abc", -1},
      {"aaab", "AAB", 1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ICStringA(c.text).FindNoCase(c.pattern, TPosition::Codepoints(0)), c.index)
        << c.text << " / " << c.pattern;
  }
  const ICStringA ecole(
      "\xC3\x89"
      "COLE \xC3\xA9"
      "cole");
  EXPECT_EQ(ecole.FindNoCase("\xC3\xA9"
                             "cole",
                             TPosition::Codepoints(0)),
            0);
  EXPECT_EQ(ecole.FindNoCase("\xC3\xA9"
                             "cole",
                             TPosition::Codepoints(1)),
            6);
  EXPECT_EQ(ecole.FindNoCase("\xC3\xA9"
                             "cole",
                             TPosition::CodeUnits(2)),
            7);
  EXPECT_EQ(ecole.FindNoCase("\xC3\xA9"
                             "cole",
                             TPosition::End()),
            -1);
  const ICStringW wide(u"x abc \u00E9");
  EXPECT_EQ(wide.FindNoCase(u"ABC", TPosition::CodeUnits(0)), 2);
  EXPECT_EQ(wide.FindNoCase(u"\u00C9", TPosition::CodeUnits(0)), -1);
}

TEST(Find, FreeFindNoCase) {
  EXPECT_EQ(FindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
  const char* text = "abc";
  EXPECT_EQ(FindNoCase(text, ""), text) << "an empty pattern matches at the start";
  EXPECT_EQ(FindNoCase(text, static_cast<const char*>(nullptr)), text);
  EXPECT_EQ(FindNoCase("", "a"), nullptr);
  EXPECT_EQ(FindNoCase(text, "C"), text + 2);
  const char16_t* wide = u"abc";
  EXPECT_EQ(FindNoCase(wide, u""), wide);
  EXPECT_EQ(FindNoCase(wide, u"BC"), wide + 1);
  EXPECT_EQ(FindNoCase(u"", u"a"), nullptr);
  // A pattern longer than the inline member list of a set.
  const std::string longText(300, 'a');
  const std::string longPattern(299, 'A');
  EXPECT_EQ(FindNoCase(longText.c_str(), longPattern.c_str()), longText.c_str());
}

// Malformed UTF-8 in buffers of exact size: no walk leaves the text.
TEST(Find, MalformedTextStaysInside) {
  using L = ICString<char, TLightStorage>;
  // A lead byte cut short by the terminator: the candidates of the
  // case-insensitive search step onto the terminator and stop.
  // (A cut sequence equals only the same bytes.)
  auto cut = ExactBuffer<char>("ab\xF1");
  EXPECT_EQ(FindNoCase(cut.get(), "\xF1\x80"), nullptr);
  EXPECT_EQ(FindNoCase(cut.get(), "\xF1"), cut.get() + 2);
  EXPECT_EQ(FindNoCase(cut.get(), "B\xF1"), cut.get() + 1);
  // A malformed pattern finds only the same malformed bytes.
  EXPECT_EQ(FindNoCase(cut.get(), "\xF0\x80"), nullptr);
  L light;
  TStringProbe<L>::Borrow(light, cut.get(), -1);
  EXPECT_EQ(light.Find(U'\u00E9', TPosition::Codepoints(0)), -1);
  EXPECT_EQ(light.Find(U'\0', TPosition::Codepoints(0)), 3);
  EXPECT_EQ(light.FindNoCase("B", TPosition::Codepoints(1)), 1);
  // Continuation bytes at the start: the backward walks stop at the first byte.
  auto leading = ExactBuffer<char>(
      "\x80\x80"
      "ab");
  TStringProbe<L>::Borrow(light, leading.get(), -1);
  EXPECT_EQ(light.FindLast("x", TPosition::End()), -1);
  EXPECT_EQ(light.FindLast("\x80", TPosition::CodeUnits(1)), 0)
      << "a stray continuation byte at the start is a sequence of its own";
  EXPECT_EQ(light.FindLast("\x80\x80", TPosition::End()), 0);
  EXPECT_EQ(light.FindLast(U'\u00E9', TPosition::End()), -1);
  EXPECT_EQ(light.FindLast(U'a', TPosition::End()), 2);
  EXPECT_EQ(light._FindLastCodepoint(0, TPosition::CodeUnits(2)), nullptr)
      << "stray bytes are no character that can be searched for";
  EXPECT_EQ(light._FindLastCodepoint(0x80, TPosition::CodeUnits(2)), nullptr);
  EXPECT_EQ(light.FindNoCase("\x80", TPosition::CodeUnits(0)), 0);
  EXPECT_EQ(light.FindNoCase("A", TPosition::CodeUnits(0)), 2) << "0x80 hides no letter";
}

}  // namespace
