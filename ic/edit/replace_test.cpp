#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(ReplaceTest);

// Replace(pattern, replacement, count) with both texts NUL-terminated.
template <class S>
std::function<void(S&)> Rep(const TUnits<S>& pattern, const std::optional<TUnits<S>>& replacement,
                            std::int64_t count) {
  // Both texts are captured by value because the edit runs after Rep has returned. A missing
  // replacement is passed as a null pointer, which Replace treats as deletion.
  return [pattern, replacement, count](S& s) {
    s.Replace(pattern.c_str(), replacement ? replacement->c_str() : nullptr, count);
  };
}

TYPED_TEST(ReplaceTest, ReplaceHitsAndCounts) {
  using S = TypeParam;
  const auto u = [](const char* t) { return U<S>(t); };
  RunRows<S>({
      {"hits never overlap", u("aaaa"), Rep<S>(u("aa"), u("b"), 0), u("bb")},
      {"odd tail stays", u("aaa"), Rep<S>(u("aa"), u("b"), 0), u("ba")},
      {"replacement not searched", u("ab"), Rep<S>(u("a"), u("aa"), 0), u("aab")},
      {"count 1", u("x.y.z"), Rep<S>(u("."), u("::"), 1), u("x::y.z")},
      {"count 2", u("x.y.z.w"), Rep<S>(u("."), u("::"), 2), u("x::y::z.w")},
      {"count above the hits", u("x.y.z"), Rep<S>(u("."), u("::"), 9), u("x::y::z")},
      {"count maximum", u("x.y"), Rep<S>(u("."), u("::"), INT64_MAX), u("x::y")},
      {"count -1 same length", u("x.y"), Rep<S>(u("."), u(":"), -1), std::nullopt},
      {"count -1 growing", u("x.y"), Rep<S>(u("."), u("::"), -1), std::nullopt},
      {"count minimum", u("x.y"), Rep<S>(u("."), u(""), INT64_MIN), std::nullopt},
      {"same length in place", u("a-b-c"), Rep<S>(u("-"), u("+"), 0), u("a+b+c")},
      {"same length count 1", u("a-b-c"), Rep<S>(u("-"), u("+"), 1), u("a+b-c")},
      {"null replacement deletes", u("a-b-c"), Rep<S>(u("-"), std::nullopt, 0), u("abc")},
      {"delete everything", u("----"), Rep<S>(u("--"), std::nullopt, 0), u("")},
      {"whole text grows", u("ab"), Rep<S>(u("ab"), u("wxyz"), 0), u("wxyz")},
      {"shrink at both ends", u("<>a<>"), Rep<S>(u("<>"), u("!"), 0), u("!a!")},
      {"no hit", u("abc"), Rep<S>(u("x"), u("yy"), 0), std::nullopt},
      {"pattern longer than the text", u("ab"), Rep<S>(u("abc"), u("z"), 0), std::nullopt},
      {"empty pattern", u("abc"), Rep<S>(u(""), u("z"), 0), std::nullopt},
      {"empty string", u(""), Rep<S>(u("a"), u("z"), 0), std::nullopt},
      {"multi-unit text", Pick<S>("h\xC3\xA9llo", u"h\u00E9llo"),
       Rep<S>(Pick<S>("\xC3\xA9", u"\u00E9"), u("e"), 0), u("hello")},
  });
}

TYPED_TEST(ReplaceTest, NullPatternChangesNothing) {
  using S = TypeParam;
  using T = typename S::TCharType;
  // A typed null pointer picks the character pointer form; the row with a bare nullptr checks that
  // the untyped literal compiles and behaves the same.
  const T* none = nullptr;
  RunRows<S>({
      {"null pattern", U<S>("abc"), [none](S& s) { s.Replace(none, U<S>("z").c_str()); },
       std::nullopt},
      {"nullptr pattern", U<S>("abc"), [](S& s) { s.Replace(nullptr, nullptr); }, std::nullopt},
      {"negative replacement length", U<S>("abc"),
       [](S& s) {
         const auto z = U<S>("zz");
         // The pattern "b" is present, so only the length -1 can stop this call. It is refused and
         // does not act as a deletion, which is what a null replacement would do.
         s.Replace(U<S>("b").c_str(), 1, z.c_str(), -1, 0);
       },
       std::nullopt},
  });
}

