#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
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

IC_STRING_TYPED_TEST_SUITE(InsertTest);

TYPED_TEST(InsertTest, PositionsOfATextInsertion) {
  using S = TypeParam;
  const auto xy = U<S>("xy");
  const auto abc = U<S>("abc");
  const auto ae = Pick<S>("a\xC3\xA9", u"a\u00E9");  // 3 bytes, 2 units
  const auto dash = U<S>("-");
  auto insert = [](const TUnits<S>& text, TPosition p) {
    return [text, p](S& s) { s.Insert(text.c_str(), p); };
  };
  RunRows<S>({
      {"at 0", abc, insert(xy, CU(0)), U<S>("xyabc")},
      {"at the length", abc, insert(xy, CU(3)), U<S>("abcxy")},
      {"inside", abc, insert(xy, CU(1)), U<S>("axybc")},
      {"past the length", abc, insert(xy, CU(4)), std::nullopt},
      {"-1", abc, insert(xy, CU(-1)), std::nullopt},
      {"minimum", abc, insert(xy, CU(INT64_MIN)), std::nullopt},
      {"kEnd", abc, insert(xy, kEndPosition), std::nullopt},
      {"kEnd in codepoints", abc, insert(xy, CP(TPosition::kEnd)), std::nullopt},
      {"codepoint at the end", ae, insert(dash, CP(2)), Pick<S>("a\xC3\xA9-", u"a\u00E9-")},
      // A codepoint position past the last character is the end; wide strings
      // count units, so 9 is past their length.
      {"codepoint past the end", ae, insert(dash, CP(9)),
       PickOptional<S>("a\xC3\xA9-", std::nullopt)},
      {"code unit past the end", ae, insert(dash, CU(9)), std::nullopt},
      {"into the empty string", TUnits<S>(), insert(xy, CU(0)), xy},
      {"into a text with a zero unit", U<S>("a\0b", 3), insert(xy, CU(2)), U<S>("a\0xyb", 5)},
  });
}

TYPED_TEST(InsertTest, EveryFormAndItsRefusals) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto abc = U<S>("abc");
  const auto xyz = U<S>("xyz");
  const auto zeroFirst = U<S>("\0x", 2);
  const ICString<TChar, TUniqueStorage> t(U<S>("t").c_str());
  RunRows<S>({
      {"null text", abc, [](S& s) { s.Insert(static_cast<const TChar*>(nullptr), CU(1)); },
       std::nullopt},
      {"empty text", abc, [](S& s) { s.Insert(U<S>("").c_str(), CU(1)); }, std::nullopt},
      {"pointer and length", abc, [xyz](S& s) { s.Insert(xyz.c_str(), 2, CU(1)); }, U<S>("axybc")},
      {"pointer, length with a zero unit", abc,
       [](S& s) { s.Insert(U<S>("x\0y", 3).c_str(), 3, CU(3)); }, U<S>("abcx\0y", 6)},
      {"pointer and length, first unit 0", abc,
       [zeroFirst](S& s) { s.Insert(zeroFirst.c_str(), 2, CU(1)); }, std::nullopt},
      {"pointer and length -1", abc, [xyz](S& s) { s.Insert(xyz.c_str(), -1, CU(1)); },
       std::nullopt},
      {"pointer and minimum length", abc, [xyz](S& s) { s.Insert(xyz.c_str(), INT64_MIN, CU(1)); },
       std::nullopt},
      {"pointer and length 0", abc, [xyz](S& s) { s.Insert(xyz.c_str(), 0, CU(1)); }, abc},
      {"string", abc,
       [](S& s) { s.Insert(ICString<TChar, TSharedStorage>(U<S>("xy").c_str()), CU(0)); },
       U<S>("xyabc")},
      {"string with a zero unit", abc,
       [](S& s) { s.Insert(ICString<TChar, TUniqueStorage>(U<S>("x\0y", 3).c_str(), 3), CU(1)); },
       U<S>("ax\0ybc", 6)},
      {"empty string", abc, [](S& s) { s.Insert(ICString<TChar, TUniqueStorage>(), CU(1)); },
       std::nullopt},
      {"builder", abc,
       [](S& s) {
         const ICString<TChar, TUniqueStorage> t(U<S>("t").c_str());
         s.Insert(U<S>("(").c_str() + t + U<S>(")").c_str(), CU(1));
       },
       U<S>("a(t)bc")},
      {"builder with a codepoint and a number", abc,
       [](S& s) {
         const ICString<TChar, TUniqueStorage> t(U<S>("=").c_str());
         s.Insert(t + U'\u00E9' + ICString<TChar, TUniqueStorage>(U<S>("7").c_str()), CU(3));
       },
       Pick<S>("abc=\xC3\xA9"
               "7",
               u"abc=\u00E9"
               "7")},
      {"empty builder", abc,
       [](S& s) {
         const ICString<TChar, TUniqueStorage> empty;
         s.Insert(empty + empty, CU(1));
       },
       abc},
      {"builder at a refused position", abc, [t](S& s) { s.Insert(t + t, CU(-1)); }, std::nullopt},
  });
}

