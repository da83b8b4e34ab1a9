#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/edit/lines.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(LineEndingsTest);

// ---- ConvertLineEndings ----

TYPED_TEST(LineEndingsTest, OwnTextEndingsAcceptedAndRefused) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto mixed = U<S>("a\r\nb\rc\nd");
  auto own = [](const TUnits<S>& ending) {
    return [ending](S& s) { s.ConvertLineEndings(ending.c_str()); };
  };
  auto ownNull = [](S& s) { s.ConvertLineEndings(static_cast<const T*>(nullptr)); };
  RunRows<S>({
      {"LF", mixed, own(U<S>("\n")), U<S>("a\nb\nc\nd")},
      {"CR", mixed, own(U<S>("\r")), U<S>("a\rb\rc\rd")},
      {"CR LF", U<S>("a\rb\nc"), own(U<S>("\r\n")), U<S>("a\r\nb\r\nc")},
      {"CR LF, mixed", mixed, own(U<S>("\r\n")), U<S>("a\r\nb\r\nc\r\nd")},
      {"CR CR", U<S>("a\r\nb"), own(U<S>("\r\r")), U<S>("a\r\rb")},
      {"LF LF", U<S>("a\rb"), own(U<S>("\n\n")), U<S>("a\n\nb")},
      {"x LF", U<S>("a\nb"), own(U<S>("x\n")), U<S>("ax\nb")},
      {"CR x", U<S>("a\nb"), own(U<S>("\rx")), U<S>("a\rxb")},
      {"no break, one unit", U<S>("abc"), own(U<S>("\n")), U<S>("abc")},
      {"zero unit inside, two units", U<S>("a\0\nb", 4), own(U<S>("\r\n")), U<S>("a\0\r\nb", 5)},
      {"zero unit inside, one unit", U<S>("a\0\r\nb\r", 6), own(U<S>("\n")), U<S>("a\0\nb\n", 5)},
      {"LF CR refused", mixed, own(U<S>("\n\r")), std::nullopt},
      {"empty refused", mixed, own(U<S>("")), std::nullopt},
      {"null refused", mixed, ownNull, std::nullopt},
      {"x refused", mixed, own(U<S>("x")), std::nullopt},
      {"xy refused", mixed, own(U<S>("xy")), std::nullopt},
      {"three units refused", mixed, own(U<S>("\r\n\n")), std::nullopt},
  });
}

// Here the text comes from outside the string and replaces "old text" completely. A null source
// gives the same empty result as an empty one, while a refused ending is kept apart as nullopt.
TYPED_TEST(LineEndingsTest, ForeignSourceReplacesTheText) {
  using S = TypeParam;
  using T = typename S::TCharType;
  static const auto source = U<S>("a\r\nb\rc\nd");
  static const auto crlfOnly = U<S>("a\r\nb");
  auto conv = [](const TUnits<S>* src, const char* ending) {
    // The source is captured by pointer and must stay alive after the call, since a light string
    // may still point into it when the result is compared. The ending is built inside the lambda
    // and ends with it, so no result may depend on its storage.
    return [src, ending](S& s) {
      const auto e = U<S>(ending);
      s.ConvertLineEndings(src == nullptr ? nullptr : src->c_str(), e.c_str());
    };
  };
  static const TUnits<S> empty;
  const auto old = U<S>("old text");
  RunRows<S>({
      {"to LF", old, conv(&source, "\n"), U<S>("a\nb\nc\nd")},
      {"to CR LF", old, conv(&source, "\r\n"), U<S>("a\r\nb\r\nc\r\nd")},
      {"already CR LF", old, conv(&crlfOnly, "\r\n"), crlfOnly},
      {"empty source, one unit", old, conv(&empty, "\n"), TUnits<S>()},
      {"empty source, two units", old, conv(&empty, "\r\n"), TUnits<S>()},
      {"null source", old, conv(nullptr, "\r"), TUnits<S>()},
      {"refused ending", old, conv(&source, "\n\r"), std::nullopt},
  });
  // The shorthands pass their fixed endings.
  S s;
  // One string serves all three calls; each reads the untouched source again, so no result builds
  // on the one before.
  s.ConvertLineEndingsToCR(source.c_str());
  EXPECT_EQ(All(s), U<S>("a\rb\rc\rd"));
  s.ConvertLineEndingsToLF(source.c_str());
  EXPECT_EQ(All(s), U<S>("a\nb\nc\nd"));
  s.ConvertLineEndingsToCRLF(source.c_str());
  EXPECT_EQ(All(s), U<S>("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(TUnits<S>(S::kLineEndingCRLF), U<S>("\r\n"));
  (void)sizeof(T);
}

// Own text to CR LF: the result is measured once and the string ends with a
// block of exactly that size.
TYPED_TEST(LineEndingsTest, OwnTextToCRLFAtTheMeasuredLength) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("a\rb\nc"), state);
    TAllocationScope scope;
    subject.s.ConvertLineEndings(S::kLineEndingCRLF);
    EXPECT_EQ(All(subject.s), U<S>("a\r\nb\r\nc")) << StateName(state);
    EXPECT_EQ(subject.s.GetLength(), 7) << StateName(state);
    EXPECT_EQ(subject.s.GetCapacity(), 7) << StateName(state);
    EXPECT_EQ(scope.NewArrays(), 1) << StateName(state);
    subject.ExpectOthersIntact(StateName(state));
  }
}

