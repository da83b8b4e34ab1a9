#include "ic/charsets/regex_mask.h"

#include <cstring>
#include <string>

template <class TChar>
std::int64_t TRegexMask<TChar>::Set(TChar triggerUnit, const TChar* pairText) noexcept {
  if (pairText == nullptr) return 0;
  const auto count = static_cast<std::int64_t>(std::char_traits<TChar>::length(pairText));
  if (count == 2) {
    trigger = triggerUnit;
    pair = pairText;
  }
  return count;
}

// One pass to the first zero unit: a trigger and the unit after it become the
// pair, and the pass goes on behind them (a trigger right after a trigger is
// the pair's second unit). A trigger before the terminator takes pair[0] only.
template <class TChar>
const TChar* TRegexMask<TChar>::ApplyToText(const TChar* text, std::int64_t length) {
  const auto units = static_cast<std::size_t>(length) + 1;
  TChar* fresh = new TChar[units];
  std::memcpy(fresh, text, units * sizeof(TChar));
  delete[] copy;
  copy = fresh;
  const TChar first = pair[0];
  const TChar second = pair[1];
  for (TChar* p = fresh; *p != 0;) {
    if (*p != trigger) {
      ++p;
      continue;
    }
    *p = first;
    if (p[1] == 0) break;
    p[1] = second;
    p += 2;
  }
  return fresh;
}

template struct TRegexMask<char>;
template struct TRegexMask<char16_t>;
