#include "ic/compose/parse.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// The fields are SkipBlanks, DefaultMode, DefaultValue and AllowHexPrefix. Mode 0 makes a text
// without digits give 0 in these four, so they differ only in blanks and prefix.
constexpr TParseOptions kPlain = {false, 0, 0, false};
constexpr TParseOptions kBlanks = {true, 0, 0, false};
constexpr TParseOptions kHex = {false, 0, 0, true};
constexpr TParseOptions kBoth = {true, 0, 0, true};

// Returns the result by value and takes narrow text whatever TChar is, so the instances for both
// character types share one function type and a test can loop over their addresses. The result
// starts at 99, which fits even a signed char and shows up if the parser writes nothing.
template <class TChar, class TInt>
TInt Parsed(const char* text, const TParseOptions& options) {
  const auto units = Units<TChar>(text);
  TInt value = 99;
  ParseInteger(units.c_str(), &value, options);
  return value;
}

// The decimal text of value + 1 (or value - 1 for a negative text): one past
// a limit.
std::string OnePast(std::string text) {
  // Adds one to the magnitude in text form, so the result may lie beyond every integer type. The
  // carry runs from the last digit: "127" becomes "128", "-128" becomes "-129", and "199" turns
  // its nines to zeros and gives "200". With nines alone the loop ends at the sign or the start,
  // and a 1 goes in front of the zeros: "-99" becomes "-100".
  std::size_t i = text.size();
  while (i-- > 0 && text[i] != '-') {
    if (text[i] != '9') {
      ++text[i];
      return text;
    }
    text[i] = '0';
  }
  // All nines: one digit more.
  return text[0] == '-' ? "-1" + text.substr(1) : "1" + text;
}

// Expected results by type: int8, uint8, int16, uint16, int32, uint32, int64,
// uint64; long and unsigned long take the row of their width.
struct TIntegerCase {
  // The columns up to i64 are signed 64-bit, which holds every limit up to that of uint32. Only
  // u64 needs an unsigned column, since UINT64_MAX does not fit the others.
  const char* text;
  TParseOptions options;
  std::int64_t i8, u8, i16, u16, i32, u32, i64;
  std::uint64_t u64;
};

// Some rows depend on the order of steps. "0x0x10" gives 16 because the prefix is recognised once
// by the options and ParseHex then accepts an optional one of its own. In "-0x10" the sign comes
// first, so decimal digits are read and stop after the 0. A lone "-" with mode 1 and default 70000
// gives -127 in int8: the default is limited to 127 first and negated afterwards. Unsigned types
// take no '-', so their default stays positive. Mode 1 with -1 reads the default as 2^64 - 1,
// which gives each type its maximum.
const TIntegerCase kIntegerCases[] = {
    {"  42", kBlanks, 42, 42, 42, 42, 42, 42, 42, 42},
    {"  42", kPlain, 0, 0, 0, 0, 0, 0, 0, 0},
    // Only space and TAB are the options' blanks: a line break is not one.
    {"\n42", kBlanks, 0, 0, 0, 0, 0, 0, 0, 0},
    {"\r\n42", kBlanks, 0, 0, 0, 0, 0, 0, 0, 0},
    {"\v42", kBlanks, 0, 0, 0, 0, 0, 0, 0, 0},
    {" \t\n42", kBlanks, 0, 0, 0, 0, 0, 0, 0, 0},
    {"\t 42", kBoth, 42, 42, 42, 42, 42, 42, 42, 42},
    {"0x1F", kHex, 31, 31, 31, 31, 31, 31, 31, 31},
    {"0x1F", kPlain, 0, 0, 0, 0, 0, 0, 0, 0},
    {"0X1F", kHex, 0, 0, 0, 0, 0, 0, 0, 0},
    {"-0x10", kHex, 0, 0, 0, 0, 0, 0, 0, 0},
    {"0x0x10", kHex, 16, 16, 16, 16, 16, 16, 16, 16},
    {"+7", kPlain, 7, 7, 7, 7, 7, 7, 7, 7},
    {"-7", kPlain, -7, 0, -7, 0, -7, 0, -7, 0},
    {"+-7", kPlain, 0, 0, 0, 0, 0, 0, 0, 0},
    {"300", kPlain, 127, 255, 300, 300, 300, 300, 300, 300},
    {"-300", kPlain, -128, 0, -300, 0, -300, 0, -300, 0},
    {"-999", kPlain, -128, 0, -999, 0, -999, 0, -999, 0},
    {"12abc", kPlain, 12, 12, 12, 12, 12, 12, 12, 12},
    {"abc", kPlain, 0, 0, 0, 0, 0, 0, 0, 0},
    {"", {false, 1, 1000, false}, 127, 255, 1000, 1000, 1000, 1000, 1000, 1000},
    {"", {false, -1, -1000, false}, -128, 0, -1000, 0, -1000, 0, -1000, 0},
    {"",
     {false, 1, -1, false},
     127,
     255,
     32767,
     65535,
     2147483647,
     4294967295,
     INT64_MAX,
     UINT64_MAX},
    {"x", {false, -1, INT64_MIN, false}, -128, 0, -32768, 0, INT32_MIN, 0, INT64_MIN, 0},
    {"-", {false, -1, 5, false}, -5, 5, -5, 5, -5, 5, -5, 5},
    {"-", {false, 1, 70000, false}, -127, 255, -32767, 65535, -70000, 70000, -70000, 70000},
    {"00000000000000000000000042", kPlain, 42, 42, 42, 42, 42, 42, 42, 42},
};

