#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ic/charsets/set_rewrite.ipp"  // the rewrite walk itself, as the reference
#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(SetOpsTest);

template <class S>
using C = typename S::TCharType;

template <class S>
TUnits<S> Token(const S& s, const C<S>* delimiters, std::int64_t& position, bool* atEnd,
                const C<S>* quotes = nullptr, bool skipEmpty = false, std::int32_t skipN = 0) {
  return All(s.NextToken(delimiters, position, quotes, skipEmpty, skipN, atEnd));
}

TYPED_TEST(SetOpsTest, TokensPositionsAndEnd) {
  using S = TypeParam;
  const auto text = U<S>("a,b");
  const S s(text.c_str());
  const auto comma = U<S>(",");
  std::int64_t pos = 0;
  bool end = true;
  EXPECT_EQ(Token(s, comma.c_str(), pos, &end), U<S>("a"));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(end);
  EXPECT_EQ(Token(s, comma.c_str(), pos, &end), U<S>("b"));
  EXPECT_EQ(pos, 3);
  EXPECT_TRUE(end);
  EXPECT_EQ(Token(s, comma.c_str(), pos, &end), U<S>(""));
  EXPECT_TRUE(end);
  // Refused starts leave position and atEnd alone.
  for (std::int64_t bad : {std::int64_t{4}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
    pos = bad;
    end = false;
    EXPECT_EQ(Token(s, comma.c_str(), pos, &end), U<S>(""));
    EXPECT_EQ(pos, bad);
    EXPECT_FALSE(end);
  }
  // The text form's count bounds the start: the length itself is refused.
  pos = 3;
  end = false;
  EXPECT_EQ(All(S::NextToken(s.c_str(), 3, comma.c_str(), pos, nullptr, false, 0, &end)), U<S>(""));
  EXPECT_EQ(pos, 3);
  EXPECT_FALSE(end);
  pos = 0;
  EXPECT_TRUE(All(S::NextToken(static_cast<const C<S>*>(nullptr), 5, comma.c_str(), pos)).empty());
}

TYPED_TEST(SetOpsTest, TokenTable) {
  using S = TypeParam;
  struct TRow {
    const char* text;
    const char* delimiters;
    const char* quotes;
    bool skipEmpty;
    std::int32_t skipN;
    std::vector<std::string> tokens;  // the loop's tokens until atEnd
  };
  const std::vector<TRow> rows = {
      {"a,", ",", nullptr, false, 0, {"a", ""}},
      {",,a,,b,", ",", nullptr, true, 0, {"a", "b", ""}},
      {"a,b,c", ",", nullptr, false, 1, {"b"}},
      {"a,b,c", ",", nullptr, false, 5, {"c"}},
      {"a,b,c", ",", nullptr, false, -7, {"a", "b", "c"}},
      {",a,b", ",", nullptr, false, 1, {"a"}},
      {"'a,b',c", ",", "'", false, 0, {"'a,b'", "c"}},
      {"x'y,z'w,v", ",", "'", false, 0, {"x'y,z'w", "v"}},
      {"a,'b,c", ",", "'", false, 0, {"a", "'b,c"}},
      {"a'b'c", "'", "'", false, 0, {"a'b'c"}},
      {"a,b", "", nullptr, false, 0, {"a,b"}},
      {"a,b", nullptr, nullptr, false, 0, {"a,b"}},
  };
  for (const auto& row : rows) {
    const auto text = U<S>(row.text);
    const S s(text.c_str());
    const auto d = row.delimiters ? U<S>(row.delimiters) : TUnits<S>();
    const auto q = row.quotes ? U<S>(row.quotes) : TUnits<S>();
    std::int64_t pos = 0;
    bool end = false;
    std::vector<TUnits<S>> got;
    for (int guard = 0; guard < 20 && !end; ++guard) {
      got.push_back(Token(s, row.delimiters ? d.c_str() : nullptr, pos, &end,
                          row.quotes ? q.c_str() : nullptr, row.skipEmpty, row.skipN));
      if (row.skipN != 0 && row.skipN != -7) break;
    }
    std::vector<TUnits<S>> want;
    for (const auto& t : row.tokens) want.push_back(U<S>(t.c_str()));
    EXPECT_EQ(got, want) << row.text;
  }
}

TYPED_TEST(SetOpsTest, TokensByStringAndCodepoint) {
  using S = TypeParam;
  const auto ab = U<S>("ab");
  auto byString = [&](const char* text) {
    std::vector<TUnits<S>> out;
    const auto units = U<S>(text);
    const S s(units.c_str());
    std::int64_t pos = 0;
    bool end = false;
    while (!end) out.push_back(All(s.NextTokenByString(ab.c_str(), pos, nullptr, false, 0, &end)));
    return out;
  };
  EXPECT_EQ(byString("xaby"), (std::vector<TUnits<S>>{U<S>("x"), U<S>("y")}));
  EXPECT_EQ(byString("xay"), (std::vector<TUnits<S>>{U<S>("xay")}));
  EXPECT_EQ(byString("aab"), (std::vector<TUnits<S>>{U<S>("a"), U<S>("")}));
  const auto semi = U<S>("a;b");
  const S s(semi.c_str());
  std::int64_t pos = 0;
  EXPECT_EQ(All(s.NextToken(std::int32_t{';'}, pos)), U<S>("a"));
  pos = 0;
  EXPECT_EQ(All(s.NextToken(std::int32_t{0}, pos)), U<S>("a;b"));
  // Light results own their block.
  if constexpr (S::kLight) {
    pos = 0;
    const S t = s.NextToken(std::int32_t{';'}, pos);
    EXPECT_NE(t.c_str(), s.c_str());
    EXPECT_GT(t.GetCapacity(), 0);
  }
}

// A wide codepoint above 0xFFFF is refused: it no longer splits at its low 16 bits.
TEST(SetOpsWide, CodepointAboveFFFFDelimitsNothing) {
  const ICString<char16_t, TUniqueStorage> s(u"a\uF600b");
  std::int64_t pos = 0;
  bool end = false;
  EXPECT_EQ(All(s.NextToken(std::int32_t{0x1F600}, pos, nullptr, false, 0, &end)), u"a\uF600b");
  EXPECT_TRUE(end);
  ICString<char16_t, TUniqueStorage> r(u"a\uF600b");
  r.RemoveChars(std::int32_t{0x1F600});
  EXPECT_EQ(All(r), u"a\uF600b");
  r.Translate(std::int32_t{0x1F600}, u"x");
  r.ReplaceChars(u"a", 0x10041);
  r.RemoveSections(0x1F600, std::int32_t{'b'}, 0, false);
  EXPECT_EQ(All(r), u"a\uF600b");
}

// A result string that already holds text gives it up when _NextToken writes
// the token: an own block is freed, a shared block loses one owner (the other
// keeps its text), borrowed text is left alone; the token gets one new block.
// The token may also come from the result's own text.
TYPED_TEST(SetOpsTest, NextTokenReleasesWhatTheResultHeld) {
  using S = TypeParam;
  const auto comma = U<S>(",");
  const ICCharSet<C<S>> delimiters(comma.c_str());
  const ICCharSet<C<S>> noQuotes(static_cast<const C<S>*>(nullptr));
  const auto text = U<S>("ab,cd");
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("held text"), state);
    std::int64_t pos = 3;
    bool end = false;
    {
      ic::testing::TAllocationScope scope;
      S::_NextToken(subject.s, text.c_str(), 6, delimiters, true, false, noQuotes, pos, 0, &end);
      EXPECT_EQ(scope.NewArrays(), 1) << StateName(state);
      EXPECT_EQ(scope.DeleteArrays(), state == TState::Own ? 1 : 0) << StateName(state);
    }
    EXPECT_EQ(All(subject.s), U<S>("cd")) << StateName(state);
    EXPECT_EQ(pos, 5);
    EXPECT_TRUE(end);
    subject.ExpectOthersIntact(StateName(state));
    // The result's own text as the scanned text: "cd" gives "d" from 1.
    pos = 1;
    S::_NextToken(subject.s, subject.s.c_str(), 3, delimiters, true, false, noQuotes, pos, 0, &end);
    EXPECT_EQ(All(subject.s), U<S>("d")) << StateName(state);
  }
}

