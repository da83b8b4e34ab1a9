#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "ic/compose/format_text.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

// ---- AssignDouble ----

constexpr double kEpsilon = 1e-9;

// One row of AssignDouble arguments and the text they must give. Without `nearest`, digits are cut
// (1.5 at precision 0 gives "1"); a negative precision cuts to the integer even with it (2.7 at -1
// gives "2"). `signOfZero` governs the sign of -0.0, but -0.001 at two decimals gives "-0.00"
// without it, and "0" at precision 0.
struct TDoubleCase {
  double value;
  int precision;
  bool nearest;
  bool pad;
  bool signOfZero;
  bool force;
  const char* expected;
  // Last and with a default, so that rows can leave it out. At 0.0, 0.9996 with three decimals
  // turns its last 9 into a ten, and the carry runs up to the integer: "1.000" padded, "1"
  // unpadded, "1.0" forced.
  double epsilon = kEpsilon;
};

// Epsilon 1e-9 unless a row says otherwise; the options in the order nearest,
// pad, signOfZero, force.
const TDoubleCase kDoubleCases[] = {
    {3.14159, 2, true, false, false, false, "3.14"},
    {0.999, 2, true, false, false, false, "1"},
    {0.999, 2, true, true, false, false, "1.00"},
    {1.5, 0, true, false, false, false, "2"},
    {-2.5, 0, true, false, false, false, "-3"},
    {1.5, 0, false, false, false, false, "1"},
    {12.5, 3, false, false, false, false, "12.5"},
    {12.5, 3, false, true, false, false, "12.500"},
    {12.0, 3, false, false, false, false, "12"},
    {12.0, 3, false, false, false, true, "12.0"},
    {2.7, -1, true, false, false, false, "2"},
    {2.7, std::numeric_limits<int>::min(), true, true, false, false, "2"},
    {-0.0, 2, false, false, false, false, "0"},
    {-0.0, 2, false, false, true, false, "-0"},
    {-0.001, 2, false, false, false, false, "-0.00"},
    {-0.001, 0, false, false, false, false, "0"},
    {1e20, 2, false, false, false, false, "100000000000000000000"},
    {std::numeric_limits<double>::infinity(), 3, true, true, false, true, "INF"},
    {-std::numeric_limits<double>::infinity(), 3, true, true, false, true, "-INF"},
    {std::nan(""), 2, true, false, false, false, "0"},
    {std::nan(""), 2, true, true, false, false, "0.00"},
    {std::nan(""), 2, true, false, false, true, "0.0"},
    {-std::nan(""), 2, true, false, true, false, "-0"},
    {1.8695, 3, true, true, false, false, "1.870"},
    {1.8695, 3, true, false, false, false, "1.87"},
    // Without a tolerance, rounding gives a digit of ten: it carries into the
    // digits before it, the integer part included, and the zeros it leaves
    // are decimals only with padWithZeros.
    {1.8695, 3, true, true, false, false, "1.870", 0.0},
    {1.8695, 3, true, false, false, false, "1.87", 0.0},
    {0.9996, 3, true, true, false, false, "1.000", 0.0},
    {0.9996, 3, true, false, false, false, "1", 0.0},
    {0.9996, 3, true, false, false, true, "1.0", 0.0},
    {9.9996, 3, true, false, false, false, "10", 0.0},
    {99.996, 2, true, true, false, false, "100.00", 0.0},
    {-0.9996, 2, true, false, false, false, "-1", 0.0},
};

TEST(AssignDoubleTest, LayoutsByOption) {
  for (const auto& c : kDoubleCases) {
    ICStringA narrow;
    narrow.AssignDouble(c.value, c.precision, c.nearest, c.epsilon, c.pad, c.signOfZero, c.force);
    EXPECT_EQ(Text(narrow), c.expected) << c.value << " precision " << c.precision;
    ICStringW wide;
    wide.AssignDouble(c.value, c.precision, c.nearest, c.epsilon, c.pad, c.signOfZero, c.force);
    EXPECT_EQ(Text(wide), ic::testing::Units<char16_t>(c.expected)) << c.value;
  }
}

