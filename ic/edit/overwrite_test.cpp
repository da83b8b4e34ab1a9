#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(OverwriteTest);

// ---- Overwrite ----

TYPED_TEST(OverwriteTest, OverwritePositionsAndTexts) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto abcdef = U<S>("abcdef");
  auto over = [](TPosition p, const char* text) {
    const TUnits<S> units = U<S>(text);
    return [p, units](S& s) { s.Overwrite(p, units.c_str()); };
  };
  RunRows<S>({
      {"inside", abcdef, over(CU(2), "XY"), U<S>("abXY")},
      {"empty text cuts", abcdef, over(CU(2), ""), U<S>("ab")},
      {"null text cuts", abcdef,
       [](S& s) { s.Overwrite(CU(3), static_cast<const TChar*>(nullptr)); }, U<S>("abc")},
      {"longer than the rest", abcdef, over(CU(4), "XYZW"), U<S>("abcdXYZW")},
      {"at the length", abcdef, over(CU(6), "XY"), std::nullopt},
      {"past the length", abcdef, over(CU(9), "XY"), std::nullopt},
      {"kEnd", abcdef, over(kEndPosition, "XY"), std::nullopt},
      {"-3 is 0", abcdef, over(CU(-3), "XY"), U<S>("XY")},
      {"minimum is 0", abcdef, over(CU(INT64_MIN), "XY"), U<S>("XY")},
      {"0 with the empty text", abcdef, over(CU(0), ""), TUnits<S>()},
      {"the empty string", TUnits<S>(), over(CU(0), "XY"), std::nullopt},
      {"codepoint position",
       Pick<S>("\xC3\xA9"
               "ab",
               u"\u00E9ab"),
       over(CP(1), "x"), Pick<S>("\xC3\xA9x", u"\u00E9x")},
      {"after a zero unit", U<S>("a\0bc", 4), over(CU(3), "X"), U<S>("a\0bX", 4)},
      {"codepoint position past the end", Pick<S>("a\xC3\xA9", u"a\u00E9"), over(CP(9), "x"),
       std::nullopt},
  });
}

TYPED_TEST(OverwriteTest, OverwriteWithACodepoint) {
  using S = TypeParam;
  const auto abc = U<S>("abc");
  auto over = [](char32_t c) { return [c](S& s) { s.Overwrite(CU(1), c); }; };
  RunRows<S>({
      {"euro", abc, over(0x20AC), Pick<S>("a\xE2\x82\xAC", u"a\u20AC")},
      {"0 is the empty text", abc, over(0), U<S>("a")},
      {"above 0xFFFF", abc, over(0x1F600), Pick<S>("a\xF0\x9F\x98\x80", u"a\U0001F600")},
      {"a surrogate", abc, over(0xD800),
       PickOptional<S>(std::nullopt, std::u16string(u"a") + char16_t(0xD800))},
      {"above 0x10FFFF", abc, over(0x110000), std::nullopt},
  });
}

// Cutting a shared string at 0 only gives up its share; TNullData is never
// written (the test binary checks it is all zero at the end).
TYPED_TEST(OverwriteTest, OverwriteAtZeroWithNothingEmptiesWithoutWritingTheNullBlock) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("abc"), state);
    subject.s.Overwrite(CU(0), U<S>("").c_str());
    EXPECT_EQ(subject.s.GetLength(), 0) << StateName(state);
    if (state == TState::Shared) {
      EXPECT_TRUE(subject.s._IsNullData());
    }
    if (state == TState::Own && !S::kLight) {
      EXPECT_FALSE(subject.s._IsNullData());
    }
    subject.ExpectOthersIntact(StateName(state));
  }
}

// ---- Fill ----

TYPED_TEST(OverwriteTest, FillPositionsAndCounts) {
  using S = TypeParam;
  const auto abcdef = U<S>("abcdef");
  auto fill = [](const char* text, std::int64_t count, TPosition p) {
    const TUnits<S> units = U<S>(text);
    return [units, count, p](S& s) { s.Fill(units.c_str(), count, p); };
  };
  const auto ae = Pick<S>("a\xC3\xA9", u"a\u00E9");
  RunRows<S>({
      {"inside", abcdef, fill("xy", 2, CU(1)), U<S>("axyxy")},
      {"at the length appends", abcdef, fill("xy", 2, CU(6)), U<S>("abcdefxyxy")},
      {"one unit as a run", abcdef, fill("x", 5, CU(0)), U<S>("xxxxx")},
      {"past the length", abcdef, fill("xy", 2, CU(7)), std::nullopt},
      {"position -1", abcdef, fill("xy", 2, CU(-1)), std::nullopt},
      {"position minimum", abcdef, fill("xy", 2, CU(INT64_MIN)), std::nullopt},
      {"position kEnd", abcdef, fill("xy", 2, kEndPosition), std::nullopt},
      {"count 0", abcdef, fill("xy", 0, CU(1)), std::nullopt},
      {"count -1", abcdef, fill("xy", -1, CU(1)), std::nullopt},
      {"count minimum", abcdef, fill("xy", INT64_MIN, CU(1)), std::nullopt},
      {"empty text", abcdef, fill("", 2, CU(1)), std::nullopt},
      {"the empty string", TUnits<S>(), fill("..\\", 3, CU(0)), U<S>("..\\..\\..\\")},
      {"codepoint position past the end", ae, fill("-", 1, CP(5)),
       PickOptional<S>(std::string("a\xC3\xA9-"), std::nullopt)},
      {"code-unit position past the end", ae, fill("-", 1, CU(5)), std::nullopt},
  });
}