TEST(SetOpsNarrow, BytePositions) {
  const ICString<char, TUniqueStorage> s("\xC3\xA9,x");
  std::int64_t pos = 0;
  EXPECT_EQ(All(s.NextToken(",", pos)), "\xC3\xA9");
  EXPECT_EQ(pos, 3);
}

TYPED_TEST(SetOpsTest, RemoveKeepReplaceTable) {
  using S = TypeParam;
  auto remove = [](const char* set) { return [t = U<S>(set)](S& s) { s.RemoveChars(t.c_str()); }; };
  auto keep = [](const char* set) { return [t = U<S>(set)](S& s) { s.KeepChars(t.c_str()); }; };
  auto replace = [](const char* set, std::int32_t r) {
    return [t = U<S>(set), r](S& s) { s.ReplaceChars(t.c_str(), r); };
  };
  const auto hello = U<S>("Hello World 42");
  std::vector<TEditRow<S>> rows = {
      {"remove ,;", U<S>("a,b;c"), remove(",;"), U<S>("abc")},
      {"remove none", U<S>("abc"), remove(",;"), std::nullopt},
      {"remove empty set", U<S>("a,b"), remove(""), std::nullopt},
      {"remove codepoint 0", U<S>("a,b"), [](S& s) { s.RemoveChars(std::int32_t{0}); },
       std::nullopt},
      {"remove codepoint -1", U<S>("a,b"), [](S& s) { s.RemoveChars(std::int32_t{-1}); },
       std::nullopt},
      {"remove codepoint min", U<S>("a,b"), [](S& s) { s.RemoveChars(INT32_MIN); }, std::nullopt},
      {"remove codepoint ,", U<S>("a,b,"), [](S& s) { s.RemoveChars(std::int32_t{','}); },
       U<S>("ab")},
      {"keep a..z", hello, keep("a..z"), U<S>("elloorld")},
      {"keep a..zA..Z", hello, keep("a..zA..Z"), U<S>("HelloWorld")},
      {"keep digits and space", hello, keep("0..9 "), U<S>("  42")},
      {"keep dots", U<S>("a.b..c"), keep("..."), U<S>("...")},
      {"keep z..a", hello, keep("z..a"), U<S>("")},
      {"keep a..", U<S>("a.b"), keep("a.."), U<S>("a.")},
      {"keep a..b..c", U<S>("abc.d"), keep("a..b..c"), U<S>("abc.")},
      {"keep all", U<S>("abc"), keep("a..z"), std::nullopt},
      {"replace -_", U<S>("a-b_c"), replace("-_", '.'), U<S>("a.b.c")},
      {"replace none", U<S>("abc"), replace("-_", '.'), std::nullopt},
      // Char strings take only 1..127; a wide string takes any unit, and a
      // zero unit written inside the text is data.
      {"replace by 0", U<S>("a-b"), replace("-", 0),
       PickOptional<S>(std::nullopt, std::u16string(u"a\0b", 3))},
      {"replace by -1", U<S>("a-b"), replace("-", -1), std::nullopt},
      {"replace empty set", U<S>("a-b"), replace("", '.'), std::nullopt},
  };
  rows.push_back({"keep empty", hello, keep(""), U<S>("")});
  RunRows(rows);
}

