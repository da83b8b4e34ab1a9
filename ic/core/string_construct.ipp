// ICString members of construction and assignment.
#pragma once

#include <cstring>

#include "ic/core/string.h"

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_InitStorage(const TChar* text, std::int64_t length) {
  if (length < 1) {
    m_pData = NullChars();
    return;
  }
  // `text` may be the string's own text: the pointer was taken before the new
  // block replaces m_pData.
  _AllocateStorage(length);
  std::memcpy(m_pData, text, static_cast<std::size_t>(length) * sizeof(TChar));
  m_pData[length] = 0;
  _SetLength(length);
}
