// ICString members of comparison and of the prefix and suffix tests.
#pragma once

#include <cstdint>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/search/search.h"

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::Equals(const TChar* other, bool caseSensitive) const {
  return ic::detail::EqualTexts(m_pData, other, caseSensitive);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::Equals(const TChar* a, const TChar* b, bool caseSensitive) {
  return ic::detail::EqualTexts(a, b, caseSensitive);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::EqualsIgnoring(const TChar* other, const TChar* ignoreSet) const {
  return ic::detail::EqualTextsIgnoring(m_pData, other, ignoreSet);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::StartsWith(const TChar* pattern, TPosition at,
                                           bool ignoreCase) const {
  if (pattern == nullptr || *pattern == 0 || at.value < 0) return false;
  std::int64_t offset = at.value;
  if (offset > 0) {
    if (CountsCodepoints(at) && offset != TPosition::kEnd) {
      offset = TCharTraits<TChar>::CodepointsToUnits(m_pData, offset);
    }
    if (GetLength() < offset) return false;
  }
  return ic::detail::StartsWithText(m_pData + offset, pattern, ignoreCase);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::EndsWith(const TChar* suffix) const {
  if (suffix == nullptr) return false;
  return EndsWithUnits(suffix, static_cast<std::int64_t>(TCharTraits<TChar>::Length(suffix)),
                       false);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::EndsWithNoCase(const TChar* suffix) const {
  if (suffix == nullptr) return false;
  return EndsWithUnits(suffix, static_cast<std::int64_t>(TCharTraits<TChar>::Length(suffix)), true);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::EndsWithUnits(const TChar* suffix, std::int64_t suffixLength,
                                          bool ignoreCase) const {
  return ic::detail::EndsWithText(m_pData, GetLength(), suffix, suffixLength, ignoreCase);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::EndsWithValue(char32_t value) const {
  return ic::detail::EndsWithChar(m_pData, GetLength(), value);
}
