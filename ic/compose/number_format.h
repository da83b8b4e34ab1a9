// Decimal, hexadecimal and fixed floating-point text written into buffers the
// caller owns.
//
// Every function here follows one size-query rule: it returns 0 when it has
// written the text and its terminator, and otherwise the size the buffer must
// have, in code units and counting the terminator, without writing anything. A
// null buffer, a negative size and a size one short of that are all "too
// small", so a caller can ask with (nullptr, 0), then call again:
//
//   char buffer[24];
//   if (FormatDecimal(buffer, sizeof buffer, value, TDecimalFormat<char>::Default) != 0) ...
//
// Nothing here allocates; digits are written once, from right to left.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ic::detail {

// Integer types that are numbers here: not bool and not the character types.
template <class T>
concept TNumberInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                         !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                         !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;
template <class T>
concept TSignedNumber = TNumberInteger<T> && std::is_signed_v<T>;
template <class T>
concept TUnsignedNumber = TNumberInteger<T> && std::is_unsigned_v<T>;
// The character types of this library's strings.
template <class T>
concept TStringChar = std::same_as<T, char> || std::same_as<T, char16_t>;

// 10^i for i = 1-19, and 0 at index 0: the digit count's thresholds. One
// table at namespace scope, so no call builds it anew.
inline constexpr std::uint64_t kDigitThresholds[] = {0,
                                                     10,
                                                     100,
                                                     1000,
                                                     10000,
                                                     100000,
                                                     1000000,
                                                     10000000,
                                                     100000000,
                                                     1000000000,
                                                     10000000000ULL,
                                                     100000000000ULL,
                                                     1000000000000ULL,
                                                     10000000000000ULL,
                                                     100000000000000ULL,
                                                     1000000000000000ULL,
                                                     10000000000000000ULL,
                                                     100000000000000000ULL,
                                                     1000000000000000000ULL,
                                                     10000000000000000000ULL};

// Digits of `value` in base 10 (1 for 0).
constexpr int CountDecimalDigits(std::uint64_t value) {
  // The bit length gives the digit count to within one; one comparison with
  // the power of ten settles it.
  const int guess = ((64 - std::countl_zero(value | 1)) * 1233) >> 12;
  return guess + 1 - (value < kDigitThresholds[guess] ? 1 : 0);
}

// Digits of `value` in base 16 (1 for 0).
constexpr int CountHexDigits(std::uint64_t value) {
  return (64 - std::countl_zero(value | 1) + 3) / 4;
}

// "00" "01" ... "99": two digits per step of the digit loop.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of `pair` (0-99) before `end`; returns the first.
template <class TChar>
inline TChar* WriteDigitPairBackwards(TChar* end, unsigned pair) {
  const std::size_t at = std::size_t{pair} * 2;
  if constexpr (sizeof(TChar) == 1) {
    // One two-byte load and store.
    end -= 2;
    std::memcpy(end, kDigitPairs + at, 2);
  } else {
    *--end = static_cast<TChar>(kDigitPairs[at + 1]);
    *--end = static_cast<TChar>(kDigitPairs[at]);
  }
  return end;
}

// Writes the decimal digits of `value` so that the last one lands at end[-1];
// returns the first. 32-bit arithmetic where the value fits: the common case,
// and cheaper multiplications than 64-bit ones.
template <class TChar>
inline TChar* WriteDecimalDigitsBackwards(TChar* end, std::uint32_t value) {
  while (value >= 100) {
    const std::uint32_t quotient = value / 100;
    end = WriteDigitPairBackwards(end, value - quotient * 100);
    value = quotient;
  }
  if (value >= 10) return WriteDigitPairBackwards(end, value);
  *--end = static_cast<TChar>('0' + value);
  return end;
}

template <class TChar>
inline TChar* WriteDecimalDigitsBackwards(TChar* end, std::uint64_t value) {
  // Eight digits at a time off the bottom until the rest fits 32 bits.
  while (value > 0xFFFFFFFFu) {
    const std::uint64_t quotient = value / 100000000;
    auto low = static_cast<std::uint32_t>(value - quotient * 100000000);
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t next = low / 100;
      end = WriteDigitPairBackwards(end, low - next * 100);
      low = next;
    }
    value = quotient;
  }
  return WriteDecimalDigitsBackwards(end, static_cast<std::uint32_t>(value));
}

}  // namespace ic::detail

