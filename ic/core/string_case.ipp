// ICString members of whole-string case conversion.
#pragma once

#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToLower(bool quick) {
  return _ConvertCase(quick, true);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToUpper(bool quick) {
  return _ConvertCase(quick, false);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::_ConvertCase(bool quick, bool lower) {
  using TTraits = TCharTraits<TChar>;
  if (_IsNullData()) return *this;
  _MakeWritable();
  if (_IsNullData()) return *this;  // an empty light text becomes TNullData
  if (quick) {
    TTraits::MapCaseQuick(m_pData, lower);
    return *this;
  }
  TChar* const before = m_pData;
  TStringHeader::MarkUncounted(before);
  const std::int64_t needed = TTraits::MapCaseFull(m_pData, _GetCapacity() + 1, lower);
  if (needed == 0) return *this;
  // The text grows: one larger block, contents kept, then the rewrite fits.
  _Reserve(needed - 1);
  TTraits::MapCaseFull(m_pData, _GetCapacity() + 1, lower);
  return *this;
}