template <class TChar>
class ParseIntegerTest : public ::testing::Test {};
// The type parameter is the character type. The floating-point, grouped and fraction tests below
// reuse this suite for the same reason, though they parse no plain integers.
TYPED_TEST_SUITE(ParseIntegerTest, TCharTypes);

TYPED_TEST(ParseIntegerTest, BlanksSignsPrefixesAndDefaultsByType) {
  using C = TypeParam;
  for (const auto& c : kIntegerCases) {
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Parsed<C, signed char>(c.text, c.options)), c.i8) << c.text;
    EXPECT_EQ((Parsed<C, unsigned char>(c.text, c.options)), c.u8) << c.text;
    EXPECT_EQ((Parsed<C, short>(c.text, c.options)), c.i16) << c.text;
    EXPECT_EQ((Parsed<C, unsigned short>(c.text, c.options)), c.u16) << c.text;
    EXPECT_EQ((Parsed<C, int>(c.text, c.options)), c.i32) << c.text;
    EXPECT_EQ((Parsed<C, unsigned>(c.text, c.options)), c.u32) << c.text;
    EXPECT_EQ((Parsed<C, long long>(c.text, c.options)), c.i64) << c.text;
    EXPECT_EQ((Parsed<C, unsigned long long>(c.text, c.options)), c.u64) << c.text;
    // long keeps the platform's width: 32 bits on Windows, 64 on Linux.
    if constexpr (sizeof(long) == 4) {
      EXPECT_EQ((Parsed<C, long>(c.text, c.options)), c.i32) << c.text;
      EXPECT_EQ((Parsed<C, unsigned long>(c.text, c.options)), c.u32) << c.text;
    } else {
      EXPECT_EQ((Parsed<C, long>(c.text, c.options)), c.i64) << c.text;
      EXPECT_EQ((Parsed<C, unsigned long>(c.text, c.options)), c.u64) << c.text;
    }
  }
  TParseOptions options = kPlain;
  int value = 5;
  // A bare nullptr would not let the compiler deduce the character type, hence the cast. The 5
  // stored before must be replaced by 0.
  ParseInteger(static_cast<const C*>(nullptr), &value, options);
  EXPECT_EQ(value, 0) << "null reads as the empty text";
}

// ---- Limits, for each of the ten integer types ----

template <class TInt>
class IntegerLimitsTest : public ::testing::Test {};
using TIntegerTypes =
    ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned, long,
                     unsigned long, long long, unsigned long long>;
TYPED_TEST_SUITE(IntegerLimitsTest, TIntegerTypes);