// The wide forms accept any unit as the replacement: 0 becomes a zero unit
// inside the text and the length stays 3.
TYPED_TEST(SetOpsTest, WideReplaceCharsWritesAZeroUnit) {
  using S = TypeParam;
  if constexpr (!kNarrow<S>) {
    for (TState state : StatesOf<S>()) {
      TSubject<S> subject(u"a-b", state);
      subject.s.ReplaceChars(u"-", 0);
      EXPECT_EQ(subject.s.GetLength(), 3) << StateName(state);
      EXPECT_EQ(All(subject.s), std::u16string(u"a\0b", 3)) << StateName(state);
      subject.ExpectOthersIntact(StateName(state));
    }
  }
}

// Only an ASCII replacement 1..127 is written into char strings; 0x141 and
// 200 no longer write their low byte. Wide strings take any unit.
TEST(SetOpsNarrow, ReplaceCharsTestsTheWholeReplacement) {
  ICString<char, TUniqueStorage> s(
      "n\xC3\xA9"
      "e");
  s.ReplaceChars("\xC3\xA9", '?');
  EXPECT_EQ(All(s), "n?e");
  for (std::int32_t r : {0x141, 200, 128, INT32_MAX}) {
    ICString<char, TUniqueStorage> t("a-b");
    t.ReplaceChars("-", r);
    EXPECT_EQ(All(t), "a-b") << r;
  }
  ICString<char16_t, TUniqueStorage> w(u"a-b");
  w.ReplaceChars(u"-", 0xE9);
  EXPECT_EQ(All(w), u"a\u00E9b");
}

