#include "ic/charsets/regex_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ic/testing/allocation_counter.h"

#ifndef _WIN32
#include <pthread.h>

#include <functional>
#include <regex>
#endif

namespace {

template <class TChar>
std::basic_string<TChar> Units(const std::string& text) {
  std::basic_string<TChar> out;
  for (unsigned char c : text) out.push_back(static_cast<TChar>(c));
  return out;
}

// Compiles `pattern` and searches `subject`; begin -1 when nothing matched.
template <class TChar>
TRegexStatus SearchIn(const std::basic_string<TChar>& pattern,
                      const std::basic_string<TChar>& subject, std::int64_t& begin,
                      std::int64_t& end) {
  begin = -1;
  end = -1;
  ICRegex<TChar> regex;
  const TRegexStatus compiled =
      regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size()));
  if (compiled != TRegexStatus::Compiled) return compiled;
  const TRegexStatus status =
      regex.Search(subject.data(), static_cast<std::int64_t>(subject.size()), begin, end);
  if (status != TRegexStatus::Match) begin = end = -1;
  return status;
}

template <class TChar>
class RegexEngineTest : public ::testing::Test {};
using TUnitTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(RegexEngineTest, TUnitTypes);

// Matches whose place follows from ECMAScript's rules (leftmost start, then
// the first alternative and the quantifier preference), the same for bytes
// and UTF-16 units on ASCII text.
TYPED_TEST(RegexEngineTest, MatchPlaces) {
  struct TCase {
    const char* pattern;
    const char* subject;
    std::int64_t begin, end;
  };
  const TCase cases[] = {
      {"b+", "abbc", 1, 3},
      {"b+?", "abbc", 1, 2},
      {"a|ab", "xab", 1, 2},
      {"(a|ab)(c|bcd)", "abcd", 0, 4},
      {"a*", "baaa", 0, 0},
      {"a{2,3}", "aaaa", 0, 3},
      {"a{2,3}?", "aaaa", 0, 2},
      {"a{2}", "a aa", 2, 4},
      {"(ab){2,}", "abababx", 0, 6},
      {"(?:ab|a)*?c", "ababc", 0, 5},
      {"^b", "ab", -1, -1},
      {"a$", "aba", 2, 3},
      {"\\bfoo\\b", "afoo foo", 5, 8},
      {"\\Boo", "foo", 1, 3},
      {"(a)\\1", "abaa", 2, 4},
      {"(a)|\\1b", "b", 0, 1},  // an unset group matches empty
      {"(?=ab)a", "aab", 1, 2},
      {"(?!a)\\w", "aab", 2, 3},
      {"(?=(a+))a*b\\1", "baaabac", 3, 6},
      // A lookahead that succeeded at one start is asked again at the next.
      {"(?=a*b)ab", "aaab", 2, 4},
      {"(?!a*b)a", "aaabac", 4, 5},
      {"(?=(?:a|b)*c)b", "abababc", 1, 2},
      {"(?=a+?b)ab", "aaab", 2, 4},
      {"(.*)c", "abcbc", 0, 5},
      {"[^abc]", "abcd", 3, 4},
      {"[a-c-]+", "x-ab-", 1, 5},
      {"[]a]", "a]", -1, -1},  // "[]" is the empty class; ']' then a literal
      {"[^]", "\n", 0, 1},
      {"\\d+", "ab123", 2, 5},
      {"\\D\\W", "1a!", 1, 3},
      {"\\s", "a\tb", 1, 2},
      {"\\S+", " \v ab ", 3, 5},
      {"a.c", "a\nc abc", 4, 7},
      {"\\x41\\u0042", "AB", 0, 2},
      {"\\cJ", "a\n", 1, 2},
      {"[\\b]", "a\b", 1, 2},
      {"(a*)*b", "aab", 0, 3},
      {"(a*)+$", "b", 1, 1},
      {"(?:)", "abc", 0, 0},
      {"x*", "", 0, 0},
      {"a||b", "b", 0, 0},
  };
  for (const TCase& c : cases) {
    std::int64_t begin, end;
    SearchIn(Units<TypeParam>(c.pattern), Units<TypeParam>(c.subject), begin, end);
    EXPECT_EQ(begin, c.begin) << c.pattern << " in " << c.subject;
    EXPECT_EQ(end, c.end) << c.pattern << " in " << c.subject;
  }
}

// Patterns the ECMAScript grammar refuses.
TYPED_TEST(RegexEngineTest, InvalidPatternsAreRefused) {
  const char* patterns[] = {"(",     ")",       "a)",  "*a",   "a**",    "a{2,1}", "a{",
                            "a{x}",  "[b-a]",   "[a",  "\\",   "\\1",    "(a\\1)", "(a)\\2",
                            "(?<a)", "(?",      "^*",  "\\b+", "(?=a)*", "\\x4",   "\\u12",
                            "\\c1",  "[\\d-z]", "{1}", "a|*"};
  for (const char* p : patterns) {
    const auto pattern = Units<TypeParam>(p);
    ICRegex<TypeParam> regex;
    EXPECT_EQ(regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size())),
              TRegexStatus::BadPattern)
        << p;
    std::int64_t begin, end;
    const auto subject = Units<TypeParam>("a");
    EXPECT_EQ(regex.Search(subject.data(), 1, begin, end), TRegexStatus::BadPattern) << p;
  }
}

