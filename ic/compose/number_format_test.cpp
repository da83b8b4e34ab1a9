#include "ic/compose/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

template <class TChar>
class NumberFormatTest : public ::testing::Test {};
TYPED_TEST_SUITE(NumberFormatTest, TCharTypes);

// Formats with `format` into a buffer of exactly the size the function asks
// for, checking the size query on the way: a null buffer and a buffer one unit
// short get the size and stay untouched, the exact size gets the text.
template <class TChar, class TFormatter>
std::basic_string<TChar> FormatExactly(TFormatter format) {
  // The size returned counts the terminator, so "-42" needs 4 units and the text returned at the
  // end is one unit shorter than this.
  const std::int64_t needed = format(nullptr, 0);
  // The shortest text is one character plus the terminator. This is a non-fatal check, so the
  // steps below still run after a failure.
  EXPECT_GE(needed, 2);
  // One unit more than needed is allocated and all of it is set to '#', so that any stray write
  // shows, including one just past the stated size.
  std::basic_string<TChar> buffer(static_cast<std::size_t>(needed) + 1, TChar('#'));
  EXPECT_EQ(format(buffer.data(), needed - 1), needed);
  EXPECT_EQ(buffer, std::basic_string<TChar>(buffer.size(), TChar('#'))) << "short buffer written";
  // A negative size must act like a short buffer and return the needed size, not be taken as a
  // huge unsigned length.
  EXPECT_EQ(format(buffer.data(), -1), needed);
  // Success is reported as 0, which cannot be confused with a needed size because that is at least
  // 2.
  EXPECT_EQ(format(buffer.data(), needed), 0);
  EXPECT_EQ(buffer[static_cast<std::size_t>(needed) - 1], TChar(0)) << "terminator";
  EXPECT_EQ(buffer[static_cast<std::size_t>(needed)], TChar('#')) << "written past the size";
  // The text is cut by length and not at the first zero unit, so a text that contains zero fill
  // units comes back whole.
  return buffer.substr(0, static_cast<std::size_t>(needed) - 1);
}

// TValue is deduced from the argument, so the type of the value passed picks the FormatDecimal
// being tested. TChar has to be named by the caller. With width and fill left out, the layout has
// no padding.
template <class TChar, class TValue>
std::basic_string<TChar> Decimal(TValue value, std::int8_t width = 0, TChar fill = 0) {
  const TDecimalFormat<TChar> format = {width, fill};
  return FormatExactly<TChar>(
      [&](TChar* b, std::int64_t n) { return FormatDecimal(b, n, value, format); });
}

