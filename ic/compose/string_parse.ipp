// ICString members that read numbers from the string's text.
#pragma once

#include <cstdint>

#include "ic/compose/parse.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
int ICString<TChar, TStorage>::ToInt() const {
  return ParseLeadingInt(m_pData);
}

template <class TChar, class TStorage>
double ICString<TChar, TStorage>::AsDouble(std::uint64_t& position, TChar decimalSeparator,
                                           TChar groupSeparator) const {
  if (position > static_cast<std::uint64_t>(GetLength())) return 0.0;
  const TChar* cursor = m_pData + position;
  const double value = ParseDouble(cursor, decimalSeparator, groupSeparator);
  position = static_cast<std::uint64_t>(cursor - m_pData);
  return value;
}

template <class TChar, class TStorage>
double ICString<TChar, TStorage>::AsDouble(TChar decimalSeparator, TChar groupSeparator) const {
  const TChar* cursor = m_pData;
  return ParseDouble(cursor, decimalSeparator, groupSeparator);
}

template <class TChar, class TStorage>
std::int32_t ICString<TChar, TStorage>::ToGroupedInt(std::uint64_t& position,
                                                     TChar groupSeparator) const {
  if (position > static_cast<std::uint64_t>(GetLength())) return 0;
  const TChar* cursor = m_pData + position;
  const std::int32_t value = ParseGroupedInt(cursor, groupSeparator);
  position = static_cast<std::uint64_t>(cursor - m_pData);
  return value;
}

template <class TChar, class TStorage>
std::int32_t ICString<TChar, TStorage>::ToGroupedInt(TChar groupSeparator) const {
  const TChar* cursor = m_pData;
  return ParseGroupedInt(cursor, groupSeparator);
}