TEST(AssignDoubleTest, TextHoldsOnlyDigitsPointAndSign) {
  std::mt19937_64 random(12345);
  ICStringA s;
  for (int i = 0; i < 20000; ++i) {
    double value;
    // Odd rounds keep the raw bits as a double, which can bring in NaNs, infinities and extreme
    // exponents; even rounds replace it with n / 2^k, n below 100000 and k from 0 to 16, so that
    // ordinary decimals are covered too.
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (i % 2 == 0)
      value = std::ldexp(static_cast<double>(bits % 100000), -static_cast<int>(bits % 17));
    const int precision = static_cast<int>(random() % 12) - 1;
    const bool nearest = (random() & 1) != 0;
    const bool pad = (random() & 1) != 0;
    s.AssignDouble(value, precision, nearest, (random() & 1) ? kEpsilon : 0.0, pad,
                   (random() & 1) != 0, (random() & 1) != 0);
    const std::string text = Text(s);
    if (text == "INF" || text == "-INF") continue;
    ASSERT_FALSE(text.empty());
    std::size_t start = text[0] == '-' ? 1 : 0;
    ASSERT_LT(start, text.size()) << value;
    ASSERT_EQ(text.find_first_not_of("0123456789.", start), std::string::npos)
        << value << " gave " << text;
    const auto point = text.find('.');
    if (point != std::string::npos) {
      ASSERT_EQ(text.find('.', point + 1), std::string::npos) << text;
      const std::string decimals = text.substr(point + 1);
      if (precision > 0) {
        ASSERT_LE(static_cast<int>(decimals.size()), precision) << value << " " << text;
      } else {
        // With precision 0 or -1 no decimals are due, so a point can only come from the force
        // option, as ".0".
        ASSERT_EQ(decimals, "0") << "only the forced point";
      }
    }
    ASSERT_EQ(s.GetLength(), static_cast<std::int64_t>(text.size()));
  }
}

TEST(AssignDoubleTest, ShortNumbersFitTheFirstBlock) {
  ICStringA s;
  s.AssignDouble(3.25, 2, true, kEpsilon, false, false, false);
  EXPECT_GE(s.GetCapacity(), 16);
  const auto* data = s.c_str();
  TAllocationScope scope;
  s.AssignDouble(-123.5, 3, true, kEpsilon, true, false, false);
  EXPECT_EQ(Text(s), "-123.500");
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(s.c_str(), data);
  // Long texts keep their decimals: a precision far beyond a double's digits.
  s.AssignDouble(0.5, 400, false, 0.0, true, false, false);
  EXPECT_EQ(s.GetLength(), 402);
  EXPECT_EQ(Text(s), "0.5" + std::string(399, '0'));
}

// ---- Format ----

TEST(FormatTest, ConversionsInBothCharacterTypes) {
  struct TCase {
    const char* expected;
    std::string narrow;
    std::u16string wide;
  };
  ICStringA a;
  ICStringW w;
  auto both = [&](const char* format, auto... args) {
    a.Format(format, args...);
    const std::u16string wideFormat = ic::testing::Units<char16_t>(format);
    w.Format(wideFormat.c_str(), args...);
    return TCase{nullptr, Text(a), Text(w)};
  };
  struct TRow {
    TCase got;
    const char* expected;
  };
  // %hhd keeps one byte, so 200 becomes 200 - 256 = -56, and %hd keeps two, so 70000 becomes 70000
  // - 65536 = 4464. %.0d prints nothing for 0. 2.25 lies exactly between 2.2 and 2.3, and the even
  // digit wins. A negative width taken by * means left-aligned: -3 with 5 gives "5  ".
  const TRow rows[] = {
      {both("%d|%i|%5d|%-5d|%05d|%+d|% d", 42, -7, 42, 42, -42, 3, 3),
       "42|-7|   42|42   |-0042|+3| 3"},
      {both("%u %x %X %#x %o %#o %.3d %.0d|", 4000000000u, 255, 255, 255, 8, 8, 7, 0),
       "4000000000 ff FF 0xff 10 010 007 |"},
      {both("%hhd %hd %ld %lld %zu", 200, 70000, -5L, -9223372036854775807LL - 1, std::size_t{9}),
       "-56 4464 -5 -9223372036854775808 9"},
      {both("%.2f %f %e %.3E %g %g %G %a", 3.14159, 1.5, 12345.678, 0.000123, 0.0001, 1e20, 1e-10,
            1.0),
       "3.14 1.500000 1.234568e+04 1.230E-04 0.0001 1e+20 1E-10 0x1p+0"},
      {both("%8.3f|%-8.1f|%08.2f|%+.1f|%#.0f|%#g", 3.14159, 2.25, -1.5, 2.0, 3.0, 1.0),
       "   3.142|2.2     |-0001.50|+2.0|3.|1.00000"},
      {both("%f %F %5.1f %e", std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::nan(""),
            -std::numeric_limits<double>::infinity()),
       "inf -INF   nan -inf"},
      {both("%*d|%-*d|%.*f|%*d", 4, 1, 3, 2, 1, 2.25, -3, 5), "   1|2  |2.2|5  "},
      {both("%c%c %%", 'o', 'k'), "ok %"},
      {both("%p %p", static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{0xBEEF})),
       "0x0 0xbeef"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.got.narrow, row.expected);
    EXPECT_EQ(row.got.wide, ic::testing::Units<char16_t>(row.expected));
  }
}

