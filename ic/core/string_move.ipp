// ICString members of moves, swap, equality and the accessors.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "ic/core/string.h"

// ---- Light helpers ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::FreeOwnedBlock() requires kLight {
  if (m_Light.Heap && !_IsNullData()) FreeBlock(m_pData);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AdoptBlock(TChar* chars) requires kLight {
  m_pData = chars;
  m_Light.Heap = true;
  m_Light.Length = 0;
}

// ---- Moves ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(ICString&& source) noexcept(
    kShared) {
  if constexpr (kUnique) {
    if (((TStringHeader::PolicyWord(m_pData) | TStringHeader::PolicyWord(source.m_pData)) &
         kInlineCapable) != 0) {
      if (this != &source) Assign(source.m_pData, source.GetLength());
      return *this;
    }
    // A plain string moved onto itself frees its block and ends on TNullData.
    _FreeStorage();
    m_pData = source.m_pData;
    source.m_pData = NullChars();
  } else if constexpr (kShared) {
    if (this == &source) {
      DropBlock();
      return *this;
    }
    ReleaseShared(m_pData);
    m_pData = source.m_pData;
    source.m_pData = NullChars();
  } else {
    if (this == &source) {
      DropBlock();
      return *this;
    }
    if (source.m_Light.Heap) {
      FreeOwnedBlock();
      AdoptBlock(source.m_pData);
      source.m_pData = NullChars();
      source.m_Light.Heap = true;
      source.m_Light.Length = 0;
    } else if (IsOwnText(source.m_pData)) {
      // Borrowed from inside the block this string is about to free.
      ICString<TChar, TUniqueStorage> copy(source.m_pData, source.GetLength());
      *this = std::move(copy);
    } else {
      FreeOwnedBlock();
      CopyLightUnowned(source);
    }
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(
    ICString<TChar, TSharedStorage>&& source) requires kUnique {
  _FreeStorage();
  // An empty source keeps its block; the target is already empty (TNullData,
  // or an ICStringInline object on its emptied buffer).
  if (source.GetLength() == 0) return *this;
  if ((TStringHeader::PolicyWord(m_pData) & kInlineCapable) != 0 || source.IsShared()) {
    Assign(source.m_pData, source.GetLength());
    return *this;
  }
  // Share count 0 reads as TUniqueStorage flags 0.
  m_pData = source.m_pData;
  source.m_pData = ICString<TChar, TSharedStorage>::NullChars();
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(
    ICString<TChar, TUniqueStorage>&& source) requires kShared {
  if ((TStringHeader::PolicyWord(source.m_pData) & kInlineCapable) != 0) {
    Assign(source.m_pData, source.GetLength());
    return *this;
  }
  // Flags 0 read as share count 0: one owner.
  ReleaseShared(m_pData);
  m_pData = source.m_pData;
  source.m_pData = NullChars();
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(
    ICString<TChar, TUniqueStorage>&& source) requires kLight {
  if ((TStringHeader::PolicyWord(source.m_pData) & kInlineCapable) != 0) {
    // The block of an ICStringInline object never changes owner.
    ICString<TChar, TUniqueStorage> copy(source.m_pData, source.GetLength());
    return *this = std::move(copy);
  }
  FreeOwnedBlock();
  AdoptBlock(source.m_pData);
  source.m_pData = NullChars();
  return *this;
}

// ---- Swap ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Swap(ICString& other) {
  if constexpr (kLight) {
    // The inline buffers exchange their contents, so a pointer into either
    // one (its own object's text, or text one string borrows from the other's
    // buffer) follows those contents into the other buffer.
    TChar* const mineInline = m_Light.Inline;
    TChar* const otherInline = other.m_Light.Inline;
    // Compared as addresses: the pointer may belong to any object.
    const auto offsetIn = [](const TChar* pointer, const TChar* buffer) -> std::ptrdiff_t {
      const auto address = reinterpret_cast<std::uintptr_t>(pointer);
      const auto first = reinterpret_cast<std::uintptr_t>(buffer);
      if (address < first || address >= first + sizeof(m_Light.Inline)) return -1;
      return static_cast<std::ptrdiff_t>((address - first) / sizeof(TChar));
    };
    const auto follow = [&](TChar* pointer) -> TChar* {
      if (const std::ptrdiff_t at = offsetIn(pointer, mineInline); at >= 0) return otherInline + at;
      if (const std::ptrdiff_t at = offsetIn(pointer, otherInline); at >= 0) return mineInline + at;
      return pointer;
    };
    if (this == &other) return;
    TChar* const mine = follow(m_pData);
    TChar* const theirs = follow(other.m_pData);
    std::swap(m_Light, other.m_Light);
    m_pData = theirs;
    other.m_pData = mine;
  } else {
    if constexpr (kUnique) {
      if (((TStringHeader::PolicyWord(m_pData) | TStringHeader::PolicyWord(other.m_pData)) &
           kInlineCapable) != 0) {
        // All or nothing: every allocation (the copy of this text, then room
        // for each side) comes before either text changes, so a failure leaves
        // both texts as they were (a side may already have grown its block).
        const std::int64_t mine = GetLength();
        const std::int64_t theirs = other.GetLength();
        const ICString first(m_pData, mine);
        if (GetCapacity() < theirs) _ReallocateStorage(theirs, TReallocateMode::KeepContents);
        if (other.GetCapacity() < mine) {
          other._ReallocateStorage(mine, TReallocateMode::KeepContents);
        }
        Assign(other.m_pData, theirs);
        other.Assign(first.m_pData, mine);
        return;
      }
    }
    std::swap(m_pData, other.m_pData);
  }
}

// ---- Equality and accessors ----

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::operator==(const ICString& other) const requires kUnique {
  const std::int64_t length = GetLength();
  if (length != other.GetLength()) return false;
  for (std::int64_t i = 0; i < length; ++i) {
    if (m_pData[i] != other.m_pData[i]) return false;
    if (m_pData[i] == 0) return true;
  }
  return true;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::GetEnd() const {
  return m_pData + GetLength();
}

template <class TChar, class TStorage>
TTextView<TChar> ICString<TChar, TStorage>::GetView() const requires(sizeof(TChar) == 1) {
  return {m_pData, GetLength()};
}

template <class TChar, class TStorage>
std::unique_ptr<ICString<TChar, TStorage>> ICString<TChar, TStorage>::Clone()
    const requires kUnique {
  auto clone = std::make_unique<ICString>();
  // A zero first unit of a longer text is data: only length 0 clones empty.
  if (GetLength() != 0) clone->_InitStorage(m_pData, GetLength());
  return clone;
}

template <class TChar, class TStorage>
std::unique_ptr<TChar[]> ICString<TChar, TStorage>::CopyToNewBuffer() const {
  const std::int64_t length = GetLength();
  // length + 1 units; a count whose byte size overflows becomes the largest
  // count, which the allocator refuses.
  constexpr auto kMaxUnits = std::numeric_limits<std::size_t>::max() / sizeof(TChar);
  const auto wanted = static_cast<std::uint64_t>(length);
  const std::size_t units = wanted >= kMaxUnits - 1 ? std::numeric_limits<std::size_t>::max()
                                                    : static_cast<std::size_t>(wanted + 1);
  std::unique_ptr<TChar[]> buffer(new TChar[units]);
  std::memcpy(buffer.get(), m_pData, static_cast<std::size_t>(length) * sizeof(TChar));
  buffer[static_cast<std::size_t>(length)] = 0;
  return buffer;
}