// Nesting and program size are capped when compiling; none of the bounds
// recurses or crashes. Counted repetition is expanded, of a unit as of a
// group.
TYPED_TEST(RegexEngineTest, CompileBoundsEndWithTheLimitStatus) {
  using TChar = TypeParam;
  const int depth = ICRegex<TChar>::kMaxNesting + 10;
  const std::string patterns[] = {
      std::string(depth, '(') + "a" + std::string(depth, ')'),
      "(ab){100000}",
      "((a{1,1000}){1,1000}){1,1000}[b]",
      "a{70000}",
      "[a-z]{0,40000}(?:xy){20000}",
  };
  for (const std::string& p : patterns) {
    const auto pattern = Units<TChar>(p);
    ICRegex<TChar> regex;
    EXPECT_EQ(regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size())),
              TRegexStatus::Limit)
        << p.substr(0, 40);
  }
  const auto below = Units<TChar>("a{60000}");
  ICRegex<TChar> regex;
  EXPECT_EQ(regex.Compile(below.data(), static_cast<std::int64_t>(below.size())),
            TRegexStatus::Compiled);
}

// Back-references are searched by backtracking under a work budget: a
// pattern that backtracks exponentially where the over-approximation cannot
// rule a match out ends with Limit, one where it can ends with NoMatch.
TYPED_TEST(RegexEngineTest, BackReferenceSearchEndsWithinTheBudget) {
  using TChar = TypeParam;
  struct TCase {
    const char* pattern;
    char unit;
    std::size_t count;
    const char* tail;
    TRegexStatus status;
  };
  const TCase cases[] = {
      {"((a|a)*)\\1b", 'a', 41, "b", TRegexStatus::Limit},
      {"((x+x+)+)\\1y", 'x', 41, "y", TRegexStatus::Limit},
      {"(a|a)*\\1b", 'a', 40, "", TRegexStatus::NoMatch},
      {"(x+x+)+\\1y", 'x', 40, "", TRegexStatus::NoMatch},
  };
  for (const TCase& c : cases) {
    std::int64_t begin, end;
    const std::basic_string<TChar> subject =
        std::basic_string<TChar>(c.count, TChar(c.unit)) + Units<TChar>(c.tail);
    EXPECT_EQ(SearchIn(Units<TChar>(c.pattern), subject, begin, end), c.status) << c.pattern;
  }
}

// Without back-references no search has a step budget: patterns that make a
// backtracker explode end at once with no match over 100 KiB.
TYPED_TEST(RegexEngineTest, CatastrophicPatternsEndWithNoMatch) {
  using TChar = TypeParam;
  const char* patterns[] = {"(a*)*b",    "(x+x+)+y",  "(a|b)*c",    "(a|a)*b",
                            "(?:a|a)*c", "(a|aa)+$b", "(?=(a*)*b)", "(a?){20}a{20}b"};
  const std::basic_string<TChar> subject(100 * 1024, TChar('a'));
  for (const char* p : patterns) {
    std::int64_t begin, end;
    EXPECT_EQ(SearchIn(Units<TChar>(p), subject, begin, end), TRegexStatus::NoMatch) << p;
    const auto pattern = Units<TChar>(p);
    ICRegex<TChar> regex;
    ASSERT_EQ(regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size())),
              TRegexStatus::Compiled);
    EXPECT_EQ(regex.MatchWhole(subject.data(), static_cast<std::int64_t>(subject.size())),
              TRegexStatus::NoMatch)
        << p;
  }
}

// Ordinary patterns over texts of a few KiB whose match lies far from the
// start: every start is tried, none of it ends in a false "no match".
TYPED_TEST(RegexEngineTest, LongTextsFindTheMatchBehindTheStart) {
  using TChar = TypeParam;
  struct TCase {
    const char* pattern;
    char fill;
    std::size_t count;
    const char* tail;
    std::int64_t begin, end;  // offsets counted from the end of the fill
  };
  const TCase cases[] = {
      {"a*c", 'a', 3000, "bc", 1, 2},           {"\\d+px", '1', 4000, " 12px", 1, 5},
      {"\\w+@", 'w', 5000, " x@", 1, 3},        {"x*y", 'x', 2500, "zy", 1, 2},
      {"[a-z]+[0-9]", 'q', 6000, "!k7", 1, 3},  {"(?:ab|a)*c", 'a', 3000, "xc", 1, 2},
      {"(?=\\w*!)\\w", 'a', 3000, " b!", 1, 2}, {"a*?c", 'a', 3000, "bc", 1, 2},
      {"(a|b)*?c", 'a', 3000, "xc", 1, 2},      {"a*c", 'a', 100000, "c", -100000, 1},
  };
  for (const TCase& c : cases) {
    const std::basic_string<TChar> subject =
        std::basic_string<TChar>(c.count, TChar(c.fill)) + Units<TChar>(c.tail);
    std::int64_t begin, end;
    EXPECT_EQ(SearchIn(Units<TChar>(c.pattern), subject, begin, end), TRegexStatus::Match)
        << c.pattern;
    const auto offset = static_cast<std::int64_t>(c.count);
    EXPECT_EQ(begin, offset + c.begin) << c.pattern;
    EXPECT_EQ(end, offset + c.end) << c.pattern;
  }
}

