#include "ic/compose/parse.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace {

template <class TChar>
constexpr bool IsDigit(TChar unit) {
  return static_cast<std::uint32_t>(unit) - '0' < 10;
}

template <class TChar>
constexpr unsigned DigitOf(TChar unit) {
  return static_cast<unsigned>(static_cast<std::uint32_t>(unit) - '0');
}

// The options' blanks: space and TAB, nothing else (a line break before a
// number is not skipped).
template <class TChar>
const TChar* SkipBlanks(const TChar* text) {
  while (*text == TChar(' ') || *text == TChar('\t')) ++text;
  return text;
}

// What atoi skips before a number: space, TAB, LF, VT, FF and CR.
template <class TChar>
const TChar* SkipLeadingSpace(const TChar* text) {
  while (*text == TChar(' ') || (*text >= TChar('\t') && *text <= TChar('\r'))) ++text;
  return text;
}

template <class TChar>
constexpr bool HasHexPrefix(const TChar* text) {
  return text[0] == TChar('0') && text[1] == TChar('x');
}

// 0-15 for a hexadecimal digit unit, 16 for anything else; one table for the
// ASCII range, so no unit is compared more than once.
constexpr unsigned char kNotHex = 16;
struct THexTable {
  unsigned char values[128];
  constexpr THexTable() : values() {
    for (auto& v : values) v = kNotHex;
    for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 6; ++i) {
      values['a' + i] = static_cast<unsigned char>(10 + i);
      values['A' + i] = static_cast<unsigned char>(10 + i);
    }
  }
};
constexpr THexTable kHexTable;

template <class TChar>
constexpr unsigned HexValueOf(TChar unit) {
  const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(unit));
  return u < 128 ? kHexTable.values[u] : kNotHex;
}

// The default by mode for a type whose limits are [minimum, maximum].
template <class TInt>
TInt DefaultByMode(const TParseOptions& options) {
  using TLimits = std::numeric_limits<TInt>;
  if (options.DefaultMode == 0) return 0;
  if (options.DefaultMode > 0) {
    const auto value = static_cast<std::uint64_t>(options.DefaultValue);
    const auto maximum = static_cast<std::uint64_t>(TLimits::max());
    return value > maximum ? TLimits::max() : static_cast<TInt>(value);
  }
  const std::int64_t value = options.DefaultValue;
  if constexpr (std::is_signed_v<TInt>) {
    if (value < static_cast<std::int64_t>(TLimits::min())) return TLimits::min();
    if (value > static_cast<std::int64_t>(TLimits::max())) return TLimits::max();
    return static_cast<TInt>(value);
  } else {
    if (value < 0) return 0;
    if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(TLimits::max())) {
      return TLimits::max();
    }
    return static_cast<TInt>(value);
  }
}

// Accumulates decimal digits from `text` in the unsigned type of TInt, up to
// `maximum`. Returns the first unread unit; `overflow` tells whether a digit
// did not fit (it is then the unit returned).
template <class TUnsigned, class TChar>
const TChar* AccumulateDigits(const TChar* text, TUnsigned maximum, TUnsigned& value,
                              bool& overflow) {
  const TUnsigned tenth = maximum / 10;
  value = 0;
  overflow = false;
  // Every maximum passed here is at least the signed type's, so its digits10
  // digits always fit: those go without the checks.
  constexpr int kSafeDigits = std::numeric_limits<std::make_signed_t<TUnsigned>>::digits10;
  for (int i = 0; i < kSafeDigits; ++i, ++text) {
    if (!IsDigit(*text)) return text;
    value = static_cast<TUnsigned>(value * 10 + DigitOf(*text));
  }
  for (; IsDigit(*text); ++text) {
    const auto digit = static_cast<TUnsigned>(DigitOf(*text));
    if (value > tenth || static_cast<TUnsigned>(value * 10) > maximum - digit) {
      overflow = true;
      return text;
    }
    value = static_cast<TUnsigned>(value * 10 + digit);
  }
  return text;
}

}  // namespace

template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool HexDigitValue(TChar unit, TInt* value) {
  const unsigned digit = HexValueOf(unit);
  if (digit == kNotHex) return false;
  *value = static_cast<TInt>(digit);
  return true;
}

