#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(DelimitTest);

// ---- Matching closing delimiter ----

TYPED_TEST(DelimitTest, MatchingCloseByTexts) {
  using S = TypeParam;
  // The depth says how many pairs are already open at start, so a search can begin inside one. The
  // result is the index where the closing delimiter begins, or -1.
  struct TRow {
    const char* text;
    const char* open;
    const char* close;
    bool noNesting;
    std::int64_t start;
    std::int32_t depth;
    std::int64_t result;
  };
  // In the first row the opens at 1 and 3 raise the depth to 2, the close at 5 lowers it to 1 and
  // the one at 7 to 0, so 7 is returned. Without nesting the inner open is not counted and 5 wins.
  // When both delimiters are the same quote, the depth decides its role: from depth 0 the quote at
  // 4 opens and 7 closes, while from depth 1 the quote at 4 already closes.
  const TRow rows[] = {
      {"f(a(b)c)d", "(", ")", false, 0, 0, 7},
      {"f(a(b)c)d", "(", ")", false, 4, 1, 5},
      {"f(a(b)c)d", "(", ")", false, 2, 1, 7},
      {"f(a(b)c)d", "(", ")", true, 0, 0, 5},
      {"f(a(b)c)d", "(", ")", true, 2, 3, 5},  // a depth above 1 is 1
      {"f(a(b)c)d", "(", ")", false, -1, 0, 7},
      {"f(a(b)c)d", "(", ")", false, kMin, 0, 7},
      {"x(a)", "(", ")", false, 0, 0, 3},
      {"x(a)", "(", ")", false, 0, -5, 3},
      {"x(a)", "(", ")", false, 0, INT32_MIN, 3},
      {")(a)", "(", ")", false, 0, 0, 3},  // a close at depth 0 is ignored
      {"say 'hi' now", "'", "'", false, 0, 0, 7},
      {"say 'hi' now", "'", "'", false, 0, 1, 4},
      {"<!-- a <!-- b --> c -->", "<!--", "-->", false, 0, 0, 20},
      {"<!-- a <!-- b --> c -->", "<!--", "-->", false, 12, 1, 14},
      {"<!-- a -- > --", "<!--", "-->", false, 0, 0, -1},  // partial closes
      {"(a", "(", ")", false, 0, 0, -1},                   // never closes
      {"(a)", "", ")", false, 0, 0, -1},
      {"(a)", "(", "", false, 0, 0, -1},
      {"(a)", "(", ")", false, 3, 1, -1},  // start at the length
      {"(a)", "(", ")", false, 4, 1, -1},
      {"(a)", "(", ")", false, kEnd, 1, -1},
      {"((", "(", ")", false, 0, INT32_MAX, -1},  // depth grows past INT32_MAX
      {")", "(", ")", false, 0, INT32_MAX, -1},
  };
  // The row texts are ASCII, so a position means the same place in code units (1) and codepoints
  // (0), and one expected value serves both passes.
  for (const std::int32_t units : {1, 0}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << '"' << row.text << "\" from " << row.start << " depth "
                                        << row.depth << " units " << units);
      const S s = Make<S>(U<S>(row.text));
      // The temporaries built by U last until the end of the full expression, so the c_str()
      // pointers stay valid during the call.
      EXPECT_EQ(s.FindMatchingClose(U<S>(row.open).c_str(), U<S>(row.close).c_str(), row.noNesting,
                                    TPosition{row.start, units}, row.depth),
                row.result);
    }
  }
  const S s = Make<S>(U<S>("(a)"));
  // A null delimiter gives -1, as the empty ones in the table do, even though the other delimiter
  // is present in the text.
  EXPECT_EQ(s.FindMatchingClose(nullptr, U<S>(")").c_str(), false, TPosition{0, 1}, 0), -1);
  EXPECT_EQ(s.FindMatchingClose(U<S>("(").c_str(), nullptr, false, TPosition{0, 1}, 0), -1);
}

TYPED_TEST(DelimitTest, MatchingCloseWithEscape) {
  using S = TypeParam;
  // The text is (a\)b). With the backslash as escape, the close at 3 is passed over and the one at
  // 5 matches. An escape of 0 turns escaping off, so 3 matches.
  const S s = Make<S>(U<S>("(a\\)b)"));
  EXPECT_EQ(s.FindMatchingClose(U'(', U')', U'\\', false, TPosition{0, 1}, 0), 5);
  EXPECT_EQ(s.FindMatchingClose(U'(', U')', U'\0', false, TPosition{0, 1}, 0), 3);
  // An escape at the end skips nothing beyond the text.
  const S end = Make<S>(U<S>("(a\\"));
  EXPECT_EQ(end.FindMatchingClose(U'(', U')', U'\\', false, TPosition{0, 1}, 0), -1);
  // An escaped opening delimiter does not open.
  const S open = Make<S>(U<S>("\\(a)(b)"));
  // The open at 1 is escaped and the close at 3 is met at depth 0, so neither counts; the pair at
  // 4 and 6 gives the result.
  EXPECT_EQ(open.FindMatchingClose(U'(', U')', U'\\', false, TPosition{0, 1}, 0), 6);
}