TEST(FormatTest, TextArgumentsFollowTheFormatsCharacterType) {
  ICStringA a;
  a.Format("[%s|%5s|%-4s|%.2s|%s]", "abc", "ab", "x", "wxyz", static_cast<const char*>(nullptr));
  EXPECT_EQ(Text(a), "[abc|   ab|x   |wx|(null)]");
  // %s in a wide format is a wide text; %hs a UTF-8 text.
  ICStringW w;
  w.Format(u"[%s|%hs|%3s]", u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80", u"z");
  EXPECT_EQ(Text(w), u"[\u00E9\U0001F600|\u00E9\U0001F600|  z]");
  // The precision of 1 leaves no room for the two bytes of U+00E9, and a sequence is not split, so
  // the middle field is empty.
  a.Format("%ls|%.1ls|%lc", u"\u00E9\U0001F600", u"\u00E9", static_cast<int>(u'\u20AC'));
  EXPECT_EQ(Text(a), "\xC3\xA9\xF0\x9F\x98\x80||\xE2\x82\xAC")
      << "precision counts bytes, whole sequences";
  // Malformed input becomes U+FFFD, never a read past the terminator.
  w.Format(u"%hs", "a\xC3");
  // The byte 0xC3 opens a two-byte sequence, but the terminator follows; the conversion must stop
  // there and not take the zero as the second byte.
  EXPECT_EQ(Text(w), u"a\uFFFD");
  // An 8-bit char in a wide format widens by its byte value.
  w.Format(u"%hc%c", static_cast<int>(static_cast<unsigned char>(0xE9)),
           static_cast<int>(u'\u20AC'));
  EXPECT_EQ(Text(w), u"\u00E9\u20AC");
  // Also a (signed) char passed where the wide unit goes: no sign extension.
  w.Format(u"%c", static_cast<char>(0xE9));
  // Where char is signed, 0xE9 arrives as -23; it has to be cut to its low byte, or the unit would
  // be 0xFFE9.
  EXPECT_EQ(Text(w), u"\u00E9");
  a.Format("%lc|%c", static_cast<char>(0xE9), static_cast<char>(0xE9));
  EXPECT_EQ(Text(a), "\xC3\xA9|\xE9");
}

template <class TString>
class FormatLengthTest : public ::testing::Test {};
using TFormatStrings = ::testing::Types<ICStringA, ICStringW>;
TYPED_TEST_SUITE(FormatLengthTest, TFormatStrings);

TYPED_TEST(FormatLengthTest, LongResultsReadTheArgumentsAgain) {
  using S = TypeParam;
  using C = typename S::TCharType;
  // Longer than the first attempt: the second must start again from a fresh
  // copy of the arguments.
  for (std::size_t length : {1023, 1024, 3000, 70000}) {
    const TUnits<S> filler(length, C('f'));
    S s;
    s.Format(U<S>("<%s|%d>").c_str(), filler.c_str(), 17);
    const TUnits<S> expected = C('<') + filler + U<S>("|17>");
    EXPECT_EQ(Text(s), expected) << length;
    EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(s.GetCapacity(), s.GetLength()) << "exact capacity";
  }
  S s;
  s.Format(U<S>("%s").c_str(), TUnits<S>(3000, C('x')).c_str());
  EXPECT_EQ(s.GetLength(), 3000);
  EXPECT_EQ(s.GetCapacity(), 3000);
}

TYPED_TEST(FormatLengthTest, NullAndEmptyFormatsGiveTheEmptyString) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("old"));
  s.Format(nullptr);
  EXPECT_TRUE(s._IsNullData());
  SetText(s, U<S>("old"));
  s.Format(U<S>("").c_str());
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetCapacity(), 0);
}