TYPED_TEST(SetOpsTest, RemoveSectionsTable) {
  using S = TypeParam;
  auto texts = [](const char* open, const char* close, bool noNesting) {
    return [o = U<S>(open), c = U<S>(close), noNesting](S& s) {
      s.RemoveSections(o.c_str(), c.c_str(), noNesting);
    };
  };
  auto chars = [](std::int32_t open, std::int32_t close, std::int32_t escape) {
    return [=](S& s) { s.RemoveSections(open, close, escape, false); };
  };
  RunRows(std::vector<TEditRow<S>>{
      {"nested", U<S>("a(b(c)d)e"), texts("(", ")", false), U<S>("ae")},
      {"no nesting", U<S>("a(b(c)d)e"), texts("(", ")", true), U<S>("ad)e")},
      {"toggle", U<S>("x'abc'y'z"), texts("'", "'", false), U<S>("xy")},
      {"strings", U<S>("a<!--x-->b"), texts("<!--", "-->", false), U<S>("ab")},
      {"partial opener", U<S>("a<b"), texts("<!--", "-->", false), U<S>("a<b")},
      {"close outside", U<S>(")a"), texts("(", ")", false), U<S>(")a")},
      {"escaped open", U<S>("a\\(b)c"), chars('(', ')', '\\'), U<S>("a\\(b)c")},
      {"escaped close", U<S>("a(b\\)c)d"), chars('(', ')', '\\'), U<S>("ad")},
      {"unclosed", U<S>("ab(cd"), chars('(', ')', 0), U<S>("ab")},
      {"empty open", U<S>("a(b)"), texts("", ")", false), std::nullopt},
      {"empty close", U<S>("a(b)"), texts("(", "", false), std::nullopt},
      {"open 0", U<S>("a(b)"), chars(0, ')', 0), std::nullopt},
      {"close -1", U<S>("a(b)"), chars('(', -1, 0), std::nullopt},
  });
}

// RemoveSections makes the string writable before it scans, even when no
// section is found; the other owner keeps the block.
TEST(SetOpsShared, RemoveSectionsUnsharesAlways) {
  ICString<char, TSharedStorage> s("abc");
  const ICString<char, TSharedStorage> other(s);
  ASSERT_EQ(s.c_str(), other.c_str());
  s.RemoveSections("(", ")", false);
  EXPECT_NE(s.c_str(), other.c_str());
  EXPECT_EQ(All(s), "abc");
  EXPECT_EQ(All(other), "abc");
}

TYPED_TEST(SetOpsTest, TranslateTable) {
  using S = TypeParam;
  auto sets = [](const char* from, const char* to) {
    return [f = U<S>(from), t = U<S>(to)](S& s) { s.Translate(f.c_str(), t.c_str()); };
  };
  RunRows(std::vector<TEditRow<S>>{
      {"abc xyz", U<S>("aabbcc"), sets("abc", "xyz"), U<S>("xxyyzz")},
      {"cab", U<S>("cab"), sets("abc", "xyz"), U<S>("zxy")},
      {"short target", U<S>("abcabc"), sets("abc", "x"), U<S>("xx")},
      {"empty target", U<S>("abcdabc"), sets("abc", ""), U<S>("d")},
      {"first member wins", U<S>("aa"), sets("aa", "xy"), U<S>("xx")},
      {"no member", U<S>("def"), sets("abc", "xyz"), std::nullopt},
      {"empty source", U<S>("abc"), sets("", "xyz"), std::nullopt},
      {"codepoint source", U<S>("banana"),
       [](S& s) { s.Translate(std::int32_t{'a'}, U<S>("xyz").c_str()); }, U<S>("bxnxnx")},
      {"codepoint target", U<S>("banana"),
       [](S& s) { s.Translate(U<S>("an").c_str(), std::int32_t{'o'}); }, U<S>("booo")},
      {"two codepoints", U<S>("banana"),
       [](S& s) { s.Translate(std::int32_t{'a'}, std::int32_t{'b'}); }, U<S>("bbnbnb")},
      {"target 0", U<S>("banana"), [](S& s) { s.Translate(std::int32_t{'a'}, std::int32_t{0}); },
       std::nullopt},
      {"source -1", U<S>("banana"), [](S& s) { s.Translate(std::int32_t{-1}, U<S>("x").c_str()); },
       std::nullopt},
  });
}