TYPED_TEST(NumberFormatTest, DecimalOfEveryTypesLimits) {
  using T = TypeParam;
  using std::numeric_limits;
  // The text is produced while the table is being initialised, so the buffer checks in
  // FormatExactly have already run for all rows before the first comparison.
  struct TCase {
    std::basic_string<T> got;
    const char* expected;
  };
  const TCase cases[] = {
      {Decimal<T>(numeric_limits<signed char>::min()), "-128"},
      {Decimal<T>(numeric_limits<signed char>::max()), "127"},
      {Decimal<T>(numeric_limits<unsigned char>::max()), "255"},
      {Decimal<T>(numeric_limits<short>::min()), "-32768"},
      {Decimal<T>(numeric_limits<unsigned short>::max()), "65535"},
      {Decimal<T>(numeric_limits<int>::min()), "-2147483648"},
      {Decimal<T>(numeric_limits<int>::max()), "2147483647"},
      {Decimal<T>(numeric_limits<unsigned>::max()), "4294967295"},
      {Decimal<T>(numeric_limits<long long>::min()), "-9223372036854775808"},
      {Decimal<T>(numeric_limits<long long>::max()), "9223372036854775807"},
      {Decimal<T>(numeric_limits<unsigned long long>::max()), "18446744073709551615"},
      {Decimal<T>(0), "0"},
      {Decimal<T>(0u), "0"},
      {Decimal<T>(9), "9"},
      {Decimal<T>(10), "10"},
      {Decimal<T>(99), "99"},
      {Decimal<T>(100), "100"},
      {Decimal<T>(-1), "-1"},
      {Decimal<T>(1000000000000000000LL), "1000000000000000000"},
      {Decimal<T>(999999999999999999LL), "999999999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, Units<T>(c.expected));
  // long keeps the platform's width: the extremes of whichever it is.
  EXPECT_EQ(Decimal<T>(numeric_limits<long>::min()),
            Units<T>(sizeof(long) == 8 ? "-9223372036854775808" : "-2147483648"));
  EXPECT_EQ(Decimal<T>(numeric_limits<unsigned long>::max()),
            Units<T>(sizeof(long) == 8 ? "18446744073709551615" : "4294967295"));
}

// The text the layout rule gives for `digits` (std::to_chars' text of the
// magnitude) with a sign when `negative`, at width `width` with `fill`.
std::string DecimalByRule(const std::string& digits, bool negative, int width, char fill) {
  const std::string sign = negative ? "-" : "";
  const int length = static_cast<int>(digits.size() + sign.size());
  // This also covers zero and negative widths, since the length is at least 1. A width never
  // shortens the text.
  if (width <= length) return sign + digits;
  const std::string padding(static_cast<std::size_t>(width - length), fill);
  // For digits "42", negative, width 6, the padding is 3 units: a space fill gives "   -42", while
  // '0' gives "-00042".
  return fill == ' ' ? padding + sign + digits : sign + padding + digits;
}

template <class TValue>
std::string ToChars(TValue value) {
  // A 64-bit integer takes at most 20 characters, sign included, so std::to_chars cannot run out
  // of room. It writes no terminator, hence the string is built from the returned end pointer.
  char text[24];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Every digit count, at both of its ends (10^k and 10^k - 1), in 32 and 64
// bits, signed and unsigned, plain, at a width of exactly the text and padded
// both ways: each count has its own code, so each is checked against
// std::to_chars.
TYPED_TEST(NumberFormatTest, DecimalAtEveryDigitCountBoundary) {
  using T = TypeParam;
  struct TLayout {
    std::int8_t width;  // -1: the text's own length
    char fill;
  };
  // The longest text here has 20 characters, so a width of 22 pads every value by at least two
  // units.
  const TLayout layouts[] = {{0, 0}, {-1, '0'}, {22, '0'}, {22, ' '}};
  const auto check = [&](auto value) {
    using TValue = decltype(value);
    using TUnsigned = std::make_unsigned_t<TValue>;
    const bool negative = value < 0;
    // Negating in the unsigned type keeps the minimum well defined: for the 32-bit value
    // -2147483648 the result is 2147483648, which the signed type cannot hold.
    const TUnsigned magnitude =
        negative ? static_cast<TUnsigned>(TUnsigned{0} - static_cast<TUnsigned>(value))
                 : static_cast<TUnsigned>(value);
    const std::string digits = ToChars(magnitude);
    for (const TLayout& layout : layouts) {
      const int own = static_cast<int>(digits.size()) + (negative ? 1 : 0);
      // The marker -1 is replaced before formatting, so FormatDecimal never sees it. For -100 the
      // width becomes 4, three digits and the sign, and no fill may appear.
      const auto width = static_cast<std::int8_t>(layout.width < 0 ? own : layout.width);
      EXPECT_EQ(Decimal<T>(value, width, static_cast<T>(layout.fill)),
                Units<T>(DecimalByRule(digits, negative, width, layout.fill).c_str()))
          << ToChars(value) << " width " << int{width} << " fill '" << layout.fill << "'";
    }
  };
  std::uint64_t power = 1;
  // 10^19 is the largest power of ten that fits in 64 unsigned bits. The multiplication after the
  // last round wraps, which is defined for unsigned types, and its result is not used.
  for (int k = 0; k <= 19; ++k, power *= 10) {
    for (const std::uint64_t v : {power, power - 1, power + 1}) {
      check(v);
      // Values beyond the signed maximum are checked as unsigned only, so no cast changes the
      // number. 10^19, for instance, is above 9223372036854775807 and skips this block.
      if (v <= std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
        check(static_cast<std::int64_t>(v));
        check(-static_cast<std::int64_t>(v));
      }
      if (v <= std::numeric_limits<std::uint32_t>::max()) check(static_cast<std::uint32_t>(v));
      if (v <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}) {
        check(static_cast<std::int32_t>(v));
        check(-static_cast<std::int32_t>(v));
      }
    }
  }
  // The type limits are not next to a power of ten, so the loop misses them. The minima could not
  // come from it anyway, as their magnitudes exceed the signed maximum by one.
  check(std::numeric_limits<std::uint64_t>::max());
  check(std::numeric_limits<std::int64_t>::min());
  check(std::numeric_limits<std::int64_t>::max());
  check(std::numeric_limits<std::uint32_t>::max());
  check(std::numeric_limits<std::int32_t>::min());
}

// Both "-9223372036854775808" and "18446744073709551615" have 20 characters, and the terminator
// makes 21. A null buffer of size 0 is a pure size query.
TYPED_TEST(NumberFormatTest, DecimalInt64MinimumNeedsTwentyOneUnits) {
  using T = TypeParam;
  EXPECT_EQ(FormatDecimal(static_cast<T*>(nullptr), 0, std::numeric_limits<std::int64_t>::min(),
                          TDecimalFormat<T>::Default),
            21);
  EXPECT_EQ(FormatDecimal(static_cast<T*>(nullptr), 0, std::numeric_limits<std::uint64_t>::max(),
                          TDecimalFormat<T>::Default),
            21);
}

TYPED_TEST(NumberFormatTest, DecimalWidthsAndFills) {
  using T = TypeParam;
  struct TCase {
    long long value;
    std::int8_t width;
    char fill;
    const char* expected;
  };
  const TCase cases[] = {
      {-42, 6, ' ', "   -42"},  // a space pads in front of the sign
      {-42, 5, '0', "-0042"},   // any other fill between the sign and the digits
      {42, 5, '0', "00042"},   {42, 4, ' ', "  42"},
      {-42, 3, '0', "-42"},                        // width equal to the text: no fill
      {-7, 1, '0', "-7"},                          // narrower width never cuts
      {7, 0, '*', "7"},        {7, -5, '*', "7"},  // negative width is no width
      {-5, 0, 0, "-5"},        {123, 3, '*', "123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decimal<T>(c.value, c.width, static_cast<T>(c.fill)), Units<T>(c.expected))
        << c.value << " width " << int{c.width};
  }
}

TYPED_TEST(NumberFormatTest, DecimalFillIsWrittenAsStoredEvenZero) {
  using T = TypeParam;
  // Width 4 leaves three fill units before the '7'. The expected text is an initializer list
  // because a C string literal would end at its first zero.
  const std::basic_string<T> text = Decimal<T>(7, 4, T(0));
  EXPECT_EQ(text, (std::basic_string<T>{T(0), T(0), T(0), T('7')}));
}

TYPED_TEST(NumberFormatTest, DecimalCoreWritesMinusZero) {
  using T = TypeParam;
  T buffer[4] = {};
  // The last argument asks for the minus sign separately from the value, which an unsigned zero
  // cannot express. Three units hold '-', '0' and the terminator exactly.
  EXPECT_EQ(FormatDecimal(buffer, 3, 0u, TDecimalFormat<T>::Default, true), 0);
  EXPECT_EQ(std::basic_string<T>(buffer), Units<T>("-0"));
  // One unit short gives the needed size, so the forced sign is counted in it too.
  EXPECT_EQ(FormatDecimal(buffer, 2, 0u, TDecimalFormat<T>::Default, true), 3);
}

TYPED_TEST(NumberFormatTest, DefaultLayoutsAreTheConstantsTheTypesDescribe) {
  using T = TypeParam;
  EXPECT_EQ(TDecimalFormat<T>::Default.MinWidth, 0);
  EXPECT_EQ(TDecimalFormat<T>::Default.Fill, T(0));
  EXPECT_TRUE(THexFormat<T>::Default.UpperCase);
  EXPECT_EQ(std::basic_string<T>(THexFormat<T>::Default.Prefix), Units<T>("0x"));
  EXPECT_EQ(THexFormat<T>::Default.MinWidth, 0);
  EXPECT_EQ(THexFormat<T>::Default.Fill, T(0));
}

template <class TChar>
std::basic_string<TChar> Hex(std::uint64_t value, int byteWidth, const THexFormat<TChar>& format) {
  return FormatExactly<TChar>(
      [&](TChar* b, std::int64_t n) { return FormatHex(b, n, value, byteWidth, format); });
}

TYPED_TEST(NumberFormatTest, HexLayouts) {
  using T = TypeParam;
  // The layouts below keep only a pointer to the prefix, so these strings must live as long as the
  // layouts do.
  const auto zeroX = Units<T>("0x");
  const auto percent = Units<T>("%");
  const THexFormat<T> plain = {true, nullptr, 0, 0};
  const THexFormat<T> lower = {false, zeroX.c_str(), 0, 0};
  const THexFormat<T> spaces6 = {true, zeroX.c_str(), 6, T(' ')};
  const THexFormat<T> zeros6 = {true, zeroX.c_str(), 6, T('0')};
  const THexFormat<T> zeros5 = {true, zeroX.c_str(), 5, T('0')};
  const THexFormat<T> zeros4 = {true, zeroX.c_str(), 4, T('0')};
  const THexFormat<T> negative = {true, zeroX.c_str(), -3, T('0')};
  // The layout of a percent escape: for 10 the prefix and 'A' take two of the three units, and one
  // '0' goes between them, giving "%0A".
  const THexFormat<T> escape = {true, percent.c_str(), 3, T('0')};
  const auto& def = THexFormat<T>::Default;
  struct TCase {
    std::uint64_t value;
    int byteWidth;
    // A reference, so the named layouts above must outlive the table.
    const THexFormat<T>& format;
    const char* expected;
  };
  // A byte width of 1, 2 or 4 keeps just that many low bytes: 0x12345 at 2 bytes becomes 0x2345,
  // and 0x100 at 1 byte becomes 0.
  const TCase cases[] = {
      {0, 8, def, "0x0"},
      {0, 8, plain, "0"},
      {255, 8, def, "0xFF"},
      {255, 8, lower, "0xff"},
      {0x1F, 8, spaces6, "  0x1F"},  // a space pads before the prefix
      {0x1F, 8, zeros6, "0x001F"},   // other fills between prefix and digits
      {0x1F, 8, zeros5, "0x01F"},
      {0x1F, 8, zeros4, "0x1F"},  // the width counts the prefix
      {0x1F, 8, negative, "0x1F"},
      {10, 1, escape, "%0A"},
      {0x12345, 2, def, "0x2345"},
      {0x100, 1, def, "0x0"},
      {0x1122334455667788, 4, def, "0x55667788"},
      {0x1122334455667788, 3, def, "0x1122334455667788"},  // other widths keep 64 bits
      {0x1122334455667788, 0, def, "0x1122334455667788"},
      {std::numeric_limits<std::uint64_t>::max(), 8, def, "0xFFFFFFFFFFFFFFFF"},
      {0xABCDEF, 8, plain, "ABCDEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex<T>(c.value, c.byteWidth, c.format), Units<T>(c.expected)) << c.expected;
  }
  // A null buffer gets the size even when a capacity of 100 is claimed. The default layout needs 2
  // prefix units, 16 digits and the terminator, 19 in all.
  EXPECT_EQ(FormatHex(static_cast<T*>(nullptr), 100, std::numeric_limits<std::uint64_t>::max()),
            19);
}

TYPED_TEST(NumberFormatTest, FloatIsFixedTwoDecimalsInTenUnits) {
  using T = TypeParam;
  struct TCase {
    float value;
    const char* expected;
  };
  // Ten units is a minimum and not a limit: 1e10f takes 14 characters and is not cut. A negative
  // value that rounds to zero keeps its sign, as -0.004f shows.
  const TCase cases[] = {
      {3.14159f, "      3.14"}, {1234567.5f, "1234567.50"}, {-0.004f, "     -0.00"},
      {0.0f, "      0.00"},     {-1.5f, "     -1.50"},      {1e10f, "10000000000.00"},
      {0.125f, "      0.12"},  // round half to even on the binary value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatExactly<T>([&](T* b, std::int64_t n) { return FormatFloat(b, n, c.value); }),
              Units<T>(c.expected))
        << c.expected;
  }
  EXPECT_EQ(FormatFloat(static_cast<T*>(nullptr), 0, 1.0f), 11);
  // GetFloatLength leaves out the terminator, so it is one less than the size FormatFloat asks
  // for.
  EXPECT_EQ(GetFloatLength(3.14159f), 10);
  // Infinities have no decimals but are still right-aligned in the ten units, with the sign
  // directly before the word.
  EXPECT_EQ(FormatExactly<T>([&](T* b, std::int64_t n) {
              return FormatFloat(b, n, std::numeric_limits<float>::infinity());
            }),
            Units<T>("       inf"));
  EXPECT_EQ(FormatExactly<T>([&](T* b, std::int64_t n) {
              return FormatFloat(b, n, -std::numeric_limits<float>::infinity());
            }),
            Units<T>("      -inf"));
}

}  // namespace
