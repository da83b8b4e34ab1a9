// Plain models of the number parsers, written from their rules with wide
// arithmetic (__int128), for the fuzz targets to check the library against.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "ic/compose/parse.h"

namespace parse_model {

using TWide = __int128;

template <class TChar>
bool IsDigit(TChar unit) {
  // Only ASCII digits count. The terminator is not one, so loops over digits stop at the end of
  // the text without a length.
  return unit >= TChar('0') && unit <= TChar('9');
}

template <class TChar>
int HexValue(TChar unit) {
  if (unit >= TChar('0') && unit <= TChar('9')) return static_cast<int>(unit - TChar('0'));
  if (unit >= TChar('a') && unit <= TChar('f')) return static_cast<int>(unit - TChar('a')) + 10;
  if (unit >= TChar('A') && unit <= TChar('F')) return static_cast<int>(unit - TChar('A')) + 10;
  // The terminator also lands here, which is what ends the loop in Hex.
  return -1;
}

// ParseHex: the bit pattern of at most 2 x sizeof digits after leading zeros.
template <class TInt, class TChar>
TInt Hex(const TChar* text) {
  // Only a lowercase x makes a prefix; "0X1F" reads as 0, since the X ends the digits.
  if (text[0] == TChar('0') && text[1] == TChar('x')) text += 2;
  const int limit = static_cast<int>(sizeof(TInt) * 2);
  unsigned __int128 bits = 0;
  int significant = 0;
  for (; HexValue(*text) >= 0; ++text) {
    const int digit = HexValue(*text);
    // Leading zeros do not use up the digit limit: "00000000FF" is 255 in a 32-bit type that takes
    // 8 digits.
    if (significant == 0 && digit == 0) continue;
    if (significant == limit) {
      if (std::is_signed_v<TInt>) {
        // One digit too many saturates a signed type by the sign bit of the digits already read.
        // For 32 bits, "800000001" gives the minimum and "123456789" the maximum.
        const bool signBit = ((bits >> (sizeof(TInt) * 8 - 1)) & 1) != 0;
        return signBit ? std::numeric_limits<TInt>::min() : std::numeric_limits<TInt>::max();
      }
      return std::numeric_limits<TInt>::max();
    }
    bits = (bits << 4) | static_cast<unsigned>(digit);
    ++significant;
  }
  // The bits are taken as a pattern, not a magnitude, so "FFFFFFFF" is -1 in a signed 32-bit type.
  return static_cast<TInt>(bits);
}

template <class TInt>
TWide Default(const TParseOptions& options) {
  const TWide minimum = std::numeric_limits<TInt>::min();
  const TWide maximum = std::numeric_limits<TInt>::max();
  if (options.DefaultMode == 0) return 0;
  if (options.DefaultMode > 0) {
    // A positive mode reads the default as unsigned, so -1 becomes 2^64 - 1 and is cut to the
    // type's maximum. A negative mode keeps the sign and clamps at both ends.
    const TWide value = static_cast<std::uint64_t>(options.DefaultValue);
    return value > maximum ? maximum : value;
  }
  const TWide value = options.DefaultValue;
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

// ParseInteger.
template <class TInt, class TChar>
TInt Integer(const TChar* text, const TParseOptions& options) {
  const TWide maximum = std::numeric_limits<TInt>::max();
  if (options.SkipBlanks) {
    while (*text == TChar(' ') || *text == TChar('\t')) ++text;
  }
  // The prefix is looked for before any sign, so "-0x10" is not hex: its digits end at the x and
  // the result is 0.
  if (options.AllowHexPrefix && text[0] == TChar('0') && text[1] == TChar('x')) {
    return Hex<TInt>(text + 2);
  }
  bool negative = false;
  // An unsigned type does not consume a minus, so "-5" has no digit at this point and yields the
  // default.
  if (std::is_signed_v<TInt> && *text == TChar('-')) {
    negative = true;
    ++text;
  } else if (*text == TChar('+')) {
    ++text;
  }
  if (!IsDigit(*text)) {
    // A minus already consumed applies to the default too: "-" with a default of 5 gives -5.
    const TWide value = Default<TInt>(options);
    // The negation wraps in the type: the minimum stays the minimum.
    return static_cast<TInt>(static_cast<std::make_unsigned_t<TInt>>(
        negative ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value)));
  }
  TWide value = 0;
  for (; IsDigit(*text); ++text) {
    value = value * 10 + (*text - TChar('0'));
    // For a negative 32-bit number, 2147483648 already exceeds the maximum, yet the minimum
    // returned is exactly its value.
    if (value > maximum) {
      return negative ? std::numeric_limits<TInt>::min() : std::numeric_limits<TInt>::max();
    }
  }
  return static_cast<TInt>(negative ? -value : value);
}

// ToInt: atoi's spaces (space, TAB, LF, VT, FF, CR) skipped; one sign;
// saturating at the int limits.
template <class TChar>
int LeadingInt(const TChar* text) {
  while (*text == TChar(' ') || *text == TChar('\t') || *text == TChar('\n') ||
         *text == TChar('\v') || *text == TChar('\f') || *text == TChar('\r')) {
    ++text;
  }
  bool negative = false;
  if (*text == TChar('-') || *text == TChar('+')) negative = *text++ == TChar('-');
  TWide value = 0;
  for (; IsDigit(*text); ++text) {
    value = value * 10 + (*text - TChar('0'));
    // Past 2^40 further digits cannot change the saturated result, and stopping keeps a long run
    // of digits from overflowing the wide type.
    if (value > TWide{1} << 40) break;
  }
  // The sign goes in before clamping, so that "-2147483648" comes out exact.
  value = negative ? -value : value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// ParseGroupedInt: the value saturated at the int32 limits and the units
// consumed.
template <class TChar>
std::int32_t GroupedInt(const TChar* text, TChar group, std::size_t& consumed) {
  const TChar* start = text;
  bool negative = false;
  if (*text == TChar('-') || *text == TChar('+')) negative = *text++ == TChar('-');
  TWide value = 0;
  for (; *text != 0; ++text) {
    if (IsDigit(*text)) {
      value = value * 10 + (*text - TChar('0'));
      // The value is capped without leaving the loop, because the remaining digits must still be
      // counted in consumed.
      if (value > TWide{1} << 40) value = TWide{1} << 40;
    } else if (*text != group) {
      break;
    }
  }
  // The count includes the sign, so a lone "-" gives 0 with 1 unit consumed.
  consumed = static_cast<std::size_t>(text - start);
  value = negative ? -value : value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace parse_model