TEST(SetOpsNarrow, TranslateGrowsAndShrinks) {
  ICString<char, TUniqueStorage> s("banana");
  s.Translate("a", "\xC3\xA9");
  EXPECT_EQ(All(s), "b\xC3\xA9n\xC3\xA9n\xC3\xA9");
  EXPECT_GE(s.GetCapacity(), 24);
  ICString<char, TUniqueStorage> t("caf\xC3\xA9");
  const char* before = t.c_str();
  t.Translate("\xC3\xA9", "e");
  EXPECT_EQ(All(t), "cafe");
  EXPECT_EQ(t.c_str(), before);
  // A shared growing string leaves the other owner its text.
  ICString<char, TSharedStorage> u("aa");
  const ICString<char, TSharedStorage> other(u);
  u.Translate("a", "\xF0\x9F\x98\x80");
  EXPECT_EQ(All(u), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(All(other), "aa");
}

TEST(SetOpsNarrow, TranslationGrows) {
  auto grows = [](const char* a, const char* b) {
    const ICCharSet<char> s(a);
    const ICCharSet<char> t(b);
    return ICCharSet<char>::TranslationGrows(s, t);
  };
  EXPECT_TRUE(grows("a", "\xC3\xA9"));
  EXPECT_FALSE(grows("\xC3\xA9", "a"));
  EXPECT_FALSE(grows("ab", "x"));
  EXPECT_FALSE(grows("", "x"));
}

// A source set that folds translates what its search finds.
TEST(SetOpsNarrow, FoldingSourceTranslatesLowerCase) {
  ICString<char, TUniqueStorage> s("abAB");
  const ICCharSet<char> from("ab", true);
  const ICCharSet<char> to("xy");
  s.Translate(from, to);
  EXPECT_EQ(All(s), "xyxy");
}

// The tokenizer passes over bytes from 0x80 on without reading them as
// characters: no sequence holds an ASCII byte, and an overlong form of an
// ASCII delimiter is malformed, no delimiter. A lead cut short by an ASCII
// byte never takes it.
TEST(SetOpsNarrow, TokensNeverReadAnOverlongFormAsItsASCIIValue) {
  struct TRow {
    std::string text;
    const char* delimiters;
    std::vector<std::string> tokens;
  };
  const std::vector<TRow> rows = {
      {"a\xC1\x81\x62", "A", {"a\xC1\x81\x62"}},
      {"a\xC0\xA0\x62", " ", {"a\xC0\xA0\x62"}},
      {"a\xE0\x81\x81\x62", "A", {"a\xE0\x81\x81\x62"}},
      {"a\xF0\x80\x81\x81\x62", "A", {"a\xF0\x80\x81\x81\x62"}},
      {"a\xF8\x80\x81\x81\x62", "A", {"a\xF8\x80\x81\x81\x62"}},
      // Cut short by the 'b': no member, and the 'b' is its own character.
      {"a\xE0\x81\x62", "b", {"a\xE0\x81", ""}},
      // Other leads never give an ASCII value.
      {"a\xC2\x81\x62\xE1\x80\x81\x63", "A", {"a\xC2\x81\x62\xE1\x80\x81\x63"}},
      {"x\xC3,\xE6\x97,\xF0\x9F\x98,y\x80,z",
       ",",
       {"x\xC3", "\xE6\x97", "\xF0\x9F\x98", "y\x80", "z"}},
      // Overlong commas of two, three and four bytes delimit nothing; the real
      // comma after them does.
      {"a\xC0\xAC"
       "b\xE0\x80\xAC"
       "c\xF0\x80\x80\xAC"
       "d\xF8\x80\x80\xAC"
       "e,f",
       ",",
       {"a\xC0\xAC"
        "b\xE0\x80\xAC"
        "c\xF0\x80\x80\xAC"
        "d\xF8\x80\x80\xAC"
        "e",
        "f"}},
      {"a\xE8\x80\xAC"
       "b\xE0\xA0\xAC"
       "c\xF0\x90\x80\xAC,d",
       ",",
       {"a\xE8\x80\xAC"
        "b\xE0\xA0\xAC"
        "c\xF0\x90\x80\xAC",
        "d"}},
      // Past the first 16 bytes, and a lead whose next byte is the 17th.
      {std::string(15, 'x') + "\xF0\x80\x80\xAC" + std::string(20, 'y') + "\xC0\xAC" + "z,w",
       ",",
       {std::string(15, 'x') + "\xF0\x80\x80\xAC" + std::string(20, 'y') + "\xC0\xAC" + "z", "w"}},
      {std::string(40, 'x') + "\xE6\x97\xA5" + std::string(13, 'y') + ".z",
       ".",
       {std::string(40, 'x') + "\xE6\x97\xA5" + std::string(13, 'y'), "z"}},
  };
  for (const auto& row : rows) {
    const ICString<char, TUniqueStorage> s(row.text.c_str());
    std::vector<std::string> tokens;
    std::int64_t pos = 0;
    bool end = false;
    while (!end) tokens.push_back(All(s.NextToken(row.delimiters, pos, nullptr, false, 0, &end)));
    EXPECT_EQ(tokens, row.tokens) << row.text;
  }
}

// The object form knows where its text ends and scans it in blocks; the text
// form reads unit by unit. On long random texts (runs without a stop,
// overlong forms of members and quotes, leads that only look like them, zero
// bytes) and sets of few and many units both give the same tokens and
// positions.
TEST(SetOpsNarrow, BlockSkipOfLongTokensMatchesTheTextForm) {
  std::mt19937 rng(57);
  static const char* const kPieces[] = {"\xE6\x97\xA5",
                                        "\xE6\x97\xA5\xE6\x9C\xAC",
                                        "word",
                                        ",",
                                        " ",
                                        "\xC1\x81",
                                        "\xF0\x9F\x98\x80",
                                        "\xE0\x81\x81",
                                        "'",
                                        "A",
                                        ";",
                                        "\xF8\x80\x81\x81",
                                        "\xE8\x80\x81",
                                        "\xE0\xA0\x80",
                                        "\xC0\xA7",
                                        "\xF0\x80\x80\xAC",
                                        "\xF0\x80\x81\xAC",
                                        "\xE0\x80\xAC",
                                        "\xC3\xA9",
                                        "\xF0\x80"};
  // Sets of 1 to 10 units: few stops, more than 4, and more than the block
  // scan lists (8, the terminator among them).
  static const char* const kDelimiters[] = {",", ", A", ", A;", ", A;:.!", ", A;:.!?-_"};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 60); i > 0; --i) {
      const int pick = static_cast<int>(rng() % std::size(kPieces));
      // Mostly long runs of one piece, so that tokens pass 16 bytes.
      for (int n = pick < 2 ? static_cast<int>(rng() % 20) : 1; n > 0; --n) text += kPieces[pick];
    }
    if (rng() % 4 == 0) text.insert(rng() % (text.size() + 1), 1, '\0');
    const ICString<char, TUniqueStorage> s(text.data(), static_cast<std::int64_t>(text.size()));
    const char* const quotes = rng() % 2 == 0 ? "'" : nullptr;
    const char* const delimiters = kDelimiters[rng() % std::size(kDelimiters)];
    std::int64_t a = 0;
    std::int64_t b = 0;
    bool endA = false;
    bool endB = false;
    while (!endA) {
      const auto viaObject = All(s.NextToken(delimiters, a, quotes, false, 0, &endA));
      const auto viaText = All(ICString<char, TUniqueStorage>::NextToken(
          s.c_str(), s.GetLength() + 1, delimiters, b, quotes, false, 0, &endB));
      ASSERT_EQ(viaObject, viaText) << "round " << round;
      ASSERT_EQ(a, b) << "round " << round;
      ASSERT_EQ(endA, endB) << "round " << round;
    }
  }
}