// The pattern is measured to its first zero unit, whatever length comes with
// it: a too-long or too-short length never moves text past the end.
TYPED_TEST(ReplaceTest, PatternLengthIsTheTextsOwn) {
  using S = TypeParam;
  const auto ab = U<S>("ab");
  const auto z = U<S>("z");
  RunRows<S>({
      {"length too long", U<S>("xabx"),
       [ab, z](S& s) { s.Replace(ab.c_str(), 1000, z.c_str(), 1, 0); }, U<S>("xzx")},
      {"length too short", U<S>("xabx"),
       [ab, z](S& s) { s.Replace(ab.c_str(), 1, z.c_str(), 1, 0); }, U<S>("xzx")},
      {"length INT64_MAX", U<S>("abab"),
       [ab, z](S& s) { s.Replace(ab.c_str(), INT64_MAX, z.c_str(), 1, 0); }, U<S>("zz")},
  });
  // A pattern string holding a zero unit matches up to it.
  S s;
  SetText(s, U<S>("a-b"));
  const ICString<typename S::TCharType, TUniqueStorage> pattern(U<S>("-\0-", 3).c_str(), 3);
  s.Replace(pattern, U<S>("+").c_str());
  EXPECT_EQ(All(s), U<S>("a+b"));
}

// A zero unit inside the text ends the search; the text behind it is kept.
TYPED_TEST(ReplaceTest, ZeroUnitInsideTheTextEndsTheSearchAndIsKept) {
  using S = TypeParam;
  RunRows<S>({
      {"grow", U<S>("a.b\0.c", 6), Rep<S>(U<S>("."), U<S>("::"), 0), U<S>("a::b\0.c", 7)},
      {"shrink", U<S>("a..b\0..c", 8), Rep<S>(U<S>(".."), U<S>(""), 0), U<S>("ab\0..c", 6)},
      {"same", U<S>("a.\0.", 4), Rep<S>(U<S>("."), U<S>(":"), 0), U<S>("a:\0.", 4)},
  });
}

TYPED_TEST(ReplaceTest, GrowthIsExactAndShrinkingKeepsTheCapacity) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("a.b.c"));  // full capacity
  s.Replace(U<S>(".").c_str(), U<S>("::").c_str());
  EXPECT_EQ(All(s), U<S>("a::b::c"));
  EXPECT_EQ(s.GetCapacity(), 7);
  const auto capacity = s.GetCapacity();
  {
    TAllocationScope scope;
    s.Replace(U<S>("::").c_str(), nullptr);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  EXPECT_EQ(All(s), U<S>("abc"));
  EXPECT_EQ(s.GetCapacity(), capacity);
  TAllocationScope scope;
  s.Replace(U<S>("b").c_str(), U<S>("B").c_str());
  EXPECT_EQ(scope.NewArrays(), 0) << "same length works in place";
  EXPECT_EQ(All(s), U<S>("aBc"));
}

// A result size that cannot be represented is refused by the allocator before
// any text moves.
TYPED_TEST(ReplaceTest, OverflowingGrowthIsRefusedBeforeAnyChange) {
  using S = TypeParam;
  const auto a = U<S>("a");
  const auto b = U<S>("b");
  ExpectThrowsUnchanged<S>(
      U<S>("aa"), [a, b](S& s) { s.Replace(a.c_str(), 1, b.c_str(), INT64_MAX, 0); },
      "replacement length INT64_MAX");
  ExpectThrowsUnchanged<S>(
      U<S>("aaa"), [a, b](S& s) { s.Replace(a.c_str(), 1, b.c_str(), INT64_MAX / 2, 0); },
      "three hits of INT64_MAX / 2");
}

