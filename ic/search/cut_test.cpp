#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

template <class TString>
class CutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetText(m_String, U<TString>("key=value=x")); }
  TString m_String;
};
TYPED_TEST_SUITE(CutTest, ic::testing::TAllStringTypes);

// Text and character patterns cut at the same places.
TYPED_TEST(CutTest, BeforeAndAfterFirstAndLast) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S& s = this->m_String;
  const TUnits<S> eq = U<S>("=");
  const TUnits<S> none = U<S>("none");
  const TChar* d = none.c_str();
  EXPECT_EQ(Text(s.AfterFirst(eq.c_str(), d)), U<S>("value=x"));
  EXPECT_EQ(Text(s.AfterFirst(TChar('='), d)), U<S>("value=x"));
  EXPECT_EQ(Text(s.AfterLast(eq.c_str(), d)), U<S>("x"));
  EXPECT_EQ(Text(s.AfterLast(U'=', d)), U<S>("x"));
  EXPECT_EQ(Text(s.BeforeFirst(eq.c_str(), d)), U<S>("key"));
  EXPECT_EQ(Text(s.BeforeFirst('=', d)), U<S>("key"));
  EXPECT_EQ(Text(s.BeforeLast(eq.c_str(), d)), U<S>("key=value"));
  EXPECT_EQ(Text(s.BeforeLast(TChar('='), d)), U<S>("key=value"));
  EXPECT_EQ(s.AfterFirstPointer(eq.c_str(), d), s.c_str() + 4);
  EXPECT_EQ(s.AfterFirstPointer(TChar('='), d), s.c_str() + 4);
  EXPECT_EQ(s.AfterLastPointer(eq.c_str(), d), s.c_str() + 10);
  EXPECT_EQ(s.AfterLastPointer(U'=', d), s.c_str() + 10);
  // Several units of pattern are skipped whole.
  EXPECT_EQ(Text(s.AfterFirst(U<S>("=va").c_str(), d)), U<S>("lue=x"));
  EXPECT_EQ(Text(s.BeforeLast(U<S>("e=").c_str(), d)), U<S>("key=valu"));
}

// No match: the default text; a null default: the empty string; pointer
// forms give the default pointer itself.
TYPED_TEST(CutTest, NoMatchGivesTheDefault) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const S& s = this->m_String;
  const TUnits<S> none = U<S>("none");
  const TChar empty[] = {0};
  const TUnits<S> absent = U<S>("#");
  for (const TChar* pattern : {static_cast<const TChar*>(nullptr), empty, absent.c_str()}) {
    EXPECT_EQ(Text(s.AfterFirst(pattern, none.c_str())), none);
    EXPECT_EQ(Text(s.AfterLast(pattern, none.c_str())), none);
    EXPECT_EQ(Text(s.BeforeFirst(pattern, none.c_str())), none);
    EXPECT_EQ(Text(s.BeforeLast(pattern, none.c_str())), none);
    EXPECT_EQ(s.AfterFirst(pattern, nullptr).GetLength(), 0);
    EXPECT_EQ(s.BeforeLast(pattern, nullptr).GetLength(), 0);
    EXPECT_EQ(s.AfterFirstPointer(pattern, none.c_str()), none.c_str());
    EXPECT_EQ(s.AfterLastPointer(pattern, nullptr), nullptr);
  }
  EXPECT_EQ(Text(s.AfterFirst(TChar('#'), none.c_str())), none);
  EXPECT_EQ(Text(s.BeforeLast(TChar('#'), nullptr)), TUnits<S>());
  EXPECT_EQ(s.AfterLastPointer(TChar('#'), none.c_str()), none.c_str());
  EXPECT_EQ(s.AfterFirstPointer(TChar('#'), nullptr), nullptr);
}

// A match at the very start or end is a match: the empty string, not the
// default.
TYPED_TEST(CutTest, MatchAtTheEdgesIsEmptyNotTheDefault) {
  using S = TypeParam;
  const S& s = this->m_String;
  const TUnits<S> d = U<S>("none");
  EXPECT_EQ(Text(s.BeforeFirst(U<S>("key").c_str(), d.c_str())), TUnits<S>());
  EXPECT_EQ(Text(s.BeforeFirst('k', d.c_str())), TUnits<S>());
  EXPECT_EQ(Text(s.AfterLast(U<S>("=x").c_str(), d.c_str())), TUnits<S>());
  EXPECT_EQ(Text(s.AfterLast('x', d.c_str())), TUnits<S>());
  EXPECT_EQ(s.AfterLastPointer('x', d.c_str()), s.c_str() + 11);
}

// The character 0 is found first at the terminator, and never last.
TYPED_TEST(CutTest, CharacterZero) {
  using S = TypeParam;
  const S& s = this->m_String;
  const TUnits<S> d = U<S>("none");
  EXPECT_EQ(Text(s.AfterFirst(U'\0', d.c_str())), TUnits<S>());
  EXPECT_EQ(s.AfterFirstPointer(U'\0', d.c_str()), s.c_str() + 11);
  EXPECT_EQ(Text(s.BeforeFirst(U'\0', d.c_str())), U<S>("key=value=x"));
  EXPECT_EQ(Text(s.AfterLast(U'\0', d.c_str())), d);
  EXPECT_EQ(Text(s.BeforeLast(U'\0', d.c_str())), d);
}