template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
void ParseHex(const TChar* text, TInt* value) {
  using TUnsigned = std::make_unsigned_t<TInt>;
  constexpr int kSignificant = static_cast<int>(sizeof(TInt) * 2);
  if (text == nullptr) {
    *value = 0;
    return;
  }
  if (HasHexPrefix(text)) text += 2;
  *value = 0;
  TUnsigned bits = 0;
  int significant = 0;
  for (unsigned digit; (digit = HexValueOf(*text)) != kNotHex; ++text) {
    if (significant == 0 && digit == 0) continue;
    if (significant == kSignificant) {
      if constexpr (std::is_signed_v<TInt>) {
        const bool signBit = (bits >> (sizeof(TInt) * 8 - 1)) != 0;
        *value = signBit ? std::numeric_limits<TInt>::min() : std::numeric_limits<TInt>::max();
      } else {
        *value = std::numeric_limits<TInt>::max();
      }
      return;
    }
    bits = static_cast<TUnsigned>((bits << 4) | digit);
    ++significant;
    *value = static_cast<TInt>(bits);
  }
}

template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool ParseDecimalDigits(const TChar* text, TInt* value, const TParseOptions& options) {
  using TUnsigned = std::make_unsigned_t<TInt>;
  static constexpr TChar kEmpty[1] = {0};
  if (text == nullptr) text = kEmpty;
  if (!IsDigit(*text)) {
    *value = DefaultByMode<TInt>(options);
    return false;
  }
  constexpr auto kMaximum = static_cast<TUnsigned>(std::numeric_limits<TInt>::max());
  TUnsigned magnitude;
  bool overflow;
  AccumulateDigits(text, kMaximum, magnitude, overflow);
  *value = overflow ? std::numeric_limits<TInt>::max() : static_cast<TInt>(magnitude);
  return overflow;
}

template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool ParseNumberStart(const TChar** cursor, TInt* value, const TParseOptions& options) {
  // A null cursor or text is the empty text: nothing to skip, no prefix.
  if (cursor == nullptr || *cursor == nullptr) return true;
  const TChar* text = *cursor;
  if (options.SkipBlanks) text = SkipBlanks(text);
  if (options.AllowHexPrefix && HasHexPrefix(text)) {
    ParseHex(text + 2, value);
    return false;
  }
  *cursor = text;
  return true;
}

template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
void ParseInteger(const TChar* text, TInt* value, const TParseOptions& options) {
  using TUnsigned = std::make_unsigned_t<TInt>;
  static constexpr TChar kEmpty[1] = {0};
  if (text == nullptr) text = kEmpty;
  if (options.SkipBlanks) text = SkipBlanks(text);
  if (options.AllowHexPrefix && HasHexPrefix(text)) {
    ParseHex(text + 2, value);
    return;
  }
  bool negative = false;
  if constexpr (std::is_signed_v<TInt>) {
    if (*text == TChar('-')) {
      negative = true;
      ++text;
    } else if (*text == TChar('+')) {
      ++text;
    }
  } else {
    if (*text == TChar('+')) ++text;
  }
  TUnsigned magnitude;
  if (IsDigit(*text)) {
    constexpr auto kMaximum = static_cast<TUnsigned>(std::numeric_limits<TInt>::max());
    bool overflow;
    AccumulateDigits(text, kMaximum, magnitude, overflow);
    if (overflow) {
      // The maximum negated minus 1 is the minimum.
      *value = negative ? std::numeric_limits<TInt>::min() : std::numeric_limits<TInt>::max();
      return;
    }
  } else {
    magnitude = static_cast<TUnsigned>(DefaultByMode<TInt>(options));
  }
  // Negation in the unsigned type: the default's minimum negates to itself.
  *value =
      static_cast<TInt>(negative ? static_cast<TUnsigned>(TUnsigned{0} - magnitude) : magnitude);
}

template <ic::detail::TStringChar TChar>
int ParseLeadingInt(const TChar* text) {
  if (text == nullptr) return 0;
  text = SkipLeadingSpace(text);
  bool negative = false;
  if (*text == TChar('-') || *text == TChar('+')) negative = *text++ == TChar('-');
  // The magnitude may reach 2^31 after a '-'.
  const std::uint32_t maximum =
      static_cast<std::uint32_t>(std::numeric_limits<int>::max()) + (negative ? 1u : 0u);
  std::uint32_t magnitude;
  bool overflow;
  AccumulateDigits(text, maximum, magnitude, overflow);
  if (overflow) magnitude = maximum;
  return static_cast<int>(negative ? 0u - magnitude : magnitude);
}