TYPED_TEST(IntegerLimitsTest, OverflowByOneSaturates) {
  using T = TypeParam;
  using TLimits = std::numeric_limits<T>;
  // The unary plus promotes the character types to int, so the limit is printed as a number such
  // as "127".
  const std::string maximum = std::to_string(+TLimits::max());
  const std::string minimum = std::to_string(+TLimits::min());
  // Both instances have the same pointer type, so a braced list can hold them and each check runs
  // for char and char16_t.
  for (auto parse : {&Parsed<char, T>, &Parsed<char16_t, T>}) {
    EXPECT_EQ(parse(maximum.c_str(), kPlain), TLimits::max());
    EXPECT_EQ(parse(OnePast(maximum).c_str(), kPlain), TLimits::max());
    // More digits after the one that overflowed must not disturb the saturated value: for int8 the
    // text is "128999" and the result stays 127.
    EXPECT_EQ(parse((OnePast(maximum) + "999").c_str(), kPlain), TLimits::max());
    EXPECT_EQ(parse(("+" + maximum).c_str(), kPlain), TLimits::max());
    if constexpr (std::is_signed_v<T>) {
      // The magnitude of the minimum is one above the maximum (128 against 127 in int8), so a
      // parser that negated a value saturated at the maximum would give -127 here.
      EXPECT_EQ(parse(minimum.c_str(), kPlain), TLimits::min());
      EXPECT_EQ(parse(OnePast(minimum).c_str(), kPlain), TLimits::min());
    }
    // Signed types read a sign and a zero. Unsigned types find no number at the '-' and give the
    // default, which is 0 too.
    EXPECT_EQ(parse("-0", kPlain), T{0});
  }
  // The digit core saturates at the maximum and says so.
  T value = 1;
  // Reaching the maximum exactly is no saturation, so the result is false here and true one past
  // it, although the stored value is the same.
  EXPECT_FALSE(ParseDecimalDigits(maximum.c_str(), &value, kPlain));
  EXPECT_EQ(value, TLimits::max());
  EXPECT_TRUE(ParseDecimalDigits(OnePast(maximum).c_str(), &value, kPlain));
  EXPECT_EQ(value, TLimits::max());
  // The digit core reads no sign, so "-1" has no digit at its start and the default applies: -3 in
  // signed types, clamped to 0 in unsigned ones.
  EXPECT_FALSE(ParseDecimalDigits("-1", &value, {false, -1, -3, false}));
  EXPECT_EQ(value, std::is_signed_v<T> ? T(-3) : T{0}) << "no digit: the default by mode";
  EXPECT_FALSE(ParseDecimalDigits(static_cast<const char*>(nullptr), &value, kPlain));
  EXPECT_EQ(value, T{0});
}

TYPED_TEST(IntegerLimitsTest, HexSaturatesBeyondTheTypesDigits) {
  using T = TypeParam;
  using TLimits = std::numeric_limits<T>;
  // Two hexadecimal digits fill one byte, so this many fill the type exactly and one more
  // significant digit must saturate.
  const std::size_t digits = sizeof(T) * 2;
  T value = 1;
  // All ones: -1 in signed types.
  ParseHex(("0x" + std::string(digits, 'F')).c_str(), &value);
  EXPECT_EQ(value, static_cast<T>(~std::make_unsigned_t<T>{0}));
  ParseHex(std::u16string(digits + 1, u'f').c_str(), &value);
  // The digits that fitted have the sign bit set, so the extra one sends a signed type to its
  // minimum. An unsigned type stays at all ones.
  EXPECT_EQ(value, std::is_signed_v<T> ? TLimits::min() : TLimits::max());
  // In int8 the text is "700": "70" fits with the sign bit clear, so the third digit gives the
  // maximum, 127.
  ParseHex(("7" + std::string(digits, '0')).c_str(), &value);
  EXPECT_EQ(value, TLimits::max()) << "no sign bit in the first digits";
  // Forty zeros are more than the sixteen digits of the widest type, so a parser that counted them
  // as digits would saturate instead of giving 18.
  ParseHex(("0x" + std::string(40, '0') + "12").c_str(), &value);
  EXPECT_EQ(value, T{0x12}) << "leading zeros are not significant";
}

TEST(ParseHexTest, DigitsAndEnds) {
  struct TCase {
    const char* text;
    int int8;
    unsigned uint8;
  };
  // "123" and "FFF" both have a digit too many for one byte, but 0x12 has the sign bit clear and
  // gives 127, while 0xFF has it set and gives -128. "0x0x1" gives 0 because one prefix is dropped
  // and the second 'x' then ends the digits. Blanks and signs end the text at once.
  const TCase cases[] = {
      {"FF", -1, 255},    {"80", -128, 128}, {"7F", 127, 127}, {"123", 127, 255},
      {"FFF", -128, 255}, {"0x", 0, 0},      {"G1", 0, 0},     {"", 0, 0},
      {"0xA g", 10, 10},  {" 1", 0, 0},      {"-1", 0, 0},     {"0x0x1", 0, 0},
  };
  for (const auto& c : cases) {
    signed char a = 9;
    unsigned char b = 9;
    // The signed result is read from narrow text and the unsigned one from wide text, so one pass
    // over the table covers both character types.
    ParseHex(c.text, &a);
    ParseHex(Units<char16_t>(c.text).c_str(), &b);
    EXPECT_EQ(a, c.int8) << c.text;
    EXPECT_EQ(b, c.uint8) << c.text;
  }
  long long value = 9;
  ParseHex(static_cast<const char16_t*>(nullptr), &value);
  EXPECT_EQ(value, 0);
}