TYPED_TEST(InsertTest, Codepoints) {
  using S = TypeParam;
  const auto abc = U<S>("abc");
  auto insert = [](char32_t c, TPosition p) { return [c, p](S& s) { s.Insert(c, p); }; };
  RunRows<S>({
      {"euro", abc, insert(0x20AC, CU(1)),
       Pick<S>("a\xE2\x82\xAC"
               "bc",
               u"a\u20ACbc")},
      // Wide strings write the UTF-16 form: a surrogate pair, never 0xF600.
      {"above 0xFFFF", abc, insert(0x1F600, CU(3)),
       Pick<S>("abc\xF0\x9F\x98\x80", u"abc\U0001F600")},
      {"0 is a zero unit", abc, insert(0, CU(1)), U<S>("a\0bc", 4)},
      {"a surrogate", abc, insert(0xD800, CU(0)),
       PickOptional<S>(std::nullopt, std::u16string(1, char16_t(0xD800)) + u"abc")},
      {"above 0x10FFFF", abc, insert(0x110000, CU(0)), std::nullopt},
      {"at a refused position", abc, insert(U'x', CU(4)), std::nullopt},
      {"codepoint position", Pick<S>("\xC3\xA9\xC3\xA9", u"\u00E9\u00E9"), insert(U'-', CP(1)),
       Pick<S>("\xC3\xA9-\xC3\xA9", u"\u00E9-\u00E9")},
  });
}