// What each policy does with its block: by pointer identity and allocations.
TYPED_TEST(LineEndingsTest, PoliciesKeepBorrowOrCopyAsDocumented) {
  using S = TypeParam;
  const auto crlf = U<S>("a\r\nb");
  {
    // Own text that already has CR LF: nothing happens at all.
    for (TState state : StatesOf<S>()) {
      TSubject<S> subject(crlf, state);
      const TSnapshot<S> before(subject.s);
      TAllocationScope scope;
      subject.s.ConvertLineEndings(S::kLineEndingCRLF);
      before.ExpectUnchanged(subject.s, StateName(state));
      EXPECT_EQ(scope.NewArrays(), 0) << StateName(state);
    }
  }
  {
    // A foreign CR LF source: light strings borrow it, the others copy it.
    S s;
    TAllocationScope scope;
    s.ConvertLineEndings(crlf.c_str(), S::kLineEndingCRLF);
    EXPECT_EQ(All(s), crlf);
    if constexpr (S::kLight) {
      EXPECT_EQ(s.c_str(), crlf.c_str());
      EXPECT_EQ(scope.NewArrays(), 0);
    } else {
      EXPECT_NE(s.c_str(), crlf.c_str());
      EXPECT_EQ(scope.NewArrays(), 1);
    }
  }
  {
    // One-unit ending on an own block: in place.
    S s;
    SetText(s, U<S>("a\r\nb\r\nc"));
    const auto* data = s.c_str();
    TAllocationScope scope;
    s.ConvertLineEndings(S::kLineEndingLF);
    EXPECT_EQ(All(s), U<S>("a\nb\nc"));
    EXPECT_EQ(s.c_str(), data);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  {
    // A foreign source into a block too small: grown once, to exactly the
    // source's length (one unit) or the measured size (two units).
    S s;
    SetText(s, U<S>("ab"));
    const auto source = U<S>("x\ny\nz");
    TAllocationScope scope;
    s.ConvertLineEndings(source.c_str(), S::kLineEndingCR);
    EXPECT_EQ(All(s), U<S>("x\ry\rz"));
    EXPECT_EQ(s.GetCapacity(), 5);
    s.ConvertLineEndings(source.c_str(), S::kLineEndingCRLF);
    EXPECT_EQ(All(s), U<S>("x\r\ny\r\nz"));
    EXPECT_EQ(s.GetCapacity(), 7);
    EXPECT_EQ(scope.NewArrays(), 2);
  }
}

// Text later in the string's own block is read as it stood, whatever the
// conversion does to the block.
TYPED_TEST(LineEndingsTest, SourceInsideTheOwnBlockIsReadAsItStood) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    for (const auto* ending : {S::kLineEndingCRLF, S::kLineEndingCR}) {
      TSubject<S> subject(U<S>("head\na\nb"), state);
      subject.s.ConvertLineEndings(subject.s.c_str() + 5, ending);
      const auto expected = ending == S::kLineEndingCR ? U<S>("a\rb") : U<S>("a\r\nb");
      EXPECT_EQ(All(subject.s), expected) << StateName(state);
      subject.ExpectOthersIntact(StateName(state));
    }
  }
}

