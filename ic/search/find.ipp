// ICString members of forward, case-insensitive and reverse search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ic/compose/builder.h"
#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/search/search.h"

// ---- Forward search ----

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::ForwardOffset(TPosition start) const {
  if (start.value <= 0) return 0;
  std::int64_t offset = start.value;
  if (CountsCodepoints(start) && offset != TPosition::kEnd) {
    offset = TCharTraits<TChar>::CodepointsToUnits(m_pData, offset);
  }
  return offset > GetLength() ? -1 : offset;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindTextFrom(const TChar* pattern, TPosition start) const {
  if (pattern == nullptr || *pattern == 0) return nullptr;
  const std::int64_t offset = ForwardOffset(start);
  if (offset < 0) return nullptr;
  return ic::detail::FindText(m_pData + offset, GetLength() - offset, pattern);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindValueFrom(char32_t value, TPosition start) const {
  const std::int64_t offset = ForwardOffset(start);
  if (offset < 0) return nullptr;
  return ic::detail::FindChar(m_pData + offset, GetLength() - offset, value);
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::IndexOfMatch(const TChar* match, TPosition origin) const {
  if (match == nullptr) return -1;
  if constexpr (TCharTraits<TChar>::kCountsCodepoints) {
    if (CountsCodepoints(origin)) return ic::detail::CountUTF8SequencesBefore(m_pData, match);
  }
  return match - m_pData;
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::Find(const ICStringBuilder<TChar>& pattern,
                                             TPosition start) const {
  pattern.Flatten();
  return Find(pattern.Flattened.c_str(), start);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindPointer(const ICStringBuilder<TChar>& pattern,
                                                    TPosition start) const {
  pattern.Flatten();
  return FindPointer(pattern.Flattened.c_str(), start);
}

// ---- Case-insensitive search ----

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindPointerNoCase(const TChar* pattern,
                                                          TPosition start) const {
  if (pattern == nullptr || *pattern == 0) return nullptr;
  const std::int64_t offset = ForwardOffset(start);
  if (offset < 0) return nullptr;
  return ::FindNoCase(m_pData + offset, pattern);
}

// ---- Reverse search ----

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindLastPointer(const TChar* pattern, TPosition end) const {
  const auto units =
      pattern == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(pattern));
  return _FindLast(pattern, units, end);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FindLast(const TChar* text, std::int64_t length,
                                                  TPosition end) const {
  if (text == nullptr || length <= 0 || *text == 0) return nullptr;
  const std::int64_t stringLength = GetLength();
  if (stringLength < length || end.value < 0) return nullptr;
  _ResolvePosition(end, false, true, stringLength);
  if (end.value < length) return nullptr;
  const TChar* const data = m_pData;
  const TChar* q = data + (end.value - length);
  const auto bytes = static_cast<std::size_t>(length) * sizeof(TChar);
  if constexpr (sizeof(TChar) == 1) {
    // Candidates stand only at sequence starts.
    q = UTF8SequenceStart(data, q);
    for (;;) {
      if (*q == *text && std::memcmp(q, text, bytes) == 0) return q;
      if (q == data) return nullptr;
      q -= ReadUTF8SequenceBefore(data, q).length;
    }
  } else {
    for (;; --q) {
      if (*q == *text && std::memcmp(q, text, bytes) == 0) return q;
      if (q == data) return nullptr;
    }
  }
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindLastValueBefore(char32_t value, TPosition end) const {
  if (end.value <= 0) return nullptr;
  _ResolvePosition(end, false, true);
  return ic::detail::FindLastChar(m_pData, end.value, value);
}

template <class TChar, class TStorage>
const char* ICString<TChar, TStorage>::_FindLastCodepoint(char32_t codepoint, TPosition end) const
    requires(sizeof(TChar) == 1) {
  return FindLastValueBefore(codepoint, end);
}