// Delimiter texts of up to 7 ASCII units without quotes are scanned from
// their listed units alone; 8 units take the member tables. A delimiter, at
// every offset from a block's start to past the second block, in a string
// whose block ends right after its text, splits the text there; its overlong
// forms of two, three and four bytes split nothing, nor does a unit that is
// no delimiter.
TEST(SetOpsNarrow, ListedDelimitersAtEveryOffset) {
  const auto overlong = [](unsigned char unit, int bytes) {
    switch (bytes) {
      case 2:
        return std::string{static_cast<char>(0xC0 | unit >> 6), static_cast<char>(0x80 | (unit & 63))};
      case 3:
        return std::string{'\xE0', static_cast<char>(0x80 | unit >> 6),
                           static_cast<char>(0x80 | (unit & 63))};
      case 4:
        return std::string{'\xF0', '\x80', static_cast<char>(0x80 | unit >> 6),
                           static_cast<char>(0x80 | (unit & 63))};
      default:
        return std::string(1, static_cast<char>(unit));
    }
  };
  struct TSet {
    const char* delimiters;
    const char* quotes;
  };
  // One unit; 7 units (the first, fourth and last tried); 8 units; an empty
  // quote text (no quotes).
  const TSet sets[] = {{",", nullptr}, {"abcdefg", nullptr}, {"abcdefgh", nullptr}, {",", ""}};
  for (const TSet& set : sets) {
    const std::string members = set.delimiters;
    for (const std::size_t pick : {std::size_t{0}, members.size() / 2, members.size() - 1}) {
      for (int bytes = 1; bytes <= 4; ++bytes) {
        const std::string form = overlong(static_cast<unsigned char>(members[pick]), bytes);
        for (std::size_t offset = 0; offset <= 40; ++offset) {
          const std::string head(offset, 'x');
          const std::string tail((offset * 7) % 19, 'y');
          const std::string text = head + form + tail;
          const ICString<char, TUniqueStorage> s(text.data(), static_cast<std::int64_t>(text.size()));
          ASSERT_EQ(s.GetCapacity(), s.GetLength());
          std::int64_t pos = 0;
          bool end = false;
          const std::string where = members + " form " + std::to_string(bytes) + " at " +
                                    std::to_string(offset);
          if (bytes == 1) {
            EXPECT_EQ(All(s.NextToken(set.delimiters, pos, set.quotes, false, 0, &end)), head)
                << where;
            EXPECT_EQ(pos, static_cast<std::int64_t>(offset + form.size())) << where;
            EXPECT_FALSE(end) << where;
            EXPECT_EQ(All(s.NextToken(set.delimiters, pos, set.quotes, false, 0, &end)), tail)
                << where;
            EXPECT_TRUE(end) << where;
          } else {
            // An overlong form is part of the token.
            EXPECT_EQ(All(s.NextToken(set.delimiters, pos, set.quotes, false, 0, &end)), text)
                << where;
            EXPECT_TRUE(end) << where;
          }
          // A unit that is no delimiter, in any form, is part of the token.
          const std::string other = head + overlong('z', bytes) + tail;
          const ICString<char, TUniqueStorage> t(other.data(),
                                                 static_cast<std::int64_t>(other.size()));
          pos = 0;
          EXPECT_EQ(All(t.NextToken(set.delimiters, pos, set.quotes, false, 0, &end)), other)
              << where;
          EXPECT_TRUE(end) << where;
        }
      }
    }
  }
}