// A char argument is its byte value as a codepoint (U+0000-U+00FF), never
// sign-extended; a char16_t is its unit value. The same holds for every edit
// that takes a codepoint.
// Zero units inside a text are data: a codepoint position or width is
// counted over the stored length, each zero unit one character, in every
// edit that takes one.
TYPED_TEST(InsertTest, CodepointPositionsCountZeroUnitsAsCharacters) {
  using S = TypeParam;
  const auto abc = U<S>("a\0bc", 4);
  const auto ab = U<S>("a\0b", 3);
  // a, a zero unit, an e-acute (two bytes in UTF-8), c: four characters.
  const auto aec = Pick<S>(std::string("a\0\xC3\xA9"
                                       "c",
                                       5),
                           std::u16string(u"a\0\u00E9c", 4));
  const auto x = U<S>("X");
  const auto xy = U<S>("XY");
  const auto with = [](const char* narrow, std::size_t n, const char16_t* wide, std::size_t w) {
    return Pick<S>(std::string(narrow, n), std::u16string(wide, w));
  };
  RunRows<S>({
      {"insert after a zero unit", abc, [&](S& s) { s.Insert(x.c_str(), CP(3)); },
       U<S>("a\0bXc", 5)},
      {"insert after a multi-byte character past a zero unit", aec,
       [&](S& s) { s.Insert(x.c_str(), CP(3)); }, with("a\0\xC3\xA9Xc", 6, u"a\0\u00E9Xc", 5)},
      {"insert at the zero unit's end", aec, [&](S& s) { s.Insert(x.c_str(), CP(2)); },
       with("a\0X\xC3\xA9"
            "c",
            6, u"a\0X\u00E9c", 5)},
      {"delete past a zero unit", aec, [&](S& s) { s.Delete(CP(2), 1); }, U<S>("a\0c", 3)},
      {"delete a zero unit and what follows", aec, [&](S& s) { s.Delete(CP(1), 2); }, U<S>("ac")},
      {"overwrite past a zero unit", aec, [&](S& s) { s.Overwrite(CP(3), x.c_str()); },
       with("a\0\xC3\xA9X", 5, u"a\0\u00E9X", 4)},
      {"replace a range over a zero unit", aec,
       [&](S& s) { s.ReplaceRange(CP(1), 2, xy.c_str(), 2); }, U<S>("aXYc")},
      {"pad after, five characters", ab, [](S& s) { s.Pad(U'-', CP(5), false); },
       U<S>("a\0b--", 5)},
      {"pad before, six characters", aec, [](S& s) { s.Pad(U'-', CP(6), true); },
       with("--a\0\xC3\xA9"
            "c",
            7, u"--a\0\u00E9c", 6)},
      {"pad to the width it has", aec, [](S& s) { s.Pad(U'-', CP(4), false); }, std::nullopt},
      // The ends: the last character, one past it (the end for codepoints,
      // refused for units), and the refused positions.
      {"insert at the fourth character's end", aec, [&](S& s) { s.Insert(x.c_str(), CP(4)); },
       with("a\0\xC3\xA9"
            "cX",
            6, u"a\0\u00E9cX", 5)},
      {"insert one past the last character", aec, [&](S& s) { s.Insert(x.c_str(), CP(5)); },
       PickOptional<S>(std::string("a\0\xC3\xA9"
                                   "cX",
                                   6),
                       std::nullopt)},
      {"insert at -1", aec, [&](S& s) { s.Insert(x.c_str(), CP(-1)); }, std::nullopt},
      {"insert at the minimum", aec, [&](S& s) { s.Insert(x.c_str(), CP(INT64_MIN)); },
       std::nullopt},
      {"insert at kEnd", aec, [&](S& s) { s.Insert(x.c_str(), CP(TPosition::kEnd)); },
       std::nullopt},
  });
}

TYPED_TEST(InsertTest, CharArgumentsAreTheirByteValues) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("ab"));
  s.Insert('x', CU(1));
  s.Insert(static_cast<char>(0xE9), CU(0));
  EXPECT_EQ(All(s), Pick<S>("\xC3\xA9"
                            "axb",
                            u"\u00E9axb"));
  s.Pad('.', CP(6), false);
  s.Overwrite(CP(5), u'!');
  s.Fill('-', 2, CP(6));
  s.ReplaceRange(CP(1), 1, 'A');
  EXPECT_EQ(All(s), Pick<S>("\xC3\xA9"
                            "Axb.!--",
                            u"\u00E9Axb.!--"));
}

TYPED_TEST(InsertTest, SizesThatOverflowAreRefusedByTheAllocator) {
  using S = TypeParam;
  const auto abc = U<S>("abc");
  const auto xyz = U<S>("xyz");
  ExpectThrowsUnchanged<S>(
      abc, [xyz](S& s) { s.Insert(xyz.c_str(), INT64_MAX, CU(1)); }, "length INT64_MAX");
  ExpectThrowsUnchanged<S>(
      abc, [xyz](S& s) { s.Insert(xyz.c_str(), INT64_MAX - 2, CU(0)); }, "gap past INT64_MAX");
}