TEST(HexDigitValueTest, OnlyTheTwentyTwoDigitUnits) {
  int value = -1;
  int accepted = 0;
  // Goes through every 16-bit unit. The narrow overload sees the first 256, including those that
  // are negative where char is signed. For units from 0x100 up narrowValue stays -1, so a wide
  // unit accepted there would fail the comparison between the two.
  for (char32_t unit = 0; unit < 0x10000; ++unit) {
    int narrowValue = -1;
    if (unit < 0x100 && HexDigitValue(static_cast<char>(unit), &narrowValue)) ++accepted;
    if (HexDigitValue(static_cast<char16_t>(unit), &value)) {
      // Setting bit 0x20 turns 'A' to 'F' into lower case and leaves the digits as they are, since
      // 0x30 to 0x39 already have it. 'F' (0x46) becomes 'f' (0x66), and 0x66 - 0x61 + 10 is 15.
      const char32_t lower = unit | 0x20;
      EXPECT_EQ(value, lower <= '9' ? int(unit - '0') : int(lower - 'a' + 10));
      EXPECT_EQ(narrowValue, value);
    }
  }
  // Ten digits and six letters in each of two cases, counted in the narrow overload.
  EXPECT_EQ(accepted, 22);
  unsigned long long untouched = 7;
  // U+FF10 is the fullwidth digit zero, and 0xB0 is '0' with the high bit set. Neither may pass as
  // a digit, nor may the value be written on failure.
  EXPECT_FALSE(HexDigitValue(static_cast<char16_t>(0xFF10), &untouched));
  EXPECT_FALSE(HexDigitValue(static_cast<char>(0xB0), &untouched));
  EXPECT_EQ(untouched, 7u);
}

// The options' blanks are space and TAB only, for every parser that skips
// them: any other unit before the digits leaves them unread.
TYPED_TEST(ParseIntegerTest, SkipBlanksSkipsOnlySpaceAndTab) {
  using C = TypeParam;
  // Unit 0 would end the text, and digits and signs begin a number themselves, so these are left
  // out. Three copies of the unit before the 7 check that a whole run of blanks is skipped, not
  // just one.
  for (char32_t u = 1; u < 0x100; ++u) {
    if ((u >= '0' && u <= '9') || u == '+' || u == '-') continue;
    std::basic_string<C> text(3, static_cast<C>(u));
    text += C('7');
    const bool blank = u == ' ' || u == '\t';
    int value = 99;
    ParseInteger(text.c_str(), &value, kBlanks);
    EXPECT_EQ(value, blank ? 7 : 0) << static_cast<unsigned>(u);
    // The result is true whether or not blanks were found, so only the cursor tells how many were
    // skipped.
    const C* cursor = text.c_str();
    EXPECT_TRUE(ParseNumberStart(&cursor, &value, kBlanks));
    EXPECT_EQ(cursor - text.c_str(), blank ? 3 : 0) << static_cast<unsigned>(u);
  }
}

TEST(ParseNumberStartTest, HexIsReadAtOnceDecimalIsLeftToTheCaller) {
  const char* text = "  0x1F";
  const char* cursor = text;
  int value = 5;
  // False means that the number is complete in value and the caller has nothing left to read,
  // which is why the cursor may stay before the blanks.
  EXPECT_FALSE(ParseNumberStart(&cursor, &value, kBoth));
  EXPECT_EQ(value, 31);
  EXPECT_EQ(cursor, text) << "the cursor is not moved";
  const char16_t* wide = u"  12";
  const char16_t* wideCursor = wide;
  value = 5;
  EXPECT_TRUE(ParseNumberStart(&wideCursor, &value, kBoth));
  EXPECT_EQ(wideCursor, wide + 2);
  EXPECT_EQ(value, 5) << "the integer is not written";
  wideCursor = wide;
  EXPECT_TRUE(ParseNumberStart(&wideCursor, &value, kPlain));
  EXPECT_EQ(wideCursor, wide);
}

TEST(CursorParsersTest, NullCursorsReadAsTheEmptyText) {
  const char* cursor = nullptr;
  int value = 5;
  // Two different nulls are covered: a cursor that holds a null text, and a null pointer to the
  // cursor itself. The one null cursor then goes by reference through the other parsers, so the
  // last check shows that none of them moved it.
  EXPECT_TRUE(ParseNumberStart(&cursor, &value, kBoth));
  EXPECT_TRUE(ParseNumberStart(static_cast<const char**>(nullptr), &value, kBoth));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(ParseDouble(cursor, '.', ','), 0.0);
  EXPECT_EQ(ParseFractionDigits(cursor), 0.0);
  EXPECT_EQ(ParseGroupedInt(cursor, ','), 0);
  EXPECT_EQ(cursor, nullptr);
}

// ---- ToInt ----

IC_STRING_TYPED_TEST_SUITE(StringNumberTest);