// The layout of a decimal text: a minimum width and the unit that pads to it.
// One record type per character type.
template <class TChar>
struct TDecimalFormat {
  // The minimum length of the whole text in code units, the '-' sign
  // included; 0 or below means no padding.
  std::int8_t MinWidth;
  // The padding unit, written exactly as stored (even 0). A space pads in
  // front of the sign; any other unit pads between the sign and the digits.
  TChar Fill;

  // No padding: the plain text. Never written by the library.
  static const TDecimalFormat Default;
};

template <class TChar>
const TDecimalFormat<TChar> TDecimalFormat<TChar>::Default = {0, 0};

// The layout of a hexadecimal text.
template <class TChar>
struct THexFormat {
  // Digits 10 to 15 as 'A'-'F' when set, 'a'-'f' when clear.
  bool UpperCase;
  // NUL-terminated text written before the digits; null for none.
  const TChar* Prefix;
  // The minimum length of the whole text in code units, the prefix included.
  std::int8_t MinWidth;
  // The padding unit: a space pads in front of the prefix, any other unit
  // between the prefix and the digits.
  TChar Fill;

  // Upper-case digits after "0x", no padding. Never written by the library.
  static const THexFormat Default;
};

namespace ic::detail {
template <class TChar>
inline constexpr TChar kHexPrefix[] = {'0', 'x', 0};
}  // namespace ic::detail

template <class TChar>
const THexFormat<TChar> THexFormat<TChar>::Default = {true, ic::detail::kHexPrefix<TChar>, 0, 0};

// ---- Decimal ----

// The core: writes `magnitude`, a '-' before it when `negative` (so 0 with the
// flag gives "-0"), padded to the format's width as TDecimalFormat says.
// Returns 0 when written, else the size needed (units, terminator included).
template <ic::detail::TStringChar TChar, ic::detail::TUnsignedNumber TUnsigned>
std::int64_t FormatDecimal(TChar* buffer, std::int64_t size, TUnsigned magnitude,
                           const TDecimalFormat<TChar>& format, bool negative) {
  const std::uint64_t value = magnitude;
  const std::int64_t count = ic::detail::CountDecimalDigits(value) + (negative ? 1 : 0);
  const std::int64_t total = count > format.MinWidth ? count : format.MinWidth;
  if (buffer == nullptr || size < total + 1) return total + 1;
  buffer[total] = 0;
  TChar* first = ic::detail::WriteDecimalDigitsBackwards(buffer + total, value);
  if (format.MinWidth > 0 && first != buffer) {
    if (negative && format.Fill == TChar(' ')) {
      *--first = TChar('-');
      while (first != buffer) *--first = TChar(' ');
    } else {
      TChar* cursor = buffer;
      if (negative) *cursor++ = TChar('-');
      while (cursor != first) *cursor++ = format.Fill;
    }
  } else if (negative) {
    first[-1] = TChar('-');
  }
  return 0;
}

// A signed value: the sign from value < 0, the magnitude negated in the
// unsigned type of the same width, so the most negative value keeps its full
// magnitude (-128 for signed char).
template <ic::detail::TStringChar TChar, ic::detail::TSignedNumber TSigned>
std::int64_t FormatDecimal(TChar* buffer, std::int64_t size, TSigned value,
                           const TDecimalFormat<TChar>& format) {
  using TUnsigned = std::make_unsigned_t<TSigned>;
  const bool negative = value < 0;
  const TUnsigned magnitude =
      negative ? static_cast<TUnsigned>(TUnsigned{0} - static_cast<TUnsigned>(value))
               : static_cast<TUnsigned>(value);
  return FormatDecimal(buffer, size, magnitude, format, negative);
}

// An unsigned value, never with a sign.
template <ic::detail::TStringChar TChar, ic::detail::TUnsignedNumber TUnsigned>
std::int64_t FormatDecimal(TChar* buffer, std::int64_t size, TUnsigned value,
                           const TDecimalFormat<TChar>& format) {
  return FormatDecimal(buffer, size, value, format, false);
}