TYPED_TEST(FormatLengthTest, RefusedFormatsThrowAndKeepTheString) {
  using S = TypeParam;
  int count = 0;
  for (const char* format : {"%n", "a%", "%y", "%hn", "%99999999999d", "%.99999999999f"}) {
    ExpectThrowsUnchanged<S, std::invalid_argument>(
        U<S>("kept"), [format, &count](S& s) { s.Format(U<S>(format).c_str(), &count); }, format);
  }
  EXPECT_EQ(count, 0) << "%n wrote through its argument";
}

// A width or precision taken from the arguments is held to the limits of
// the format's own fields: a text that would pass INT32_MAX units is refused
// before anything is allocated, and the string keeps its text and block.
TYPED_TEST(FormatLengthTest, ArgumentWidthsPastInt32MaxAreRefusedBeforeAllocating) {
  using S = TypeParam;
  constexpr int kHalf = 1 << 30;
  const auto refused = [](const char* name, const std::function<void(S&)>& format) {
    ExpectThrowsUnchanged<S, std::invalid_argument>(U<S>("kept"), format, name);
  };
  refused("width INT_MIN", [](S& s) { s.Format(U<S>("%*d").c_str(), INT_MIN, 1); });
  refused("width INT_MIN, left", [](S& s) { s.Format(U<S>("%-*d").c_str(), INT_MIN, 1); });
  refused("two widths of 2^30", [](S& s) { s.Format(U<S>("%*d%*d").c_str(), kHalf, 1, kHalf, 2); });
  refused("width INT_MAX and one more unit",
          [](S& s) { s.Format(U<S>("%*dx").c_str(), INT_MAX, 1); });
  refused("precision INT_MAX of an integer and a sign",
          [](S& s) { s.Format(U<S>("%+.*d").c_str(), INT_MAX, 1); });
  refused("precision INT_MAX of a float",
          [](S& s) { s.Format(U<S>("%.*f").c_str(), INT_MAX, 1.0); });
  refused("width INT_MAX of a text and a literal",
          [](S& s) { s.Format(U<S>("%*s!").c_str(), INT_MAX, U<S>("").c_str()); });
}

TYPED_TEST(FormatLengthTest, TheFormatMayBeTheStringsOwnText) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("[%d]"));
  // The format lies in the string's own block, so it must be read to its end before that block is
  // overwritten or freed.
  s.Format(s.c_str(), 5);
  EXPECT_EQ(Text(s), U<S>("[5]"));
  // The result has 2001 units, more than the 1028 that already take a second attempt above, so the
  // format is read twice and has to be intact both times.
  TUnits<S> longFormat(2000, typename S::TCharType('y'));
  longFormat += U<S>("%d");
  SetText(s, longFormat);
  s.Format(s.c_str(), 5);
  EXPECT_EQ(s.GetLength(), 2001);
}

char gBuffer[8];

// The output goes to gBuffer, so `size` may be at most 8; va_end has to run before the return.
std::int64_t FormatIntoBuffer(std::int64_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::int64_t n = FormatTextV(gBuffer, size, format, args);
  va_end(args);
  return n;
}

TEST(FormatTextTest, ReportsTheFullLengthAndTruncates) {
  auto& buffer = gBuffer;
  auto format = [](auto... args) { return FormatIntoBuffer(args...); };
  std::memset(buffer, '#', sizeof buffer);
  // "12345-abcdef" is 12 units long and that is the result, although size 8 leaves room for only
  // seven of them and the terminator.
  EXPECT_EQ(format(8, "%d-%s", 12345, "abcdef"), 12);
  EXPECT_STREQ(buffer, "12345-a");
  // The '1' that the check below expects is left over from the first call, so the order of these
  // calls matters.
  EXPECT_EQ(format(0, "%d", 1), 1);
  EXPECT_EQ(buffer[0], '1') << "size 0 writes nothing";
  EXPECT_EQ(format(-1, "%d", 1), 1);
  EXPECT_EQ(format(1, "%d", 1), 1);
  EXPECT_STREQ(buffer, "");
}