// A required factor whose forward checks read far: every 'x' starts a check
// that runs over the letters behind it to the '!'. The search leaves the
// factor for the plain walk before that grows quadratic, and still finds
// the leftmost match, before or after the point where it left.
TYPED_TEST(RegexEngineTest, FactorChecksThatReadFarStillFindTheLeftmostMatch) {
  using TChar = TypeParam;
  std::string letters;
  for (int i = 0; i < 2000; ++i) letters += "x" + std::string(50, 'a');
  struct TCase {
    std::string subject;
    std::int64_t begin;
  };
  const TCase cases[] = {
      {letters + "!xy", static_cast<std::int64_t>(letters.size()) + 1},
      {letters + "y", 0},
      {"xy" + letters + "!", 0},
      {letters + "!", -1},
  };
  for (const TCase& c : cases) {
    std::int64_t begin, end;
    SearchIn(Units<TChar>("x[a-z]*y"), Units<TChar>(c.subject), begin, end);
    EXPECT_EQ(begin, c.begin) << c.subject.substr(c.subject.size() - 3);
  }
}

// POSIX bracket items, ASCII members as in the "C" locale, inside and beside
// other class items; unknown names and misplaced ranges are bad patterns.
TYPED_TEST(RegexEngineTest, PosixBracketItems) {
  struct TCase {
    const char* pattern;
    const char* subject;
    std::int64_t begin;  // -1: no match, -2: a bad pattern
  };
  const TCase cases[] = {
      {"[[:digit:]]+", "ab12", 2},
      {"[[:alpha:]]+", "12ab", 2},
      {"[[:space:]]", "ab\v", 2},
      {"[[:space:]]", "a_b", -1},
      {"[[:upper:]]", "abC", 2},
      {"[[:lower:]]", "ABc", 2},
      {"[[:alnum:]]", "-_a", 2},
      {"[[:punct:]]", "ab_", 2},
      {"[[:punct:]]", "a1 ", -1},
      {"[[:xdigit:]]+", "xyzF0g", 3},
      {"[[:cntrl:]]", "ab\x7f", 2},
      {"[[:print:]]", "\x01\x1f ", 2},
      {"[[:graph:]]", " \x01!", 2},
      {"[[:blank:]]", "a\nb\t", 3},
      {"[[:w:]]", "-!_", 2},
      {"[[:s:]]", "a ", 1},
      {"[[:d:]]", "a5", 1},
      {"[[:DIGIT:]]", "a5", 1},
      {"[^[:digit:]]", "12a", 2},
      {"[[:digit:]a-c]+", "xx1b9", 2},
      {"[[:alpha:][:digit:]]", "_5", 1},
      {"[[:alpha:]-]", "1-", 1},
      {"[[.a.]]", "ba", 1},
      {"[[.hyphen.]]", "a-", 1},
      {"[[.space.]]", "a b", 1},
      {"[[.NUL.]x]", "ax", 1},
      {"[[.a.]-c]", "xb", 1},
      {"[[=x=]]", "aX", 1},
      {"[[=x=]]", "ax", 1},
      {"[[:alphabet:]]", "a", -2},
      {"[[:alpha:]", "a", -2},
      {"[[:alpha]]", "a", -2},
      {"[[.ab.]]", "a", -2},
      {"[[.-.]]", "-", -2},
      {"[[=ab=]]", "a", -2},
      {"[a-[:digit:]]", "a", -2},
      {"[[:digit:]-z]", "a", -2},
      {"[[.a.]-[.c.]]", "a", -2},
      {"[[=a=]-c]", "a", -2},
      {"[[::]]", "a", -2},
  };
  for (const TCase& c : cases) {
    std::int64_t begin, end;
    const TRegexStatus status =
        SearchIn(Units<TypeParam>(c.pattern), Units<TypeParam>(c.subject), begin, end);
    if (c.begin == -2) {
      EXPECT_EQ(status, TRegexStatus::BadPattern) << c.pattern;
    } else {
      EXPECT_EQ(begin, c.begin) << c.pattern << " in " << c.subject;
    }
  }
}

// Whole-text matching tries the alternatives that reach the end.
TYPED_TEST(RegexEngineTest, MatchWholeNeedsTheWholeRange) {
  struct TCase {
    const char* pattern;
    const char* subject;
    bool matches;
  };
  const TCase cases[] = {
      {"a|ab", "ab", true}, {"a.c", "abc", true}, {"a.c", "abcd", false},
      {"a*?", "aaa", true}, {"", "", true},       {"b", "ab", false},
  };
  for (const TCase& c : cases) {
    const auto pattern = Units<TypeParam>(c.pattern);
    const auto subject = Units<TypeParam>(c.subject);
    ICRegex<TypeParam> regex;
    ASSERT_EQ(regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size())),
              TRegexStatus::Compiled);
    EXPECT_EQ(regex.MatchWhole(subject.data(), static_cast<std::int64_t>(subject.size())) ==
                  TRegexStatus::Match,
              c.matches)
        << c.pattern << " / " << c.subject;
  }
}

