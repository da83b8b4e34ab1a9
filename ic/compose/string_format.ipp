// ICString members that write floating-point values as plain decimal text and
// fill strings from printf-style formats.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "ic/compose/format_text.h"
#include "ic/core/string.h"

namespace ic::detail {

// The digits of AssignDouble before they go into the string.
struct TDoubleText {
  // Integer digits, least significant first (a double has at most 309).
  char integer[320];
  int integerCount = 0;
  // Decimal digits, most significant first. A double's fraction ends within
  // about 1100 decimal digits, so the room is never reached.
  char decimals[1200];
  int decimalCount = 0;
  // Trailing decimals that a carry turned into zeros.
  int carriedZeros = 0;

  // Appends decimal digit `d` (0 to 10); a 10 writes 0 and carries into the
  // digits before it, the integer digits included.
  void AddDecimal(int d) {
    if (decimalCount == static_cast<int>(sizeof decimals)) return;
    if (d < 10) {
      decimals[decimalCount++] = static_cast<char>('0' + d);
      return;
    }
    decimals[decimalCount++] = '0';
    carriedZeros = 1;
    int i = decimalCount - 2;
    for (; i >= 0 && decimals[i] == '9'; --i) {
      decimals[i] = '0';
      ++carriedZeros;
    }
    if (i >= 0) {
      ++decimals[i];
      return;
    }
    // Every decimal carried: the integer part goes up by one.
    int j = 0;
    while (j < integerCount && integer[j] == '9') integer[j++] = '0';
    if (j < integerCount) {
      ++integer[j];
    } else {
      integer[integerCount++] = '1';
    }
  }
};

}  // namespace ic::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignDouble(
    double value, int precision, bool nearest, double epsilon, bool padWithZeros, bool signOfZero,
    bool forceDecimalPoint) requires kUnique {
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    static constexpr TChar kInfinity[] = {'-', 'I', 'N', 'F', 0};
    return Assign(negative ? kInfinity : kInfinity + 1, std::int64_t{negative ? 4 : 3});
  }
  double integer;
  double fraction = std::modf(std::fabs(value), &integer);
  if (precision > 0 && nearest) {
    const double scale = std::pow(10.0, precision);
    if (std::isfinite(scale)) {
      double whole;
      const double rest = std::modf(scale * fraction, &whole);
      if (rest >= 0.5) {
        fraction = (whole + 1) / scale;
        if (std::fabs(fraction - 1) < epsilon) {
          integer += 1;
          fraction = 0;
        }
      }
    }
  }
  if (std::fabs(fraction - 1) < epsilon || (precision == 0 && nearest && fraction >= 0.5)) {
    // A fraction within the tolerance of 1, or a half without decimals.
    integer += 1;
    fraction = 0;
  } else if (std::fabs(fraction) < epsilon) {
    fraction = 0;
  }
  const bool sign = negative && (signOfZero || integer > 0 || (fraction > 0 && precision > 0));

  ic::detail::TDoubleText text;
  if (integer > 0) {
    // NaN fails the comparison and reads as 0.
    do {
      text.integer[text.integerCount++] =
          static_cast<char>('0' + static_cast<int>(std::fmod(integer, 10)));
      integer = std::floor(integer / 10);
    } while (integer > 0 && text.integerCount < static_cast<int>(sizeof text.integer) - 1);
  } else {
    text.integer[text.integerCount++] = '0';
  }

  const bool decimals = (fraction > 0 || padWithZeros) && precision > 0;
  std::int64_t padding = 0;
  if (decimals) {
    int n = precision;
    while (n > 1 && fraction > 0) {
      double digit;
      fraction = std::modf(fraction * 10, &digit);
      if (std::fabs(fraction - 1) < epsilon) {
        digit += 1;
        fraction = 0;
      } else if (std::fabs(fraction) < epsilon) {
        fraction = 0;
      }
      text.AddDecimal(std::min(static_cast<int>(digit), 10));
      --n;
    }
    if (n == 1 && fraction > 0) {
      double digit;
      const double rest = std::modf(fraction * 10, &digit);
      if (nearest && rest >= 0.5) digit += 1;
      text.AddDecimal(std::min(static_cast<int>(digit), 10));
      --n;
    }
    if (padWithZeros) {
      padding = n;
    } else {
      // Zeros that a carry left at the end are not decimals of the value.
      text.decimalCount -= text.carriedZeros;
    }
  }
  const bool point = decimals && (text.decimalCount > 0 || padding > 0);
  const bool forced = !point && forceDecimalPoint;

  const std::int64_t total = (sign ? 1 : 0) + text.integerCount +
                             (point ? 1 + text.decimalCount + padding : 0) + (forced ? 2 : 0);
  _ReallocateStorage(std::max<std::int64_t>(16, total), TReallocateMode::None);
  TChar* out = m_pData;
  if (sign) *out++ = TChar('-');
  for (int i = text.integerCount; i-- > 0;) *out++ = static_cast<TChar>(text.integer[i]);
  if (point) {
    *out++ = TChar('.');
    for (int i = 0; i < text.decimalCount; ++i) *out++ = static_cast<TChar>(text.decimals[i]);
    out = std::fill_n(out, padding, TChar('0'));
  } else if (forced) {
    *out++ = TChar('.');
    *out++ = TChar('0');
  }
  *out = 0;
  _SetLength(total);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Format(const TChar* format,
                                                             ...) requires kUnique {
  std::va_list args;
  va_start(args, format);
  try {
    FormatV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::FormatV(const TChar* format,
                                                              std::va_list args) requires kUnique {
  if (format == nullptr) {
    _ReallocateStorage(0, TReallocateMode::ExactSize);
    return *this;
  }
  // Most texts fit the first attempt, on the stack; a longer one is printed
  // again, from a fresh copy of the arguments, into a block of its exact
  // length. The format and the arguments may point into this string, so the
  // string changes only after the last read of them.
  constexpr std::int64_t kFirstAttempt = 1024;
  TChar local[kFirstAttempt];
  std::va_list attempt;
  va_copy(attempt, args);
  const std::int64_t n = FormatTextV(local, kFirstAttempt, format, attempt);
  va_end(attempt);
  if (n < 0) throw std::invalid_argument("ICString::Format invalid format!");
  if (n < kFirstAttempt) {
    _ReallocateStorage(n, TReallocateMode::ExactSize);
    if (n > 0) {
      std::memcpy(m_pData, local, static_cast<std::size_t>(n) * sizeof(TChar));
      m_pData[n] = 0;
      _SetLength(n);
    }
    return *this;
  }
  ICString result;
  result._AllocateStorage(n);
  va_copy(attempt, args);
  FormatTextV(result.m_pData, n + 1, format, attempt);
  va_end(attempt);
  result._SetLength(n);
  *this = std::move(result);
  return *this;
}