// 8-bit text: a CR or LF inside an announced sequence is copied as it is, a
// sequence cut by the end stops there, and the write never passes the measure.
TEST(LineEndingsNarrowTest, MalformedSequencesStayInsideTheText) {
  using S = ICString<char, TUniqueStorage>;
  struct TRow {
    const char* what;
    std::string input;
    const char* ending;
    std::string expected;
  };
  // C3 announces two bytes, E2 three and F0 four, yet the bytes after them here are breaks or the
  // end. Such a break must still be converted: F0 9F 98 CR keeps its three bytes and turns only
  // the CR into LF. In the last row, 6 bytes with four breaks grow to 10.
  const std::vector<TRow> rows{
      // A lead byte never takes the break after it.
      {"C3 LF with CR", "\xC3\n", "\r", "\xC3\r"},
      {"C3 LF with CR LF", "\xC3\n", "\r\n", "\xC3\r\n"},
      {"C3 CR LF", "\xC3\r\n", "\r\n", "\xC3\r\n"},
      {"C3 CR LF with LF", "\xC3\r\n", "\n", "\xC3\n"},
      {"lead at the end", "a\n\xF0", "\r\n", "a\r\n\xF0"},
      {"lead before the end, LF after it", "a\xE2\n", "\r\n", "a\xE2\r\n"},
      {"cut sequence, CR after it", "a\xF0\x9F\x98\rb", "\n", "a\xF0\x9F\x98\nb"},
      {"stray continuation", "\x80\n\n\nx\n", "\r\n", "\x80\r\n\r\n\r\nx\r\n"},
  };
  for (const auto& row : rows) {
    // Own text in a block of exactly its size, and a foreign source.
    S own;
    SetText(own, row.input);
    own.ConvertLineEndings(row.ending);
    EXPECT_EQ(All(own), row.expected) << row.what;
    EXPECT_EQ(own.GetLength(), static_cast<std::int64_t>(row.expected.size())) << row.what;
    S foreign;
    foreign.ConvertLineEndings(row.input.c_str(), row.ending);
    EXPECT_EQ(All(foreign), row.expected) << row.what << " (foreign)";
  }
}

// ---- FindDifferentLineEnding and ConvertLineEndingsIfNeeded ----

TYPED_TEST(LineEndingsTest, FindDifferentLineEndingTable) {
  using S = TypeParam;
  using T = typename S::TCharType;
  struct TRow {
    const char* text;
    const char* ending;     // null: a null ending
    std::int64_t expected;  // -1: null
  };
  // The -1 rows cover both a text whose breaks all match and an ending that is not accepted, such
  // as CR CR. For "a\r\nb" with CR, the CR at 1 matches but the LF at 2 does not, and the result
  // steps back to 1, the start of the pair. For "a\r\nb\nc" with CR LF the pair is skipped and the
  // LF at 4 is reported.
  const std::vector<TRow> rows{
      {"a\r\nb", "\n", 1}, {"a\r\nb", "\r", 1},   {"a\r\nb\nc", "\r\n", 4},
      {"a\rb", "\r\n", 1}, {"abc", "\r\n", -1},   {"\n", "\r\n", 0},
      {"\nx", "\r", 0},    {"a\nb\n", "\n", -1},  {"a\r\nb\r\n", "\r\n", -1},
      {"a\nb", "\n\n", 1}, {"a\n\n", "\n\n", -1}, {"a\rb", "\r\r", -1},
      {"a\rb", "x", -1},   {"a\rb", nullptr, -1}, {"a\rb", "\n\r", -1},
      {"a\rb", "", -1},    {"", "\n", -1},
  };
  for (const auto& row : rows) {
    const auto text = U<S>(row.text);
    const auto ending = row.ending == nullptr ? TUnits<S>() : U<S>(row.ending);
    // The ending is passed as a real null for the null row, since an empty ending is a separate
    // case with its own row.
    const T* found = FindDifferentLineEnding(text.c_str(), row.ending ? ending.c_str() : nullptr);
    const std::int64_t at = found == nullptr ? -1 : found - text.c_str();
    EXPECT_EQ(at, row.expected) << "text #" << (&row - rows.data());
  }
  // The cast is needed because TChar cannot be deduced from a bare nullptr.
  EXPECT_EQ(FindDifferentLineEnding(static_cast<const T*>(nullptr), S::kLineEndingLF), nullptr);
}