// Sets that fold compare the string's characters folded up.
TYPED_TEST(DelimitTest, MatchingCloseFoldedSets) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  // Folded, the tags at 0 and 4 open and those at 8 and 12 close, which ends at 12. Unfolded, only
  // the lower-case tags at 4 and 12 count, which also gives 12. Starting at depth 1 tells the two
  // apart: the unfolded search is then still at depth 1 after 12 and returns -1.
  const S s = Make<S>(U<S>("<B>x<b>y</B></b>z"));
  const TUnits<S> open = U<S>("<b>");
  const TUnits<S> close = U<S>("</b>");
  const ICCharSet<TChar> foldedOpen(open.c_str(), true);
  const ICCharSet<TChar> foldedClose(close.c_str(), true);
  EXPECT_EQ(s.FindMatchingClose(foldedOpen, foldedClose, 0, false, TPosition{0, 1}, 0), 12);
  EXPECT_EQ(s.FindMatchingClose(open.c_str(), close.c_str(), false, TPosition{0, 1}, 0), 12);
  EXPECT_EQ(s.FindMatchingClose(open.c_str(), close.c_str(), false, TPosition{0, 1}, 1), -1);
}

// Results count codepoints when a char start does; wide strings count units.
TYPED_TEST(DelimitTest, MatchingCloseUnitsOfTheResult) {
  using S = TypeParam;
  const bool narrow = sizeof(typename S::TCharType) == 1;
  // In the char string the accented letter takes bytes 0 and 1, so the close is byte 4 but
  // codepoint 3. In the wide string it is unit 3 either way.
  const S s = Make<S>(Pick<S>("\xC3\xA9(x)", u"\u00E9(x)"));
  EXPECT_EQ(s.FindMatchingClose(U'(', U')', 0, false, TPosition::Codepoints(2), 1), 3);
  EXPECT_EQ(s.FindMatchingClose(U'(', U')', 0, false, TPosition::CodeUnits(3), 1), narrow ? 4 : 3);
  // A codepoint above 0xFFFF is no wide delimiter (not its low 16 bits).
  const S emoji = Make<S>(Pick<S>("\xF0\x9F\x98\x80x)\xEF\x98\x80)", u"\U0001F600x)\uF600)"));
  // In the char string the emoji fills bytes 0 to 3, opens there and is closed at byte 5. The
  // second search ignores that close at depth 0, opens at byte 6 and closes at 9; the wide string
  // has the same pair at units 4 and 5.
  EXPECT_EQ(emoji.FindMatchingClose(U'\U0001F600', U')', 0, false, TPosition::CodeUnits(0), 0),
            narrow ? 5 : -1);
  EXPECT_EQ(emoji.FindMatchingClose(U'\uF600', U')', 0, false, TPosition::CodeUnits(0), 0),
            narrow ? 9 : 5);
}

// Malformed UTF-8 in an exact-size borrowed buffer: the escape skip and the
// delimiter match stop at the terminator.
TEST(DelimitUTF8, EscapeAndDelimiterStayInsideTheText) {
  using L = ICString<char, TLightStorage>;
  for (const char* text : {"(\\\xE2", "(\\\xF0\x9F", "(a\xF0", "(<!\xE2"}) {
    SCOPED_TRACE(text);
    const auto buffer = ExactBuffer<char>(text);
    L s;
    // The length is passed as -1, uncounted, so the terminator is what marks the end of the text.
    TStringProbe<L>::Borrow(s, buffer.get(), -1);
    EXPECT_EQ(s.FindMatchingClose(U'(', U')', U'\\', false, TPosition::CodeUnits(0), 0), -1);
    // Depth 1 makes the search look for the long close from the first byte; the last text matches
    // its first two characters and then breaks off.
    EXPECT_EQ(s.FindMatchingClose("(", "<!--", false, TPosition::CodeUnits(0), 1), -1);
  }
}

// ---- Whole-word search ----

TYPED_TEST(DelimitTest, WholeWordDefaultSeparators) {
  using S = TypeParam;
  struct TRow {
    const char* text;
    const char* pattern;
    std::int64_t forward;   // from 0
    std::int64_t backward;  // from the end
  };
  // A tab is no default separator, so "cat" before one is rejected. In "xa.a.a" the match at 1
  // follows an x, and the retry still finds the overlapping one at 3. Backward in "a,a,ab" the
  // match at 2 runs into b, and the retry accepts only matches that end by 2, so the one at 0 is
  // missed.
  const TRow rows[] = {
      {"concat cat, catalog", "cat", 7, 7},
      {"cat", "cat", 0, 0},
      {"cat\tdog", "cat", -1, -1},
      {"xa.a.a", "a.a", 3, 3},
      {"a,a,ab", "a,a", 0, -1},
      {"(cat)[cat]", "cat", 1, 6},
      {"\"cat\"?", "cat", 1, 1},
      {"cats", "cat", -1, -1},
      {"", "cat", -1, -1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.text);
    const S s = Make<S>(U<S>(row.text));
    const TUnits<S> pattern = U<S>(row.pattern);
    EXPECT_EQ(s.FindWholeWord(pattern.c_str(), TPosition{0, 0}, false), row.forward);
    EXPECT_EQ(s.FindWholeWord(pattern.c_str(), TPosition{kEnd, 0}, true), row.backward);
  }
}

