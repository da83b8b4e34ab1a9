// ICString members that write new text over part of a string: Overwrite,
// Fill and ReplaceRange.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/edit/edit_core.ipp"
#include "ic/edit/edit_text.h"

// ---- Overwrite ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Overwrite(TPosition position,
                                                                const TChar* text) {
  if (position.value < 0) position.value = 0;
  std::int64_t p = position.value;
  // Codepoints are counted over the stored length: zero units are characters.
  if (CountsCodepoints(position) && p != TPosition::kEnd) {
    p = TCharTraits<TChar>::CodepointsToUnits(m_pData, m_pData + GetLength(), p);
  }
  if (p >= GetLength()) return *this;  // never appends
  const std::int64_t n =
      text == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
  const ic::edit::TEditText<TChar> source(this, text, n);
  const std::int64_t total = ic::edit::SaturatingAdd(p, n);
  PrepareEdit(total);
  source.CopyTo(m_pData + p);
  // On TNullData (a shared string cut at 0 releases its share) this writes
  // nothing.
  _SetStringEnd(total);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Overwrite(TPosition position,
                                                                char32_t codepoint) {
  if (codepoint == 0) return Overwrite(position, static_cast<const TChar*>(nullptr));
  const ic::edit::TEditText<TChar> unit(codepoint);
  if (unit.IsEmpty()) return *this;
  TChar text[5] = {};
  std::memcpy(text, unit.GetUnits(), static_cast<std::size_t>(unit.GetLength()) * sizeof(TChar));
  return Overwrite(position, text);
}

// ---- Fill ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Fill(const TChar* text, std::int64_t length,
                                                           std::int64_t count, TPosition position) {
  if (text == nullptr || text[0] == 0 || length < 0) return *this;
  const std::int64_t p = EditOffset(position);
  if (p < 0 || count <= 0) return *this;
  const ic::edit::TEditText<TChar> source(this, text, length);
  const std::int64_t total = ic::edit::SaturatingAdd(p, ic::edit::SaturatingMul(length, count));
  PrepareEdit(total);
  ic::edit::WriteRepeated(m_pData + p, source.GetUnits(), length, count);
  _SetStringEnd(total);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Fill(const ICStringBuilder<TChar>& builder,
                                                           std::int64_t count, TPosition position) {
  builder.Flatten();
  return Fill(builder.Flattened.c_str(), builder.Flattened.GetLength(), count, position);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Fill(const TChar* text, std::int64_t count,
                                                           TPosition position) {
  if (text == nullptr) return *this;
  return Fill(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)), count, position);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Fill(char32_t codepoint, std::int64_t count,
                                                           TPosition position) {
  // Filling never writes a surrogate pair: a wide value above 0xFFFF is
  // refused like a char value without a UTF-8 form.
  if (codepoint == 0 || (sizeof(TChar) == 2 && codepoint > 0xFFFF)) return *this;
  const ic::edit::TEditText<TChar> unit(codepoint);
  if (unit.IsEmpty()) return *this;
  return Fill(unit.GetUnits(), unit.GetLength(), count, position);
}

// ---- ReplaceRange ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceRange(TPosition start,
                                                                   std::int64_t count,
                                                                   const TChar* text,
                                                                   std::int64_t length) {
  // An empty replacement never deletes: that is Delete's work.
  if (text == nullptr || text[0] == 0 || length < 1) return *this;
  const std::int64_t s = EditOffset(start);
  if (s < 0) return *this;
  const std::int64_t total = GetLength();
  std::int64_t c = count < 0 ? 0 : count;
  if (CountsCodepoints(start) && c != TPosition::kEnd) {
    c = TCharTraits<TChar>::CodepointsToUnits(m_pData + s, m_pData + total, c);
  }
  if (c > total - s) c = total - s;
  const std::int64_t tail = total - s - c;  // units after the range
  const std::int64_t result = ic::edit::SaturatingAdd(total - c, length);

  if (length > c) {
    // Head, replacement and tail go once into a new block; the old block (and
    // a replacement inside it) lives until the new one takes its place.
    ICString<TChar, TUniqueStorage> fresh;
    fresh._ReallocateStorage(result, TReallocateMode::None);
    TChar* const out = fresh.m_pData;
    std::memcpy(out, m_pData, static_cast<std::size_t>(s) * sizeof(TChar));
    std::memcpy(out + s, text, static_cast<std::size_t>(length) * sizeof(TChar));
    std::memcpy(out + s + length, m_pData + s + c, static_cast<std::size_t>(tail) * sizeof(TChar));
    out[result] = 0;
    fresh._SetLength(result);
    TakeResult(std::move(fresh));
    return *this;
  }

  // In place. Unsharing and materialising leave the old text readable where
  // it was (a shared block is only released, borrowed text is only read), and
  // the replacement lands inside the range, before the tail moves.
  _MakeWritable(total);
  TChar* const at = m_pData + s;
  std::memmove(at, text, static_cast<std::size_t>(length) * sizeof(TChar));
  std::memmove(at + length, at + c, static_cast<std::size_t>(tail) * sizeof(TChar));
  _SetStringEnd(result);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceRange(TPosition start,
                                                                   std::int64_t count,
                                                                   const TChar* text) {
  if (text == nullptr) return *this;
  return ReplaceRange(start, count, text,
                      static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceRange(TPosition start,
                                                                   std::int64_t count,
                                                                   char32_t codepoint) {
  if (codepoint == 0) return *this;
  const ic::edit::TEditText<TChar> unit(codepoint);
  if (unit.IsEmpty()) return *this;
  return ReplaceRange(start, count, unit.GetUnits(), unit.GetLength());
}