// The engine's own length query: a text of exactly INT32_MAX units is a
// length, one unit more is a refused format.
TEST(FormatTextTest, LengthsStopAtInt32Max) {
  // Size 0 asks for the length alone, so the test needs no 2 GB buffer.
  EXPECT_EQ(FormatIntoBuffer(0, "%*d", INT_MAX, 1), INT32_MAX);
  EXPECT_EQ(FormatIntoBuffer(0, "%.*d", INT_MAX, 1), INT32_MAX);
  EXPECT_EQ(FormatIntoBuffer(0, "%*dx", INT_MAX, 1), -1);
  EXPECT_EQ(FormatIntoBuffer(0, "%*d", INT_MIN, 1), -1);
  EXPECT_EQ(FormatIntoBuffer(0, "%*d", INT_MIN + 1, 1), INT32_MAX);
  EXPECT_EQ(FormatIntoBuffer(0, "%*d", -5, 1), 5);
}

// ---- Alphabetic and roman numbering ----

IC_STRING_TYPED_TEST_SUITE(NumberingTest);

TYPED_TEST(NumberingTest, AlphabeticIsBijectiveBase26) {
  using S = TypeParam;
  struct TCase {
    int n;
    bool upper;
    const char* expected;
  };
  // Digits run from 1 to 26 with no zero: 702 = 26 * 26 + 26 is "ZZ", and 703 = 676 + 26 + 1 needs
  // a third letter, "AAA". Zero and negative numbers have no form and give the empty string.
  const TCase cases[] = {
      {1, true, "A"},     {26, true, "Z"},   {27, true, "AA"},
      {52, true, "AZ"},   {53, true, "BA"},  {702, true, "ZZ"},
      {703, true, "AAA"}, {28, false, "ab"}, {std::numeric_limits<int>::max(), true, "FXSHRXW"},
      {0, true, ""},      {-1, true, ""},    {std::numeric_limits<int>::min(), true, ""},
  };
  for (const auto& c : cases) {
    S s;
    SetText(s, U<S>("old text"));
    s.AssignAlphabetic(c.n, c.upper);
    EXPECT_EQ(Text(s), U<S>(c.expected)) << c.n;
    EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(std::strlen(c.expected)));
  }
}

TYPED_TEST(NumberingTest, RomanDigitsByPlace) {
  using S = TypeParam;
  struct TCase {
    int n;
    bool upper;
    const char* expected;
  };
  const TCase cases[] = {
      {4, true, "IV"},
      {9, true, "IX"},
      {14, true, "XIV"},
      {1994, true, "MCMXCIV"},
      {3999, true, "MMMCMXCIX"},
      {9999, true, "MMMMMMMMMCMXCIX"},
      {2024, false, "mmxxiv"},
      {1000, true, "M"},
      {5000, true, "MMMMM"},
      {9888, true, "MMMMMMMMMDCCCLXXXVIII"},
      {0, true, ""},
      {10000, true, ""},
      {-1, true, ""},
      {std::numeric_limits<int>::min(), true, ""},
  };
  for (const auto& c : cases) {
    S s;
    s.AssignRoman(c.n, c.upper);
    EXPECT_EQ(Text(s), U<S>(c.expected)) << c.n;
    if (c.expected[0] != 0) {
      EXPECT_GE(s.GetCapacity(), 22);
    }
  }
}

TYPED_TEST(NumberingTest, OutOfRangeEmptiesByThePolicy) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("abc"));
  S other(s);
  // Where blocks are shared, `other` holds the same one, so emptying `s` must let go of it and not
  // cut the text in place.
  s.AssignAlphabetic(0, true);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(Text(other), U<S>("abc"));
  if constexpr (S::kShared) {
    EXPECT_TRUE(s._IsNullData()) << "a shared block is released";
    S shared(other);
    shared.AssignRoman(12, true);
    EXPECT_EQ(Text(shared), U<S>("XII"));
    EXPECT_EQ(Text(other), U<S>("abc"));
  }
  if constexpr (S::kLight) {
    // A borrowing light string never writes into the borrowed text.
    const auto borrowed = U<S>("xyz");
    S light;
    ic::testing::TStringProbe<S>::Borrow(light, borrowed.c_str(), -1);
    light.AssignRoman(0, true);
    EXPECT_EQ(light.GetLength(), 0);
    light.AssignAlphabetic(3, true);
    EXPECT_EQ(Text(light), U<S>("C"));
    EXPECT_EQ(borrowed, U<S>("xyz"));
  }
}

}  // namespace
