#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/edit/lines.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(JoinSplitTest);

template <class S>
using TElements = std::vector<ICString<typename S::TCharType, TUniqueStorage>>;

template <class S>
TElements<S> Elements(const std::vector<TUnits<S>>& texts) {
  TElements<S> out;
  for (const auto& text : texts) {
    out.emplace_back(text.data(), static_cast<std::int64_t>(text.size()));
  }
  return out;
}

template <class S>
std::vector<TUnits<S>> Texts(const TElements<S>& elements) {
  std::vector<TUnits<S>> out;
  for (const auto& e : elements) out.push_back(All(e));
  return out;
}

// ---- Join ----

TYPED_TEST(JoinSplitTest, JoinTable) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto abc = Elements<S>({U<S>("a"), U<S>("b"), U<S>("c")});
  const auto withEmpty = Elements<S>({U<S>("a"), U<S>(""), U<S>("b")});
  const TElements<S> none;
  const auto one = Elements<S>({U<S>("only")});
  const auto zeroUnit = Elements<S>({U<S>("a\0b", 3), U<S>("c")});
  auto join = [](const TElements<S>* elements, const char* separator) {
    return [elements, separator](S& s) {
      const auto sep = U<S>(separator == nullptr ? "" : separator);
      s.Join(*elements, separator == nullptr ? static_cast<const T*>(nullptr) : sep.c_str());
    };
  };
  auto joinCp = [](const TElements<S>* elements, char32_t cp) {
    return [elements, cp](S& s) { s.Join(*elements, cp); };
  };
  const auto old = U<S>("old");
  RunRows<S>({
      {"comma space", old, join(&abc, ", "), U<S>("a, b, c")},
      {"empty vector", old, join(&none, ","), TUnits<S>()},
      {"one element", old, join(&one, ","), U<S>("only")},
      {"empty elements keep their separators", old, join(&withEmpty, ","), U<S>("a,,b")},
      {"null separator", old, join(&abc, nullptr), U<S>("abc")},
      {"empty separator", old, join(&abc, ""), U<S>("abc")},
      {"codepoint 0", old, joinCp(&abc, 0), U<S>("abc")},
      {"codepoint ';'", old, joinCp(&abc, U';'), U<S>("a;b;c")},
      {"codepoint U+00E9", old, joinCp(&abc, U'\u00E9'),
       Pick<S>("a\xC3\xA9"
               "b\xC3\xA9"
               "c",
               u"a\u00E9b\u00E9c")},
      {"codepoint 0x110000", old, joinCp(&abc, 0x110000), U<S>("abc")},
      {"a zero unit inside an element", old, join(&zeroUnit, "-"), U<S>("a\0b-c", 5)},
  });
  S s;
  s.Join(abc, ',');
  EXPECT_EQ(All(s), U<S>("a,b,c"));
}

TYPED_TEST(JoinSplitTest, JoinSeparatorAboveFFFFIsItsSurrogatePair) {
  using S = TypeParam;
  const auto ab = Elements<S>({U<S>("a"), U<S>("b")});
  S s;
  s.Join(ab, U'\U0001F600');
  EXPECT_EQ(All(s), Pick<S>("a\xF0\x9F\x98\x80"
                            "b",
                            u"a\xD83D\xDE00"
                            "b"));
  s.Join(ab, char32_t{0x10000});
  EXPECT_EQ(All(s), Pick<S>("a\xF0\x90\x80\x80"
                            "b",
                            u"a\xD800\xDC00"
                            "b"));
  // A surrogate value: no UTF-8 form; a wide string takes the unit itself.
  s.Join(ab, char32_t{0xD800});
  EXPECT_EQ(All(s), Pick<S>("ab",
                            u"a\xD800"
                            "b"));
}

// Join measures once and allocates exactly the total, once.
TYPED_TEST(JoinSplitTest, JoinAllocatesOnceExactly) {
  using S = TypeParam;
  const auto parts = Elements<S>({U<S>("alpha"), U<S>("beta"), U<S>("gamma")});
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("x"), state);
    TAllocationScope scope;
    subject.s.Join(parts, U<S>(" | ").c_str());
    EXPECT_EQ(All(subject.s), U<S>("alpha | beta | gamma")) << StateName(state);
    EXPECT_EQ(subject.s.GetCapacity(), 20) << StateName(state);
    EXPECT_EQ(scope.NewArrays(), 1) << StateName(state);
    subject.ExpectOthersIntact(StateName(state));
  }
}