namespace {

// Every double is decided by its first 768 significant decimal digits and
// whether any later digit is non-zero: the midpoints between neighbouring
// doubles have at most 767 significant digits, so a text cut after 800 digits
// with one '1' standing for the non-zero rest lies on the same side of every
// midpoint as the whole text.
constexpr int kSignificantDigits = 800;
// Written exponents saturate here, far outside every double's range and far
// from int64 overflow once the digit positions are added.
constexpr std::int64_t kExponentLimit = 100000000;

// The value of the digits of [integerBegin, integerEnd) (digits and, between
// them, other units that are skipped: the group separators), then the digits
// of [fractionBegin, fractionEnd), times 10^exponent, correctly rounded (to
// nearest, ties to even). The digits are gathered into one plain scientific
// text for std::from_chars, which rounds correctly.
template <class TChar>
double DecimalValue(const TChar* integerBegin, const TChar* integerEnd, const TChar* fractionBegin,
                    const TChar* fractionEnd, std::int64_t exponent) {
  char text[kSignificantDigits + 32];
  int kept = 0;
  bool dropped = false;  // a non-zero digit after the kept ones
  for (const TChar* p = integerBegin; p != integerEnd; ++p) {
    if (!IsDigit(*p)) continue;
    if (kept == 0 && *p == TChar('0')) continue;
    if (kept < kSignificantDigits) {
      text[kept++] = static_cast<char>(*p);
    } else {
      ++exponent;  // a dropped integer digit still moves the point
      dropped |= *p != TChar('0');
    }
  }
  for (const TChar* p = fractionBegin; p != fractionEnd; ++p) {
    if (kept < kSignificantDigits) {
      --exponent;
      if (kept == 0 && *p == TChar('0')) continue;
      text[kept++] = static_cast<char>(*p);
    } else if (*p != TChar('0')) {
      dropped = true;
      break;
    }
  }
  if (kept == 0) return 0.0;
  if (dropped) {
    text[kept++] = '1';
    --exponent;
  }
  // The leading digit's power of ten decides a value out of range.
  const std::int64_t lead = exponent + kept;
  if (lead > 400) return std::numeric_limits<double>::infinity();
  if (lead < -400) return 0.0;
  char* end = text + kept;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double value = 0.0;
  const auto result = std::from_chars(text, end, value, std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) {
    return lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

}  // namespace

template <ic::detail::TStringChar TChar>
double ic::detail::ParseDoubleGrammar(const TChar*& cursor, TChar decimalSeparator,
                                      TChar groupSeparator) {
  if (cursor == nullptr) return 0.0;
  const TChar* text = cursor;
  bool negative = false;
  if (*text == TChar('-') || *text == TChar('+')) negative = *text++ == TChar('-');

  // One pass over the grammar finds the runs and, on the way, the value of
  // up to 19 digits as an integer.
  std::uint64_t mantissa = 0;
  const TChar* const integerBegin = text;
  for (; IsDigit(*text); ++text) mantissa = mantissa * 10 + DigitOf(*text);
  std::int64_t digits = text - integerBegin;
  // A char text without a group unit and with '.' as its point is already in
  // std::from_chars' own form.
  bool plain = std::is_same_v<TChar, char>;
  if (*text != 0 && *text == groupSeparator) {
    plain = false;
    for (;; ++text) {
      if (IsDigit(*text)) {
        mantissa = mantissa * 10 + DigitOf(*text);
        ++digits;
      } else if (*text == 0 || *text != groupSeparator) {
        break;
      }
    }
  }
  const TChar* const integerEnd = text;
  const TChar* fractionBegin = text;
  if (*text != 0 && *text == decimalSeparator) {
    if (decimalSeparator != TChar('.')) plain = false;
    fractionBegin = ++text;
    for (; IsDigit(*text); ++text) mantissa = mantissa * 10 + DigitOf(*text);
  }
  const TChar* const fractionEnd = text;
  digits += fractionEnd - fractionBegin;
  std::int64_t exponent = 0;
  const TChar* numberEnd = text;
  if (*text == TChar('e') || *text == TChar('E')) {
    ++text;
    bool negativeExponent = false;
    if (*text == TChar('-') || *text == TChar('+')) negativeExponent = *text++ == TChar('-');
    const TChar* const exponentDigits = text;
    for (; IsDigit(*text); ++text) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + DigitOf(*text);
    }
    if (negativeExponent) exponent = -exponent;
    if (text != exponentDigits) numberEnd = text;
  }
  cursor = text;

  // An exact mantissa and an exact power of ten: one operation rounds
  // correctly.
  const std::int64_t scale = exponent - (fractionEnd - fractionBegin);
  double magnitude;
  if (digits <= 19 && mantissa <= ic::detail::kExactMantissa && scale >= -22 && scale <= 22) {
    const auto value = static_cast<double>(mantissa);
    magnitude = scale >= 0 ? value * ic::detail::kExactPowersOfTen[scale]
                           : value / ic::detail::kExactPowersOfTen[-scale];
  } else {
    bool done = false;
    if constexpr (std::is_same_v<TChar, char>) {
      if (plain) {
        const auto result =
            std::from_chars(integerBegin, numberEnd, magnitude, std::chars_format::general);
        // No digit at all is 0; a value out of range is settled below.
        if (result.ec == std::errc::invalid_argument) magnitude = 0.0;
        done = result.ec != std::errc::result_out_of_range;
      }
    }
    if (!done) {
      magnitude = DecimalValue(integerBegin, integerEnd, fractionBegin, fractionEnd, exponent);
    }
  }
  return negative ? -magnitude : magnitude;
}

template <ic::detail::TStringChar TChar>
double ParseFractionDigits(const TChar*& cursor) {
  if (cursor == nullptr) return 0.0;
  const TChar* const begin = cursor;
  while (IsDigit(*cursor)) ++cursor;
  const double value = DecimalValue(begin, begin, begin, cursor, 0);
  return value > 1.0 ? 1.0 : value;
}

template <ic::detail::TStringChar TChar>
std::int32_t ParseGroupedInt(const TChar*& cursor, TChar groupSeparator) {
  if (cursor == nullptr) return 0;
  const TChar* text = cursor;
  bool negative = false;
  if (*text == TChar('-') || *text == TChar('+')) negative = *text++ == TChar('-');
  const std::uint32_t maximum =
      static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1u : 0u);
  std::uint32_t magnitude = 0;
  for (;; ++text) {
    const TChar unit = *text;
    if (unit == 0) break;
    if (IsDigit(unit)) {
      const std::uint32_t digit = DigitOf(unit);
      magnitude = magnitude > (maximum - digit) / 10 ? maximum : magnitude * 10 + digit;
    } else if (unit != groupSeparator) {
      break;
    }
  }
  cursor = text;
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// The ten integer types times the two character types.
#define IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, TINT)                                         \
  template bool HexDigitValue<TCHAR, TINT>(TCHAR, TINT*);                                   \
  template void ParseHex<TCHAR, TINT>(const TCHAR*, TINT*);                                 \
  template bool ParseDecimalDigits<TCHAR, TINT>(const TCHAR*, TINT*, const TParseOptions&); \
  template bool ParseNumberStart<TCHAR, TINT>(const TCHAR**, TINT*, const TParseOptions&);  \
  template void ParseInteger<TCHAR, TINT>(const TCHAR*, TINT*, const TParseOptions&);
#define IC_INSTANTIATE_FOR_CHAR(TCHAR)                             \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, signed char)               \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, unsigned char)             \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, short)                     \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, unsigned short)            \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, int)                       \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, unsigned)                  \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, long)                      \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, unsigned long)             \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, long long)                 \
  IC_INSTANTIATE_INTEGER_PARSERS(TCHAR, unsigned long long)        \
  template int ParseLeadingInt<TCHAR>(const TCHAR*);               \
  template double ic::detail::ParseDoubleGrammar<TCHAR>(const TCHAR*&, TCHAR, TCHAR); \
  template double ParseFractionDigits<TCHAR>(const TCHAR*&);       \
  template std::int32_t ParseGroupedInt<TCHAR>(const TCHAR*&, TCHAR);
IC_INSTANTIATE_FOR_CHAR(char)
IC_INSTANTIATE_FOR_CHAR(char16_t)
#undef IC_INSTANTIATE_FOR_CHAR
#undef IC_INSTANTIATE_INTEGER_PARSERS