// Malformed UTF-8: bytes before the first change keep their bytes; after it
// surrogates are dropped; a malformed sequence (cut short, stray, overlong)
// is copied as read.
TEST(SetOpsNarrow, MalformedBytes) {
  struct TRow {
    std::string input;
    std::string expected;
  };
  const std::vector<TRow> rows = {
      {std::string("\xED\xA0\x80,a"), std::string("\xED\xA0\x80"
                                                  "a")},
      {std::string(",\xED\xA0\x80"
                   "a"),
       "a"},
      // An overlong form (C0 80 spells 0) is copied as read.
      {std::string(",a\xC0\x80"
                   "b"),
       std::string("a\xC0\x80"
                   "b")},
      // Stray continuation bytes are copied as read, each one of its own.
      {std::string(",a\x80\x80\x80\x80"
                   "b"),
       std::string("a\x80\x80\x80\x80"
                   "b")},
      // A lead byte never takes the comma after it.
      {std::string("a\xC3,\xE2\x82,b"), std::string("a\xC3\xE2\x82"
                                                    "b")},
      {std::string(",a\xE2\x82"), std::string("a\xE2\x82")},
      {std::string(",a\xF0"), std::string("a\xF0")},
  };
  for (const auto& row : rows) {
    ICString<char, TUniqueStorage> s;
    s.Assign(row.input.data(), static_cast<std::int64_t>(row.input.size()));
    s.Compact();
    s.RemoveChars(",");
    EXPECT_EQ(All(s), row.expected) << row.input;
  }
  // A cut sequence at the end is not a member and not read past.
  ICString<char, TUniqueStorage> cut;
  cut.Assign("a\xC3", 2);
  cut.Compact();
  cut.RemoveChars("\xC3\x83");
  EXPECT_EQ(All(cut), "a\xC3");
  std::int64_t pos = 0;
  EXPECT_EQ(All(cut.NextToken("\xC3\x83", pos)), "a\xC3");
  // Sections re-encode the whole kept text.
  ICString<char, TUniqueStorage> sec("x\xED\xA0\x80y");
  sec.RemoveSections("(", ")", false);
  EXPECT_EQ(All(sec), "xy");
}

// Zero units inside the text are data: the rewrites keep the whole length.
TYPED_TEST(SetOpsTest, ZeroUnitsSurvive) {
  using S = TypeParam;
  if constexpr (!S::kLight) {
    S s;
    ic::testing::SetText(s, U<S>("a,\0b", 4));
    s.RemoveChars(U<S>(",").c_str());
    EXPECT_EQ(All(s), U<S>("a\0b", 3));
  }
}

