// ICString members that make a string shorter or give it another string's
// tail: Delete and AssignMid.
#pragma once

#include <cstdint>
#include <cstring>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/edit/edit_core.ipp"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Delete(TPosition start, std::int64_t count) {
  std::int64_t s = start.value;
  std::int64_t c = count;
  if (c < 0) return *this;
  if (s < 0) {
    // The part of the range before the text is dropped; c >= 0 and s < 0, so
    // the sum cannot wrap.
    c += s;
    s = 0;
    if (c < 0) return *this;
  }
  if (c == 0) return *this;  // nothing to remove: sharing and borrowing stay
  const bool codepoints = CountsCodepoints(start);
  const std::int64_t length = GetLength();
  // Codepoints are counted over the stored length: zero units are characters.
  const TChar* const end = m_pData + length;
  if (codepoints && s != TPosition::kEnd) {
    s = TCharTraits<TChar>::CodepointsToUnits(m_pData, end, s);
  }
  if (s >= length) return *this;
  if (codepoints && c != TPosition::kEnd) {
    c = TCharTraits<TChar>::CodepointsToUnits(m_pData + s, end, c);
  }
  if (c < length - s) {
    _MakeWritable(length);
    std::memmove(m_pData + s, m_pData + s + c,
                 static_cast<std::size_t>(length - s - c) * sizeof(TChar));
    _SetStringEnd(length - c);
  } else {
    // The range reaches the end: a shared block unshares to just the head
    // (TNullData when that is empty), nothing else reallocates.
    _MakeWritable(s);
    _SetStringEnd(s);
  }
  return *this;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignMid(const ICString& source, TPosition start) {
  // The tail's start as GetPointerAt finds it, but with codepoints counted
  // over the stored length: zero units inside are characters.
  const std::int64_t sourceLength = source.GetLength();
  const TChar* from = source.m_pData;
  if (start.value > 0) {
    if (CountsCodepoints(start)) {
      std::int64_t count = 0;
      const TChar* const p = TCharTraits<TChar>::StepCodepoints(
          source.m_pData, source.m_pData + sourceLength, start.value, count);
      from = count < start.value ? nullptr : p;
    } else {
      from = start.value <= sourceLength ? source.m_pData + start.value : nullptr;
    }
  }
  if (&source == this) {
    // In place: the tail moves to the front.
    if (from == nullptr) {
      Empty();
    } else {
      KeepFrom(from);
    }
    return;
  }
  if constexpr (kLight) {
    // Borrows `from` (null: TNullData); text inside this string's own block
    // is copied before the block is freed.
    *this = from;
  } else if (from == nullptr) {
    Assign(from, 0);
  } else {
    // The tail by the source's known length: zero units inside are data.
    Assign(from, sourceLength - (from - source.m_pData));
  }
}