TYPED_TEST(DelimitTest, WholeWordPositions) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S s = Make<S>(U<S>("cat cat"));
  const TUnits<S> cat = U<S>("cat");
  struct TRow {
    std::int64_t start;
    std::int64_t forward;
    std::int64_t backward;
  };
  // Forward, a match must begin at or after the start, and a negative start counts as 0. Backward,
  // it must end at or before the start: from 6 only the word at 0 fits, from 7 the one at 4 does.
  const TRow rows[] = {{-1, 0, -1}, {kMin, 0, -1}, {0, 0, -1}, {1, 4, -1}, {3, 4, 0},    {4, 4, 0},
                       {5, -1, 0},  {6, -1, 0},    {7, -1, 4}, {8, -1, 4}, {kEnd, -1, 4}};
  for (const std::int32_t units : {1, 0}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.start << " units " << units);
      EXPECT_EQ(s.FindWholeWord(cat.c_str(), TPosition{row.start, units}, false), row.forward);
      EXPECT_EQ(s.FindWholeWord(cat.c_str(), TPosition{row.start, units}, true), row.backward);
    }
  }
  const TChar empty[] = {0};
  const TUnits<S> space = U<S>(" ");
  for (const bool backward : {false, true}) {
    EXPECT_EQ(s.FindWholeWord(empty, TPosition{0, 1}, backward), -1);
    EXPECT_EQ(s.FindWholeWord(nullptr, TPosition{0, 1}, backward), -1);
    // An empty or null separator list gives -1; it does not fall back to the default separators.
    EXPECT_EQ(s.FindWholeWord(cat.c_str(), empty, TPosition{0, 1}, backward), -1);
    EXPECT_EQ(s.FindWholeWord(cat.c_str(), nullptr, TPosition{0, 1}, backward), -1);
    EXPECT_EQ(s.FindWholeWord(cat.c_str(), space.c_str(), TPosition{kEnd, 1}, backward),
              backward ? 4 : -1);
  }
}

// Results are code units whatever the start counts; separators are
// codepoints in char strings.
TYPED_TEST(DelimitTest, WholeWordResultsInCodeUnits) {
  using S = TypeParam;
  const bool narrow = sizeof(typename S::TCharType) == 1;
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  const S s =
      Make<S>(Pick<S>("a\xC3\xB1"
                      "b cat",
                      u"a\u00F1b cat"));
  EXPECT_EQ(s.FindWholeWord(U<S>("cat").c_str(), TPosition::Codepoints(4), false), narrow ? 5 : 4);
  const S dotted =
      Make<S>(Pick<S>("x\xC2\xB7"
                      "cat\xC2\xB7y",
                      u"x\u00B7cat\u00B7y"));
  const TUnits<S> middleDot = Pick<S>("\xC2\xB7", u"\u00B7");
  EXPECT_EQ(
      dotted.FindWholeWord(U<S>("cat").c_str(), middleDot.c_str(), TPosition::Codepoints(0), false),
      narrow ? 3 : 2);
  EXPECT_EQ(dotted.FindWholeWord(U<S>("cat").c_str(), middleDot.c_str(),
                                 TPosition::Codepoints(kEnd), true),
            narrow ? 3 : 2);
  // The middle dot is not a default separator, so without the custom list the word has no
  // boundary.
  EXPECT_EQ(dotted.FindWholeWord(U<S>("cat").c_str(), TPosition::Codepoints(0), false), -1);
}

// Malformed UTF-8 in an exact-size borrowed buffer: the boundary reads and
// the backward retry never step before the text.
TEST(WholeWordUTF8, RetryStaysInsideTheText) {
  using L = ICString<char, TLightStorage>;
  const auto buffer = ExactBuffer<char>(
      "\x80\x80"
      "cat!catx");
  L s;
  TStringProbe<L>::Borrow(s, buffer.get(), -1);
  // The match at 6 runs into x. The retry reaches the one at 2, whose left neighbour is a stray
  // continuation byte and no separator; reading it backward must stop at index 0.
  EXPECT_EQ(s.FindWholeWord("cat", TPosition::CodeUnits(kEnd), true), -1);
  EXPECT_EQ(s.FindWholeWord("cat", TPosition::CodeUnits(0), false), -1);
  const auto cut = ExactBuffer<char>("cat \xE2");
  TStringProbe<L>::Borrow(s, cut.get(), -1);
  EXPECT_EQ(s.FindWholeWord("\xE2", TPosition::CodeUnits(kEnd), true), 4);
  EXPECT_EQ(s.FindWholeWord("cat", TPosition::CodeUnits(kEnd), true), 0);
}

}  // namespace