TYPED_TEST(StringNumberTest, ToIntReadsTheLeadingIntegerAndSaturates) {
  using S = TypeParam;
  struct TCase {
    const char* text;
    int expected;
  };
  // The literal "\xA0" is split from "5" because a hexadecimal escape takes every hexadecimal
  // digit that follows it. The unit is the no-break space of Latin-1, which does not count as a
  // blank here. Only one sign is read and no blank may follow it, so "--5" and "- 5" give 0.
  const TCase cases[] = {
      {"42", 42},
      {"  -17x", -17},
      {"\t\n\r +5", 5},
      {"\v42", 42},  // atoi's spaces: VT and FF too
      {"\f\v 5", 5},
      {"\xA0"
       "5",
       0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999", INT32_MAX},
      {"", 0},
      {"+", 0},
      {"- 5", 0},
      {"--5", 0},
  };
  for (const auto& c : cases) {
    S s;
    SetText(s, U<S>(c.text));
    EXPECT_EQ(s.ToInt(), c.expected) << c.text;
  }
  S empty;
  EXPECT_EQ(empty.ToInt(), 0);
}

TYPED_TEST(StringNumberTest, ToIntSkipsExactlyWhatAtoiSkips) {
  using S = TypeParam;
  using C = typename S::TCharType;
  std::vector<char32_t> units;
  for (char32_t u = 1; u < 0x100; ++u) units.push_back(u);
  if constexpr (sizeof(C) == 2) {
    // The line separator, the ideographic space and the byte order mark fit only in two-byte
    // units. A skipper that went by Unicode white space would pass over the first two.
    for (char32_t u : {0x2028, 0x3000, 0xFEFF}) units.push_back(u);
  }
  for (const char32_t u : units) {
    if ((u >= '0' && u <= '9') || u == '+' || u == '-') continue;
    std::basic_string<C> text(1, static_cast<C>(u));
    text += U<S>("7");
    S s;
    SetText(s, text);
    // The range from TAB to CR is 9 to 13, which takes in LF, VT and FF between them.
    const bool blank = u == ' ' || (u >= '\t' && u <= '\r');
    EXPECT_EQ(s.ToInt(), blank ? 7 : 0) << static_cast<unsigned>(u);
  }
}

// ---- ParseDouble ----

struct TDoubleCase {
  // A separator of 0 means none, and both are converted to the character type under test. The
  // consumed count includes units that add nothing to the value, such as the 'e' and '+' of "2e+",
  // which gives 2 after 3 units.
  const char* text;
  char decimal;
  char group;
  double expected;
  std::ptrdiff_t consumed;
};

const double kInf = std::numeric_limits<double>::infinity();

TYPED_TEST(ParseIntegerTest, ParseDoubleSeparatorsExponentsAndEnds) {
  using C = TypeParam;
  // The table below keeps pointers into these strings, so they must be named variables that
  // outlive it.
  const std::string manyOnes = std::string(400, '1');
  const std::string zeros400 = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string third = "0." + std::string(500, '3');
  const std::string exact = "1" + std::string(30, '0') + "e-30";
  // With '.' as both separators the unit groups, so "1.5" is 15; with no separators it stops after
  // the 1. In the long row of zeros the second 'e' ends the number: 16 zeros, "e-" and 12 exponent
  // digits make 30 units.
  const TDoubleCase cases[] = {
      {"1,234.5", '.', ',', 1234.5, 7},
      {"1.234,5", ',', '.', 1234.5, 7},
      {"-12.5e2", '.', ',', -1250, 7},
      {"3e-2", '.', ',', 0.03, 4},
      {"2E", '.', ',', 2, 2},
      {"2e+", '.', ',', 2, 3},
      {".5", '.', ',', 0.5, 2},
      {"5.", '.', ',', 5, 2},
      {"1,2,3", '.', ',', 123, 5},
      {"1,2,3", '.', 0, 1, 1},
      {"abc", '.', ',', 0, 0},
      {"  5", '.', ',', 0, 0},
      {"1.5", '.', '.', 15, 3},
      {"1.5", 0, 0, 1, 1},
      {"+0.25x", '.', ',', 0.25, 5},
      {"1.2.3", '.', ',', 1.2, 3},
      // A second exponent is not read.
      {"1e5e3", '.', ',', 1e5, 3},
      {"0000000000000000e-400000000000e-400", '.', '\'', 0, 30},
      {"2e-5E", '.', 0, 2e-5, 4},
      // A zero mantissa is 0 whatever the exponent.
      {"0e999999999999", '.', ',', 0, 14},
      {"0.000e-999999", '.', ',', 0, 13},
      // Exponents beyond the range saturate.
      {"1e400", '.', ',', kInf, 5},
      {"1e-400", '.', ',', 0, 6},
      {"1e4294967297", '.', ',', kInf, 12},
      {"1e-4294967297", '.', ',', 0, 13},
      {"1.7976931348623157e308", '.', ',', 1.7976931348623157e308, 22},
      {"4.9406564584124654e-324", '.', ',', 4.9406564584124654e-324, 23},
      // More digits than a double holds.
      {manyOnes.c_str(), '.', ',', kInf, 400},
      {zeros400.c_str(), '.', ',', kInf, 401},
      {tiny.c_str(), '.', ',', 0, 403},
      {third.c_str(), '.', ',', 1.0 / 3, 502},
      {exact.c_str(), '.', ',', 1.0, 35},
  };
  for (const auto& c : cases) {
    const auto units = Units<C>(c.text);
    const C* cursor = units.c_str();
    const double value = ParseDouble(cursor, C(c.decimal), C(c.group));
    // A zero mantissa multiplied by an infinite power of ten would be NaN, which the rows with a
    // zero and a huge exponent would bring out.
    EXPECT_FALSE(std::isnan(value)) << c.text;
    EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
    EXPECT_EQ(cursor - units.c_str(), c.consumed) << c.text;
  }
  // The ends of the range come out exactly (a 4-ulp comparison would take 0
  // for the smallest subnormal).
  for (const auto& [text, expected] :
       {std::pair<const char*, double>{"4.9406564584124654e-324",
                                       std::numeric_limits<double>::denorm_min()},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 1.2345678901234568e29}}) {
    const auto units = Units<C>(text);
    const C* cursor = units.c_str();
    EXPECT_EQ(ParseDouble(cursor, C('.'), C(',')), expected) << text;
  }
  const auto minus = Units<C>("-");
  const C* cursor = minus.c_str();
  const double value = ParseDouble(cursor, C('.'), C(','));
  // -0.0 compares equal to 0.0, so the sign needs its own check.
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value)) << "a lone '-' gives -0.0";
  EXPECT_EQ(cursor, minus.c_str() + 1);
}