TYPED_TEST(InsertTest, GrowthIsExact) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abc"));
  TAllocationScope scope;
  s.Insert(U<S>("xy").c_str(), CU(1));
  // One new block holds head, gap and tail; the old one is freed.
  EXPECT_EQ(scope.NewArrays(), 1);
  EXPECT_EQ(scope.DeleteArrays(), 1);
  EXPECT_EQ(s.GetCapacity(), 5);
  s.Insert(U'z', CU(0));
  EXPECT_EQ(s.GetCapacity(), 6);
  EXPECT_EQ(All(s), U<S>("zaxybc"));
}

// The inserted text is read as it stood before the call, also when it is the
// string itself and the string is at full capacity (ASan sees any read of the
// freed block).
TYPED_TEST(InsertTest, TextFromTheStringItself) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  for (TState state : StatesOf<S>()) {
    const std::string what = StateName(state);
    {
      TSubject<S> subject(U<S>("abc"), state);
      subject.s.Insert(subject.s, CU(1));
      EXPECT_EQ(All(subject.s), U<S>("aabcbc")) << what;
      subject.ExpectOthersIntact(what);
    }
    {
      TSubject<S> subject(U<S>("abc"), state);
      S& s = subject.s;
      s.Insert(U<S>("(").c_str() + s + U<S>(")").c_str(), CU(2));
      EXPECT_EQ(All(s), U<S>("ab(abc)c")) << what;
      subject.ExpectOthersIntact(what);
    }
    {
      TSubject<S> subject(U<S>("abcd"), state);
      S& s = subject.s;
      const TChar* bc = s.c_str() + 1;
      s.Insert(bc, 2, CU(0));
      EXPECT_EQ(All(s), U<S>("bcabcd")) << what;
      s.Insert(s.c_str() + 4, CU(6));  // "cd", NUL-terminated
      EXPECT_EQ(All(s), U<S>("bcabcdcd")) << what;
      subject.ExpectOthersIntact(what);
    }
  }
}

// ---- InsertEvery ----

TYPED_TEST(InsertTest, InsertEveryGroups) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto abcdef = U<S>("abcdef");
  auto every = [](std::int64_t n, const char* sep, bool atEnd) {
    const TUnits<S> text = U<S>(sep);
    return [n, text, atEnd](S& s) { s.InsertEvery(n, text.c_str(), atEnd); };
  };
  RunRows<S>({
      {"3 in 7", U<S>("abcdefg"), every(3, ",", false), U<S>("abc,def,g")},
      {"3 in 6", abcdef, every(3, ",", false), U<S>("abc,def")},
      {"3 in 6 at the end", abcdef, every(3, ",", true), U<S>("abc,def,")},
      {"2 in 6", abcdef, every(2, "-", false), U<S>("ab-cd-ef")},
      {"2 in 6 at the end", abcdef, every(2, "-", true), U<S>("ab-cd-ef-")},
      {"2 in 5", U<S>("abcde"), every(2, "-", false), U<S>("ab-cd-e")},
      {"2 in 5 at the end", U<S>("abcde"), every(2, "-", true), U<S>("ab-cd-e-")},
      {"long separator", U<S>("abcd"), every(1, "<>", false), U<S>("a<>b<>c<>d")},
      {"long groups", U<S>("abcdefghijklmnopqrstuvwxyz"), every(10, "<-->", true),
       U<S>("abcdefghij<-->klmnopqrst<-->uvwxyz<-->")},
      {"groups of 17", U<S>("abcdefghijklmnopqrstuvwxyz"), every(17, ",", false),
       U<S>("abcdefghijklmnopq,rstuvwxyz")},
      {"the length", abcdef, every(6, ",", false), abcdef},
      {"kEnd", abcdef, every(TPosition::kEnd, ",", true), U<S>("abcdef,")},
      {"0", abcdef, every(0, ",", true), std::nullopt},
      {"-1", abcdef, every(-1, ",", true), std::nullopt},
      {"minimum", abcdef, every(INT64_MIN, ",", true), std::nullopt},
      {"empty separator", abcdef, every(2, "", true), std::nullopt},
      {"null separator", abcdef,
       [](S& s) { s.InsertEvery(2, static_cast<const TChar*>(nullptr), true); }, std::nullopt},
      {"empty string", TUnits<S>(), every(2, ",", true), std::nullopt},
      {"codepoints",
       Pick<S>("a\xC3\xA9"
               "b",
               u"a\u00E9b"),
       every(1, "-", false), Pick<S>("a-\xC3\xA9-b", u"a-\u00E9-b")},
      // Wide strings count units: a surrogate pair is two.
      {"above 0xFFFF", Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600"), every(1, "-", false),
       Pick<S>("\xF0\x9F\x98\x80", u"\xD83D-\xDE00")},
      {"a zero unit", U<S>("a\0b", 3), every(1, "-", false), U<S>("a-\0-b", 5)},
  });
}

