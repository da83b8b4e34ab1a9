// ICString members that build strings from concatenation builders and piece
// chains.
#pragma once

#include <cstdint>
#include <memory>

#include "ic/compose/builder.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(const ICStringBuilder<TChar>& builder) : m_pData(NullChars()) {
  _InitStorage(builder);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_InitStorage(const ICStringBuilder<TChar>& builder) {
  // A new string has no block a piece could point into: no guard.
  const std::int64_t n = builder.GetLength();
  if (n <= 0) {
    m_pData = NullChars();
    return;
  }
  _AllocateStorage(n);
  builder.CopyTo(m_pData);
  _SetLength(n);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(
    const ICStringBuilder<TChar>& builder) {
  const TBuilderSource<TChar> source(builder, this);
  const std::int64_t n = source.GetLength();
  PrepareAssign(n);
  if (_IsNullData()) return *this;
  source.CopyTo(m_pData);
  _SetLength(n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(
    const ICStringBuilder<TChar>& builder) {
  const std::int64_t length = GetLength();
  const TBuilderSource<TChar> source(builder, this);
  const std::int64_t n = source.GetLength();
  if (n <= 0) return *this;
  const std::int64_t total = CheckedSum(length, n);
  PrepareAppend(total);
  source.CopyTo(m_pData + length);
  _SetLength(total);
  return *this;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::PiecesReadOwnText(const TPiece<TChar>* first) const {
  for (; first != nullptr; first = first->Next) {
    if (first->Kind == TPiece<TChar>::Text && first->Length > 0 && IsOwnText(first->Value.Chars)) {
      return true;
    }
  }
  return false;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(const TPiece<TChar>& first) {
  const std::int64_t n = GetPiecesLength(&first);
  if (n <= 0) {
    Empty();
    return *this;
  }
  if (PiecesReadOwnText(&first)) {
    // The pieces read the text as it was: write them elsewhere first.
    const std::unique_ptr<TChar[]> copy(new TChar[static_cast<std::size_t>(n) + 1]);
    WritePieces(copy.get(), &first);
    return Assign(copy.get(), n);
  }
  PrepareAssign(n);
  WritePieces(m_pData, &first);
  _SetLength(n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(const TPiece<TChar>& first) {
  const std::int64_t n = GetPiecesLength(&first);
  if (n <= 0) return *this;
  if (PiecesReadOwnText(&first)) {
    const std::unique_ptr<TChar[]> copy(new TChar[static_cast<std::size_t>(n) + 1]);
    WritePieces(copy.get(), &first);
    return Append(copy.get(), n);
  }
  const std::int64_t length = GetLength();
  const std::int64_t total = CheckedSum(length, n);
  PrepareAppend(total);
  WritePieces(m_pData + length, &first);
  _SetLength(total);
  return *this;
}
