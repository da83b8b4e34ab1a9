// Reading numbers from text: decimal and hexadecimal integers into any of the
// ten integer types, and decimal floating-point and grouped integers with
// separators the caller chooses.
//
// The parsers read NUL-terminated text of either character type (char or
// char16_t), left to right, once, without allocating and without raising
// anything. Text that is not a number gives a default the caller chooses
// (TParseOptions) or 0; text out of range saturates at the type's limit:
//
//   TParseOptions options = {true, 0, 0, true};   // skip blanks, allow "0x"
//   int value;
//   ParseInteger("  0x1F", &value, options);      // 31
//   std::int8_t small;
//   ParseInteger("300", &small, options);         // 127
//   (compiled and run in ic/compose/header_examples_test.cpp)
//
// Digits are '0'-'9' only, in both character types; the options' blanks are
// space and TAB only.
// A null text reads as the empty text.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "ic/compose/number_format.h"

// How ParseDecimalDigits and ParseInteger treat their text.
struct TParseOptions {
  // Skip leading blanks: space and TAB only (a line break is not skipped).
  bool SkipBlanks;
  // The result when no decimal digit is present: 0 gives 0; above 0 gives
  // DefaultValue read as an unsigned 64-bit number, limited to the type's
  // maximum; below 0 gives DefaultValue clamped to the type's range.
  std::int8_t DefaultMode;
  // The default that DefaultMode interprets.
  std::int64_t DefaultValue;
  // Read a text that starts with "0x" (lower-case x only) as hexadecimal.
  bool AllowHexPrefix;
};

// The value of one hexadecimal digit unit ('0'-'9', 'a'-'f', 'A'-'F') stored
// through `value`; false (and `value` untouched) for any other unit.
template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool HexDigitValue(TChar unit, TInt* value);

// Hexadecimal digits after an optional "0x" (no blanks, no sign) into
// `value`, as the bit pattern of the type (so "FF" is -1 in a signed char).
// Leading zeros are free; a digit beyond the type's width saturates: all ones
// for unsigned types, the maximum or, when the digits so far have the sign bit
// set, the minimum for signed types. No digit gives 0.
template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
void ParseHex(const TChar* text, TInt* value);

// Decimal digits only (no blanks, sign or prefix) into `value`. Returns true
// when the value saturated at the type's maximum (the digit that did not fit
// and what follows are left unread); no digit at all stores the default by
// mode and returns false. Never negative.
template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool ParseDecimalDigits(const TChar* text, TInt* value, const TParseOptions& options);

// The start of a number at `*cursor` (a null cursor or text reads as the
// empty text and gives true, nothing moved or written): skips blanks
// when the options say so; with AllowHexPrefix a "0x" there is read by
// ParseHex into `value` and false is returned with the cursor unmoved.
// Otherwise the cursor moves past the blanks, `value` is not written and the
// result is true: decimal digits follow at the cursor.
template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
bool ParseNumberStart(const TChar** cursor, TInt* value, const TParseOptions& options);

// A whole integer: optional blanks, "0x" and hexadecimal (when allowed, before
// any sign), or one sign and decimal digits. Signed types take '-' and '+',
// unsigned types only '+' ("-5" is no number there). Saturates at the type's
// limits; no digit gives the default by mode (negated after a '-').
template <ic::detail::TStringChar TChar, ic::detail::TNumberInteger TInt>
void ParseInteger(const TChar* text, TInt* value, const TParseOptions& options);

// The leading integer of a text as the C runtime's atoi reads it: space, TAB,
// LF, VT, FF and CR skipped, one sign, decimal digits; no number gives 0.
// Saturates at the int limits instead of wrapping.
template <ic::detail::TStringChar TChar>
int ParseLeadingInt(const TChar* text);

// A decimal number at the cursor, which moves past every unit consumed: one
// sign, integer digits in which `groupSeparator` units are skipped, then
// `decimalSeparator` and fraction digits, then 'e' or 'E', an optional sign
// and exponent digits ('e' is consumed even without digits). A separator of 0
// means none. When both separators are equal the unit groups. A null cursor
// gives 0 and stays null. No digit gives
// 0 (-0.0 after a lone '-'). The value is the double nearest to the text's
// exact decimal value, every digit counted (a tie goes to the even double); a
// zero mantissa is 0 whatever the exponent, and a value beyond the range gives
// the infinity or 0.
template <ic::detail::TStringChar TChar>
inline double ParseDouble(const TChar*& cursor, TChar decimalSeparator, TChar groupSeparator);

