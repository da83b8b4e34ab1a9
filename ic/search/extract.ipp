// ICString members that cut a string by position: Left, Mid, Right and the
// in-place Keep forms.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::BorrowText(const TChar* p) requires kLight {
  ICString result;
  result.m_pData = const_cast<TChar*>(p);
  result.m_Light.Heap = false;
  result.m_Light.Length = -1;
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::Left(TPosition n) const {
  if (n.value <= 0) return ICString();
  const bool codepoints = CountsCodepoints(n);
  // TPosition::kEnd is larger than any length, in either unit.
  if (n.value == TPosition::kEnd) return ICString(*this);
  const std::int64_t available =
      codepoints ? TCharTraits<TChar>::CountCodepoints(m_pData) : GetLength();
  if (n.value >= available) return ICString(*this);
  const std::int64_t units =
      codepoints ? TCharTraits<TChar>::CodepointsToUnits(m_pData, n.value) : n.value;
  ICString result;
  result._InitStorage(m_pData, units);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepLeft(TPosition n) {
  if (n.value <= 0) {
    Empty();
    return *this;
  }
  std::int64_t units = n.value;
  if (CountsCodepoints(n) && units != TPosition::kEnd) {
    units = TCharTraits<TChar>::CodepointsToUnits(m_pData, units);
  }
  if (units >= GetLength()) return *this;
  _MakeWritable(units);
  _SetStringEnd(units);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepLeft(const TChar* end) {
  // Compared as addresses, so that a null or foreign pointer is ordered too.
  const auto at = reinterpret_cast<std::uintptr_t>(end);
  const auto begin = reinterpret_cast<std::uintptr_t>(m_pData);
  if (at <= begin) return KeepLeft(TPosition::CodeUnits(0));
  const std::int64_t units = static_cast<std::int64_t>((at - begin) / sizeof(TChar));
  return KeepLeft(TPosition::CodeUnits(units));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::Mid(TPosition start) const {
  if (start.value <= 0) return ICString(*this);
  const TChar* const p = GetPointerAt(start);
  if (p == nullptr) return ICString();
  if constexpr (kLight) {
    return BorrowText(p);
  } else {
    ICString result;
    result._InitStorage(p, static_cast<std::int64_t>(TCharTraits<TChar>::Length(p)));
    return result;
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::Mid(TPosition start,
                                                         std::int64_t count) const {
  std::int64_t units = 0;
  const TChar* const p = _ResolveRange(units, start, count);
  ICString result;
  if (p != nullptr && units > 0) result._InitStorage(p, units);
  return result;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignWholeTo(ICString& out) const {
  if constexpr (kUnique) {
    out.Assign(m_pData, GetLength());
  } else {
    out = *this;
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignTailTo(ICString& out, const TChar* p) const {
  if constexpr (kLight) {
    // A tail inside out's own block would be freed with it: out keeps a copy.
    if (out.IsOwnText(p)) {
      out.Assign(p, static_cast<std::int64_t>(TCharTraits<TChar>::Length(p)));
      return;
    }
    out.FreeOwnedBlock();
    out.m_pData = const_cast<TChar*>(p);
    out.m_Light.Heap = false;
    out.m_Light.Length = -1;
  } else {
    out.Assign(p, static_cast<std::int64_t>(TCharTraits<TChar>::Length(p)));
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Mid(ICString& out, TPosition start) const {
  if (start.value <= 0) {
    AssignWholeTo(out);
    return;
  }
  const TChar* const p = GetPointerAt(start);
  if (p != nullptr) AssignTailTo(out, p);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::GetMidPointer(const TChar*& out, TPosition start) const {
  const TChar* const p = GetPointerAt(start);
  if (p != nullptr) out = p;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepMid(TPosition start) {
  const TChar* const p = GetPointerAt(start);
  if (p == nullptr) {
    Empty();
  } else {
    KeepFrom(p);
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepMid(TPosition start, std::int64_t count) {
  std::int64_t units = 0;
  const TChar* p = _ResolveRange(units, start, count);
  if (p == nullptr || units <= 0) {
    Empty();
    return *this;
  }
  const std::int64_t offset = p - m_pData;
  // The old text stays readable: a shared block keeps its other owners and a
  // borrowed text is never freed, so the move reads from `source`.
  const TChar* const source = m_pData + offset;
  TChar* const before = m_pData;
  _MakeWritable(units);
  const TChar* const from = m_pData == before ? m_pData + offset : source;
  std::memmove(m_pData, from, static_cast<std::size_t>(units) * sizeof(TChar));
  _SetStringEnd(units);
  return *this;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::RightStart(TPosition n) const {
  const TChar* const begin = m_pData;
  if (!CountsCodepoints(n)) {
    const std::int64_t length = GetLength();
    return n.value >= length ? begin : begin + (length - n.value);
  }
  const std::int64_t count = TCharTraits<TChar>::CountCodepoints(begin);
  if (n.value >= count) return begin;
  // The codepoints end at the first terminator; step back by sequences, never
  // before the data pointer (a run of continuation bytes may reach it).
  const char* p = reinterpret_cast<const char*>(begin) + TCharTraits<TChar>::Length(begin);
  const char* const start = reinterpret_cast<const char*>(begin);
  for (std::int64_t i = 0; i < n.value && p != start; ++i) {
    p -= ReadUTF8SequenceBefore(start, p).length;
  }
  return reinterpret_cast<const TChar*>(p);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::Right(TPosition n) const {
  if (n.value < 0) return ICString();
  const TChar* const p = RightStart(n);
  if (p == m_pData) return ICString(*this);
  if constexpr (kLight) {
    return BorrowText(p);
  } else {
    ICString result;
    result._InitStorage(p, static_cast<std::int64_t>(TCharTraits<TChar>::Length(p)));
    return result;
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Right(ICString& out, TPosition n) const {
  if (n.value < 0) return;
  const TChar* const p = RightStart(n);
  if (p == m_pData) {
    AssignWholeTo(out);
  } else {
    AssignTailTo(out, p);
  }
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::GetRightPointer(TPosition n) const {
  return n.value < 0 ? nullptr : RightStart(n);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::GetRightPointer(const TChar*& out, TPosition n) const {
  if (n.value >= 0) out = RightStart(n);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepRight(TPosition n) {
  if (n.value < 0) {
    Empty();
  } else {
    KeepFrom(RightStart(n));
  }
  return *this;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::KeepFrom(const TChar* from) {
  const auto at = reinterpret_cast<std::uintptr_t>(from);
  const auto begin = reinterpret_cast<std::uintptr_t>(m_pData);
  if (at <= begin) return;
  const std::int64_t length = GetLength();
  const std::int64_t offset =
      std::min<std::int64_t>(static_cast<std::int64_t>((at - begin) / sizeof(TChar)), length);
  const std::int64_t units = length - offset;
  // A shared block is only released by the unshare, and borrowed text is
  // never freed, so `source` still reads the old text after it.
  const TChar* const source = m_pData + offset;
  TChar* const before = m_pData;
  if constexpr (kShared) {
    if (IsShared()) {
      _Unshare(units);
      if (units == 0) return;  // released: the string is on TNullData
    }
  } else if constexpr (kLight) {
    Materialize();
  }
  if (_IsNullData()) return;
  const TChar* const text = m_pData == before ? m_pData + offset : source;
  std::memmove(m_pData, text, static_cast<std::size_t>(units) * sizeof(TChar));
  _SetStringEnd(units);
}
