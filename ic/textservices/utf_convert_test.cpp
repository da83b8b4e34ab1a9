#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ic/core/simd.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/textservices/utf8_buffer.h"
#include "ic/textservices/utf_convert.h"

#if defined(IC_TEST_WITH_ICU)
#include <unicode/ustring.h>
#include <unicode/utypes.h>
#endif

using namespace ic::testing;

namespace {

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

// ---- UTF-8 into wide strings ----

template <class TString>
class WideFromUtf8Test : public ::testing::Test {};
TYPED_TEST_SUITE(WideFromUtf8Test, TWideStringTypes);

struct TDecodeRow {
  std::string bytes;  // the source buffer, exactly this size
  std::int32_t length;
  std::u16string expected;
};

const TDecodeRow kDecodeRows[] = {
    {std::string("h\xC3\xA9", 4), -1, u"h\u00E9"},
    {std::string("\xF0\x9F\x98\x80", 5), -1, u"\U0001F600"},
    {std::string("abcd", 5), 2, u"ab"},
    {std::string("a\0b", 3), 3, std::u16string(u"a\0b", 3)},  // a zero byte is data
    {std::string("a\xC3", 2), 2, u"a\uFFFD"},  // cut short at the end of an exact buffer
    {std::string("\xE2\x82\xAC", 4), INT32_MIN, u"\u20AC"},  // any negative: NUL-terminated
};

TYPED_TEST(WideFromUtf8Test, ConvertsTheGivenBytes) {
  for (const TDecodeRow& row : kDecodeRows) {
    TypeParam s;
    SetText(s, std::u16string(u"old text"));
    // An exact-size copy, so that a read past the given length is caught.
    std::vector<char> source(row.bytes.begin(), row.bytes.end());
    s.ConvertFromUTF8String(source.data(), row.length);
    EXPECT_EQ(All(s), row.expected) << "row " << &row - kDecodeRows;
    EXPECT_EQ(s.c_str()[s.GetLength()], 0);
  }
}

// The library's own converter on every target: each maximal ill-formed
// subpart becomes one U+FFFD and the characters after it are kept, also an
// ASCII byte or a whole character right after a cut lead. Each row converts
// into a fresh block and into a block of the string's own that is large
// enough, where the result is written in place.
TYPED_TEST(WideFromUtf8Test, MalformedSequenceKeepsTheCharactersAfterIt) {
  const TDecodeRow rows[] = {
      {"x\xE0/", -1, u"x\uFFFD/"},
      {"a\xE9"
       "b",
       -1, u"a\uFFFDb"},
      {"a\xF0\xC3\xA9", -1, u"a\uFFFD\u00E9"},
      {"\xE0\x80\xAF", -1, u"\uFFFD\uFFFD\uFFFD"},  // overlong '/'
      {"\xC0\xAF"
       "x",
       -1, u"\uFFFD\uFFFDx"},
      {"\xE4\xB8\xE4\xB8\xAD", -1, u"\uFFFD\u4E2D"},
      {"\xF0\x9F\x98"
       "A",
       -1, u"\uFFFDA"},
      {"\xED\xA0\x80.", -1, u"\uFFFD\uFFFD\uFFFD."},  // an encoded surrogate
      {std::string("\xE0\0z", 3), 3, std::u16string(u"\uFFFD\0z", 3)},
      {"ab\xC3", 3, u"ab\uFFFD"},  // cut by the length
  };
  for (const TDecodeRow& row : rows) {
    // Exactly the bytes, and the terminator when the row is NUL-terminated.
    std::vector<char> source(row.bytes.begin(), row.bytes.end());
    if (row.length < 0) source.push_back(0);
    TypeParam fresh;
    fresh.ConvertFromUTF8String(source.data(), row.length);
    EXPECT_EQ(All(fresh), row.expected) << "row " << &row - rows;
    TypeParam roomy;
    SetText(roomy, std::u16string(u"a text longer than any row"));
    roomy.ConvertFromUTF8String(source.data(), row.length);
    EXPECT_EQ(All(roomy), row.expected) << "row " << &row - rows;
    EXPECT_EQ(roomy.c_str()[roomy.GetLength()], 0);
  }
}

TYPED_TEST(WideFromUtf8Test, NothingToConvertEmpties) {
  const char* empty = "";
  for (std::int32_t length : {0, -1}) {
    for (const char* text : {static_cast<const char*>(nullptr), empty}) {
      TypeParam s;
      s.ConvertFromUTF8String(text, length);
      EXPECT_TRUE(s._IsNullData());
    }
  }
}

// The converter gives one U+FFFD per maximal ill-formed subpart; the walks
// keep each malformed sequence (by the lead-byte rule) as one character. On
// well-formed text both see the same characters.
TEST(WideFromUtf8, TheConverterAndTheWalksSplitMalformedTextByTheirOwnRules) {
  struct TRow {
    const char* bytes;
    std::int64_t characters;  // as the walks count them
    std::u16string converted;
  };
  const TRow rows[] = {
      {"\xC0\xAE", 1, u"\uFFFD\uFFFD"},                        // an overlong '.'
      {"\xE0\x80\xAF", 1, u"\uFFFD\uFFFD\uFFFD"},              // an overlong '/'
      {"\xED\xA0\x80", 1, u"\uFFFD\uFFFD\uFFFD"},              // an encoded surrogate
      {"\xF0\x9F\x98", 1, u"\uFFFD"},                          // a cut sequence: one subpart
      {"\x80\x80", 2, u"\uFFFD\uFFFD"},                        // stray continuation bytes
      {"a\xC3\xA9\xF0\x9F\x98\x80", 3, u"a\u00E9\U0001F600"},  // well formed
  };
  for (const TRow& row : rows) {
    EXPECT_EQ(CountUTF8Codepoints(row.bytes), row.characters) << row.bytes;
    TWide s;
    s.ConvertFromUTF8String(row.bytes, -1);
    EXPECT_EQ(All(s), row.converted) << row.bytes;
  }
}

TEST(WideFromUtf8, UniqueKeepsItsBlockWhenEmptied) {
  TWide s(u"some text");
  const char16_t* block = s.c_str();
  const std::int64_t capacity = s.GetCapacity();
  TAllocationScope scope;
  s.ConvertFromUTF8String(nullptr, 5);
  EXPECT_EQ(s.c_str(), block);
  EXPECT_EQ(s.GetCapacity(), capacity);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(scope.NewArrays(), 0);
}

TEST(WideFromUtf8, UniqueReusesALargeEnoughBlock) {
  TWide s(u"a longer old text");
  const char16_t* block = s.c_str();
  TAllocationScope scope;
  s.ConvertFromUTF8String("\xC3\xA9t\xC3\xA9", -1);
  EXPECT_EQ(All(s), u"\u00E9t\u00E9");
  EXPECT_EQ(s.c_str(), block);
  EXPECT_EQ(scope.NewArrays(), 0);
}

TEST(WideFromUtf8, SharedBlockKeepsItsOtherOwner) {
  using TShared = ICString<char16_t, TSharedStorage>;
  TShared s(u"shared text");
  const TShared other(s);
  s.ConvertFromUTF8String("xyz", -1);
  EXPECT_EQ(All(s), u"xyz");
  EXPECT_EQ(s.GetCapacity(), 3);  // a fresh block of exactly the result
  EXPECT_NE(s.c_str(), other.c_str());
  EXPECT_EQ(All(other), u"shared text");

  TShared emptied(other);
  emptied.ConvertFromUTF8String("", -1);
  EXPECT_TRUE(emptied._IsNullData());
  EXPECT_EQ(All(other), u"shared text");
}

TEST(WideFromUtf8, LightNeverWritesBorrowedText) {
  using TLight = ICString<char16_t, TLightStorage>;
  const char16_t borrowed[] = u"borrowed";
  TLight s;
  TStringProbe<TLight>::Borrow(s, borrowed, -1);
  s.ConvertFromUTF8String("new", -1);
  EXPECT_EQ(All(s), u"new");
  EXPECT_EQ(std::u16string(borrowed), u"borrowed");
  EXPECT_NE(s.c_str(), borrowed);
}

TEST(WideFromUtf8, StringFormConvertsTheWholeLength) {
  const TNarrow source = TNarrow::MakeUTF8(u"a\0\u00E9", 3);
  TWide s;
  s.ConvertFromUTF8String(source);
  EXPECT_EQ(All(s), std::u16string(u"a\0\u00E9", 3));
  TWide emptied(u"text");
  emptied.ConvertFromUTF8String(TNarrow());
  EXPECT_EQ(emptied.GetLength(), 0);
}

TEST(WideFromUtf8, SourceOf2To31BytesIsRefusedNotCut) {
  // A narrow string whose header claims 2^31 bytes; nothing reads its text.
  alignas(8) static char block[64] = {};
  char* chars = block + 24;
  TStringHeader::Initialize(chars, std::int64_t{1} << 31);
  TStringHeader::StoreLength(chars, std::int64_t{1} << 31);
  chars[0] = 'a';
  TNarrow huge;
  TStringProbe<TNarrow>::Data(huge) = chars;
  TWide s(u"kept");
  const char16_t* before = s.c_str();
  EXPECT_THROW(s.ConvertFromUTF8String(huge), std::length_error);
  EXPECT_EQ(All(s), u"kept");
  EXPECT_EQ(s.c_str(), before);
  TStringProbe<TNarrow>::Data(huge) = TNarrow::NullChars();
}

// ---- UTF-16 into UTF-8 ----

struct TEncodeRow {
  std::u16string units;
  std::string expected;
};

// Counted form over exactly the units given.
const TEncodeRow kEncodeRows[] = {
    {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
    {u"\U0001F600", "\xF0\x9F\x98\x80"},
    {std::u16string{char16_t(0xDC00), u'A'},
     "\xEF\xBF\xBD"
     "A"},  // a lone low surrogate
    {std::u16string{char16_t(0xD800), u'A'},
     "\xEF\xBF\xBD"
     "A"},                                               // a high one before 'A'
    {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},  // a high one as the last unit
    {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {std::u16string(u"ab\0cd", 5), std::string("ab\0cd", 5)},  // zero units are data
    {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
};

TEST(MakeUtf8, EncodesCountedUnits) {
  for (const TEncodeRow& row : kEncodeRows) {
    const std::vector<char16_t> units(row.units.begin(), row.units.end());  // exact size
    const TNarrow s = TWide::MakeUTF8(units.data(), static_cast<std::int64_t>(units.size()));
    EXPECT_EQ(All(s), row.expected) << "row " << &row - kEncodeRows;
    EXPECT_EQ(s.GetCapacity(), static_cast<std::int64_t>(row.expected.size()));
    EXPECT_EQ(s._GetStoredLength(), static_cast<std::int64_t>(row.expected.size()));
  }
}

// Long texts of runs of one width (ASCII, two and three bytes, pairs, now and
// then a lone surrogate), so that the block paths meet every mix and every
// block boundary; each character's bytes written out by hand.
TEST(MakeUtf8, RunsOfEveryWidthEncodeCharacterByCharacter) {
  std::mt19937 random(34);
  for (int round = 0; round < 3000; ++round) {
    std::u16string units;
    std::string expected;
    const int total = 20 + static_cast<int>(random() % 180);
    while (static_cast<int>(units.size()) < total) {
      const int kind = static_cast<int>(random() % 9);
      const int run = 1 + static_cast<int>(random() % 12);
      for (int k = 0; k < run; ++k) {
        const auto c = static_cast<char32_t>(random());
        if (kind <= 2) {  // ASCII, zero included
          const char32_t a = c % 0x80;
          units.push_back(static_cast<char16_t>(a));
          expected += static_cast<char>(a);
        } else if (kind <= 4) {  // 0x80-0x7FF
          const char32_t v = 0x80 + c % 0x780;
          units.push_back(static_cast<char16_t>(v));
          expected += {static_cast<char>(0xC0 | (v >> 6)), static_cast<char>(0x80 | (v & 0x3F))};
        } else if (kind <= 6) {  // 0x800-0xFFFF outside the surrogates
          char32_t v = 0x800 + c % 0xF800;
          if (v >= 0xD800 && v <= 0xDFFF) v += 0x800;
          units.push_back(static_cast<char16_t>(v));
          expected +=
              {static_cast<char>(0xE0 | (v >> 12)), static_cast<char>(0x80 | ((v >> 6) & 0x3F)),
               static_cast<char>(0x80 | (v & 0x3F))};
        } else if (kind == 7) {  // a pair
          const char32_t v = 0x10000 + c % 0x100000;
          units.push_back(static_cast<char16_t>(0xD800 | ((v - 0x10000) >> 10)));
          units.push_back(static_cast<char16_t>(0xDC00 | (v & 0x3FF)));
          expected +=
              {static_cast<char>(0xF0 | (v >> 18)), static_cast<char>(0x80 | ((v >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((v >> 6) & 0x3F)), static_cast<char>(0x80 | (v & 0x3F))};
        } else if (k == 0) {  // one lone low surrogate: U+FFFD
          units.push_back(static_cast<char16_t>(0xDC00 + c % 0x400));
          expected += "\xEF\xBF\xBD";
        }
      }
    }
    const std::vector<char16_t> exact(units.begin(), units.end());
    const TNarrow s = TWide::MakeUTF8(exact.data(), static_cast<std::int64_t>(exact.size()));
    ASSERT_EQ(All(s), expected) << "round " << round;
    ASSERT_EQ(s.GetCapacity(), static_cast<std::int64_t>(expected.size()));
  }
}
TEST(MakeUtf8, TerminatedFormStopsAtTheFirstZero) {
  const char16_t units[] = {u'a', u'b', 0, u'c', u'd', 0};
  EXPECT_EQ(All(TWide::MakeUTF8(units)), "ab");
  // A high surrogate before the terminator does not pair with it.
  const char16_t high[] = {u'x', 0xD83D, 0};
  EXPECT_EQ(All(TWide::MakeUTF8(high)), "x\xEF\xBF\xBD");
}

TEST(MakeUtf8, NoPairAcrossTheCount) {
  const char16_t pair[] = {0xD83D, 0xDE00, 0};
  EXPECT_EQ(All(TWide::MakeUTF8(pair, 1)), "\xEF\xBF\xBD");
}

TEST(MakeUtf8, NothingToEncodeGivesNullData) {
  const char16_t text[] = u"abc";
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{INT64_MIN}}) {
    EXPECT_TRUE(TWide::MakeUTF8(text, count)._IsNullData()) << count;
  }
  EXPECT_TRUE(TWide::MakeUTF8(static_cast<const char16_t*>(nullptr), 3)._IsNullData());
  EXPECT_TRUE(TWide::MakeUTF8(static_cast<const char16_t*>(nullptr))._IsNullData());
  EXPECT_TRUE(TWide::MakeUTF8(u"")._IsNullData());
  EXPECT_TRUE(TWide::MakeUTF8(nullptr)._IsNullData());
}

TEST(MakeUtf8, NarrowTextIsCopiedUnchecked) {
  EXPECT_EQ(All(ICString<char, TLightStorage>::MakeUTF8("a\xFF\xC3")), "a\xFF\xC3");
  EXPECT_TRUE(TNarrow::MakeUTF8(static_cast<const char*>(nullptr))._IsNullData());
}

TEST(ToUtf8, NarrowIsTheStringItself) {
  const ICString<char, TSharedStorage> s("text");
  EXPECT_EQ(&s.ToUTF8(), &s);
}

TEST(ToUtf8, WideKeepsZeroUnits) {
  const TWide s = [] {
    TWide w;
    SetText(w, std::u16string(u"a\0\u00E9", 3));
    return w;
  }();
  EXPECT_EQ(All(s.ToUTF8()), std::string("a\0\xC3\xA9", 4));
  EXPECT_TRUE(TWide().ToUTF8()._IsNullData());
}

// ---- TUTF8Buffer ----

TEST(Utf8Buffer, SizeCountsTheTerminator) {
  const TUTF8Buffer empty(u"");
  EXPECT_EQ(empty.size, 1);
  ASSERT_NE(empty.text, nullptr);
  EXPECT_EQ(empty.text[0], 0);

  const TUTF8Buffer none(nullptr);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(none.text, nullptr);

  const TUTF8Buffer text(u"\u00E9\u20AC");
  EXPECT_EQ(text.size, 6);
  EXPECT_EQ(std::string(text.text, 6), std::string("\xC3\xA9\xE2\x82\xAC", 6));

  const char16_t lone[] = {u'a', 0xDC00, 0};
  const TUTF8Buffer replaced(lone);
  EXPECT_EQ(std::string(replaced.text), "a\xEF\xBF\xBD");
}

TEST(Utf8Buffer, RoundTripGivesTheTextWithoutATrailingZero) {
  const TUTF8Buffer buffer(u"h\u00E9\U0001F600");
  TWide wide;
  wide.ConvertFromUTF8String(buffer);
  EXPECT_EQ(All(wide), u"h\u00E9\U0001F600");
  TNarrow narrow;
  narrow.ConvertFromUTF8String(buffer);
  EXPECT_EQ(All(narrow), "h\xC3\xA9\xF0\x9F\x98\x80");

  TWide emptied(u"text");
  emptied.ConvertFromUTF8String(TUTF8Buffer(u""));
  EXPECT_EQ(emptied.GetLength(), 0);
  emptied.ConvertFromUTF8String(TUTF8Buffer(nullptr));
  EXPECT_EQ(emptied.GetLength(), 0);
}

// ---- The exact UTF-8 prefix test ----

struct TPrefixRow {
  const char* text;
  const char* prefix;
  bool expected;
};

TEST(Utf8StartsWith, ComparesWholeCodepointsExactly) {
  const TPrefixRow rows[] = {
      {"abc", "abc", true},
      {"abc", "ab", true},
      {"ab", "abc", false},
      {"abc", "", false},
      {"", "", false},
      {"", nullptr, false},
      {"abc", nullptr, false},
      {"A", "a", false},
      {"\xC3\xA9", "\xC3\xA9", true},
      {"\xC3\xA9", "\xC3\xA8", false},
      {"\xC3", "\xC3\xA9", false},     // text cut short
      {"\xC3\xA9x", "\xC3", false},    // a cut prefix never equals a whole codepoint
      {"\xF0\x9F", "\xF0\x9F", true},  // equally cut on both sides
  };
  for (const TPrefixRow& row : rows) {
    const ICString<char, TUniqueStorage> unique(row.text);
    EXPECT_EQ(unique.StartsWith(row.prefix), row.expected)
        << row.text << " / " << (row.prefix ? row.prefix : "(null)");
    ICString<char, TLightStorage> light;
    light = row.text;  // borrowed
    EXPECT_EQ(light.StartsWith(row.prefix), row.expected);
  }
}

// ---- Against ICU's converter ----

// Decoding into an output of exactly the decoded size writes nothing past it
// (the heap block has no slack, so AddressSanitizer sees any write beyond):
// multi-byte characters, an ASCII run, then more multi-byte characters, so
// that the output is much shorter than the input around the run.
TEST(Utf8Decoding, IntoAnExactOutputWritesNothingPastIt) {
  static const char* const kWide[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xE4"};
  for (const char* before : kWide) {
    for (const char* after : kWide) {
      for (int p = 0; p <= 60; p += 6) {
        for (int q = 1; q <= 40; q += 3) {
          for (int r = 0; r <= 60; r += 5) {
            std::string bytes;
            for (int i = 0; i < p; ++i) bytes += before;
            bytes.append(static_cast<std::size_t>(q), 'a');
            for (int i = 0; i < r; ++i) bytes += after;
            const auto length = static_cast<std::int64_t>(bytes.size());
            const std::int64_t n = ic::textservices::Utf16LengthOfUtf8(bytes.data(), length);
            std::vector<char16_t> roomy(bytes.size() + 64);
            const std::int64_t expected =
                ic::textservices::DecodeUtf8AsUtf16(bytes.data(), length, roomy.data()) -
                roomy.data();
            ASSERT_EQ(expected, n);
            const std::unique_ptr<char16_t[]> exact(new char16_t[static_cast<std::size_t>(n)]);
            ASSERT_EQ(ic::textservices::DecodeUtf8AsUtf16(bytes.data(), length, exact.get()) -
                          exact.get(),
                      n)
                << p << " " << q << " " << r;
            ASSERT_EQ(std::u16string(exact.get(), static_cast<std::size_t>(n)),
                      std::u16string(roomy.data(), static_cast<std::size_t>(n)));
          }
        }
      }
    }
  }
}

// ---- Long texts: the block decoder against its pieces ----

// A piece of UTF-8 and what it decodes to on its own. Each piece ends its
// last sequence itself (a cut sequence carries the ASCII byte that cuts it),
// so a text made of pieces decodes to their units one after the other.
struct TPiece {
  const char* bytes;
  std::size_t size;
  std::u16string units;
};

// Pieces that are no well-formed character, each in its maximal ill-formed
// subparts (one U+FFFD each).
const TPiece kAnomalies[] = {
    {"\xC3!", 2, u"\uFFFD!"},                            // 2-byte form cut short
    {"\xE4\xB8!", 3, u"\uFFFD!"},                        // 3-byte form cut short
    {"\xF0\x9F\x98!", 4, u"\uFFFD!"},                    // 4-byte form cut short
    {"\xC3\xC3\xA9", 3, u"\uFFFD\u00E9"},                // a lead before a lead
    {"\xC0\xAF", 2, u"\uFFFD\uFFFD"},                    // overlong '/'
    {"\xC1\xBF", 2, u"\uFFFD\uFFFD"},                    // overlong, 2 bytes
    {"\xE0\x9F\xBF", 3, u"\uFFFD\uFFFD\uFFFD"},          // overlong U+07FF
    {"\xE0\x80\xAF", 3, u"\uFFFD\uFFFD\uFFFD"},          // overlong, 3 bytes
    {"\xF0\x80\x80\xAF", 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong, 4 bytes
    {"\xF0\x8F\xBF\xBF", 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong U+FFFF
    {"\xED\xA0\x80", 3, u"\uFFFD\uFFFD\uFFFD"},          // lone high surrogate
    {"\xED\xBF\xBF", 3, u"\uFFFD\uFFFD\uFFFD"},          // lone low surrogate
    {"\xF4\x90\x80\x80", 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    {"\xF4\xA0\x80\x80", 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF4\xBF\xBF\xBF", 4, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF8\x88\x80\x80\x80", 5, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // a 5-byte form
    {"\xF5\x80", 2, u"\uFFFD\uFFFD"},
    {"\xFF", 1, u"\uFFFD"},
    {"\x80", 1, u"\uFFFD"},                              // stray continuation bytes
    {"\xBF\xBF", 2, u"\uFFFD\uFFFD"},
};

// Characters of each width, the edges of their ranges among them.
const TPiece kCharacters[] = {
    {"a", 1, u"a"},
    {"\x7F", 1, u"\x7F"},
    {"\0", 1, std::u16string(1, u'\0')},  // a zero byte is data
    {"\xC2\x80", 2, u"\u0080"},
    {"\xC3\xA9", 2, u"\u00E9"},
    {"\xDF\xBF", 2, u"\u07FF"},
    {"\xE0\xA0\x80", 3, u"\u0800"},
    {"\xE4\xB8\xAD", 3, u"\u4E2D"},
    {"\xED\x9F\xBF", 3, u"\uD7FF"},
    {"\xEE\x80\x80", 3, u"\uE000"},
    {"\xEF\xBF\xBF", 3, u"\uFFFF"},
    {"\xF0\x90\x80\x80", 4, u"\U00010000"},
    {"\xF0\x9F\x98\x80", 4, u"\U0001F600"},
    {"\xF4\x8F\xBF\xBF", 4, u"\U0010FFFF"},
};

struct TPieceText {
  std::string bytes;
  std::u16string units;
  void Add(const TPiece& piece) {
    bytes.append(piece.bytes, piece.size);
    units += piece.units;
  }
};

// The same character `count` times; `width` 0 cycles through every
// character instead.
void AddRun(TPieceText& text, int width, int count) {
  static const int kOfWidth[] = {0, 0, 4, 7, 12};
  for (int i = 0; i < count; ++i) {
    text.Add(kCharacters[width == 0 ? static_cast<std::size_t>(i) % std::size(kCharacters)
                                    : static_cast<std::size_t>(kOfWidth[width])]);
  }
}

// Checks the measure, the decoder into an output of exactly the decoded
// size, and the bounded decoder at that size and one unit below it, all over
// an exact-size copy of the bytes (a read or write past either end is a heap
// overflow).
void CheckDecodes(const TPieceText& text, const std::string& label) {
  const std::vector<char> bytes(text.bytes.begin(), text.bytes.end());
  const auto length = static_cast<std::int64_t>(bytes.size());
  const auto n = static_cast<std::int64_t>(text.units.size());
  ASSERT_EQ(ic::textservices::Utf16LengthOfUtf8(bytes.data(), length), n) << label;
  const std::unique_ptr<char16_t[]> exact(new char16_t[static_cast<std::size_t>(n)]);
  ASSERT_EQ(ic::textservices::DecodeUtf8AsUtf16(bytes.data(), length, exact.get()) - exact.get(),
            n)
      << label;
  ASSERT_EQ(std::u16string(exact.get(), static_cast<std::size_t>(n)), text.units) << label;
  std::int64_t consumed = -1;
  ASSERT_EQ(ic::textservices::DecodeUtf8AsUtf16Bounded(bytes.data(), length, exact.get(), n,
                                                       consumed),
            n)
      << label;
  ASSERT_EQ(consumed, length) << label;
  // One unit short: everything up to the last character, which does not fit.
  const std::unique_ptr<char16_t[]> shorter(new char16_t[static_cast<std::size_t>(n - 1)]);
  const std::int64_t part = ic::textservices::DecodeUtf8AsUtf16Bounded(
      bytes.data(), length, shorter.get(), n - 1, consumed);
  ASSERT_LT(consumed, length) << label;
  ASSERT_GE(part, n - 2) << label;
  ASSERT_EQ(std::u16string(shorter.get(), static_cast<std::size_t>(part)),
            text.units.substr(0, static_cast<std::size_t>(part)))
      << label;
  // Through a fresh block (measured first) and in place, into a block of
  // the string's own that holds `length` units.
  TWide wide;
  wide.ConvertFromUTF8String(bytes.data(), static_cast<std::int32_t>(length));
  ASSERT_EQ(All(wide), text.units) << label;
  TWide roomy;
  roomy.Reserve(TPosition::CodeUnits(length));
  const char16_t* const block = roomy.c_str();
  roomy.ConvertFromUTF8String(bytes.data(), static_cast<std::int32_t>(length));
  ASSERT_EQ(All(roomy), text.units) << label;
  ASSERT_EQ(roomy.c_str(), block) << label;
}

// Runs of each width (and of all mixed) around one of `anomalies`, which
// lands on every byte of a 32-byte block and on the block's edge, with whole
// blocks of text before and after it; the text ends in a run or, cut short,
// in the lead of a 3-byte form.
template <std::size_t N>
void CheckAtEveryOffset(const TPiece (&anomalies)[N]) {
  for (int width = 0; width <= 4; ++width) {
    for (const TPiece& anomaly : anomalies) {
      for (int shift = 0; shift < 36; ++shift) {
        for (const bool cutAtEnd : {false, true}) {
          TPieceText text;
          text.bytes.assign(static_cast<std::size_t>(shift), 'x');
          text.units.assign(static_cast<std::size_t>(shift), u'x');
          AddRun(text, width, 160 / std::max(width, 2));
          text.Add(anomaly);
          AddRun(text, width, 200 / std::max(width, 2));
          if (cutAtEnd) text.Add({"\xE4\xB8", 2, u"\uFFFD"});
          CheckDecodes(text, "width " + std::to_string(width) + " anomaly " +
                                 std::to_string(&anomaly - anomalies) + " shift " +
                                 std::to_string(shift) + (cutAtEnd ? " cut" : ""));
        }
      }
    }
  }
}

TEST(Utf8BlockDecoding, AnomaliesAtEveryOffsetDecodeAsTheirSubparts) {
  CheckAtEveryOffset(kAnomalies);
}

// A sequence ends before the first byte that is no continuation byte: a cut
// lead never takes the ASCII byte, the zero byte or the lead after it, which
// all decode as themselves.
TEST(Utf8BlockDecoding, ACutSequenceEndsBeforeTheNextByteThatIsNoContinuation) {
  static const TPiece kCut[] = {
      {"\xC3<", 2, u"\uFFFD<"},
      {"\xE4\xB8<", 3, u"\uFFFD<"},
      {"\xF0\x9F\x98<", 4, u"\uFFFD<"},
      {"\xF0\x9F\x98\0", 4, std::u16string(u"\uFFFD\0", 2)},
      {"\xE4\xB8\xC3\xA9", 4, u"\uFFFD\u00E9"},
      {"\xF0\x9F\xE4\xB8\xAD", 5, u"\uFFFD\u4E2D"},
      {"\xE4\xF0\x9F\x98\x80", 5, u"\uFFFD\U0001F600"},
  };
  CheckAtEveryOffset(kCut);
}

// Well-formed texts of every width, short (one or two blocks) and long,
// whose last character meets the end of the text (and of the blocks) at
// every offset: a 4-byte form split across two blocks gives its pair whole.
TEST(Utf8BlockDecoding, WellFormedRunsEndAtEveryOffset) {
  for (int width = 0; width <= 4; ++width) {
    for (int shift = 0; shift < 36; ++shift) {
      for (const int count : {8, 9, 10, 11, 12, 13, 14, 15, 40, 41, 42, 43, 44, 45, 46, 47}) {
        TPieceText text;
        text.bytes.assign(static_cast<std::size_t>(shift), 'x');
        text.units.assign(static_cast<std::size_t>(shift), u'x');
        AddRun(text, width, count * 4 / std::max(width, 1));
        CheckDecodes(text, "width " + std::to_string(width) + " shift " + std::to_string(shift) +
                               " count " + std::to_string(count));
      }
    }
  }
}

// The bounded decoder stops before the first character that does not fit,
// at every capacity of a long text with runs of each width and anomalies:
// what it wrote is the start of the whole result, a pair never goes in
// halves, and nothing is written past the capacity.
TEST(Utf8BlockDecoding, BoundedStopsAtEveryCapacity) {
  TPieceText text;
  for (int width = 4; width >= 0; --width) {
    AddRun(text, width, 70);
    text.Add(kAnomalies[static_cast<std::size_t>(width) * 2]);
  }
  const auto length = static_cast<std::int64_t>(text.bytes.size());
  const auto n = static_cast<std::int64_t>(text.units.size());
  for (std::int64_t capacity = 0; capacity <= n + 1; ++capacity) {
    std::vector<char16_t> out(static_cast<std::size_t>(capacity) + 1, u'#');
    std::int64_t consumed = -1;
    const std::int64_t written = ic::textservices::DecodeUtf8AsUtf16Bounded(
        text.bytes.data(), length, out.data(), capacity, consumed);
    ASSERT_LE(written, capacity);
    ASSERT_EQ(out[static_cast<std::size_t>(capacity)], u'#') << "wrote past " << capacity;
    ASSERT_EQ(std::u16string(out.data(), static_cast<std::size_t>(written)),
              text.units.substr(0, static_cast<std::size_t>(written)))
        << capacity;
    ASSERT_EQ(consumed == length, capacity >= n) << capacity;
    // Stopped early only when the next character is a pair and one unit was left.
    if (capacity < n) {
      const bool pairNext = written == capacity - 1 && (text.units[written] & 0xFC00) == 0xD800;
      ASSERT_TRUE(written == capacity || pairNext) << capacity;
    }
    // The rest of the text decodes to the rest of the units.
    std::vector<char16_t> rest(text.bytes.size() + 1);
    const std::int64_t more = ic::textservices::DecodeUtf8AsUtf16(
                                  text.bytes.data() + consumed, length - consumed, rest.data()) -
                              rest.data();
    ASSERT_EQ(std::u16string(rest.data(), static_cast<std::size_t>(more)),
              text.units.substr(static_cast<std::size_t>(written)))
        << capacity;
  }
}

// Wide percent-decoding turns its bytes into units with the same converter
// as ConvertFromUTF8String: every anomaly, escaped byte by byte, gives the
// same units both ways ("%E0%80%AF" three U+FFFD).
TEST(Utf8Decoding, PercentDecodeGivesTheUnitsOfConvertFromUtf8String) {
  std::vector<TPiece> pieces(std::begin(kAnomalies), std::end(kAnomalies));
  pieces.push_back({"\xE0\x80\xAF", 3, u"\uFFFD\uFFFD\uFFFD"});
  pieces.push_back({"x\xE0/", 3, u"x\uFFFD/"});
  pieces.push_back({"a\xF0\xC3\xA9", 4, u"a\uFFFD\u00E9"});
  for (const TPiece& piece : pieces) {
    const std::string label = "piece " + std::to_string(&piece - pieces.data());
    std::u16string escaped;
    for (std::size_t i = 0; i < piece.size; ++i) {
      static const char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(piece.bytes[i]);
      escaped +=
          {u'%', static_cast<char16_t>(kHex[byte >> 4]), static_cast<char16_t>(kHex[byte & 15])};
    }
    TWide decoded;
    SetText(decoded, escaped);
    decoded.PercentDecode();
    TWide converted;
    converted.ConvertFromUTF8String(piece.bytes, static_cast<std::int32_t>(piece.size));
    EXPECT_EQ(All(decoded), piece.units) << label;
    EXPECT_EQ(All(converted), piece.units) << label;
  }
}

// Runs the kernels at the scalar level for its lifetime (the scalar run has
// them there already).
class TScalarScope {
 public:
  TScalarScope() : m_Was(ic::simd::CapLevel(ic::simd::TLevel::Scalar)) {}
  ~TScalarScope() { ic::simd::CapLevel(m_Was); }
  TScalarScope(const TScalarScope&) = delete;
  TScalarScope& operator=(const TScalarScope&) = delete;

 private:
  ic::simd::TLevel m_Was;
};

// Random long texts, mostly well formed (characters of 1 to 4 bytes,
// surrogates and overlong forms among them, now and then a random byte):
// the kernel the processor runs and the step-by-step walk agree.
TEST(Utf8BlockDecoding, KernelsAgreeOnRandomText) {
  std::mt19937 random(34);
  static const char32_t kFirst[] = {0x20, 0x80, 0x800, 0xD800, 0xE000, 0x10000, 0x10FFF0};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int anomalyOdds = 8 << (round % 6);  // from every 8th to every 256th character
    while (bytes.size() < 200 + static_cast<std::size_t>(round) * 3) {
      if (random() % static_cast<unsigned>(anomalyOdds) == 0) {
        bytes.push_back(static_cast<char>(random() % 256));
        continue;
      }
      const char32_t c = kFirst[random() % 7] + random() % 16;
      char encoded[4];
      int size;
      if (c < 0x80) {
        encoded[0] = static_cast<char>(c), size = 1;
      } else if (c < 0x800) {
        encoded[0] = static_cast<char>(0xC0 | (c >> 6));
        encoded[1] = static_cast<char>(0x80 | (c & 0x3F)), size = 2;
      } else if (c < 0x10000) {
        encoded[0] = static_cast<char>(0xE0 | (c >> 12));
        encoded[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        encoded[2] = static_cast<char>(0x80 | (c & 0x3F)), size = 3;
      } else {
        encoded[0] = static_cast<char>(0xF0 | (c >> 18));
        encoded[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        encoded[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        encoded[3] = static_cast<char>(0x80 | (c & 0x3F)), size = 4;
      }
      bytes.append(encoded, static_cast<std::size_t>(size));
    }
    const std::vector<char> exact(bytes.begin(), bytes.end());
    const auto length = static_cast<std::int64_t>(exact.size());
    const auto decode = [&] {
      std::vector<char16_t> out(exact.size());
      out.resize(static_cast<std::size_t>(
          ic::textservices::DecodeUtf8AsUtf16(exact.data(), length, out.data()) - out.data()));
      return std::pair(ic::textservices::Utf16LengthOfUtf8(exact.data(), length),
                       std::u16string(out.begin(), out.end()));
    };
    const auto chosen = decode();
    TScalarScope scalar;
    const auto stepwise = decode();
    ASSERT_EQ(chosen.first, static_cast<std::int64_t>(stepwise.second.size())) << round;
    ASSERT_EQ(chosen.second, stepwise.second) << round;
  }
}

#if defined(IC_TEST_WITH_ICU)

// Random bytes weighted towards UTF-8 leads and continuations, so that valid,
// cut and malformed sequences all occur.
std::string RandomUtf8ish(std::mt19937& random, int length) {
  static const unsigned char kPool[] = {'a',  'z',  0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                        0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE,
                                        0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::uniform_int_distribution<int> pick(0, sizeof kPool - 1);
  std::uniform_int_distribution<int> any(0, 255);
  std::string out;
  for (int i = 0; i < length; ++i) {
    out.push_back(static_cast<char>(i % 3 == 0 ? any(random) : kPool[pick(random)]));
  }
  return out;
}

// The random bytes with a run of ASCII letters spliced in at a random place,
// long enough for the block paths of the converters.
std::string WithAsciiRun(std::mt19937& random, std::string bytes) {
  std::uniform_int_distribution<std::size_t> at(0, bytes.size());
  std::uniform_int_distribution<int> run(0, 40);
  bytes.insert(at(random), std::string(static_cast<std::size_t>(run(random)), 'q'));
  return bytes;
}

// Mostly well-formed text: random characters of 1 to 4 bytes (surrogates
// and overlong forms among them), now and then a random byte, so that whole
// blocks of it are well formed or hold one anomaly.
std::string RandomMostlyWellFormed(std::mt19937& random, int characters) {
  static const char32_t kFirst[] = {0x20, 0x80, 0x800, 0xD800, 0xE000, 0x10000, 0x10FFF0};
  std::string out;
  for (int i = 0; i < characters; ++i) {
    if (random() % 16 == 0) {
      out.push_back(static_cast<char>(random() % 256));
      continue;
    }
    const char32_t c = kFirst[random() % 7] + random() % 16;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// Through a fresh string (measured first) and through a string whose block
// already holds the result (converted in one pass), the converter gives what
// ICU gives.
TEST(Utf8AgainstIcu, DecodingMatchesIcuWithReplacement) {
  std::mt19937 random(24);
  TWide reused;
  reused.Reserve(TPosition::CodeUnits(256));
  for (int round = 0; round < 4000; ++round) {
    const std::string bytes = round % 2 == 0
                                  ? WithAsciiRun(random, RandomUtf8ish(random, round % 40))
                                  : RandomMostlyWellFormed(random, round % 80);
    std::vector<UChar> expected(bytes.size() * 2 + 2);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(expected.data(), static_cast<int32_t>(expected.size()), &length,
                         bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                         &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::u16string icu(expected.begin(), expected.begin() + length);
    TWide s;
    s.ConvertFromUTF8String(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_EQ(All(s), icu) << "round " << round;
    const char16_t* const block = reused.c_str();
    reused.ConvertFromUTF8String(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_EQ(All(reused), icu) << "round " << round;
    ASSERT_EQ(reused.c_str(), block) << "round " << round;
  }
}

// The bounded decoder stops before the first character that does not fit:
// what it wrote is the start of the whole result, and what it read is where
// the rest decodes to the remainder. A surrogate pair never goes in halves.
TEST(Utf8AgainstIcu, BoundedDecodingStopsBeforeWhatDoesNotFit) {
  std::mt19937 random(31);
  for (int round = 0; round < 600; ++round) {
    const std::string bytes = WithAsciiRun(random, RandomUtf8ish(random, round % 48));
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::vector<char16_t> whole(bytes.size() + 1);
    const std::int64_t units =
        ic::textservices::DecodeUtf8AsUtf16(bytes.data(), length, whole.data()) - whole.data();
    // The measure (by blocks where they are well formed) counts what is written.
    ASSERT_EQ(ic::textservices::Utf16LengthOfUtf8(bytes.data(), length), units)
        << "round " << round;
    for (std::int64_t capacity = 0; capacity <= units + 1; ++capacity) {
      std::vector<char16_t> out(static_cast<std::size_t>(capacity) + 1, u'#');
      std::int64_t consumed = -1;
      const std::int64_t written = ic::textservices::DecodeUtf8AsUtf16Bounded(
          bytes.data(), length, out.data(), capacity, consumed);
      ASSERT_LE(written, capacity);
      ASSERT_GE(written, capacity - 1) << "stopped early, round " << round;
      ASSERT_EQ(out[static_cast<std::size_t>(capacity)], u'#') << "wrote past the capacity";
      ASSERT_EQ(std::u16string(out.data(), static_cast<std::size_t>(written)),
                std::u16string(whole.data(), static_cast<std::size_t>(std::min(written, units))));
      ASSERT_EQ(consumed == length, capacity >= units) << "round " << round;
      std::vector<char16_t> rest(bytes.size() + 1);
      const std::int64_t more = ic::textservices::DecodeUtf8AsUtf16(
                                    bytes.data() + consumed, length - consumed, rest.data()) -
                                rest.data();
      ASSERT_EQ(written + more, units) << "round " << round;
      ASSERT_EQ(std::u16string(rest.data(), static_cast<std::size_t>(more)),
                std::u16string(whole.data() + written, static_cast<std::size_t>(more)));
    }
  }
}

TEST(Utf8AgainstIcu, EncodingMatchesIcuWithReplacement) {
  std::mt19937 random(24);
  static const char16_t kPool[] = {u'a',   0x7F,   0x80,   0x7FF,  0x800,  0xD7FF, 0xD800,
                                   0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF, 0x20AC};
  std::uniform_int_distribution<int> pick(0, sizeof kPool / sizeof kPool[0] - 1);
  std::uniform_int_distribution<int> run(0, 24);
  for (int round = 0; round < 4000; ++round) {
    std::u16string units;
    for (int i = 0; i < round % 30; ++i) units.push_back(kPool[pick(random)]);
    // An ASCII run long enough for the block path, at a random place.
    units.insert(std::uniform_int_distribution<std::size_t>(0, units.size())(random),
                 std::u16string(static_cast<std::size_t>(run(random)), u'q'));
    std::vector<char> expected(units.size() * 3 + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(expected.data(), static_cast<int32_t>(expected.size()), &length,
                       reinterpret_cast<const UChar*>(units.data()),
                       static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::string icu(expected.data(), static_cast<std::size_t>(length));
    ASSERT_EQ(All(TWide::MakeUTF8(units.data(), static_cast<std::int64_t>(units.size()))), icu)
        << "round " << round;
    const TUTF8Buffer buffer(units.c_str());
    ASSERT_EQ(buffer.size, length + 1);
    ASSERT_EQ(std::string(buffer.text, static_cast<std::size_t>(length)), icu);
  }
}

#endif

}  // namespace
