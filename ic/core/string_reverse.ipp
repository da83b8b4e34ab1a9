// ICString members of in-place reversal.
#pragma once

#include <cstdint>

#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Reverse(TPosition& start, TPosition& end) {
  using TTraits = TCharTraits<TChar>;
  if ((start.inCodeUnits != 0) != (end.inCodeUnits != 0)) return *this;

  const std::int64_t length = GetLength();
  // A negative start becomes 0; codepoints become bytes; past the end: stop.
  if (!_ResolvePosition(start, true, false, length)) return *this;
  if (end.value < 0) return *this;
  TPosition last = end;
  _ResolvePosition(last, true, true, length);
  if constexpr (TTraits::kReverseStoresResolvedEnd) end = last;
  if (start.value >= last.value) return *this;

  // The rewrite ends inside the text: no growth, only a private copy.
  PrepareWriter(length, length);
  TTraits::ReverseUnits(m_pData + start.value, m_pData + last.value);
  _SetStringEnd(length);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Reverse(TPosition end) {
  TPosition start{0, end.inCodeUnits};
  return Reverse(start, end);
}