TYPED_TEST(LineEndingsTest, ConvertIfNeededHandsBackTheTextItWasGiven) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("old"), state);
    const TSnapshot<S> before(subject.s);
    const auto matching = U<S>("a\r\nb");
    TAllocationScope scope;
    EXPECT_EQ(subject.s.ConvertLineEndingsIfNeeded(matching.c_str(), S::kLineEndingCRLF),
              matching.c_str());
    EXPECT_EQ(scope.NewArrays(), 0);
    before.ExpectUnchanged(subject.s, StateName(state));
    // An ending outside the stricter rule hands the text back too.
    const auto x = U<S>("x\n");
    EXPECT_EQ(subject.s.ConvertLineEndingsIfNeeded(matching.c_str(), x.c_str()), matching.c_str());
    before.ExpectUnchanged(subject.s, StateName(state));
    const auto differing = U<S>("a\nb");
    const auto* result =
        subject.s.ConvertLineEndingsIfNeeded(differing.c_str(), S::kLineEndingCRLF);
    EXPECT_EQ(result, subject.s.c_str());
    EXPECT_EQ(All(subject.s), U<S>("a\r\nb")) << StateName(state);
    subject.ExpectOthersIntact(StateName(state));
  }
}

// ---- DetectLineEnding ----

TYPED_TEST(LineEndingsTest, DetectLineEndingTakesTheFirstBreak) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto dflt = U<S>("\r\n");
  struct TRow {
    const char* text;
    const char* expected;
  };
  // Later breaks do not matter: "a\n\r\nb" gives LF although a CR LF follows. The last row has no
  // break and gets the default.
  for (const TRow& row : std::vector<TRow>{{"ab\r\nc", "\r\n"},
                                           {"ab\rc\r\n", "\r"},
                                           {"a\n\r\nb", "\n"},
                                           {"\r", "\r"},
                                           {"abc", "\r\n"}}) {
    S s;
    SetText(s, U<S>(row.text));
    EXPECT_EQ(All(s.DetectLineEnding(dflt.c_str())), U<S>(row.expected)) << row.text;
  }
  S plain;
  SetText(plain, U<S>("abc"));
  // Without a break and with a null default, the result is empty.
  EXPECT_EQ(All(plain.DetectLineEnding(static_cast<const T*>(nullptr))), TUnits<S>());
  const auto other = U<S>("x");
  const S byDefault = plain.DetectLineEnding(other.c_str());
  EXPECT_EQ(All(byDefault), other);
  if constexpr (S::kLight) {
    // A light result borrows the default and the CR LF constant.
    EXPECT_EQ(byDefault.c_str(), other.c_str());
    S crlf;
    SetText(crlf, U<S>("a\r\n"));
    EXPECT_EQ(crlf.DetectLineEnding(other.c_str()).c_str(), S::kLineEndingCRLF);
  } else {
    EXPECT_NE(byDefault.c_str(), other.c_str());
  }
}

// ---- IsLineBreakAt ----

TYPED_TEST(LineEndingsTest, IsLineBreakAtPositions) {
  using S = TypeParam;
  S s;
  SetText(s, Pick<S>("\xC3\xA9\nx\r", u"\u00E9\nx\r"));
  // Units: narrow C3 A9 LF x CR (5), wide E9 LF x CR (4).
  const std::int64_t length = s.GetLength();
  struct TRow {
    const char* what;
    TPosition position;
    bool narrow;
    bool wide;
  };
  const std::vector<TRow> rows{
      {"codepoint 1", CP(1), true, true},
      {"byte 1", CU(1), false, true},
      {"byte 2", CU(2), true, false},
      {"last unit", CU(length - 1), true, true},
      {"codepoint past the end", CP(9), false, false},
      {"the length", CU(length), false, false},
      {"-1", CU(-1), false, false},
      {"minimum", CU(INT64_MIN), false, false},
      {"0", CU(0), false, false},
      {"kEnd", kEndPosition, false, false},
      {"kEnd as codepoints", TPosition::Codepoints(TPosition::kEnd), false, false},
      {"overflow", CU(INT64_MAX - 1), false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(s.IsLineBreakAt(row.position), kNarrow<S> ? row.narrow : row.wide) << row.what;
  }
}

TEST(LineEndingsNarrowTest, IsLineBreakAtOnACutSequence) {
  ICString<char, TUniqueStorage> s;
  SetText(s, std::string("\n\xF0"));
  EXPECT_TRUE(s.IsLineBreakAt(CP(0)));
  // F0 announces four bytes but is the last one, so the walk to codepoint 1 and beyond has to stop
  // at the end of the text.
  EXPECT_FALSE(s.IsLineBreakAt(CP(1)));
  EXPECT_FALSE(s.IsLineBreakAt(CP(2)));
  EXPECT_FALSE(s.IsLineBreakAt(CP(3)));
}

}  // namespace