// Every digit counts: the value is the double nearest to the whole text, and
// a text exactly between two doubles takes the even one. Each row is read
// with '.' as the point, with ',' as the point and '.' grouping, and with a
// group unit after the first digit; the whole text is consumed every time.
TYPED_TEST(ParseIntegerTest, ParseDoubleRoundsToNearestWithEveryDigit) {
  using C = TypeParam;
  const double kOnePlusUlp = std::nextafter(1.0, 2.0);
  // From 2^53 = 9007199254740992 on, doubles are 2 apart, so this number lies exactly between
  // ...992 and ...994, and ...992 is the even one. The 900 zeros do not change the tie; the 1 that
  // tieUp appends to them does, and the result becomes ...994.
  const std::string tie = "9007199254740993." + std::string(900, '0');
  const TDoubleCase cases[] = {
      // Just past a tie: the digits after the 19th decide.
      {"9007199254740993.0000000000000001", '.', 0, 9007199254740994.0, 33},
      {"1.00000000000000011102230246251565404236316680908203125000001", '.', 0, kOnePlusUlp, 61},
      // Exact ties go to the even neighbour, up or down.
      {"9007199254740993", '.', 0, 9007199254740992.0, 16},
      {"9007199254740995", '.', 0, 9007199254740996.0, 16},
      {"1.00000000000000011102230246251565404236316680908203125", '.', 0, 1.0, 55},
      {"1.00000000000000033306690738754696212708950042724609375", '.', 0,
       std::nextafter(kOnePlusUlp, 2.0), 55},
      // Just below a tie.
      {"9007199254740992.9999999999999999", '.', 0, 9007199254740992.0, 33},
      // A non-zero digit hundreds of places past the tie still counts.
      {tie.c_str(), '.', 0, 9007199254740992.0, static_cast<std::ptrdiff_t>(tie.size())},
      // Either side of half the smallest subnormal.
      {"2.4703282292062328e-324", '.', 0, std::numeric_limits<double>::denorm_min(), 23},
      {"2.4703282292062327e-324", '.', 0, 0.0, 23},
      {"0.1", '.', 0, 0.1, 3},
  };
  const std::string tieUp = tie + "1";
  std::vector<TDoubleCase> rows(std::begin(cases), std::end(cases));
  rows.push_back(
      {tieUp.c_str(), '.', 0, 9007199254740994.0, static_cast<std::ptrdiff_t>(tieUp.size())});
  for (const auto& c : rows) {
    std::string comma = c.text;
    for (char& unit : comma) unit = unit == '.' ? ',' : unit;
    std::string grouped = c.text;
    // "9007199254740993" becomes "9'007199254740993". Texts whose second unit is the point stay as
    // they are.
    if (grouped.size() > 1 && grouped[1] >= '0' && grouped[1] <= '9') grouped.insert(1, "'");
    // The variants take different ways through ParseDouble for narrow text: a ',' as the point
    // goes straight to the grammar, and a group unit inside the digits makes the inline part give
    // up and hand over the whole number.
    const std::pair<std::string, std::pair<char, char>> variants[] = {
        {c.text, {'.', 0}}, {comma, {',', '.'}}, {grouped, {'.', '\''}}};
    for (const auto& [text, separators] : variants) {
      const auto units = Units<C>(text.c_str());
      const C* cursor = units.c_str();
      const double value = ParseDouble(cursor, C(separators.first), C(separators.second));
      EXPECT_EQ(value, c.expected) << text;
      EXPECT_EQ(cursor - units.c_str(), static_cast<std::ptrdiff_t>(text.size())) << text;
      // Rounding to nearest even is symmetric, so the negated text must give the negated double.
      const auto negativeUnits = Units<C>(("-" + text).c_str());
      cursor = negativeUnits.c_str();
      EXPECT_EQ(ParseDouble(cursor, C(separators.first), C(separators.second)), -c.expected)
          << text;
    }
  }
  // The fraction reader rounds the same way.
  for (const auto& [text, expected] :
       {std::pair<const char*, double>{"500000000000000055511151231257827021181583404541015625",
                                       0.5},
        {"5000000000000000555111512312578270211815834045410156250001", std::nextafter(0.5, 1.0)},
        {"125x", 0.125}}) {
    // The first text is 0.5 + 2^-54, halfway to the next double, and goes to the even 0.5. The
    // second has a 1 further on and must round up.
    const auto units = Units<C>(text);
    const C* cursor = units.c_str();
    EXPECT_EQ(ParseFractionDigits(cursor), expected) << text;
  }
}