TYPED_TEST(ReplaceTest, TextsFromTheStringItself) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("ab"), state);
    S& s = subject.s;
    // The replacement is the string's own text (light strings have no string
    // argument form, so the core form takes their text).
    s.Replace(U<S>("a").c_str(), 1, s.c_str(), s.GetLength(), 0);
    EXPECT_EQ(All(s), U<S>("abb")) << StateName(state);
    subject.ExpectOthersIntact("self replacement");
  }
  if constexpr (!S::kLight) {
    S s;
    SetText(s, U<S>("xyx"));
    s.Replace(s.c_str() + 2, 1, s.c_str(), 3, 0);  // "x" by "xyx", both from the block
    EXPECT_EQ(All(s), U<S>("xyxyxyx"));
    S t;
    SetText(t, U<S>("abab"));
    t.Replace(t, U<S>("-").c_str());
    EXPECT_EQ(All(t), U<S>("-"));
    S spaces;
    SetText(spaces, U<S>("a  b"));
    spaces.ReplaceExtraSpaces(spaces.c_str() + 3);  // "b", from the old block
    EXPECT_EQ(All(spaces), U<S>("ab b"));
    S trimmed;
    SetText(trimmed, U<S>("xyaxy"));
    trimmed.Trim(trimmed.c_str() + 3);  // the set "xy" lies in the moving tail
    EXPECT_EQ(All(trimmed), U<S>("a"));
    S runs;
    SetText(runs, U<S>("a--b-"));
    runs.CollapseRuns(runs.c_str() + 4, U<S>("+")[0], nullptr);
    EXPECT_EQ(All(runs), U<S>("a+b+"));
  }
}

TYPED_TEST(ReplaceTest, ArgumentForms) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const ICString<T, TUniqueStorage> unique(U<S>(".").c_str());
  const ICString<T, TSharedStorage> shared(U<S>("::").c_str());
  // These two are named so that their buffers outlive the builder, which is used in several
  // statements further down.
  const auto dot = U<S>(".");
  const auto colons = U<S>("::");
  const ICStringBuilder<T> builder(dot.c_str(), colons.c_str());
  S s;
  SetText(s, U<S>("a.b"));
  // The calls are chained, each working on the text the one before it left: "a.b", "a::b", "a.b",
  // "a.::b", "a.b", "ab". A failure in one step therefore shows in the later ones as well.
  s.Replace(unique, shared);
  EXPECT_EQ(All(s), U<S>("a::b"));
  s.Replace(shared, unique);
  EXPECT_EQ(All(s), U<S>("a.b"));
  s.Replace(unique, builder);
  EXPECT_EQ(All(s), U<S>("a.::b"));
  s.Replace(builder, dot.c_str());
  EXPECT_EQ(All(s), U<S>("a.b"));
  s.Replace(dot.c_str(), nullptr);
  EXPECT_EQ(All(s), U<S>("ab"));
}

TYPED_TEST(ReplaceTest, ReplaceCodepoint) {
  using S = TypeParam;
  const auto rc = [](char32_t from, char32_t to) {
    return [from, to](S& s) { s.ReplaceCodepoint(from, to); };
  };
  const auto hello = Pick<S>("h\xC3\xA9ll\xC3\xA9", u"h\u00E9ll\u00E9");
  RunRows<S>({
      {"ASCII", U<S>("a\\b\\c"), rc(U'\\', U'/'), U<S>("a/b/c")},
      {"shrinking form", hello, rc(0xE9, U'e'), U<S>("helle")},
      {"growing form", U<S>("eye"), rc(U'e', 0xE9), Pick<S>("\xC3\xA9y\xC3\xA9", u"\u00E9y\u00E9")},
      {"to 0", U<S>("abc"), rc(U'a', 0), std::nullopt},
      {"from 0", U<S>("abc"), rc(0, U'x'), std::nullopt},
      {"no hit", U<S>("abc"), rc(U'x', U'y'), std::nullopt},
      {"to 0x10000", U<S>("abc"), rc(U'a', 0x10000),
       PickOptional<S>(std::string("\xF0\x90\x80\x80"
                                   "bc"),
                       std::nullopt)},
      {"to a surrogate", U<S>("abc"), rc(U'a', 0xD800),
       PickOptional<S>(std::nullopt, std::u16string(u"\xD800"
                                                    u"bc"))},
      {"to above 0x10FFFF", U<S>("abc"), rc(U'a', 0x110000), std::nullopt},
      {"from above 0x10FFFF", U<S>("abc"), rc(0x110000, U'x'), std::nullopt},
      {"char argument", U<S>("a.b"), [](S& s) { s.ReplaceCodepoint('.', '-'); }, U<S>("a-b")},
  });
}

