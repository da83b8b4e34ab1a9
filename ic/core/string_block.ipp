// ICString members of the string block: lengths, allocation and release.
#pragma once

#include <limits>
#include <new>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::HasBlock() const {
  if constexpr (kLight) {
    return m_Light.Heap;
  } else {
    return true;
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::ReleaseStorage() {
  if (_IsNullData() || !HasBlock()) return;
  if constexpr (kUnique) {
    if (TStringHeader::PolicyWord(m_pData) & kNotOwned) return;
  } else if constexpr (kShared) {
    const std::uint16_t owners = TStringHeader::PolicyWord(m_pData);
    if (owners != 0) {
      TStringHeader::SetPolicyWord(m_pData, static_cast<std::uint16_t>(owners - 1));
      return;
    }
  }
  delete[] _GetBlockStart();
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::_GetStoredLength() const {
  if constexpr (kLight) {
    if (!m_Light.Heap) return m_Light.Length < 0 ? -1 : m_Light.Length;
  }
  return TStringHeader::StoredLength(m_pData);
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::CountLength() const {
  const std::int64_t stored = _GetStoredLength();
  if (stored >= 0) return stored;
  // Uncounted: count up to the first zero unit and keep the count. TNullData
  // always reads as counted (0), so it is never written here.
  const auto counted = static_cast<std::int64_t>(TCharTraits<TChar>::Length(m_pData));
  const_cast<ICString*>(this)->_SetLength(counted);
  return counted;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetLength(const TChar* end) {
  _SetLength(static_cast<std::int64_t>(end - m_pData));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetLength(std::int64_t length) {
  if constexpr (kLight) {
    if (!m_Light.Heap) {
      m_Light.Length = length;
      return;
    }
  }
  TStringHeader::StoreLength(m_pData, length);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_ClearPolicyWord() {
  TStringHeader::SetPolicyWord(m_pData, 0);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_AllocateStorage(std::int64_t n) {
  const std::ptrdiff_t headerUnits = TStringHeader::HeaderBytesFor(n) / sizeof(TChar);
  // header + n + 1 units; a count the allocator cannot serve becomes the
  // largest count, which it refuses with the standard exception.
  constexpr auto kMaxUnits = std::numeric_limits<std::size_t>::max() / sizeof(TChar);
  const auto wanted = static_cast<std::uint64_t>(n);
  const std::size_t units = wanted >= kMaxUnits - headerUnits - 1
                                ? std::numeric_limits<std::size_t>::max()
                                : static_cast<std::size_t>(wanted + headerUnits + 1);
  TChar* block = new TChar[units];
  TChar* chars = block + headerUnits;
  TStringHeader::Initialize(chars, n);
  m_pData = chars;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_FreeStorage() requires kUnique {
  if (_IsNullData()) return;
  const std::uint16_t flags = TStringHeader::PolicyWord(m_pData);
  if (!(flags & kInlineCapable)) {
    delete[] _GetBlockStart();
    m_pData = NullChars();
    return;
  }
  if (!(flags & kNotOwned)) {
    delete[] _GetBlockStart();
    m_pData = ICStringInlineLayout::Buffer<TChar>(this);
  }
  m_pData[0] = 0;
  TStringHeader::StoreLength(m_pData, 0);
}

template <class TChar, class TStorage>
std::uint16_t* ICString<TChar, TStorage>::_GetFlagsWord() const {
  return reinterpret_cast<std::uint16_t*>(reinterpret_cast<unsigned char*>(m_pData) -
                                          TStringHeader::kPolicyWordAt);
}

template <class TChar, class TStorage>
std::int32_t* ICString<TChar, TStorage>::_GetCapacityWord() const {
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<unsigned char*>(m_pData) -
                                         TStringHeader::kCapacityAt);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_IsLongHeader() const {
  return TStringHeader::IsLong(m_pData);
}

template <class TChar, class TStorage>
TChar* ICString<TChar, TStorage>::_GetBlockStart() const {
  return reinterpret_cast<TChar*>(reinterpret_cast<unsigned char*>(m_pData) -
                                  TStringHeader::HeaderBytes(m_pData));
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_IsNotOwned() const {
  return (TStringHeader::PolicyWord(m_pData) & kNotOwned) != 0;
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::GetCapacity() const {
  if (!HasBlock()) return 0;
  return TStringHeader::Capacity(m_pData);
}