// Every split of up to 20 digits between the integer and the fraction, with
// what may follow a number, each text alone in an exact-size heap block (a
// read past its terminator shows under the address sanitizer): the value is
// std::from_chars' for the same number and the cursor stops where the grammar
// ends. The texts cross the sixteen units a short number may have and the
// largest exact mantissa (2^53 = 9007199254740992).
TYPED_TEST(ParseIntegerTest, ParseDoubleOfEveryDigitSplitMatchesFromChars) {
  using C = TypeParam;
  // A tail, the units of it the grammar reads, and what they add to the
  // number's value: after an integer, and after a fraction.
  struct TTail {
    // The grammar and std::from_chars differ on these tails, so each carries what the reference
    // should see. After an integer "'5" is a group unit and one more digit: two units read and "5"
    // added to the value. After a fraction it ends the number and nothing is read.
    const char* text;
    std::size_t readAfterInteger, readAfterFraction;
    const char* valueAfterInteger;
    const char* valueAfterFraction;
  };
  const TTail tails[] = {
      {"", 0, 0, "", ""},          {"x", 0, 0, "", ""},     {" 12", 0, 0, "", ""},
      {".", 1, 0, "", ""},         {"'5", 2, 0, "5", ""},   {"e", 1, 1, "", ""},
      {"e-3", 3, 3, "e-3", "e-3"}, {"E+", 2, 2, "", ""},
  };
  // The first sixteen digits are 2^53 + 1, just too large for the exact mantissa. Offset 1 starts
  // with "00", so sixteen digits from there stay well below it.
  const std::string digitPool = "9007199254740993718281828459045235360287";
  const std::string fractionPool(digitPool.rbegin(), digitPool.rend());
  for (const char* sign : {"", "-", "+"}) {
    for (std::size_t integer = 1; integer <= 20; ++integer) {
      // A fraction of -1 means no point at all, and 0 means a point without digits, as in "9.".
      for (int fraction = -1; fraction <= 20; ++fraction) {
        for (std::size_t offset = 0; offset < 2; ++offset) {
          std::string number = digitPool.substr(offset, integer);
          if (fraction >= 0) {
            number += "." + fractionPool.substr(0, static_cast<std::size_t>(fraction));
          }
          for (const TTail& tail : tails) {
            const std::string text = sign + number + tail.text;
            const std::string value =
                number + (fraction < 0 ? tail.valueAfterInteger : tail.valueAfterFraction);
            const std::size_t read = std::strlen(sign) + number.size() +
                                     (fraction < 0 ? tail.readAfterInteger : tail.readAfterFraction);
            double expected = 0;
            // std::from_chars accepts no '+', so the number is given to it without a sign and
            // negated afterwards.
            std::from_chars(value.data(), value.data() + value.size(), expected);
            if (sign[0] == '-') expected = -expected;
            const auto units = Units<C>(text.c_str());
            // The copy takes the terminator along and nothing after it.
            const std::vector<C> exact(units.c_str(), units.c_str() + units.size() + 1);
            const C* cursor = exact.data();
            EXPECT_EQ(ParseDouble(cursor, C('.'), C('\'')), expected) << text;
            EXPECT_EQ(cursor - exact.data(), static_cast<std::ptrdiff_t>(read)) << text;
          }
        }
      }
    }
  }
}

