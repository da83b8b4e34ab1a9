// ICString members that write a number as a label: spreadsheet-column
// letters and roman numerals.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignAlphabetic(int n, bool upperCase) {
  if (n <= 0) {
    Empty();
    return *this;
  }
  // Bijective base 26: "A" is 1, "Z" 26, "AA" 27.
  std::int64_t length = 0;
  for (auto m = static_cast<unsigned>(n); m != 0; m = (m - 1) / 26) ++length;
  PrepareAssign(length);
  const TChar first = upperCase ? TChar('A') : TChar('a');
  TChar* cursor = m_pData + length;
  for (auto m = static_cast<unsigned>(n); m != 0; m = (m - 1) / 26) {
    *--cursor = static_cast<TChar>(first + (m - 1) % 26);
  }
  _SetStringEnd(length);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignRoman(int n, bool upperCase) {
  if (n < 1 || n > 9999) {
    Empty();
    return *this;
  }
  // One, five and ten of the ones, tens and hundreds, in that order.
  static constexpr char kUpper[] = "IVXLCDM";
  static constexpr char kLower[] = "ivxlcdm";
  // The digit patterns: 0 one, 1 five, 2 ten.
  static constexpr const char* kPatterns[10] = {"",  "0",  "00",  "000",  "01",
                                                "1", "10", "100", "1000", "02"};
  const char* digits = upperCase ? kUpper : kLower;
  // 9888 needs 21 units: nine 'M', then "DCCC", "LXXX", "VIII".
  PrepareAssign(22);
  TChar* cursor = m_pData;
  for (int i = 0; i < n / 1000; ++i) *cursor++ = static_cast<TChar>(digits[6]);
  const int rest = n % 1000;
  const int places[3] = {rest / 100, rest / 10 % 10, rest % 10};
  for (int place = 0; place < 3; ++place) {
    const char* table = digits + std::ptrdiff_t{2} * (2 - place);
    for (const char* p = kPatterns[places[place]]; *p != 0; ++p) {
      *cursor++ = static_cast<TChar>(table[*p - '0']);
    }
  }
  _SetStringEnd(cursor - m_pData);
  return *this;
}