// A string joined from a vector that holds it, or with its own text as the
// separator, reads both as they stood.
TEST(JoinSelfTest, ElementsAndSeparatorInsideTheTarget) {
  using S = ICString<char, TUniqueStorage>;
  std::vector<S> v;
  v.emplace_back("first");
  v.emplace_back("second");
  v[0].Join(v, "+");
  EXPECT_EQ(All(v[0]), "first+second");
  S target("ab");
  std::vector<S> w;
  w.emplace_back("x");
  w.emplace_back("y");
  w.emplace_back("z");
  target.Join(w, target.c_str());
  EXPECT_EQ(All(target), "xabyabz");
  std::vector<ICString<char16_t, TUniqueStorage>> wide;
  wide.emplace_back(u"long enough to need a new block");
  wide.emplace_back(u"!");
  wide[1].Join(wide, wide[1].c_str());
  EXPECT_EQ(All(wide[1]), u"long enough to need a new block!!");
}

// ---- SplitText ----

TYPED_TEST(JoinSplitTest, SplitTable) {
  using S = TypeParam;
  using T = typename S::TCharType;
  struct TRow {
    const char* text;  // null: a null text
    const char* set;
    bool fold;
    bool trim;
    bool skipEmpty;
    std::vector<const char*> expected;
  };
  const std::vector<TRow> rows{
      {"a,b,,c", ",", false, false, false, {"a", "b", "", "c"}},
      {"a,b,,c", ",", false, false, true, {"a", "b", "c"}},
      {"a,", ",", false, false, false, {"a", ""}},
      {"a,", ",", false, false, true, {"a"}},
      {"", ",", false, false, false, {""}},
      {"", ",", false, false, true, {}},
      {nullptr, ",", false, false, false, {""}},
      {" a ,\tb ", ",", false, true, false, {"a", "b"}},
      {" , x", ",", false, true, false, {"", "x"}},
      {" , x", ",", false, true, true, {"x"}},
      {"a;b,c", ";,", false, false, false, {"a", "b", "c"}},
      {"AxBXC", "x", true, false, false, {"A", "B", "C"}},
      {"AxBXC", "x", false, false, false, {"A", "BXC"}},
      {"a,b", "", false, false, false, {"a,b"}},
  };
  for (const auto& row : rows) {
    const auto setText = U<S>(row.set);
    const ICCharSet<T> set(setText.c_str(), row.fold);
    const auto text = U<S>(row.text == nullptr ? "" : row.text);
    TElements<S> out;
    SplitText(row.text == nullptr ? static_cast<const T*>(nullptr) : text.c_str(), out, set,
              row.trim, row.skipEmpty, false);
    std::vector<TUnits<S>> expected;
    for (const char* e : row.expected) expected.push_back(U<S>(e));
    EXPECT_EQ(Texts<S>(out), expected) << "row #" << (&row - rows.data());
  }
}

TYPED_TEST(JoinSplitTest, SplitAppendsOrReplaces) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto comma = U<S>(",");
  const ICCharSet<T> set(comma.c_str());
  TElements<S> out = Elements<S>({U<S>("old")});
  const auto text = U<S>("x,y");
  SplitText(text.c_str(), out, set, false, false, true);
  EXPECT_EQ(Texts<S>(out), (std::vector<TUnits<S>>{U<S>("old"), U<S>("x"), U<S>("y")}));
  SplitText(text.c_str(), out, set, false, false, false);
  EXPECT_EQ(Texts<S>(out), (std::vector<TUnits<S>>{U<S>("x"), U<S>("y")}));
  // Each piece holds exactly its units; join puts them back together.
  EXPECT_EQ(out[0].GetCapacity(), 1);
  S joined;
  joined.Join(out, comma.c_str());
  EXPECT_EQ(All(joined), text);
}

// Text that lies in one of the vector's own elements is read in full before
// the old elements go (and while the vector grows), with fewer, as many and
// more old elements than pieces.
TYPED_TEST(JoinSplitTest, SplitReadsTextThatLiesInTheVector) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto comma = U<S>(",");
  const ICCharSet<T> set(comma.c_str());
  struct TRow {
    std::vector<const char*> old;
    std::size_t at;  // the element that holds the text
  };
  const TRow rows[] = {
      {{"first,second,third"}, 0},
      {{"first,second,third", "z"}, 0},
      {{"a", "b", "first,second,third"}, 2},
      {{"a", "b", "first,second,third", "c", "d", "e"}, 2},
  };
  for (const TRow& row : rows) {
    for (const bool append : {false, true}) {
      std::vector<TUnits<S>> old;
      for (const char* e : row.old) old.push_back(U<S>(e));
      TElements<S> out = Elements<S>(old);
      SplitText(out[row.at].c_str(), out, set, false, false, append);
      std::vector<TUnits<S>> expected{U<S>("first"), U<S>("second"), U<S>("third")};
      if (append) expected.insert(expected.begin(), old.begin(), old.end());
      EXPECT_EQ(Texts<S>(out), expected)
          << (append ? "append" : "replace") << ", " << row.old.size() << " old elements";
    }
  }
}