TYPED_TEST(OverwriteTest, FillForms) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto abc = U<S>("abc");
  const auto xyz = U<S>("xyz");
  const auto zeroFirst = U<S>("\0x", 2);
  RunRows<S>({
      {"pointer and length", abc, [xyz](S& s) { s.Fill(xyz.c_str(), 2, 3, CU(0)); },
       U<S>("xyxyxy")},
      {"pointer and length with a zero unit", abc,
       [](S& s) { s.Fill(U<S>("x\0", 2).c_str(), 2, 2, CU(1)); }, U<S>("ax\0x\0", 5)},
      {"pointer and length, first unit 0", abc,
       [zeroFirst](S& s) { s.Fill(zeroFirst.c_str(), 2, 2, CU(1)); }, std::nullopt},
      {"pointer and length -1", abc, [xyz](S& s) { s.Fill(xyz.c_str(), -1, 2, CU(1)); },
       std::nullopt},
      {"null text", abc, [](S& s) { s.Fill(static_cast<const TChar*>(nullptr), 2, CU(1)); },
       std::nullopt},
      {"string", abc,
       [](S& s) { s.Fill(ICString<TChar, TSharedStorage>(U<S>("ab").c_str()), 2, CU(0)); },
       U<S>("abab")},
      {"builder", abc,
       [](S& s) {
         const ICString<TChar, TUniqueStorage> t(U<S>("t").c_str());
         s.Fill(t + U<S>("!").c_str(), 2, CU(3));
       },
       U<S>("abct!t!")},
  });
}

