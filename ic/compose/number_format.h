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
//   (compiled and run in ic/compose/header_examples_test.cpp)
//
// Nothing here allocates or writes outside the text and its terminator.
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

// 10^i for i = 1-19, and 0 at index 0: the digit count's thresholds.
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

// One row per count of leading zero bits: the digit count of the largest
// value of that bit length, and the power of ten below which a value of that
// bit length has one digit fewer (0 where every value has the full count).
struct TDigitCountStep {
  std::uint64_t Threshold;
  int Digits;
};
inline constexpr auto kDigitCountSteps = [] {
  struct {
    TDigitCountStep Rows[64];
  } table{};
  for (int zeros = 0; zeros < 64; ++zeros) {
    // Values of this bit length have `fewer` or `fewer` + 1 digits.
    const int fewer = ((64 - zeros) * 1233) >> 12;
    table.Rows[zeros] = {kDigitThresholds[fewer], fewer + 1};
  }
  return table;
}();

// Digits of `value` in base 10 (1 for 0).
constexpr int CountDecimalDigits(std::uint64_t value) {
  // The bit length gives the digit count to within one; one comparison with
  // the power of ten settles it. One table row holds both, so the count is a
  // single load after the bit scan.
  const TDigitCountStep& step = kDigitCountSteps.Rows[std::countl_zero(value | 1)];
  return step.Digits - (value < step.Threshold ? 1 : 0);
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

// Digits left to right once the count is known: a chunk t below 10^8 of p
// pairs becomes the 57-bit fixed-point number y = t * ceil(2^57 / 10^(2p - 2)),
// whose integer part is the first pair; the integer part of the fraction
// times 100 is the next pair, and so on. Rounding up adds less than t < 2^27
// to y, and each step scales that error and the spacing of the digits alike;
// the spacing, 2^57 / 10^(2p - 2) > 2^37, stays far above it, so every pair
// is exact. One multiplication per pair and no division on the digit chain.
inline constexpr std::uint64_t kPairFractionScale[] = {
    0, std::uint64_t{1} << 57, (std::uint64_t{1} << 57) / 100 + 1,
    (std::uint64_t{1} << 57) / 10000 + 1, (std::uint64_t{1} << 57) / 1000000 + 1};
inline constexpr std::uint64_t kPairFractionMask = (std::uint64_t{1} << 57) - 1;

// Writes the pair at kDigitPairs + at (two units) at `out`.
template <class TChar>
inline void WriteDigitPair(TChar* out, std::size_t at) {
  if constexpr (sizeof(TChar) == 1) {
    std::memcpy(out, kDigitPairs + at, 2);
  } else {
    out[0] = static_cast<TChar>(kDigitPairs[at]);
    out[1] = static_cast<TChar>(kDigitPairs[at + 1]);
  }
}

// Writes the kDigits digits (1-8) of `chunk` from `out` on. An odd count
// writes one unit more, at out[kDigits], for the caller to overwrite.
template <int kDigits, class TChar>
inline void WriteDigitChunk(TChar* out, std::uint32_t chunk) {
  constexpr int kPairs = (kDigits + 1) / 2;
  std::uint64_t y = chunk * kPairFractionScale[kPairs];
  // An odd count: the first pair is "0d"; its second unit starts the text.
  WriteDigitPair(out, static_cast<std::size_t>(y >> 57) * 2 + (kDigits & 1));
  out += 2 - (kDigits & 1);
  // Spelled out rather than a loop, so no build leaves a loop here.
  const auto next = [&y](TChar* at) {
    y = (y & kPairFractionMask) * 100;
    WriteDigitPair(at, static_cast<std::size_t>(y >> 57) * 2);
  };
  if constexpr (kPairs > 1) next(out);
  if constexpr (kPairs > 2) next(out + 2);
  if constexpr (kPairs > 3) next(out + 4);
}

// Writes the kDigits digits of `value` and the terminator from `out` on.
template <int kDigits, class TChar, class TValue>
inline void WriteDigitsOfCount(TChar* out, TValue value) {
  if constexpr (kDigits <= 8) {
    WriteDigitChunk<kDigits>(out, static_cast<std::uint32_t>(value));
  } else if constexpr (kDigits <= 16) {
    const TValue high = value / 100000000;
    WriteDigitChunk<kDigits - 8>(out, static_cast<std::uint32_t>(high));
    WriteDigitChunk<8>(out + kDigits - 8, static_cast<std::uint32_t>(value - high * 100000000));
  } else {
    const TValue high = value / 100000000;
    const TValue top = high / 100000000;
    WriteDigitChunk<kDigits - 16>(out, static_cast<std::uint32_t>(top));
    WriteDigitChunk<8>(out + kDigits - 16, static_cast<std::uint32_t>(high - top * 100000000));
    WriteDigitChunk<8>(out + kDigits - 8, static_cast<std::uint32_t>(value - high * 100000000));
  }
  out[kDigits] = 0;
}

// Writes the `digits` digits of `value` (its CountDecimalDigits) and the
// terminator at out[digits]; writes nothing else. One straight-line case per
// count: no loop exit depends on the value's length, and each case's stores
// go to fixed offsets.
template <class TChar, class TValue>
inline void WriteDecimalDigitsAndEnd(TChar* out, TValue value, int digits) {
  static_assert(std::is_same_v<TValue, std::uint32_t> || std::is_same_v<TValue, std::uint64_t>);
  // One jump table: a 32-bit value has at most 10 digits, a 64-bit one 20.
  if constexpr (sizeof(TValue) == 4) {
    switch (digits) {
      case 1:
        return WriteDigitsOfCount<1>(out, value);
      case 2:
        return WriteDigitsOfCount<2>(out, value);
      case 3:
        return WriteDigitsOfCount<3>(out, value);
      case 4:
        return WriteDigitsOfCount<4>(out, value);
      case 5:
        return WriteDigitsOfCount<5>(out, value);
      case 6:
        return WriteDigitsOfCount<6>(out, value);
      case 7:
        return WriteDigitsOfCount<7>(out, value);
      case 8:
        return WriteDigitsOfCount<8>(out, value);
      case 9:
        return WriteDigitsOfCount<9>(out, value);
      default:
        return WriteDigitsOfCount<10>(out, value);
    }
  } else {
    switch (digits) {
      case 1:
        return WriteDigitsOfCount<1>(out, value);
      case 2:
        return WriteDigitsOfCount<2>(out, value);
      case 3:
        return WriteDigitsOfCount<3>(out, value);
      case 4:
        return WriteDigitsOfCount<4>(out, value);
      case 5:
        return WriteDigitsOfCount<5>(out, value);
      case 6:
        return WriteDigitsOfCount<6>(out, value);
      case 7:
        return WriteDigitsOfCount<7>(out, value);
      case 8:
        return WriteDigitsOfCount<8>(out, value);
      case 9:
        return WriteDigitsOfCount<9>(out, value);
      case 10:
        return WriteDigitsOfCount<10>(out, value);
      case 11:
        return WriteDigitsOfCount<11>(out, value);
      case 12:
        return WriteDigitsOfCount<12>(out, value);
      case 13:
        return WriteDigitsOfCount<13>(out, value);
      case 14:
        return WriteDigitsOfCount<14>(out, value);
      case 15:
        return WriteDigitsOfCount<15>(out, value);
      case 16:
        return WriteDigitsOfCount<16>(out, value);
      case 17:
        return WriteDigitsOfCount<17>(out, value);
      case 18:
        return WriteDigitsOfCount<18>(out, value);
      case 19:
        return WriteDigitsOfCount<19>(out, value);
      default:
        return WriteDigitsOfCount<20>(out, value);
    }
  }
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
  // 32-bit arithmetic where the type fits: cheaper divisions, fewer cases.
  using TValue = std::conditional_t<(sizeof(TUnsigned) <= 4), std::uint32_t, std::uint64_t>;
  const TValue value = magnitude;
  const int digits = ic::detail::CountDecimalDigits(value);
  const std::int64_t count = digits + (negative ? 1 : 0);
  if (count >= format.MinWidth) {
    // No padding. The sign goes at index 0; without a sign the first digit
    // overwrites that store (a store instead of a branch on the sign).
    if (buffer == nullptr || size < count + 1) return count + 1;
    buffer[0] = TChar('-');
    ic::detail::WriteDecimalDigitsAndEnd(buffer + (negative ? 1 : 0), value, digits);
    return 0;
  }
  // Padded: the width is the length.
  const std::int64_t total = count > format.MinWidth ? count : format.MinWidth;
  if (buffer == nullptr || size < total + 1) return total + 1;
  buffer[total] = 0;
  // The digits end at the terminator; the padding fills all of [0, first).
  TChar* first = ic::detail::WriteDecimalDigitsBackwards(buffer + total, value);
  if (negative && format.Fill == TChar(' ')) {
    *--first = TChar('-');
    while (first != buffer) *--first = TChar(' ');
  } else {
    TChar* cursor = buffer;
    if (negative) *cursor++ = TChar('-');
    while (cursor != first) *cursor++ = format.Fill;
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