namespace ic::detail {
// ParseDouble's whole grammar, out of line; ParseDouble itself is inline for
// the common narrow number that std::from_chars reads as it stands.
template <TStringChar TChar>
double ParseDoubleGrammar(const TChar*& cursor, TChar decimalSeparator, TChar groupSeparator);

// The units ParseDouble looks ahead for the end of a text before it hands a
// number to std::from_chars as it stands; a longer number takes the grammar.
inline constexpr std::size_t kShortNumber = 64;
// Texts of at most this many units after the sign are read by ParseDouble
// itself when their mantissa is exact.
inline constexpr std::ptrdiff_t kShortDecimal = 16;
// Up to 2^53 with a power of ten up to 10^22 both factors are exact doubles,
// so one multiplication or division rounds correctly.
inline constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace ic::detail

template <ic::detail::TStringChar TChar>
inline double ParseDouble(const TChar*& cursor, TChar decimalSeparator, TChar groupSeparator) {
  if constexpr (std::is_same_v<TChar, char>) {
    // A number that starts with a digit, has '.' as its point and no group
    // unit reads exactly as std::from_chars reads it, unless from_chars stops
    // at an 'e' (one without digits, which the grammar consumes, or a second
    // one) or at a group unit: the grammar takes those. from_chars reads a
    // '-' itself (not a '+'), so the value comes signed. It needs the end of
    // the text: that is looked for among the next kShortNumber units only, so
    // a long text after the number costs nothing.
    const char* const start = cursor;
    if (start != nullptr && decimalSeparator == '.' && groupSeparator != '.' &&
        groupSeparator != 'e' && groupSeparator != 'E') {
      const auto isDigit = [](char unit) {
        return static_cast<unsigned char>(unit) - unsigned{'0'} < 10;
      };
      // Where the grammar would read on: an exponent or a group unit.
      const auto endsNumber = [groupSeparator](const char* at) {
        return *at != 'e' && *at != 'E' && (*at == 0 || *at != groupSeparator);
      };
      const bool sign = *start == '-' || *start == '+';
      const char* const digits = start + (sign ? 1 : 0);
      if (isDigit(*digits)) {
        const char* const first = *start == '+' ? digits : start;
        const void* const terminator = std::memchr(first, 0, ic::detail::kShortNumber);
        const char* const last = terminator != nullptr ? static_cast<const char*>(terminator)
                                                       : first + ic::detail::kShortNumber;
        if (last - digits <= ic::detail::kShortDecimal) {
          // A short text: at most 16 digits, so the mantissa is exact up to
          // 2^53, and a fraction of at most 15 digits has an exact power of
          // ten: one division rounds correctly. Read here in one pass.
          const char* p = digits;
          std::uint64_t mantissa = 0;
          const auto readDigits = [&p, &mantissa, &isDigit] {
            for (; isDigit(*p); ++p) {
              mantissa = mantissa * 10 + static_cast<unsigned char>(*p) - '0';
            }
          };
          readDigits();
          const char* fraction = p;
          if (*p == '.') {
            fraction = ++p;
            readDigits();
          }
          if (mantissa <= ic::detail::kExactMantissa && endsNumber(p)) {
            cursor = p;
            const double magnitude =
                static_cast<double>(mantissa) / ic::detail::kExactPowersOfTen[p - fraction];
            return *start == '-' ? -magnitude : magnitude;
          }
        }
        double value = 0.0;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        const char* const end = result.ptr;
        if (result.ec == std::errc() && (end != last || terminator != nullptr) && endsNumber(end)) {
          cursor = end;
          return value;
        }
      }
    }
  }
  return ic::detail::ParseDoubleGrammar(cursor, decimalSeparator, groupSeparator);
}

// The value of the decimal digits at the cursor as a fraction: "25" gives
// 0.25, no digit (or a null cursor) 0, correctly rounded like ParseDouble.
// The cursor moves past the digits. The result lies in [0, 1].
template <ic::detail::TStringChar TChar>
double ParseFractionDigits(const TChar*& cursor);

// A 32-bit integer at the cursor: one sign, then digits in which
// `groupSeparator` units (0: none) are skipped, up to the first other unit.
// The cursor moves past every unit consumed, the sign included. Saturates at
// the int32 limits (the digits after that are still consumed); no digit,
// or a null cursor, gives 0.
template <ic::detail::TStringChar TChar>
std::int32_t ParseGroupedInt(const TChar*& cursor, TChar groupSeparator);