// Character forms skip the whole encoded character; a codepoint above 0xFFFF
// in a wide string matches nothing (never its low 16 bits).
TYPED_TEST(CutTest, CharacterWidth) {
  using S = TypeParam;
  const bool narrow = sizeof(typename S::TCharType) == 1;
  S s;
  SetText(s,
          Pick<S>("caf\xC3\xA9x\xF0\x9F\x98\x80y\xEF\x98\x80z", u"caf\u00E9x\U0001F600y\uF600z"));
  const TUnits<S> d = U<S>("none");
  EXPECT_EQ(All(s.AfterFirst(U'\u00E9', d.c_str())),
            Pick<S>("x\xF0\x9F\x98\x80y\xEF\x98\x80z", u"x\U0001F600y\uF600z"));
  EXPECT_EQ(All(s.AfterLast(U'\U0001F600', d.c_str())),
            narrow ? Pick<S>("y\xEF\x98\x80z", u"") : d);
  EXPECT_EQ(All(s.BeforeFirst(U'\U0001F600', d.c_str())),
            narrow ? Pick<S>("caf\xC3\xA9x", u"") : d);
  EXPECT_EQ(All(s.AfterFirst(U'\uF600', d.c_str())), U<S>("z"));
}

// A zero unit inside the text: the first-occurrence search ends at it, the
// last-occurrence search covers the whole length, and Before keeps the zero.
TYPED_TEST(CutTest, ZeroUnitInside) {
  using S = TypeParam;
  TUnits<S> text = U<S>("a=b");
  text.push_back(0);
  text += U<S>("c=d");
  S s;
  SetText(s, text);
  EXPECT_EQ(All(s.AfterFirst('=', nullptr)), U<S>("b"));
  EXPECT_EQ(All(s.AfterLast('=', nullptr)), U<S>("d"));
  EXPECT_EQ(All(s.BeforeLast('=', nullptr)), text.substr(0, 5));
  EXPECT_EQ(All(s.AfterFirst(U<S>("c=").c_str(), nullptr)), TUnits<S>());
}

// ---- Borrowing and copying, per policy ----

template <class TString>
class CutLightTest : public ::testing::Test {};
using TLightTypes =
    ::testing::Types<ICString<char, TLightStorage>, ICString<char16_t, TLightStorage>>;
TYPED_TEST_SUITE(CutLightTest, TLightTypes);

// Light After results and defaults borrow: same pointer, heap flag clear,
// length uncounted, no allocation. Before of a match copies.
TYPED_TEST(CutLightTest, AfterFormsAndDefaultsBorrow) {
  using L = TypeParam;
  L s;
  SetText(s, U<L>("key=value=x"));
  const TUnits<L> d = U<L>("none");
  TAllocationScope scope;
  const L after = s.AfterFirst('=', d.c_str());
  const L last = s.AfterLast(U<L>("=").c_str(), d.c_str());
  const L fallback = s.BeforeFirst('#', d.c_str());
  const L fallbackAfter = s.AfterLast(U<L>("#").c_str(), d.c_str());
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(after.c_str(), s.c_str() + 4);
  EXPECT_EQ(last.c_str(), s.c_str() + 10);
  EXPECT_EQ(fallback.c_str(), d.c_str());
  EXPECT_EQ(fallbackAfter.c_str(), d.c_str());
  for (const L* r : {&after, &last, &fallback, &fallbackAfter}) {
    EXPECT_FALSE(TStringProbe<L>::IsHeap(*r));
    EXPECT_EQ(TStringProbe<L>::CachedLength(*r), -1);
  }
  const L none = s.AfterFirst('#', nullptr);
  EXPECT_TRUE(TStringProbe<L>::IsHeap(none));
  EXPECT_EQ(none.GetLength(), 0);

  const L before = s.BeforeFirst('=', d.c_str());
  EXPECT_TRUE(TStringProbe<L>::IsHeap(before));
  EXPECT_NE(before.c_str(), s.c_str());
  EXPECT_EQ(Text(before), U<L>("key"));
}

// The lifetime of a borrowing result: it reads the source's text, so a change
// written into the source shows through it; an owning result keeps its copy.
TYPED_TEST(CutLightTest, BorrowedResultReadsTheSourceText) {
  using L = TypeParam;
  using TChar = typename L::TCharType;
  using O = ICString<TChar, TUniqueStorage>;
  L s;
  SetText(s, U<L>("key=value"));
  O owner;
  SetText(owner, U<O>("key=value"));
  const L borrowed = s.AfterFirst('=', nullptr);
  const O copied = owner.AfterFirst('=', nullptr);
  EXPECT_NE(copied.c_str(), owner.c_str() + 4);
  TStringProbe<L>::Data(s)[4] = TChar('V');
  TStringProbe<O>::Data(owner)[4] = TChar('V');
  EXPECT_EQ(Text(borrowed), U<L>("Value"));
  EXPECT_EQ(Text(copied), U<O>("value"));
}

// A shared source is neither unshared nor copied by any form; its results
// own their text (the whole tail shares nothing with the source either).
TEST(CutShared, SourceStaysSharedAndResultsOwn) {
  using S = ICString<char, TSharedStorage>;
  S s;
  SetText(s, std::string("key=value"));
  const S second = s;
  const S after = s.AfterFirst("=", "none");
  const S before = s.BeforeLast('=', "none");
  EXPECT_EQ(second.c_str(), s.c_str());
  EXPECT_EQ(Text(after), "value");
  EXPECT_EQ(Text(before), "key");
  EXPECT_NE(after.c_str(), s.c_str() + 4);
}

}  // namespace
