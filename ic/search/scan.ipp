// ICString members of the set-driven scans and of counting.
#pragma once

#include <cstdint>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/search/scan.h"

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FindFirstCharIf(const TChar* text, const TChar* set,
                                                         bool (*predicate)(const TChar*)) {
  return ic::detail::ScanForward(text, nullptr, set, predicate);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FindFirstCharIfFrom(
    const TChar* set, TPosition start, bool (*predicate)(const TChar*)) const {
  if (set == nullptr || *set == 0) return nullptr;
  const std::int64_t offset = ForwardOffset(start);
  if (offset < 0) return nullptr;
  // The stored length bounds the walk, which still ends at a zero unit.
  return ic::detail::ScanForward(m_pData + offset, m_pData + GetLength(), set, predicate);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FindLastCharIf(const TChar* set, TPosition end,
                                                        bool (*predicate)(const TChar*)) const {
  if (set == nullptr || *set == 0 || end.value <= 0) return nullptr;
  _ResolvePosition(end, false, true);
  return ic::detail::ScanBackward(m_pData, m_pData + end.value, set, predicate);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FindLastCharIfIn(const TChar* begin, const TChar* end,
                                                          const TChar* set,
                                                          bool (*predicate)(const TChar*)) {
  return ic::detail::ScanBackward(begin, end, set, predicate);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindFirstOfPointer(const TChar* set,
                                                           TPosition start) const {
  return _FindFirstCharIfFrom(set, start, &IsSetMember);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindFirstNotOfPointer(const TChar* set,
                                                              TPosition start) const {
  return _FindFirstCharIfFrom(set, start, &IsNotSetMember);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindLastOfPointer(const TChar* set, TPosition end) const {
  return _FindLastCharIf(set, end, &IsSetMember);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindLastNotOfPointer(const TChar* set,
                                                             TPosition end) const {
  return _FindLastCharIf(set, end, &IsNotSetMember);
}

template <class TChar, class TStorage>
std::uint32_t ICString<TChar, TStorage>::CountValueOccurrences(char32_t value,
                                                               TPosition from) const {
  const std::int64_t offset = ForwardOffset(from);
  if (offset < 0) return 0;
  const std::uint64_t n = ic::detail::CountChar(m_pData + offset, GetLength() - offset, value);
  return n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
}