TEST(SplitNarrowTest, MultiByteSeparatorsAndCutSequences) {
  std::vector<ICString<char, TUniqueStorage>> out;
  const ICCharSet<char> eAcute("\xC3\xA9");
  SplitText(
      "a\xC3\xA9"
      "b\xC3\xA9",
      out, eAcute, false, false, false);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(All(out[0]), "a");
  EXPECT_EQ(All(out[1]), "b");
  EXPECT_EQ(All(out[2]), "");
  // A lead before the terminator: the walk stops there and the piece keeps it.
  const std::string cut = "a,\xE2";
  const ICCharSet<char> comma(",");
  SplitText(cut.c_str(), out, comma, false, false, false);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(All(out[1]), "\xE2");
}

// One ASCII separator takes a word-at-a-time scan; a set of two the walk by
// sequence. Both cut at the same places: at every offset of a long text, and
// at a sequence that decodes to the separator.
TEST(SplitNarrowTest, OneAsciiSeparatorCutsAsTheSetWalkDoes) {
  using SA = ICString<char, TUniqueStorage>;
  const ICCharSet<char> comma(",");
  const ICCharSet<char> commaOrSemicolon(",;");
  std::vector<ICString<char, TUniqueStorage>> fast, general;
  for (std::size_t at = 0; at <= 20; ++at) {
    std::string text = "abcdefghij\xC3\xA9klmnopqrs";
    text.insert(at, ",");
    SplitText(text.c_str(), fast, comma, false, false, false);
    SplitText(text.c_str(), general, commaOrSemicolon, false, false, false);
    // Also right after C3 (at 11): a lead byte never takes the comma.
    ASSERT_EQ(fast.size(), 2u) << at;
    EXPECT_EQ(All(fast[0]) + "," + All(fast[1]), text) << at;
    EXPECT_EQ(Texts<SA>(fast), Texts<SA>(general)) << at;
  }
  // C0 AC, E0 80 AC and F0 80 80 AC are overlong forms of ',': malformed,
  // never a comma.
  for (const char* overlong : {"0123456789v\xC0\xACw", "0123456789v\xE0\x80\xACw",
                               "0123456789v\xF0\x80\x80\xACw"}) {
    SplitText(overlong, fast, comma, false, false, false);
    SplitText(overlong, general, commaOrSemicolon, false, false, false);
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(All(fast[0]), overlong);
    EXPECT_EQ(Texts<SA>(fast), Texts<SA>(general));
  }
}

// The pieces of a one-byte separator against the rule itself: the text is
// read sequence by sequence (a sequence ends before a byte that does not
// continue it) and cut where one decodes to the separator (an overlong form
// decodes to no character). The texts mix ASCII runs, separators, whole and cut sequences,
// stray continuation bytes and overlong commas at every offset of the 16-byte
// blocks the walk reads; each is split with and without trim and skipEmpty,
// into an empty vector and over old elements.
TEST(SplitNarrowTest, OneAsciiSeparatorAgreesWithTheSequenceRule) {
  using SA = ICString<char, TUniqueStorage>;
  const char* const tokens[] = {"abc",          ",",    ", ",  "x",    "\xC3\xA9", "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80", "\xC0\xAC", "\xE0\x80\xAC", "\x80",
                                "\xE2\x82", "\t",   "0123456789abcdefghij"};
  const ICCharSet<char> comma(",");
  auto model = [](const std::string& text, bool trim, bool skipEmpty) {
    std::vector<std::string> pieces;
    auto offer = [&](std::size_t first, std::size_t last) {
      auto blank = [&](std::size_t i) {
        return text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r';
      };
      if (trim) {
        while (first != last && blank(first)) ++first;
        while (first != last && blank(last - 1)) --last;
      }
      if (!skipEmpty || first != last) pieces.push_back(text.substr(first, last - first));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
      const TUTF8Sequence sequence = ReadUTF8Sequence(text.c_str() + i);
      if (sequence.codepoint == U',') {
        offer(start, i);
        start = i + static_cast<std::size_t>(sequence.length);
      }
      i += static_cast<std::size_t>(sequence.length);
    }
    offer(start, text.size());
    return pieces;
  };
  std::uint32_t seed = 12345;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = round % 40;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += tokens[(seed >> 16) % std::size(tokens)];
    }
    for (const bool trim : {false, true}) {
      for (const bool skipEmpty : {false, true}) {
        const std::vector<std::string> expected = model(text, trim, skipEmpty);
        std::vector<SA> fresh;
        SplitText(text.c_str(), fresh, comma, trim, skipEmpty, false);
        std::vector<SA> over = Elements<SA>({"old", "elements", "here"});
        SplitText(text.c_str(), over, comma, trim, skipEmpty, false);
        std::vector<SA> appended = Elements<SA>({"old"});
        SplitText(text.c_str(), appended, comma, trim, skipEmpty, true);
        std::vector<std::string> withOld{"old"};
        withOld.insert(withOld.end(), expected.begin(), expected.end());
        const std::string where = "round " + std::to_string(round) + (trim ? " trim" : "") +
                                  (skipEmpty ? " skipEmpty" : "");
        EXPECT_EQ(Texts<SA>(fresh), expected) << where;
        EXPECT_EQ(Texts<SA>(over), expected) << where;
        EXPECT_EQ(Texts<SA>(appended), withOld) << where;
        for (const SA& piece : fresh) EXPECT_EQ(piece.GetCapacity(), piece.GetLength()) << where;
      }
    }
  }
}