// A lead byte that announces more bytes than remain, in a block of exactly the
// text's size: every walk stops at the end of the text or at a zero unit, and
// the cut sequence counts as one character (ASan sees any read past the block).
TYPED_TEST(InsertTest, WalksOverMalformedUTF8StopAtTheEndOfTheText) {
  using S = TypeParam;
  RunRows<S>({
      {"InsertEvery, cut short at the end", U<S>("ab\xE2", 3),
       [](S& s) { s.InsertEvery(2, U<S>("-").c_str(), true); }, U<S>("ab-\xE2-", 5)},
      {"InsertEvery, cut short by a zero unit", U<S>("\xF0\0ab", 4),
       [](S& s) { s.InsertEvery(1, U<S>("-").c_str(), false); },
       PickOptional<S>(std::string("\xF0-\0-a-b", 7), std::u16string(u"\u00F0-\0-a-b", 7))},
      {"Insert at a codepoint past a cut sequence", U<S>("a\xF0", 2),
       [](S& s) { s.Insert(U'-', CP(5)); }, PickOptional<S>(std::string("a\xF0-"), std::nullopt)},
      {"Pad counts the cut sequence once", U<S>("a\xE2", 2),
       [](S& s) { s.Pad(U'.', CP(3), false); },
       PickOptional<S>(std::string("a\xE2."), std::u16string(u"a\u00E2."))},
      {"Delete counts codepoints up to the end", U<S>("ab\xF0", 3),
       [](S& s) { s.Delete(CP(2), 3); }, U<S>("ab")},
  });
}

TYPED_TEST(InsertTest, InsertEverySeparatorFromTheStringItself) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("ab:"), state);
    S& s = subject.s;
    s.InsertEvery(1, s.c_str() + 2, false);
    EXPECT_EQ(All(s), U<S>("a:b::")) << StateName(state);
    subject.ExpectOthersIntact(StateName(state));
  }
}

// ---- Pad ----