// As in Replace, a zero unit inside the text ends the search and the text
// behind it is kept, whether or not a hit comes before the zero.
TYPED_TEST(ReplaceTest, ReplaceCodepointStopsAtAZeroUnitInside) {
  using S = TypeParam;
  const auto slash = [](S& s) { s.ReplaceCodepoint(U'/', U'\\'); };
  RunRows<S>({
      {"hit before the zero", U<S>("a/\0/b", 5), slash, U<S>("a\\\0/b", 5)},
      {"hit only behind the zero", U<S>("a\0/b", 4), slash, std::nullopt},
  });
  if constexpr (kNarrow<S>) {
    RunRows<S>({{"multi-byte, hit only behind the zero", std::string("a\0\xC3\xA9", 4),
                 [](S& s) { s.ReplaceCodepoint(char32_t{0xE9}, U'e'); }, std::nullopt}});
  }
}

// Wide strings refuse values above 0xFFFF rather than using their low 16 bits.
TYPED_TEST(ReplaceTest, WideReplaceCodepointRefusesValuesAboveFFFF) {
  using S = TypeParam;
  if constexpr (!kNarrow<S>) {
    // The text holds 0xF600, the low 16 bits of 0x1F600, so a search that cut the value down would
    // find a false hit here.
    RunRows<S>({
        {"from 0x1F600",
         std::u16string(u"a\xF600"
                        u"b"),
         [](S& s) { s.ReplaceCodepoint(char32_t{0x1F600}, U'x'); }, std::nullopt},
        {"to 0x1F600", U<S>("ab"), [](S& s) { s.ReplaceCodepoint(U'a', char32_t{0x1F600}); },
         std::nullopt},
    });
  }
}

TYPED_TEST(ReplaceTest, ReplaceExtraSpaces) {
  using S = TypeParam;
  const auto res = [](const std::optional<TUnits<S>>& text) {
    return [text](S& s) { s.ReplaceExtraSpaces(text ? text->c_str() : nullptr); };
  };
  RunRows<S>({
      {"run of three", U<S>("a   b"), res(U<S>("_")), U<S>("a__ b")},
      {"only spaces", U<S>("  "), res(U<S>("_")), U<S>("_ ")},
      {"empty text", U<S>("a   b"), res(U<S>("")), U<S>("a b")},
      {"null text", U<S>("a   b"), res(std::nullopt), U<S>("a b")},
      {"longer text", U<S>("a  b  "), res(U<S>("<>")), U<S>("a<> b<> ")},
      {"single space", U<S>("a b"), res(U<S>("_")), std::nullopt},
      {"tabs", U<S>("a\t\tb"), res(U<S>("_")), std::nullopt},
      {"empty string", U<S>(""), res(U<S>("_")), std::nullopt},
      {"zero unit inside", U<S>("a  \0  b", 7), res(U<S>("_")), U<S>("a_ \0_ b", 7)},
  });
  // A cut sequence at the end of an exact block is walked within the text.
  if constexpr (kNarrow<S>) {
    RunRows<S>(
        {{"cut sequence", std::string("a  \xE2\x82"), res(U<S>("_")), std::string("a_ \xE2\x82")}});
  }
}

// A string without a hit keeps its shared block; with one the other owner
// keeps the old text (RunRows checks both).
TYPED_TEST(ReplaceTest, SharedStringsStaySharedWithoutAHit) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    S s;
    SetText(s, U<S>("abc"));
    S other(s);
    s.Replace(U<S>("x").c_str(), U<S>("yy").c_str());
    s.ReplaceCodepoint(U'x', U'y');
    s.ReplaceExtraSpaces(U<S>("_").c_str());
    EXPECT_EQ(s.c_str(), other.c_str());
    EXPECT_TRUE(Probe(s).IsShared());
    s.Replace(U<S>("b").c_str(), U<S>("BB").c_str());
    EXPECT_EQ(All(s), U<S>("aBBc"));
    EXPECT_EQ(All(other), U<S>("abc"));
  }
}

}  // namespace