// ---- Colon-qualified names ----

TYPED_TEST(JoinSplitTest, ColonNamesTable) {
  using S = TypeParam;
  struct TRow {
    const char* text;
    const char* after;
    const char* before;
  };
  for (const TRow& row : std::vector<TRow>{{"a:b:c", "b:c", "a"},
                                           {"abc", "abc", ""},
                                           {":x", "x", ""},
                                           {"x:", "", "x"},
                                           {"", "", ""}}) {
    for (TState state : StatesOf<S>()) {
      TSubject<S> subject(U<S>(row.text), state);
      EXPECT_EQ(All(subject.s.GetAfterColon()), U<S>(row.after)) << row.text;
      EXPECT_EQ(All(subject.s.GetBeforeColon()), U<S>(row.before)) << row.text;
      subject.s.KeepBeforeColon();
      EXPECT_EQ(All(subject.s), U<S>(row.before)) << row.text << " " << StateName(state);
      subject.ExpectOthersIntact(StateName(state));
    }
  }
  const auto narrow = Pick<S>("\xC3\xA9t\xC3\xA9:r", u"\u00E9t\u00E9:r");
  S s;
  SetText(s, narrow);
  EXPECT_EQ(All(s.GetBeforeColon()), Pick<S>("\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"));
}

TYPED_TEST(JoinSplitTest, JoinWithColon) {
  using S = TypeParam;
  using T = typename S::TCharType;
  S prefix;
  SetText(prefix, U<S>("p"));
  const auto rest = U<S>("rest");
  TAllocationScope scope;
  const S joined = prefix.JoinWithColon(rest.c_str());
  EXPECT_EQ(All(joined), U<S>("p:rest"));
  EXPECT_EQ(joined.GetCapacity(), 6);
  EXPECT_EQ(scope.NewArrays(), 1);
  EXPECT_EQ(All(prefix.JoinWithColon(static_cast<const T*>(nullptr))), U<S>("p:"));
  const S empty;
  EXPECT_EQ(All(empty.JoinWithColon(static_cast<const T*>(nullptr))), TUnits<S>());
  const S alone = empty.JoinWithColon(rest.c_str());
  EXPECT_EQ(All(alone), rest);
  // The rest alone: borrowed by a light string, copied otherwise.
  EXPECT_EQ(alone.c_str() == rest.c_str(), S::kLight);
  // Splitting it again gives the pieces back.
  EXPECT_EQ(All(joined.GetBeforeColon()), U<S>("p"));
  EXPECT_EQ(All(joined.GetAfterColon()), rest);
}

// A light string's text after the colon is borrowed, not copied; the others
// own a copy. The text without a colon follows the copy rules.
TYPED_TEST(JoinSplitTest, GetAfterColonBorrowsOnlyInLightStrings) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("key:value"));
  TAllocationScope scope;
  const S after = s.GetAfterColon();
  EXPECT_EQ(All(after), U<S>("value"));
  EXPECT_EQ(after.c_str() == s.c_str() + 4, S::kLight);
  EXPECT_EQ(scope.NewArrays(), S::kLight ? 0 : 1);
  S plain;
  SetText(plain, U<S>("plain"));
  const S copy = plain.GetAfterColon();
  EXPECT_EQ(copy.c_str() == plain.c_str(), S::kShared);
}

// An empty string stays on the shared empty block: nothing is written there.
TYPED_TEST(JoinSplitTest, KeepBeforeColonOnAnEmptyStringWritesNothing) {
  using S = TypeParam;
  S s;
  TAllocationScope scope;
  s.KeepBeforeColon();
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(S::NullChars()[0], 0);
}

}  // namespace