// The length in code units of the decimal text of a value under `format`
// (without the terminator).
template <class TChar, ic::detail::TNumberInteger TInt>
constexpr std::int64_t GetDecimalLength(TInt value, const TDecimalFormat<TChar>& format) {
  using TUnsigned = std::make_unsigned_t<TInt>;
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<TUnsigned>(TUnsigned{0} - static_cast<TUnsigned>(value))
               : static_cast<TUnsigned>(value);
  const std::int64_t count = ic::detail::CountDecimalDigits(magnitude) + (negative ? 1 : 0);
  return count > format.MinWidth ? count : format.MinWidth;
}

// ---- Hexadecimal ----

namespace ic::detail {
// The value kept by a byte width: 1, 2 and 4 keep the low 8, 16 or 32 bits;
// every other width keeps all 64.
constexpr std::uint64_t MaskToByteWidth(std::uint64_t value, int byteWidth) {
  switch (byteWidth) {
    case 1:
      return value & 0xFF;
    case 2:
      return value & 0xFFFF;
    case 4:
      return value & 0xFFFFFFFF;
    default:
      return value;
  }
}
template <class TChar>
constexpr std::int64_t PrefixLength(const TChar* prefix) {
  std::int64_t n = 0;
  if (prefix != nullptr) {
    while (prefix[n] != 0) ++n;
  }
  return n;
}
}  // namespace ic::detail

// The length in code units of the hexadecimal text of `value` (masked to
// `byteWidth`) under `format`, without the terminator.
template <class TChar>
constexpr std::int64_t GetHexLength(std::uint64_t value, int byteWidth,
                                    const THexFormat<TChar>& format) {
  const std::int64_t count =
      ic::detail::PrefixLength(format.Prefix) +
      ic::detail::CountHexDigits(ic::detail::MaskToByteWidth(value, byteWidth));
  return count > format.MinWidth ? count : format.MinWidth;
}

// Writes `value`, masked to `byteWidth` (1, 2, 4; anything else keeps 64
// bits), as its significant hexadecimal digits after the format's prefix,
// padded to its width. Returns 0 when written, else the size needed.
template <ic::detail::TStringChar TChar>
std::int64_t FormatHex(TChar* buffer, std::int64_t size, std::uint64_t value, int byteWidth,
                       const THexFormat<TChar>& format) {
  const std::int64_t prefixLength = ic::detail::PrefixLength(format.Prefix);
  value = ic::detail::MaskToByteWidth(value, byteWidth);
  const std::int64_t count = prefixLength + ic::detail::CountHexDigits(value);
  const std::int64_t total = count > format.MinWidth ? count : format.MinWidth;
  if (buffer == nullptr || size < total + 1) return total + 1;
  const char* digits = format.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  buffer[total] = 0;
  TChar* first = buffer + total;
  do {
    *--first = static_cast<TChar>(digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  TChar* prefix = buffer;
  const std::int64_t q = first - buffer;
  if (q > prefixLength) {
    if (format.Fill == TChar(' ')) {
      prefix = first - prefixLength;
      for (TChar* cursor = buffer; cursor != prefix; ++cursor) *cursor = TChar(' ');
    } else {
      for (TChar* cursor = buffer + prefixLength; cursor != first; ++cursor) *cursor = format.Fill;
    }
  }
  for (std::int64_t i = 0; i < prefixLength; ++i) prefix[i] = format.Prefix[i];
  return 0;
}

// All 64 bits under THexFormat::Default: "0x" and upper-case digits.
template <ic::detail::TStringChar TChar>
std::int64_t FormatHex(TChar* buffer, std::int64_t size, std::uint64_t value) {
  return FormatHex(buffer, size, value, 8, THexFormat<TChar>::Default);
}

// ---- Floating point ----

// Writes `value`, widened to double, as "%10.2f" lays it out: two decimals,
// right-aligned with spaces in at least 10 units (3.14159 gives "      3.14";
// infinities and NaNs as "inf", "-inf", "nan", "-nan"). The text is made by
// this library, the same on every platform. Returns 0 when written, else the
// size needed (at least 11).
std::int64_t FormatFloat(char* buffer, std::int64_t size, float value);
std::int64_t FormatFloat(char16_t* buffer, std::int64_t size, float value);

// The length of FormatFloat's text for `value`, without the terminator.
std::int64_t GetFloatLength(float value);