// The compiled programs of a table of patterns, each stage's output pinned:
// the forward program in preference order (with the "nothing consumed yet"
// block of a nullable loop body), the reverse program, the
// over-approximation of a back-reference, lookahead bodies behind the main
// code, and the analyses (anchoring, the first units, the required factor).
TEST(RegexProgramTest, DumpShowsEveryStage) {
  struct TCase {
    const char* pattern;
    const char* dump;
  };
  const TCase cases[] = {
      {"a", "forward:\n0 char a\n1 match\nreverse:\n2 char a\n3 match\nfirst [a]\n"},
      {"ab",
       "forward:\n0 char a\n1 char b\n2 match\nreverse:\n3 char b\n4 char a\n5 match\n"
       "first [a]\nfactor [a] [b] rest 0\n"},
      {"a|b",
       "forward:\n0 split 1 3\n1 char a\n2 jmp 4\n3 char b\n4 match\nreverse:\n5 split 6 8\n"
       "6 char a\n7 jmp 9\n8 char b\n9 match\nfirst [ab]\n"},
      {"a*",
       "forward:\n0 split 1 3\n1 char a\n2 jmp 0\n3 match\nreverse:\n4 split 5 7\n5 char a\n"
       "6 jmp 4\n7 match\n"},
      {"a+?",
       "forward:\n0 char a\n1 split 4 2\n2 char a\n3 jmp 1\n4 match\nreverse:\n5 char a\n"
       "6 split 7 9\n7 char a\n8 jmp 6\n9 match\nfirst [a]\n"},
      {"a{2,3}",
       "forward:\n0 char a\n1 char a\n2 split 3 4\n3 char a\n4 match\nreverse:\n5 char a\n"
       "6 char a\n7 split 8 9\n8 char a\n9 match\nfirst [a]\n"},
      {"[a-c]",
       "forward:\n0 class #0\n1 match\nreverse:\n2 class #0\n3 match\nclass #0 [a-c]\n"
       "first [a-c]\n"},
      {".",
       "forward:\n0 any\n1 match\nreverse:\n2 any\n3 match\n"
       "first [\\x00-\\x09\\x0b\\x0c\\x0e-\\xff]\n"},
      {"^a$",
       "forward:\n0 bol\n1 char a\n2 eol\n3 match\nreverse:\n4 eol\n5 char a\n6 bol\n7 match\n"
       "anchored\nfirst [a]\n"},
      {"\\bx\\B",
       "forward:\n0 wordb\n1 char x\n2 notwordb\n3 match\nreverse:\n4 notwordb\n5 char x\n"
       "6 wordb\n7 match\nfirst [x]\nfactor [x] rest 0\n"},
      {"(a)\\1",
       "forward:\n0 save 2\n1 char a\n2 save 3\n3 backref 1\n4 match\napprox:\n5 char a\n"
       "6 split 7 9\n7 class #0\n8 jmp 6\n9 match\nclass #0 [a]\nfirst [a]\n"},
      {"(?=a)b", "forward:\n0 look #0 3 1\n1 char b\n2 match\n3 char a\n4 lookend\n"},
      {"(?!a).", "forward:\n0 look !#0 3 1\n1 any\n2 match\n3 char a\n4 lookend\n"},
      {"(a*)*",
       "forward:\n0 split 6 5\n1 split 2 4\n2 char a\n3 jmp 1\n4 jmp 0\n5 match\n6 split 7 9\n"
       "7 char a\n8 jmp 1\n9 fail\nreverse:\n10 split 11 15\n11 split 12 14\n12 char a\n"
       "13 jmp 11\n14 jmp 10\n15 match\n"},
      {"(?:ab)+",
       "forward:\n0 char a\n1 char b\n2 split 3 6\n3 char a\n4 char b\n5 jmp 2\n6 match\n"
       "reverse:\n7 char b\n8 char a\n9 split 10 13\n10 char b\n11 char a\n12 jmp 9\n"
       "13 match\nfirst [a]\n"},
      {"a??b",
       "forward:\n0 split 2 1\n1 char a\n2 char b\n3 match\nreverse:\n4 char b\n5 split 6 7\n"
       "6 char a\n7 match\nfirst [ab]\nfactor [b] rest 2 pre 5\n"},
      {"\\d+x",
       "forward:\n0 class #0\n1 split 2 4\n2 class #0\n3 jmp 1\n4 char x\n5 match\n"
       "reverse:\n6 char x\n7 class #0\n8 split 9 11\n9 class #0\n10 jmp 8\n11 match\n"
       "class #0 [0-9]\nfirst [0-9]\nfactor [x] rest 4 pre 7\n"},
      {"(a|b)*?c",
       "forward:\n0 split 6 1\n1 split 2 4\n2 char a\n3 jmp 5\n4 char b\n5 jmp 0\n6 char c\n"
       "7 match\nreverse:\n8 char c\n9 split 10 15\n10 split 11 13\n11 char a\n12 jmp 14\n"
       "13 char b\n14 jmp 9\n15 match\nfirst [a-c]\nfactor [c] rest 6 pre 9\n"},
      {"x{0}y",
       "forward:\n0 char y\n1 match\nreverse:\n2 char y\n3 match\nfirst [y]\n"
       "factor [y] rest 0\n"},
      {"[^\\n]",
       "forward:\n0 class #0\n1 match\nreverse:\n2 class #0\n3 match\n"
       "class #0 [\\x00-\\x09\\x0b-\\xff]\nfirst [\\x00-\\x09\\x0b-\\xff]\n"},
  };
  for (const TCase& c : cases) {
    ICRegex<char> regex;
    ASSERT_EQ(regex.Compile(c.pattern, static_cast<std::int64_t>(std::strlen(c.pattern))),
              TRegexStatus::Compiled)
        << c.pattern;
    EXPECT_EQ(regex.Dump(), c.dump) << c.pattern;
  }
  ICRegex<char> empty;
  EXPECT_EQ(empty.Dump(), "");
}