TYPED_TEST(StringNumberTest, AsDoubleAndToGroupedIntMoveThePosition) {
  using S = TypeParam;
  using C = typename S::TCharType;
  S s;
  SetText(s, U<S>("ab 42x"));
  std::uint64_t position = 3;
  // Position 3 is the '4' of "ab 42x", and reading stops at the 'x' in position 5. The overload
  // without a position starts at the 'a' and finds no number.
  EXPECT_EQ(s.AsDouble(position, C('.'), C(',')), 42.0);
  EXPECT_EQ(position, 5u);
  EXPECT_EQ(s.AsDouble(C('.'), C(',')), 0.0);
  // Positions past the length are refused and left as they are.
  for (std::uint64_t start : {std::uint64_t{7}, ~std::uint64_t{0}, std::uint64_t{1} << 63}) {
    // The length is 6, so 7 is the first position refused. The other two are so large that adding
    // them to an address, or scaling 2^63 by a two-byte unit, would wrap around.
    position = start;
    EXPECT_EQ(s.AsDouble(position, C('.'), C(',')), 0.0);
    EXPECT_EQ(s.ToGroupedInt(position, C(',')), 0);
    EXPECT_EQ(position, start);
  }
  position = 6;  // the length: nothing to read
  EXPECT_EQ(s.ToGroupedInt(position, C(',')), 0);
  EXPECT_EQ(position, 6u);

  SetText(s, U<S>("-1'000"));
  position = 0;
  EXPECT_EQ(s.ToGroupedInt(position, C('\'')), -1000);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(s.ToGroupedInt(C('\'')), -1000);
  SetText(s, U<S>("+"));
  position = 0;
  EXPECT_EQ(s.ToGroupedInt(position, C(',')), 0);
  // A sign is consumed even when no digit follows it.
  EXPECT_EQ(position, 1u);
}

TYPED_TEST(ParseIntegerTest, GroupedIntsSaturateAtTheInt32Limits) {
  using C = TypeParam;
  struct TCase {
    const char* text;
    char group;
    std::int32_t expected;
    std::ptrdiff_t consumed;
  };
  // Saturation does not stop the reading: all 13 units of "2,147,483,648" are consumed, so the
  // cursor ends behind the number. Group units may also come before the first digit, as in ",,5".
  const TCase cases[] = {
      {"1,234,567", ',', 1234567, 9},
      {"1,234", 0, 1, 1},
      {"2147483647", ',', INT32_MAX, 10},
      {"2,147,483,648", ',', INT32_MAX, 13},
      {"-2147483648", ',', INT32_MIN, 11},
      {"-2147483649", ',', INT32_MIN, 11},
      {"99999999999999", ',', INT32_MAX, 14},
      {"12x", ',', 12, 2},
      {"", ',', 0, 0},
      {"x", ',', 0, 0},
      {"-", ',', 0, 1},
      {",,5", ',', 5, 3},
  };
  for (const auto& c : cases) {
    const auto units = Units<C>(c.text);
    const C* cursor = units.c_str();
    EXPECT_EQ(ParseGroupedInt(cursor, C(c.group)), c.expected) << c.text;
    EXPECT_EQ(cursor - units.c_str(), c.consumed) << c.text;
  }
}

TYPED_TEST(ParseIntegerTest, FractionDigitsStayWithinZeroAndOne) {
  using C = TypeParam;
  struct TCase {
    std::string text;
    double expected;
    std::ptrdiff_t consumed;
  };
  // Forty nines are closer to 1.0 than to the double below it, so the upper end of the range is
  // included. The 5 after 400 zeros is too small for a double and gives 0, but its digits are
  // still consumed.
  const TCase cases[] = {
      {"25", 0.25, 2},
      {"125x", 0.125, 3},
      {"", 0, 0},
      {"x1", 0, 0},
      {"000", 0, 3},
      {std::string(40, '9'), 1.0, 40},
      {std::string(400, '0') + "5", 0, 401},
  };
  for (const auto& c : cases) {
    const auto units = Units<C>(c.text.c_str());
    const C* cursor = units.c_str();
    const double value = ParseFractionDigits(cursor);
    EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
    // EXPECT_DOUBLE_EQ allows 4 ulps and would accept a value slightly above 1, so the bounds are
    // checked exactly.
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
    EXPECT_EQ(cursor - units.c_str(), c.consumed) << c.text;
  }
}

}  // namespace
