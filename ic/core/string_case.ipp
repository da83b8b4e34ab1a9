// ICString members of whole-string case conversion.
#pragma once

#include <cstring>
#include <memory>

#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToLower(bool quick) {
  return ConvertCase(quick, true);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToUpper(bool quick) {
  return ConvertCase(quick, false);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertCase(bool quick, bool lower) {
  using TTraits = TCharTraits<TChar>;
  if (_IsNullData()) return *this;
  _MakeWritable();
  if (_IsNullData()) return *this;  // an empty light text becomes TNullData
  // The length is known, so it is kept: zero units inside the text are
  // rewritten with the rest and never cut it.
  const std::int64_t length = GetLength();
  if (quick) {
    TTraits::MapCaseQuick(m_pData, length, lower);
    return *this;
  }
  const std::int64_t mapped = TTraits::MapCaseFull(m_pData, length, lower);
  if (mapped >= 0) {
    _SetLength(mapped);
    return *this;
  }
  // The text grows: the rewrite goes to a temporary first, then the block
  // grows once (keeping its text, so a failure leaves the string unchanged).
  std::int64_t grownLength = length;
  const std::unique_ptr<TChar[]> grown = TTraits::MapCaseGrown(m_pData, grownLength, lower);
  _Reserve(grownLength);
  std::memcpy(m_pData, grown.get(), static_cast<std::size_t>(grownLength + 1) * sizeof(TChar));
  _SetLength(grownLength);
  return *this;
}