// Compile answers with its own status; a failed compile leaves no program,
// and Search then reports BadPattern.
TEST(RegexProgramTest, CompileReportsItsOwnStatus) {
  ICRegex<char> regex;
  EXPECT_EQ(regex.Compile("a", 1), TRegexStatus::Compiled);
  std::int64_t begin = -1;
  std::int64_t end = -1;
  EXPECT_EQ(regex.Search("ba", 2, begin, end), TRegexStatus::Match);
  EXPECT_EQ(regex.Compile("(", 1), TRegexStatus::BadPattern);
  EXPECT_EQ(regex.Search("ba", 2, begin, end), TRegexStatus::BadPattern);
  EXPECT_EQ(regex.MatchWhole("a", 1), TRegexStatus::BadPattern);
  EXPECT_EQ(regex.Compile(nullptr, 0), TRegexStatus::BadPattern);
  EXPECT_EQ(regex.Compile("a", -1), TRegexStatus::BadPattern);
}

// An exhausted heap while compiling leaves an already compiled object as it
// was: the same program, the same answers.
TEST(RegexProgramTest, CompileThatRunsOutOfMemoryKeepsTheProgram) {
  ICRegex<char> regex;
  std::string before;
  const std::int64_t allocations = ic::testing::ForEachFailingAllocation(
      [&] {
        ASSERT_EQ(regex.Compile("b+c", 3), TRegexStatus::Compiled);
        before = regex.Dump();
      },
      [&] {
        const char* pattern = "(x|yz)*(?=q)\\w";
        regex.Compile(pattern, static_cast<std::int64_t>(std::strlen(pattern)));
      },
      [&](std::int64_t n) {
        EXPECT_EQ(regex.Dump(), before) << "allocation " << n;
        std::int64_t begin = -1;
        std::int64_t end = -1;
        EXPECT_EQ(regex.Search("abbc", 4, begin, end), TRegexStatus::Match) << n;
        EXPECT_EQ(begin, 1);
        EXPECT_EQ(end, 4);
      });
  EXPECT_GT(allocations, 0);
  EXPECT_NE(regex.Dump(), before);
}

// A search or whole-text match that runs out of memory raises
// std::bad_alloc, frees what it took (the sanitized build checks for
// leaks) and leaves the compiled object as it was, for every matcher.
TEST(RegexProgramTest, SearchThatRunsOutOfMemoryLeavesTheObjectUsable) {
  struct TCase {
    const char* pattern;
    std::int64_t begin;
  };
  const TCase cases[] = {
      {"a*c", 2},         // the factor scan and the DFA
      {"(ab|cd)*e", 6},   // the DFA walks
      {"(?=a+c)\\w", 3},  // lookahead: the backward pass and the Pike VM
      {"(a+)\\1c", 3},    // back-references: the backtracker
  };
  const std::string subject = "abcaacabcdabcde";
  for (const TCase& c : cases) {
    ICRegex<char> regex;
    ASSERT_EQ(regex.Compile(c.pattern, static_cast<std::int64_t>(std::strlen(c.pattern))),
              TRegexStatus::Compiled);
    const auto length = static_cast<std::int64_t>(subject.size());
    std::int64_t begin = -1;
    ic::testing::ForEachFailingAllocation(
        [] {}, [&] { regex.Search(subject.data(), length, begin); },
        [&](std::int64_t n) {
          std::int64_t again = -1;
          EXPECT_EQ(regex.Search(subject.data(), length, again), TRegexStatus::Match)
              << c.pattern << " after allocation " << n;
          EXPECT_EQ(again, c.begin) << c.pattern;
        });
    ic::testing::ForEachFailingAllocation([] {}, [&] { regex.MatchWhole(subject.data(), length); },
                                          [](std::int64_t) {});
  }
}

// The search without the match's end finds the same start.
TYPED_TEST(RegexEngineTest, SearchForTheStartOnlyAgrees) {
  const char* patterns[] = {"b+", "a*c", "(?=b)\\w+", "(a)\\1", "\\bx", "c$", "q"};
  const auto subject = Units<TypeParam>("aab bbx aac");
  for (const char* p : patterns) {
    const auto pattern = Units<TypeParam>(p);
    ICRegex<TypeParam> regex;
    ASSERT_EQ(regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size())),
              TRegexStatus::Compiled);
    std::int64_t begin = -1, end = -1, start = -1;
    const TRegexStatus full =
        regex.Search(subject.data(), static_cast<std::int64_t>(subject.size()), begin, end);
    EXPECT_EQ(regex.Search(subject.data(), static_cast<std::int64_t>(subject.size()), start), full)
        << p;
    if (full == TRegexStatus::Match) {
      EXPECT_EQ(start, begin) << p;
    }
  }
}