TYPED_TEST(InsertTest, PadWidths) {
  using S = TypeParam;
  auto pad = [](char32_t fill, TPosition width, bool atFront) {
    return [=](S& s) { s.Pad(fill, width, atFront); };
  };
  const auto seven = U<S>("7");
  const auto e = Pick<S>("\xC3\xA9", u"\u00E9");
  RunRows<S>({
      {"in front", seven, pad(U'0', CU(3), true), U<S>("007")},
      {"at the end", seven, pad(U'0', CU(3), false), U<S>("700")},
      {"codepoint width", seven, pad(U'0', CP(3), true), U<S>("007")},
      {"already wide enough", U<S>("1234"), pad(U'0', CU(3), true), std::nullopt},
      {"exactly wide enough", U<S>("123"), pad(U'0', CU(3), false), std::nullopt},
      {"width 0", seven, pad(U'0', CU(0), true), std::nullopt},
      {"width -1", seven, pad(U'0', CU(-1), false), std::nullopt},
      {"width minimum", seven, pad(U'0', CU(INT64_MIN), false), std::nullopt},
      {"an empty string", TUnits<S>(), pad(U'.', CU(2), false), U<S>("..")},
      {"an empty string, in front", TUnits<S>(), pad(U'.', CU(2), true), U<S>("..")},
      // char strings count codepoints (the width's unit) or bytes.
      {"é to 3 codepoints", e, pad(U'.', CP(3), false), Pick<S>("\xC3\xA9..", u"\u00E9..")},
      {"é to 3 code units", e, pad(U'.', CU(3), false), Pick<S>("\xC3\xA9.", u"\u00E9..")},
      {"two-byte fill, code-unit width", e, pad(U'\u00B7', CU(3), false),
       PickOptional<S>(std::nullopt, std::u16string(u"\u00E9\u00B7\u00B7"))},
      {"two-byte fill in front, code-unit width", e, pad(U'\u00B7', CU(3), true),
       PickOptional<S>(std::nullopt, std::u16string(u"\u00B7\u00B7\u00E9"))},
      {"two-byte fill, codepoint width", e, pad(U'\u00B7', CP(3), true),
       Pick<S>("\xC2\xB7\xC2\xB7\xC3\xA9", u"\u00B7\u00B7\u00E9")},
      {"zero fill", U<S>("ab"), pad(0, CU(4), false), U<S>("ab\0\0", 4)},
      {"surrogate fill", seven, pad(0xD800, CU(2), false),
       PickOptional<S>(std::nullopt, std::u16string(u"7") + char16_t(0xD800))},
      // Filling never writes a surrogate pair.
      {"fill above 0xFFFF", seven, pad(0x1F600, CP(3), false),
       PickOptional<S>(std::string("7\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), std::nullopt)},
      {"fill above 0x10FFFF", seven, pad(0x110000, CP(3), false), std::nullopt},
  });
}

// Fill runs of every length, in front and at the end: a run of up to 3
// units is written unit by unit, longer ones by overlapping word stores up to
// 32 bytes, and longer still by a memset. The block grows to exactly the
// width in every state.
TYPED_TEST(InsertTest, PadFillsRunsOfEveryLength) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto ab = U<S>("ab");
  for (const std::int64_t k : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 32, 33, 63, 64, 65}) {
    for (const bool atFront : {true, false}) {
      const TUnits<S> run(static_cast<std::size_t>(k), TChar('0'));
      const TUnits<S> expected = atFront ? run + ab : ab + run;
      for (TState state : StatesOf<S>()) {
        const std::string what = std::to_string(k) + (atFront ? " in front (" : " at the end (") +
                                 StateName(state) + ")";
        TSubject<S> subject(ab, state);
        subject.s.Pad(U'0', CU(2 + k), atFront);
        EXPECT_EQ(All(subject.s), expected) << what;
        EXPECT_EQ(subject.s.GetLength(), 2 + k) << what;
        EXPECT_EQ(subject.s.GetCapacity(), 2 + k) << what;
        subject.ExpectOthersIntact(what);
      }
    }
  }
}

// Pad in front of text that is not in a plain block of its exact size: a
// block with room takes the fill in place, an uncounted length is counted
// first (to the first zero unit, as the Part says for such a length), and an
// ICStringInline object keeps its buffer while the text fits.
TYPED_TEST(InsertTest, PadInFrontOfRoomUncountedLengthsAndInlineBuffers) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  {
    S s;
    SetText(s, U<S>("7"));
    Probe(s).PrepareAppend(8);
    const TChar* block = s.c_str();
    TAllocationScope scope;
    s.Pad(U'0', CU(4), true);
    EXPECT_EQ(All(s), U<S>("0007"));
    EXPECT_EQ(s.c_str(), block) << "a block with room takes the fill in place";
    EXPECT_EQ(s.GetCapacity(), 8);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
  {
    S s;
    SetText(s, U<S>("ab\0c", 4));
    TStringHeader::MarkUncounted(TStringProbe<S>::Data(s));
    s.Pad(U'0', CU(4), true);
    EXPECT_EQ(All(s), U<S>("00ab"));
  }
  if constexpr (S::kUnique) {
    ICStringInline<TChar, 16> s;
    s.Assign(U<S>("7").c_str(), 1);
    const TChar* buffer = Probe(s).GetInlineBuffer();
    s.Pad(U'0', CU(5), true);
    EXPECT_EQ(All(s), U<S>("00007"));
    EXPECT_EQ(s.c_str(), buffer) << "the text still fits the buffer";
    s.Pad(U'0', CU(40), true);
    EXPECT_EQ(All(s), TUnits<S>(35, TChar('0')) + U<S>("00007"));
    EXPECT_NE(s.c_str(), buffer);
  }
}

TYPED_TEST(InsertTest, PadWidthsThatOverflowAreRefusedByTheAllocator) {
  using S = TypeParam;
  ExpectThrowsUnchanged<S>(
      U<S>("7"), [](S& s) { s.Pad(U'0', kEndPosition, false); }, "kEnd at the end");
  ExpectThrowsUnchanged<S>(
      U<S>("7"), [](S& s) { s.Pad(U'0', CU(INT64_MAX), true); }, "INT64_MAX in front");
  if constexpr (kNarrow<S>) {
    ExpectThrowsUnchanged<S>(
        U<S>("7"), [](S& s) { s.Pad(U'\u20AC', CP(INT64_MAX / 2), false); }, "three-byte fill");
  }
}

// A growing edit whose new block cannot be had leaves the string, its second
// owner and borrowed text as they were; once the allocation succeeds the text
// is complete (the zero unit inside kept).
TYPED_TEST(InsertTest, GrowthThatCannotAllocateChangesNothing) {
  using S = TypeParam;
  const auto input = U<S>("a\0b", 3);
  const auto x = U<S>("X");
  struct TCase {
    const char* what;
    std::function<void(S&)> edit;
    TUnits<S> expected;
  };
  const std::vector<TCase> cases{
      {"pad in front", [](S& s) { s.Pad(U'0', CU(5), true); }, U<S>("00a\0b", 5)},
      {"pad at the end", [](S& s) { s.Pad(U'0', CU(5), false); }, U<S>("a\0b00", 5)},
      {"insert in the middle", [&](S& s) { s.Insert(x.c_str(), CU(1)); }, U<S>("aX\0b", 4)},
  };
  for (const auto& c : cases) {
    for (TState state : StatesOf<S>()) {
      const std::string what = std::string(c.what) + " (" + StateName(state) + ")";
      std::optional<TSubject<S>> subject;
      std::optional<TSnapshot<S>> before;
      const std::int64_t allocations = ic::testing::ForEachFailingAllocation(
          [&] {
            subject.emplace(input, state);
            before.emplace(subject->s);
          },
          [&] { c.edit(subject->s); },
          [&](std::int64_t n) {
            before->ExpectUnchanged(subject->s, what + ", allocation " + std::to_string(n));
            subject->ExpectOthersIntact(what);
          });
      EXPECT_GE(allocations, 1) << what << ": the growth allocated nothing";
      EXPECT_EQ(All(subject->s), c.expected) << what;
      subject->ExpectOthersIntact(what);
    }
  }
}

// ---- Fresh blocks taking the place of an ICStringInline buffer ----

TEST(InsertInline, ResultsOfNewBlocksStayInTheObject) {
  ICStringInline<char, 16> s;
  s.Assign("abcdef", 6);
  const char* buffer = Probe(s).GetInlineBuffer();
  s.InsertEvery(2, "-", false);
  EXPECT_EQ(std::string(s.c_str()), "ab-cd-ef");
  EXPECT_EQ(s.c_str(), buffer);
  s.Insert("0123456789", TPosition::CodeUnits(0));  // grows past the buffer
  EXPECT_EQ(std::string(s.c_str()), "0123456789ab-cd-ef");
  EXPECT_NE(s.c_str(), buffer);
}

}  // namespace
