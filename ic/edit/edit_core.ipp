// ICString members of the edit core: gaps, room that keeps the text, insertion
// offsets and fresh results taking the string's place (see ic/edit/edit_text.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/string.h"
#include "ic/edit/edit_text.h"

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::PrepareEdit(std::int64_t m) {
  if constexpr (kLight) {
    if (!m_Light.Heap) {
      // Borrowed or inline text goes straight into a block of the size asked,
      // so a growing edit allocates once; the borrowed text is only read.
      if (m <= 0) {
        _SetEmpty();
        return;
      }
      const std::int64_t keep = std::min(GetLength(), m);
      ICString<TChar, TUniqueStorage> own;
      own._AllocateStorage(m);  // throws before anything changes
      std::memcpy(own.m_pData, m_pData, static_cast<std::size_t>(keep) * sizeof(TChar));
      own.m_pData[keep] = 0;
      own._SetLength(keep);
      TakeResult(std::move(own));
      return;
    }
  }
  PrepareAppend(m);
}

template <class TChar, class TStorage>
TChar* ICString<TChar, TStorage>::_OpenGap(std::int64_t count, std::int64_t offset) {
  const std::int64_t length = GetLength();
  const std::int64_t total = ic::edit::SaturatingAdd(length, count);
  if (count > 0 && GetCapacity() < total && MayTakeFreshBlock()) {
    // Growing: head and tail go once into a new block of exactly the total,
    // with the gap between them, and the new block takes the string's place.
    WriteFreshBlock(total, [&](TChar* out, const TChar* in) {
      std::memcpy(out, in, static_cast<std::size_t>(offset) * sizeof(TChar));
      std::memcpy(out + offset + count, in + offset,
                  static_cast<std::size_t>(length - offset + 1) * sizeof(TChar));
    });
    return m_pData + offset;
  }
  PrepareEdit(total);
  TChar* const gap = m_pData + offset;
  if (count == 0) return gap;  // nothing moves; TNullData stays unwritten
  std::memmove(gap + count, gap, static_cast<std::size_t>(length - offset + 1) * sizeof(TChar));
  _SetLength(length + count);
  return gap;
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::EditOffset(TPosition position) const {
  const std::int64_t length = GetLength();
  if (position.value < 0) return -1;
  // Edits count codepoints over the stored length: zero units inside are
  // characters (the searches end their text at the first one instead).
  if (CountsCodepoints(position) && position.value != TPosition::kEnd) {
    return TCharTraits<TChar>::CodepointsToUnits(m_pData, m_pData + length, position.value);
  }
  return position.value <= length ? position.value : -1;
}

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

template <class TChar, class TStorage>
template <class TWrite>
inline void ICString<TChar, TStorage>::WriteFreshBlock(std::int64_t total, TWrite&& write) {
  if constexpr (kLight) {
    // Borrowed, inline or owned text: the move from a TUniqueStorage string
    // sets the heap flag and frees only what the string owned.
    ICString<TChar, TUniqueStorage> fresh;
    fresh._AllocateStorage(total);  // throws before any change
    write(fresh.m_pData, static_cast<const TChar*>(m_pData));
    fresh._SetLength(total);
    TakeResult(std::move(fresh));
  } else {
    // The string itself takes the new block; the old one is read, then goes
    // back (TUniqueStorage: a plain block, as the caller has checked;
    // TSharedStorage: one owner fewer). Flags 0 of the new block read as one
    // owner.
    TChar* const old = m_pData;
    if (total >= 1 && total <= TStringHeader::kMaxShortCapacity) {
      m_pData = NewShortBlock(total, total);  // throws before any change
    } else {
      _AllocateStorage(total);  // throws before any change
      TStringHeader::StoreLength(m_pData, total);
    }
    write(m_pData, static_cast<const TChar*>(old));
    if constexpr (kUnique) {
      if (old != NullChars()) FreeBlock(old);
    } else {
      ReleaseShared(old);
    }
  }
}