// RemoveChars with an ASCII set tests blocks of bytes at once; on long random
// texts of ASCII, members, zero bytes, well-formed and malformed sequences,
// at every offset from the start of the block, it removes exactly what the
// character-by-character rewrite removes.
TEST(SetOpsNarrow, AsciiSetRemovalMatchesTheCharacterWalk) {
  std::mt19937 rng(41);
  static const unsigned char kPool[] = {'a',  'b',  ' ',  ',',  '.',  0x00, 0x7F, 0xC2, 0xA9,
                                        0xC3, 0xA1, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80,
                                        0x80, 0xBF, 0xC0, 0xC1, 0xE0, 0xED, 0xA0, 0xF4, 0x90,
                                        0x8F, 0xF5, 0xFF, 0xEF, 0xDF, 0xAC, 0x20};
  bool members[128] = {};
  for (const char c : {' ', ',', '.'}) members[static_cast<unsigned char>(c)] = true;
  const auto decide = [&members](char32_t value, bool whole) {
    return whole && value < 0x80 && members[value] ? ic::charsets::kRewriteDrop
                                                   : ic::charsets::kRewriteKeep;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<std::size_t>(round % 33), 'x');  // the offset
    const int length = static_cast<int>(rng() % 120);
    // Mostly well-formed runs (so that whole blocks pass), with malformed bytes.
    for (int i = 0; i < length; ++i) {
      if (rng() % 4 == 0) {
        text.push_back(static_cast<char>(kPool[rng() % sizeof kPool]));
      } else {
        text.append(rng() % 2 == 0 ? "\xE6\x97\xA5" : (rng() % 2 == 0 ? "word" : " "));
      }
    }
    ICString<char, TUniqueStorage> fast(text.data(), static_cast<std::int64_t>(text.size()));
    fast.RemoveChars(" ,.");
    ICString<char, TUniqueStorage> walk(text.data(), static_cast<std::int64_t>(text.size()));
    const std::int64_t first = Probe(walk).FindFirstChange(decide);
    if (first >= 0) Probe(walk).RewriteFrom(first, decide);
    ASSERT_EQ(All(fast), All(walk)) << "round " << round;
  }
}

// Model: on random texts and sets the rewrites equal a plain loop over the
// decoded characters, and a tokenizing loop equals splitting.
TEST(SetOpsModel, RandomTextsAgainstLoops) {
  std::mt19937 rng(23);
  const std::u32string alphabet = U"abc,;\u00E9\u20AC\U0001F600";
  auto encode = [](const std::u32string& cps) {
    std::string out;
    for (char32_t c : cps) {
      char buf[4];
      char* w = buf;
      EncodeUTF8Codepoint(w, c);
      out.append(buf, w);
    }
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    std::u32string text;
    std::u32string set;
    for (int i = static_cast<int>(rng() % 12); i > 0; --i)
      text += alphabet[rng() % alphabet.size()];
    for (int i = static_cast<int>(rng() % 3) + 1; i > 0; --i)
      set += alphabet[rng() % alphabet.size()];
    const std::string t8 = encode(text);
    const std::string s8 = encode(set);
    std::u32string removed;
    std::u32string kept;
    std::u32string translated;
    for (char32_t c : text) {
      const auto at = set.find(c);
      if (at == std::u32string::npos) {
        removed += c;
        translated += c;
      } else {
        kept += c;
        if (at == 0) translated += U'\u00E9';
      }
    }
    ICString<char, TUniqueStorage> a(t8.c_str());
    a.RemoveChars(s8.c_str());
    EXPECT_EQ(All(a), encode(removed));
    // KeepChars: a set text without ".." pairs is single members.
    if (s8.find("..") == std::string::npos) {
      ICString<char, TSharedStorage> b(t8.c_str());
      b.KeepChars(s8.c_str());
      EXPECT_EQ(All(b), encode(kept));
    }
    ICString<char, TLightStorage> c(t8.c_str());
    c.Translate(s8.c_str(), "\xC3\xA9");
    EXPECT_EQ(All(c), encode(translated));
    // Tokens: split at every set member.
    std::vector<std::string> want(1);
    for (char32_t ch : text) {
      if (set.find(ch) != std::u32string::npos) {
        want.emplace_back();
      } else {
        want.back() += encode(std::u32string(1, ch));
      }
    }
    std::vector<std::string> got;
    const ICString<char, TUniqueStorage> d(t8.c_str());
    std::int64_t pos = 0;
    bool end = false;
    while (!end) got.push_back(All(d.NextToken(s8.c_str(), pos, nullptr, false, 0, &end)));
    EXPECT_EQ(got, want);
  }
}

}  // namespace