TYPED_TEST(OverwriteTest, FillWithACodepoint) {
  using S = TypeParam;
  const auto ab = U<S>("ab");
  auto fill = [](char32_t c) { return [c](S& s) { s.Fill(c, 2, CU(1)); }; };
  RunRows<S>({
      {"e acute", ab, fill(0xE9), Pick<S>("a\xC3\xA9\xC3\xA9", u"a\u00E9\u00E9")},
      {"ASCII as a run", ab, fill(U'-'), U<S>("a--")},
      {"0", ab, fill(0), std::nullopt},
      {"a surrogate", ab, fill(0xD800),
       PickOptional<S>(std::nullopt, std::u16string(u"a") + char16_t(0xD800) + char16_t(0xD800))},
      // Filling never writes a surrogate pair.
      {"above 0xFFFF", ab, fill(0x1F600),
       PickOptional<S>(std::string("a\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), std::nullopt)},
      {"above 0x10FFFF", ab, fill(0x110000), std::nullopt},
  });
}

TYPED_TEST(OverwriteTest, FillSizesThatOverflowAreRefusedByTheAllocator) {
  using S = TypeParam;
  const auto xy = U<S>("xy");
  ExpectThrowsUnchanged<S>(
      U<S>("abc"), [xy](S& s) { s.Fill(xy.c_str(), INT64_MAX, CU(1)); }, "count INT64_MAX");
  ExpectThrowsUnchanged<S>(
      U<S>("abc"), [xy](S& s) { s.Fill(xy.c_str(), INT64_MAX / 2, CU(3)); },
      "position + length x count past INT64_MAX");
  ExpectThrowsUnchanged<S>(
      U<S>("abc"), [](S& s) { s.Fill(U'x', INT64_MAX, CU(0)); }, "codepoint count INT64_MAX");
}

// ---- ReplaceRange ----

TYPED_TEST(OverwriteTest, ReplaceRangeStartsAndCounts) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto abcdef = U<S>("abcdef");
  auto replace = [](TPosition start, std::int64_t count, const char* text) {
    const TUnits<S> units = U<S>(text);
    return [start, count, units](S& s) { s.ReplaceRange(start, count, units.c_str()); };
  };
  const auto aeb = Pick<S>(
      "a\xC3\xA9"
      "b",
      u"a\u00E9b");
  RunRows<S>({
      {"longer", abcdef, replace(CU(1), 2, "XYZ"), U<S>("aXYZdef")},
      {"shorter", abcdef, replace(CU(1), 2, "X"), U<S>("aXdef")},
      {"as long", abcdef, replace(CU(1), 2, "XY"), U<S>("aXYdef")},
      {"count -1 inserts", abcdef, replace(CU(1), -1, "X"), U<S>("aXbcdef")},
      {"count minimum inserts", abcdef, replace(CU(1), INT64_MIN, "X"), U<S>("aXbcdef")},
      {"count 0 inserts", abcdef, replace(CU(0), 0, "X"), U<S>("Xabcdef")},
      {"count past the end", abcdef, replace(CU(1), 100, "X"), U<S>("aX")},
      {"count kEnd", abcdef, replace(CU(2), TPosition::kEnd, "X"), U<S>("abX")},
      {"count kEnd in codepoints", abcdef, replace(CP(2), TPosition::kEnd, "X"), U<S>("abX")},
      {"count the capacity", abcdef, replace(CU(0), 6, "X"), U<S>("X")},
      {"start at the length appends", abcdef, replace(CU(6), 3, "X"), U<S>("abcdefX")},
      {"start past the length", abcdef, replace(CU(7), 1, "X"), std::nullopt},
      {"start -1", abcdef, replace(CU(-1), 1, "X"), std::nullopt},
      {"start minimum", abcdef, replace(CU(INT64_MIN), 1, "X"), std::nullopt},
      {"start kEnd", abcdef, replace(kEndPosition, 1, "X"), std::nullopt},
      // A codepoint start past the last character is the end; wide strings
      // count units.
      {"codepoint start past the end", Pick<S>("a\xC3\xA9", u"a\u00E9"), replace(CP(9), 1, "X"),
       PickOptional<S>(std::string("a\xC3\xA9X"), std::nullopt)},
      {"empty text never deletes", abcdef, replace(CU(1), 2, ""), std::nullopt},
      {"null text", abcdef,
       [](S& s) { s.ReplaceRange(CU(1), 2, static_cast<const TChar*>(nullptr)); }, std::nullopt},
      {"length 0 never deletes", abcdef,
       [](S& s) { s.ReplaceRange(CU(1), 2, U<S>("X").c_str(), 0); }, std::nullopt},
      {"length -1", abcdef, [](S& s) { s.ReplaceRange(CU(1), 2, U<S>("X").c_str(), -1); },
       std::nullopt},
      {"pointer and length", abcdef, [](S& s) { s.ReplaceRange(CU(1), 4, U<S>("XYZ").c_str(), 2); },
       U<S>("aXYf")},
      {"into the empty string", TUnits<S>(), replace(CU(0), 0, "XY"), U<S>("XY")},
      {"codepoint range", aeb, replace(CP(1), 1, "e"), U<S>("aeb")},
      // In char strings a code-unit range cuts the sequence.
      {"code-unit range", aeb, replace(CU(1), 1, "e"),
       Pick<S>("ae\xA9"
               "b",
               u"aeb")},
      {"a tail with a zero unit", U<S>("ab\0cd", 5), replace(CU(0), 1, "XY"), U<S>("XYb\0cd", 6)},
  });
}

TYPED_TEST(OverwriteTest, ReplaceRangeWithACodepoint) {
  using S = TypeParam;
  const auto abcdef = U<S>("abcdef");
  auto replace = [](char32_t c) { return [c](S& s) { s.ReplaceRange(CU(1), 1, c); }; };
  RunRows<S>({
      {"euro", abcdef, replace(0x20AC),
       Pick<S>("a\xE2\x82\xAC"
               "cdef",
               u"a\u20ACcdef")},
      {"above 0xFFFF", abcdef, replace(0x1F600),
       Pick<S>("a\xF0\x9F\x98\x80"
               "cdef",
               u"a\U0001F600cdef")},
      {"0", abcdef, replace(0), std::nullopt},
      {"a surrogate", abcdef, replace(0xD800),
       PickOptional<S>(std::nullopt, std::u16string(u"a") + char16_t(0xD800) + u"cdef")},
      {"above 0x10FFFF", abcdef, replace(0x110000), std::nullopt},
  });
}

// A longer replacement is built once in a new block that the string takes;
// a replacement that is not longer works in the block the string has.
TYPED_TEST(OverwriteTest, ReplaceRangeAllocatesOnlyWhenItGrows) {
  using S = TypeParam;
  {
    S s;
    SetText(s, U<S>("abcdef"));
    TAllocationScope scope;
    s.ReplaceRange(CU(1), 2, U<S>("XYZ").c_str());
    EXPECT_EQ(All(s), U<S>("aXYZdef"));
    EXPECT_EQ(scope.NewArrays(), 1);
    EXPECT_EQ(scope.DeleteArrays(), 1);
    EXPECT_EQ(s.GetCapacity(), 7);
  }
  {
    S s;
    SetText(s, U<S>("abcdef"));
    const auto* data = s.c_str();
    TAllocationScope scope;
    s.ReplaceRange(CU(1), 3, U<S>("XY").c_str());
    EXPECT_EQ(All(s), U<S>("aXYef"));
    EXPECT_EQ(scope.NewArrays(), 0);
    EXPECT_EQ(scope.DeleteArrays(), 0);
    EXPECT_EQ(s.c_str(), data);
    EXPECT_EQ(s.GetCapacity(), 6);
  }
}

TYPED_TEST(OverwriteTest, ReplaceRangeSizesThatOverflowAreRefusedByTheAllocator) {
  using S = TypeParam;
  const auto xyz = U<S>("xyz");
  ExpectThrowsUnchanged<S>(
      U<S>("abc"), [xyz](S& s) { s.ReplaceRange(CU(1), 1, xyz.c_str(), INT64_MAX); },
      "length INT64_MAX");
}

// A wide edit that writes a codepoint as new text writes its UTF-16 form (a
// surrogate pair above 0xFFFF, never the low 16 bits alone); filling and
// padding refuse such a value, as char strings refuse a codepoint without a
// UTF-8 form.
TEST(WideCodepoints, AboveFFFFAreWrittenAsAPairOrRefused) {
  using S = ICString<char16_t, TSharedStorage>;
  const std::u16string smile = u"\U0001F600";
  // Each edit starts from its own "ab", so one result cannot hide a mistake in another.
  auto fresh = [] {
    S s;
    SetText(s, u"ab");
    return s;
  };
  S insert = fresh();
  insert.Insert(U'\U0001F600', CU(1));
  EXPECT_EQ(All(insert), u"a" + smile + u"b");
  S overwrite = fresh();
  overwrite.Overwrite(CU(1), U'\U0001F600');
  EXPECT_EQ(All(overwrite), u"a" + smile);
  S replace = fresh();
  replace.ReplaceRange(CU(0), 1, U'\U0001F600');
  EXPECT_EQ(All(replace), smile + u"b");
  // A refused value must not leave a half-done edit: Fill at 1 would drop "b", yet both units must
  // still be there.
  S fill = fresh();
  fill.Fill(U'\U0001F600', 2, CU(1));
  EXPECT_EQ(All(fill), u"ab");
  S pad = fresh();
  pad.Pad(U'\U0001F600', CU(4), true);
  EXPECT_EQ(All(pad), u"ab");
}

// Text taken from the string itself is read as it stood before the call, for
// growing and shrinking edits, at full capacity.
TYPED_TEST(OverwriteTest, TextFromTheStringItself) {
  using S = TypeParam;
  struct TCase {
    const char* what;
    void (*edit)(S&);
    const char* expected;
  };
  const TCase cases[] = {
      {"Overwrite growing", [](S& s) { s.Overwrite(CU(2), s.c_str() + 1); }, "abbcdef"},
      {"Overwrite shrinking", [](S& s) { s.Overwrite(CU(1), s.c_str() + 4); }, "aef"},
      {"Fill growing", [](S& s) { s.Fill(s.c_str(), 2, 3, CU(6)); }, "abcdefababab"},
      {"Fill shrinking", [](S& s) { s.Fill(s.c_str() + 4, 2, 1, CU(0)); }, "ef"},
      {"Fill over its own text", [](S& s) { s.Fill(s.c_str() + 1, 3, 2, CU(2)); }, "abbcdbcd"},
      {"ReplaceRange longer", [](S& s) { s.ReplaceRange(CU(1), 1, s.c_str() + 3, 3); }, "adefcdef"},
      {"ReplaceRange shorter, text from the tail",
       [](S& s) { s.ReplaceRange(CU(0), 3, s.c_str() + 4, 2); }, "efdef"},
      {"ReplaceRange shorter, text from the range",
       [](S& s) { s.ReplaceRange(CU(1), 4, s.c_str() + 2, 2); }, "acdf"},
      {"ReplaceRange appending itself", [](S& s) { s.ReplaceRange(CU(6), 0, s.c_str()); },
       "abcdefabcdef"},
  };
  for (TState state : StatesOf<S>()) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + " (" + StateName(state) + ")";
      TSubject<S> subject(U<S>("abcdef"), state);
      c.edit(subject.s);
      EXPECT_EQ(All(subject.s), U<S>(c.expected)) << what;
      subject.ExpectOthersIntact(what);
    }
  }
}

}  // namespace
