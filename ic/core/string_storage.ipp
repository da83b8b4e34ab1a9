// ICString members of the storage policies: reallocation, growth, unsharing,
// sharing, light borrowing and materialisation, making a string writable,
// setting its end, emptying, reserving, the public capacity controls, the
// preparation steps that every write goes through, and a block built apart
// taking a string's place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ic/core/string.h"

// ---- Small helpers ----

template <class TChar, class TStorage>
inline void ICString<TChar, TStorage>::FreeBlock(TChar* chars) {
  delete[] reinterpret_cast<TChar*>(reinterpret_cast<unsigned char*>(chars) -
                                    TStringHeader::HeaderBytes(chars));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::ReleaseShared(TChar* chars) {
  if (chars == NullChars()) return;
  const std::uint16_t owners = TStringHeader::PolicyWord(chars);
  if (owners != 0) {
    TStringHeader::SetPolicyWord(chars, static_cast<std::uint16_t>(owners - 1));
    return;
  }
  FreeBlock(chars);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::DropBlock() requires(!kUnique) {
  ReleaseStorage();
  m_pData = NullChars();
  if constexpr (kLight) {
    m_Light.Heap = true;
    m_Light.Length = 0;
  }
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::UnitsForSize(TPosition size) {
  if (size.value <= 0) return 0;
  if (size.inCodeUnits != 0) return size.value;
  constexpr std::int64_t kFactor = TCharTraits<TChar>::kMaxUnitsPerCodepoint;
  return size.value > INT64_MAX / kFactor ? INT64_MAX : size.value * kFactor;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::IsShared() const {
  if constexpr (kShared) {
    return TStringHeader::PolicyWord(m_pData) != 0;
  } else {
    return false;
  }
}

// ---- Reallocation (TUniqueStorage, owned TLightStorage) ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_ReallocateStorage(std::int64_t n,
                                                   TReallocateMode mode) requires(!kShared) {
  if constexpr (kLight) Materialize();
  const bool exact = HasModeBits(mode, TReallocateMode::ExactSize);
  const bool terminate = HasModeBits(mode, TReallocateMode::WriteTerminator);
  const bool keep = HasModeBits(mode, TReallocateMode::KeepContents);

  // 1. Size 0: drop the storage (ExactSize) and/or empty the text.
  if (n <= 0) {
    if (exact) {
      if constexpr (kUnique) {
        _FreeStorage();
      } else {
        DropBlock();
      }
    }
    if (terminate && !_IsNullData()) {
      m_pData[0] = 0;
      _SetLength(std::int64_t{0});
    }
    return;
  }

  // 2. From TNullData: a fresh block, holding the empty text.
  if (_IsNullData()) {
    _AllocateStorage(n);
    m_pData[0] = 0;
    if (terminate || keep) _SetLength(std::int64_t{0});
    return;
  }

  // 3. The capacity already fits: nothing at all.
  TChar* const old = m_pData;
  const std::int64_t capacity = TStringHeader::Capacity(old);
  if (exact ? capacity == n : capacity >= n) return;
  const std::int64_t stored = TStringHeader::StoredLength(old);

  // 4. Choose the new storage.
  std::uint16_t flags = 0;
  if constexpr (kUnique) flags = TStringHeader::PolicyWord(old);
  const bool mayFree = (flags & kNotOwned) == 0;
  TChar* target = nullptr;
  if constexpr (kUnique) {
    if (flags & kInlineCapable) {
      TChar* const buffer = ICStringInlineLayout::Buffer<TChar>(this);
      if (n <= TStringHeader::Capacity(buffer)) target = buffer;
    }
  }
  if (target == nullptr) {
    _AllocateStorage(n);  // m_pData = the new block; unchanged when it throws
    target = m_pData;
    if (flags & kInlineCapable) TStringHeader::SetPolicyWord(target, kInlineCapable);
  }
  m_pData = target;

  // 5. Contents and length. On the inline buffer the object may already be
  //    there: nothing to copy, but the length and the cut below still apply.
  if (keep) {
    if (target != old) {
      const std::int64_t units = std::min(capacity, n) + 1;
      std::memcpy(target, old, static_cast<std::size_t>(units) * sizeof(TChar));
    }
    if (stored >= 0 && stored <= n) {
      TStringHeader::StoreLength(target, stored);
    } else if (stored > n) {
      // The text is cut at n (the terminator goes there below): its length is
      // known, and counting it would stop at a zero unit inside the text.
      TStringHeader::StoreLength(target, n);
    } else {
      TStringHeader::MarkUncounted(target);
    }
    // A copy cut at n ends there even without WriteTerminator, so the text
    // never runs past the new capacity.
    if (n < capacity) target[n] = 0;
  } else {
    target[0] = 0;
    TStringHeader::MarkUncounted(target);
  }

  // 6. Free the old block unless it is the inline buffer.
  if (target != old && mayFree) FreeBlock(old);

  // 7. Terminator at the size.
  if (terminate) target[n] = 0;
}

// ---- TSharedStorage: growth, unsharing, sharing ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_GrowStorage(std::int64_t n) requires kShared {
  TChar* const old = m_pData;
  const std::int64_t capacity = TStringHeader::Capacity(old);
  const std::int64_t stored = TStringHeader::StoredLength(old);
  _AllocateStorage(n);
  const std::int64_t units = std::min(capacity, n) + 1;
  std::memcpy(m_pData, old, static_cast<std::size_t>(units) * sizeof(TChar));
  if (n < capacity) m_pData[n] = 0;  // a cut copy still ends within the block
  // A known length stays known: counting it again would stop at a zero unit
  // inside the text.
  if (stored >= 0 && stored <= n) TStringHeader::StoreLength(m_pData, stored);
  ReleaseShared(old);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_Unshare(std::int64_t n) requires kShared {
  TChar* const old = m_pData;
  const std::int64_t capacity = TStringHeader::Capacity(old);
  const std::int64_t stored = TStringHeader::StoredLength(old);
  if (n < 0) n = capacity;
  if (n <= 0) {
    m_pData = NullChars();
  } else {
    _AllocateStorage(n);
    const std::int64_t units = std::min(capacity, n) + 1;
    std::memcpy(m_pData, old, static_cast<std::size_t>(units) * sizeof(TChar));
    // A copy cut below the old capacity ends at n until the caller sets the
    // end; a known length stays known (n when the cut shortens the text).
    if (stored >= 0) TStringHeader::StoreLength(m_pData, std::min(stored, n));
    if (n < capacity) m_pData[n] = 0;
  }
  ReleaseShared(old);
}

// ---- TLightStorage: borrowing and materialisation ----

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::BorrowText(const TChar* p) requires kLight {
  ICString result;
  result.m_pData = const_cast<TChar*>(p);
  result.m_Light.Heap = false;
  result.m_Light.Length = -1;
  return result;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Materialize() requires kLight {
  if (m_Light.Heap) return;
  // The heap flag is still clear, so _InitStorage stores the length in the
  // cached length only; the new block's header takes it once the block is the
  // string's own, so zero units inside a text of known length stay data.
  const std::int64_t length = GetLength();
  _InitStorage(m_pData, length);
  m_Light.Heap = true;
  _SetLength(length);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::MaterializeWithRoom(std::int64_t room, bool keep) requires kLight {
  if (m_Light.Heap) return;
  const TChar* const text = m_pData;  // borrowed or inline: never freed here
  const std::int64_t length = GetLength();
  if (room <= length) {
    Materialize();
    return;
  }
  // One block of the final size: when it cannot be had, the string still
  // borrows (or holds inline) exactly what it did.
  _AllocateStorage(room);
  const std::int64_t kept = keep ? length : 0;
  std::memcpy(m_pData, text, static_cast<std::size_t>(kept) * sizeof(TChar));
  m_pData[kept] = 0;
  m_Light.Heap = true;
  _SetLength(kept);
}

// ---- Making writable ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_MakeWritable() {
  if constexpr (kShared) {
    if (IsShared()) _Unshare(-1);
  } else if constexpr (kLight) {
    Materialize();
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_MakeWritable(std::int64_t n) {
  if constexpr (kShared) {
    if (IsShared()) _Unshare(n);
  } else if constexpr (kLight) {
    Materialize();
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_MakeWritable(TChar*& pointer) {
  const TChar* p = pointer;
  _MakeWritable(p);
  pointer = const_cast<TChar*>(p);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_MakeWritable(const TChar*& pointer) {
  const TChar* const before = m_pData;
  _MakeWritable();
  if (pointer != nullptr && m_pData != before) {
    pointer = m_pData + ic::detail::UnitDistance(before, pointer);
  }
}

// ---- Setting the end and emptying ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetStringEnd(const TChar* end) {
  _SetStringEnd(ic::detail::UnitDistance(m_pData, end));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetStringEnd(std::int64_t length) {
  if constexpr (kLight) Materialize();
  if (_IsNullData()) {
    if (length <= 0) return;
    throw std::logic_error("ICString::_SetStringEnd attempt to write to a NULL string!");
  }
  m_pData[length] = 0;
  _SetLength(length);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::SetStringEnd(const TChar* end) {
  SetStringEnd(ic::detail::UnitDistance(m_pData, end));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::SetStringEnd(std::int64_t length) {
  if (!_IsNullData()) {
    // The capacity the string has once it is writable: a light string that
    // borrows takes a block of exactly its length.
    const std::int64_t capacity = HasBlock() ? GetCapacity() : GetLength();
    if (length < 0 || length > capacity) {
      throw std::logic_error("ICString::SetStringEnd length outside the string's capacity!");
    }
  }
  if constexpr (kShared) {
    if (IsShared()) _Unshare(length);
  } else if constexpr (kLight) {
    Materialize();
  }
  _SetStringEnd(length);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetEmpty() {
  if constexpr (kLight) {
    if (!m_Light.Heap) {
      m_pData = NullChars();
      m_Light.Heap = true;
      m_Light.Length = 0;
      return;
    }
  }
  if (_IsNullData()) return;
  m_pData[0] = 0;
  _SetLength(std::int64_t{0});
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Empty() {
  if constexpr (kShared) {
    if (IsShared()) {
      ReleaseShared(m_pData);
      m_pData = NullChars();
      return;
    }
  } else if constexpr (kLight) {
    Materialize();
  }
  _SetEmpty();
}

// ---- Reserving ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_Reserve(std::int64_t n) {
  if constexpr (kShared) {
    if (GetCapacity() < n) {
      _GrowStorage(n);
    } else if (IsShared()) {
      _Unshare(std::max(n, GetLength()));
    }
  } else {
    if constexpr (kLight) MaterializeWithRoom(n);
    if (GetCapacity() < n) _ReallocateStorage(n, TReallocateMode::KeepContents);
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_ReserveDiscard(std::int64_t n) {
  if constexpr (kShared) {
    if (GetCapacity() >= n && !IsShared()) return;
    // The fresh block first: when it cannot be had, the string keeps its
    // block and its share.
    TChar* const old = m_pData;
    if (n > 0) {
      _AllocateStorage(n);
      m_pData[0] = 0;
    } else {
      m_pData = NullChars();
    }
    ReleaseShared(old);
  } else {
    if constexpr (kLight) MaterializeWithRoom(n, false);
    if (GetCapacity() < n) _ReallocateStorage(n, TReallocateMode::None);
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::SetCapacity(TPosition size) requires kUnique {
  if (size.value < 0) return;  // refused: no capacity is negative
  _ReallocateStorage(UnitsForSize(size), TReallocateMode::ExactSize |
                                              TReallocateMode::WriteTerminator |
                                              TReallocateMode::KeepContents);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Compact() requires kUnique {
  _ReallocateStorage(GetLength(), TReallocateMode::ExactSize | TReallocateMode::KeepContents);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::Reserve(TPosition size) requires kUnique {
  const std::int64_t n = UnitsForSize(size);
  // Every capacity is at least 0; without this a size of 0 would reach the
  // reallocation's size-0 step, which empties the text under WriteTerminator.
  if (n == 0) return;
  _ReallocateStorage(n, TReallocateMode::WriteTerminator | TReallocateMode::KeepContents);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::ReserveDiscard(TPosition size) requires kUnique {
  _ReallocateStorage(UnitsForSize(size), TReallocateMode::None);
}

// ---- Preparing a write ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::PrepareAssign(std::int64_t n) {
  // Room without the old text is exactly what a discarding reserve gives.
  _ReserveDiscard(n);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::PrepareAppend(std::int64_t m) {
  if constexpr (kShared) {
    if (GetCapacity() < m) {
      _GrowStorage(m);
    } else if (IsShared()) {
      _Unshare(m);
    }
  } else {
    if constexpr (kLight) MaterializeWithRoom(m);
    if (GetCapacity() < m) _ReallocateStorage(m, TReallocateMode::KeepContents);
  }
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::PrepareWriter(std::int64_t needed, std::int64_t size) {
  size = std::max(size, needed);
  if constexpr (kShared) {
    if (GetCapacity() < needed) {
      _GrowStorage(size);
    } else if (IsShared()) {
      _Unshare(-1);
    }
  } else {
    if constexpr (kLight) {
      if (!m_Light.Heap && GetLength() < needed) MaterializeWithRoom(size);
      Materialize();
    }
    if (GetCapacity() < needed) _ReallocateStorage(size, TReallocateMode::KeepContents);
  }
}

// ---- A block built apart takes the string's place ----

template <class TChar, class TStorage>
inline void ICString<TChar, TStorage>::TakeResult(ICString<TChar, TUniqueStorage>&& result) {
  if constexpr (kUnique) {
    // Two plain blocks (the common case): the old one goes straight back and
    // the new one takes its place, as the move would do, without the call.
    if (((TStringHeader::PolicyWord(m_pData) | TStringHeader::PolicyWord(result.m_pData)) &
         kInlineCapable) == 0) {
      TChar* const old = m_pData;
      m_pData = result.m_pData;
      result.m_pData = NullChars();
      if (old != NullChars()) FreeBlock(old);
      return;
    }
  }
  // The policies' moves from a TUniqueStorage string do exactly this,
  // ICStringInline copies included.
  *this = std::move(result);
}