// The engine matches code units: '.' takes one UTF-16 unit of a surrogate
// pair and one byte of a UTF-8 sequence; offsets count units.
TEST(RegexEngineUnitsTest, DotTakesOneCodeUnit) {
  std::int64_t begin, end;
  const std::u16string pair = u"\U0001F600";
  EXPECT_EQ(SearchIn<char16_t>(u"^.$", pair, begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char16_t>(u"^..$", pair, begin, end), TRegexStatus::Match);
  EXPECT_EQ(SearchIn<char16_t>(u"\\uD83D", pair, begin, end), TRegexStatus::Match);
  EXPECT_EQ(SearchIn<char16_t>(u".", u"\u2028", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char>("^.", "\xC3\xA9", begin, end), TRegexStatus::Match);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(SearchIn<char>("[\\x80-\\xFF]+", "a\xC3\xA9", begin, end), TRegexStatus::Match);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(end, 3);
  // A \u escape beyond a byte has no place in a char pattern.
  EXPECT_EQ(SearchIn<char>("\\u0100", "a", begin, end), TRegexStatus::BadPattern);
  // A zero unit is data: \0 finds it inside the range.
  EXPECT_EQ(SearchIn<char>("\\0b", std::string("a\0b", 3), begin, end), TRegexStatus::Match);
  EXPECT_EQ(begin, 1);
}

// \d is '0'-'9' and \w [0-9A-Za-z_] in both unit types; \s is EcmaSpace in
// wide text and its ASCII members (9-D, 20) in bytes. No locale is asked.
TEST(RegexEngineUnitsTest, ClassesAreEcmaScriptsAndLocaleFree) {
  std::int64_t begin, end;
  EXPECT_EQ(SearchIn<char16_t>(u"\\s", u"a\u3000", begin, end), TRegexStatus::Match);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(SearchIn<char16_t>(u"\\s", u"a\uFEFF\u00A0", begin, end), TRegexStatus::Match);
  EXPECT_EQ(SearchIn<char16_t>(u"[^\\S]", u"x\u2028", begin, end), TRegexStatus::Match);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(SearchIn<char16_t>(u"\\s", u"\u180E", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char16_t>(u"\\d", u"\u0660", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char16_t>(u"\\w", u"\u00E9", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char16_t>(u"\\W", u"\u00E9", begin, end), TRegexStatus::Match);
  EXPECT_EQ(SearchIn<char16_t>(u"[\u0100-\u01FF]+", u"a\u0150\u0151b", begin, end),
            TRegexStatus::Match);
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(end, 3);
  // Bytes: U+00A0 is two bytes, neither of them space; \w takes no byte above 0x7F.
  EXPECT_EQ(SearchIn<char>("\\s", "\xC2\xA0", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char>("\\S", "\xC2\xA0", begin, end), TRegexStatus::Match);
  EXPECT_EQ(SearchIn<char>("\\w", "\xC3\xA9", begin, end), TRegexStatus::NoMatch);
  EXPECT_EQ(SearchIn<char>("\\s", "\v", begin, end), TRegexStatus::Match);
}

#ifndef _WIN32

// The standard engine's answer: match start and end (-1 for none), and
// whether the whole subject matches.
struct TStdResult {
  std::int64_t begin = -1;
  std::int64_t end = -1;
  bool whole = false;
  bool valid = true;
};

template <class TChar>
TStdResult StdSearch(const std::basic_string<TChar>& pattern,
                     const std::basic_string<TChar>& subject) {
  TStdResult result;
  try {
    const std::basic_regex<TChar> regex(pattern, std::regex_constants::ECMAScript);
    std::match_results<typename std::basic_string<TChar>::const_iterator> m;
    if (std::regex_search(subject, m, regex)) {
      result.begin = m.position(0);
      result.end = m.position(0) + m.length(0);
    }
    result.whole = std::regex_match(subject, regex);
  } catch (const std::regex_error&) {
    result.valid = false;
  }
  return result;
}

template <class TChar>
TStdResult OurSearch(const std::string& pattern, const std::string& subject) {
  TStdResult result;
  const auto p = Units<TChar>(pattern);
  const auto s = Units<TChar>(subject);
  ICRegex<TChar> regex;
  if (regex.Compile(p.data(), static_cast<std::int64_t>(p.size())) != TRegexStatus::Compiled) {
    result.valid = false;
    return result;
  }
  std::int64_t begin, end;
  if (regex.Search(s.data(), static_cast<std::int64_t>(s.size()), begin, end) ==
      TRegexStatus::Match) {
    result.begin = begin;
    result.end = end;
  }
  result.whole =
      regex.MatchWhole(s.data(), static_cast<std::int64_t>(s.size())) == TRegexStatus::Match;
  return result;
}

// Both unit types against std::regex. The standard regex has traits for char
// and wchar_t only, so the char16_t engine is checked against std::wregex over
// a zero-extended copy of the same units: wchar_t stays at this boundary.
void ExpectSameAsStd(const std::string& pattern, const std::string& subject) {
  const TStdResult expected = StdSearch<char>(pattern, subject);
  const TStdResult wideExpected =
      StdSearch<wchar_t>(Units<wchar_t>(pattern), Units<wchar_t>(subject));
  const TStdResult narrow = OurSearch<char>(pattern, subject);
  const TStdResult wide = OurSearch<char16_t>(pattern, subject);
  if (!expected.valid) {
    EXPECT_FALSE(narrow.valid) << pattern;
    EXPECT_FALSE(wide.valid) << pattern;
    return;
  }
  ASSERT_TRUE(narrow.valid) << pattern;
  ASSERT_TRUE(wide.valid) << pattern;
  EXPECT_EQ(narrow.begin, expected.begin) << pattern << " in '" << subject << "'";
  EXPECT_EQ(narrow.whole, expected.whole) << pattern << " matching '" << subject << "'";
  EXPECT_EQ(wide.begin, wideExpected.begin) << pattern << " in '" << subject << "'";
  EXPECT_EQ(wide.whole, wideExpected.whole) << pattern << " matching '" << subject << "'";
}

TEST(RegexDifferentialTest, PatternTable) {
  const char* patterns[] = {
      "a",       "ab|b",   "(a|b)*c", "a+?b", "[a-c]+",  "[^a]",   "x*",
      "^a",      "b$",     "\\bb",    "\\Bb", "(a)\\1",  "(?=b)",  "(?!a).",
      "a{1,2}b", "a{2,}",  "(?:ab)+", ".c",   "\\w+\\s", "\\d\\D", "(a|ab)(c|bcd)(d*)",
      "a[bc]?c", "(b*)*c", "[-a]",
  };
  const char* subjects[] = {"", "a", "ab", "abc", "aabbc", "ba", "abab c1", "cab", "aaa b2"};
  for (const char* p : patterns)
    for (const char* s : subjects) ExpectSameAsStd(p, s);
}

// Random short patterns from a small grammar of atoms, groups, alternation,
// quantifiers and assertions, over short subjects of a few ASCII units.
// Lookahead bodies get no assertions: libstdc++ runs a lookahead body as a
// search of its own that begins where the lookahead stands, so '^' and \b
// inside one see that place as the text's start.
std::string RandomPattern(std::mt19937& rng, int depth, bool inLookahead = false) {
  static const char* const kAtoms[] = {"a",    "b",   "c",   ".",   "[ab]",
                                       "[^a]", "\\w", "\\s", "\\d", "[b-c]"};
  static const char* const kQuantifiers[] = {"",   "",   "",      "*",   "+",      "?",   "*?",
                                             "+?", "??", "{1,2}", "{2}", "{0,1}?", "{1,}"};
  static const char* const kAssertions[] = {"^", "$", "\\b", "\\B"};
  std::string out;
  const int terms = 1 + static_cast<int>(rng() % 3);
  for (int t = 0; t < terms; ++t) {
    const unsigned pick = rng() % 10;
    if (pick < 6 || depth >= 2) {
      out += kAtoms[rng() % std::size(kAtoms)];
      out += kQuantifiers[rng() % std::size(kQuantifiers)];
    } else if (pick < 8) {
      out += (rng() % 2) ? "(" : "(?:";
      out += RandomPattern(rng, depth + 1, inLookahead);
      if (rng() % 2) {
        out += '|';
        out += RandomPattern(rng, depth + 1, inLookahead);
      }
      out += ")";
      out += kQuantifiers[rng() % std::size(kQuantifiers)];
    } else if (pick < 9) {
      if (!inLookahead) out += kAssertions[rng() % std::size(kAssertions)];
    } else {
      out += (rng() % 2) ? "(?=" : "(?!";
      out += RandomPattern(rng, depth + 1, true);
      out += ")";
    }
  }
  return out;
}

TEST(RegexDifferentialTest, RandomPatterns) {
  std::mt19937 rng(20261226);
  static const char kSubjectUnits[] = "abc 1";
  for (int i = 0; i < 2000; ++i) {
    const std::string pattern = RandomPattern(rng, 0);
    std::string subject;
    const int length = static_cast<int>(rng() % 8);
    for (int k = 0; k < length; ++k) subject += kSubjectUnits[rng() % 5];
    ExpectSameAsStd(pattern, subject);
    if (HasFailure()) break;
  }
}

// The bracket items against the standard library, over every ASCII unit.
TEST(RegexDifferentialTest, PosixBracketTable) {
  std::vector<std::string> patterns;
  for (const char* name : {"alpha", "digit", "space", "upper", "lower", "alnum", "punct", "xdigit",
                           "cntrl", "print", "graph", "blank", "w", "s", "d", "Alpha", "nope"}) {
    patterns.push_back(std::string("[[:") + name + ":]]");
    patterns.push_back(std::string("[^[:") + name + ":]]");
  }
  for (const char* p : {"[[.a.]]",
                        "[[.Z.]]",
                        "[[.hyphen.]]",
                        "[[.space.]]",
                        "[[.tab.]]",
                        "[[.left-square-bracket.]]",
                        "[[.DEL.]]",
                        "[[.left-curly-bracket.]]",
                        "[[.zero.]-[.nine.]]",
                        "[[.zero.]-9]",
                        "[[=a=]]",
                        "[[=Q=]]",
                        "[[=5=]]",
                        "[[=five=]]",
                        "[[:digit:]x-z]",
                        "[a[:upper:]_]",
                        "[[:digit:]-]",
                        "[-[:alpha:]]",
                        "[[:digit:]-z]",
                        "[[.a.]-c]",
                        "[[.a.]-[.c.]]",
                        "[[.-.]]",
                        "[[.ab.]]",
                        "[[:alpha:]",
                        "[[:]]",
                        "[[]",
                        "[[]]",
                        "[[:digit:]]+x",
                        "x[^[:space:][:punct:]]"}) {
    patterns.push_back(p);
  }
  for (const std::string& p : patterns) {
    for (int u = 1; u < 128; ++u) {
      ExpectSameAsStd(p, std::string(1, static_cast<char>(u)) + "x");
      if (HasFailure()) return;
    }
  }
}

// Runs `work` on a thread with a stack of 1 GiB: the standard engine recurses
// once per unit or more, which overflows an ordinary stack on long subjects.
void OnLargeStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::size_t{1} << 30);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

template <class TChar>
std::int64_t StdSearchBegin(const std::basic_string<TChar>& pattern,
                            const std::basic_string<TChar>& subject) {
  std::int64_t begin = -1;
  OnLargeStack([&] {
    const std::basic_regex<TChar> regex(pattern, std::regex_constants::ECMAScript);
    std::match_results<typename std::basic_string<TChar>::const_iterator> m;
    if (std::regex_search(subject, m, regex)) begin = m.position(0);
  });
  return begin;
}

// Random patterns and a few back-references over subjects of 1, 16 and 64
// KiB: a short random text at the end, nowhere, or at the start of a filler
// of line feeds. The standard
// engine backtracks as a plain backtracker does, so a case is compared where
// plain backtracking over our program ends within a budget (the others would
// keep the standard engine busy for minutes); our search must agree with
// that backtracking in every case it answers, and with the standard engine.
TEST(RegexDifferentialTest, LongSubjects) {
#if defined(__SANITIZE_THREAD__)
  // The standard engine recurses once per unit or more, deeper than
  // ThreadSanitizer's per-thread records follow on 16 and 64 KiB subjects
  // (the run dies inside the sanitizer); the other builds run this test.
  GTEST_SKIP() << "the standard engine's recursion is too deep for ThreadSanitizer";
#endif
  std::mt19937 rng(20261227);
  static const char kSubjectUnits[] = "abc 1";
  constexpr std::int64_t kBudget = std::int64_t{1} << 20;
  // Back-references run by plain backtracking under the search's own
  // budget, which is larger than the one that picks the compared cases.
  // (Each names a group that is set: the standard engine lets a reference to
  // an unset group fail, where ECMAScript matches it empty.)
  static const char* const kBackReferences[] = {"(a|b)\\1", "(\\w)\\1+", "(c) 1\\1?", "(1|b)\\1?c",
                                                "(\\s)\\1{3}"};
  for (std::size_t i = 0; i < 25 + std::size(kBackReferences); ++i) {
    const std::string pattern = i < 25 ? RandomPattern(rng, 0) : kBackReferences[i - 25];
    std::string text;
    const int length = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < length; ++k) text += kSubjectUnits[rng() % 5];
    for (const std::size_t size :
         {std::size_t{1} << 10, std::size_t{1} << 14, std::size_t{1} << 16}) {
      const std::string filler(size - text.size(), '\n');
      for (const std::string& subject :
           {filler + text, filler + "\n" + std::string(text.size() - 1, '\n'), text + filler}) {
        const auto p = Units<char>(pattern);
        ICRegex<char> regex;
        ASSERT_EQ(regex.Compile(p.data(), static_cast<std::int64_t>(p.size())),
                  TRegexStatus::Compiled)
            << pattern;
        const auto n = static_cast<std::int64_t>(subject.size());
        std::int64_t begin = -1, end = -1, plainBegin = -1, plainEnd = -1;
        const TRegexStatus found = regex.Search(subject.data(), n, begin, end);
        ASSERT_NE(found, TRegexStatus::Limit) << pattern << " over " << size;
        if (found != TRegexStatus::Match) begin = end = -1;
        const TRegexStatus plain =
            regex.SearchExhaustive(subject.data(), n, kBudget, plainBegin, plainEnd);
        if (plain == TRegexStatus::Limit) continue;
        if (plain != TRegexStatus::Match) plainBegin = plainEnd = -1;
        EXPECT_EQ(begin, plainBegin) << pattern << " over " << size;
        EXPECT_EQ(end, plainEnd) << pattern << " over " << size;
        EXPECT_EQ(begin, StdSearchBegin(pattern, subject)) << pattern << " over " << size;
        const auto wide = Units<char16_t>(subject);
        const auto widePattern = Units<char16_t>(pattern);
        ICRegex<char16_t> wideRegex;
        ASSERT_EQ(
            wideRegex.Compile(widePattern.data(), static_cast<std::int64_t>(widePattern.size())),
            TRegexStatus::Compiled);
        std::int64_t wideBegin = -1, wideEnd = -1;
        if (wideRegex.Search(wide.data(), n, wideBegin, wideEnd) != TRegexStatus::Match)
          wideBegin = -1;
        // The reference for the wide engine is std::wregex (no char16_t traits).
        EXPECT_EQ(wideBegin, StdSearchBegin(Units<wchar_t>(pattern), Units<wchar_t>(subject)))
            << pattern << " over " << size;
        if (HasFailure()) return;
      }
    }
  }
}

#endif  // _WIN32

}  // namespace
