// ICString members of positions and extents.
#pragma once

#include <algorithm>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_ResolvePosition(TPosition& position, bool resultIfNegative,
                                                 bool clamp, std::int64_t knownLength) const {
  if (position.value < 0) {
    position.value = 0;
    return resultIfNegative;
  }
  if (position.value == 0) return true;
  if (CountsCodepoints(position) && position.value != TPosition::kEnd) {
    position.value = TCharTraits<TChar>::CodepointsToUnits(m_pData, position.value);
  }
  const std::int64_t length = knownLength < 0 ? GetLength() : knownLength;
  if (position.value <= length) return true;
  if (!clamp) return false;
  position.value = length;
  return true;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_ResolveRange(std::int64_t& count, TPosition start,
                                                      std::int64_t requested) const {
  if (start.value < 0) {
    // A start before the text uses up part of the count (a negative count
    // stays negative and becomes 0 below).
    if (requested >= 0) requested += start.value;
    start.value = 0;
  }
  const bool codepoints = CountsCodepoints(start);
  if (codepoints && start.value != TPosition::kEnd) {
    start.value = TCharTraits<TChar>::CodepointsToUnits(m_pData, start.value);
  }
  const std::int64_t length = GetLength();
  if (start.value >= length) return nullptr;
  const TChar* const begin = m_pData + start.value;
  if (requested < 0) requested = 0;
  if (codepoints && requested != TPosition::kEnd) {
    requested = TCharTraits<TChar>::CodepointsToUnits(begin, requested);
  }
  count = std::min(length - start.value, requested);
  return begin;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::GetPointerAt(TPosition position) const {
  if (position.value <= 0) return m_pData;
  // Codepoints: one walk that stops after `value` sequences or at the first
  // zero unit, whichever comes first.
  if (CountsCodepoints(position)) {
    return TCharTraits<TChar>::PointerAfterCodepoints(m_pData, position.value);
  }
  if (GetLength() < position.value) return nullptr;
  return m_pData + position.value;
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::GetCharCount(std::int32_t inCodeUnits) const {
  if (CountsCodepoints(TPosition{0, inCodeUnits})) {
    return TCharTraits<TChar>::CountCodepoints(m_pData);
  }
  return GetLength();
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_IsWithinCapacity(TPosition size) const
    requires(kUnique && sizeof(TChar) == 1) {
  if (size.value < 0) return false;
  std::int64_t n = size.value;
  if (CountsCodepoints(size) && n != TPosition::kEnd) {
    n = TCharTraits<TChar>::CodepointsToUnits(m_pData, n);
  }
  return n <= GetCapacity();
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_IsWithinCapacity(std::int64_t n) const
    requires(kUnique && sizeof(TChar) == 1) {
  return n >= 0 && n <= GetCapacity();
}

template <class TChar, class TStorage>
typename ICString<TChar, TStorage>::TStringCursor ICString<TChar, TStorage>::GetEndCursor(
    std::int64_t value) {
  const std::int64_t length = GetLength();
  return TStringCursor{this, length, length, value, 1};
}
