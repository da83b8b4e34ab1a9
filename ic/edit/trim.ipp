// ICString members that trim runs at the ends of the text: TrimLeft,
// TrimRight, Trim and the leading-run scan _SkipLeading.
#pragma once

#include <cstdint>
#include <type_traits>

#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/blank.h"
#include "ic/edit/edit_text.h"

namespace ic::edit {

// Whether a trim by codepoint can match at all: char strings need a value
// with a UTF-8 form, wide strings one unit; 0 never matches.
template <class TChar>
constexpr bool IsTrimmableCodepoint(char32_t codepoint) {
  if (codepoint == 0) return false;
  if constexpr (sizeof(TChar) == 1) {
    return UTF8EncodedLength(codepoint) != 0;
  } else {
    return codepoint <= 0xFFFF;
  }
}

// The end of the leading run of `text` (`end` its known end): the first
// character for which `inRun` is false. UTF-8 is decoded by the lead-byte
// rule, never past `end` or a zero unit.
template <class TChar, class TPredicate>
const TChar* SkipRun(const TChar* text, const TChar* end, TPredicate inRun) {
  const TChar* q = text;
  if constexpr (sizeof(TChar) == 1) {
    while (q < end) {
      const TUTF8Sequence seq = ReadUTF8Sequence(q, end);
      if (seq.length == 0 || !inRun(seq.codepoint)) break;
      q += seq.length;
    }
  } else {
    while (q < end && *q != 0 && inRun(static_cast<char32_t>(*q))) ++q;
  }
  return q;
}

// The start of the trailing run of the `end - text` units at `text`: walks
// back one character at a time while `inRun` holds, never before `text`.
template <class TChar, class TPredicate>
const TChar* SkipRunBackwards(const TChar* text, const TChar* end, TPredicate inRun) {
  const TChar* q = end;
  if constexpr (sizeof(TChar) == 1) {
    while (q > text) {
      const TUTF8Sequence seq = ReadUTF8SequenceBefore(text, q);
      if (!inRun(seq.codepoint)) break;
      q -= seq.length;
    }
  } else {
    while (q > text && inRun(static_cast<char32_t>(q[-1]))) --q;
  }
  return q;
}

}  // namespace ic::edit

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_SkipLeading() const {
  const TChar* q = m_pData;
  while (ic::edit::IsBlankUnit(*q)) ++q;  // the terminator is not a blank
  return q;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_SkipLeading(const TChar* set) const {
  if (set == nullptr || *set == 0) return m_pData;
  const ICCharSet<TChar> members(set);
  return ic::edit::SkipRun(m_pData, m_pData + GetLength(),
                           [&members](char32_t c) { return members.IsMember(c); });
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_SkipLeading(char32_t codepoint) const {
  if (!ic::edit::IsTrimmableCodepoint<TChar>(codepoint)) return m_pData;
  return ic::edit::SkipRun(m_pData, m_pData + GetLength(),
                           [codepoint](char32_t c) { return c == codepoint; });
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimLeft() {
  KeepFrom(_SkipLeading());
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimLeft(const TChar* set) {
  KeepFrom(_SkipLeading(set));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimLeft(char32_t codepoint) {
  KeepFrom(_SkipLeading(codepoint));
  return *this;
}

// Cuts the text at `cut` (a pointer into it): a shared block unshares to
// exactly the rest, borrowed text is copied, and a rest of nothing on a
// released block stays on TNullData.
template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::CutAt(const TChar* cut) {
  const std::int64_t keep = cut - m_pData;
  if (keep >= GetLength()) return *this;
  _MakeWritable(keep);
  _SetStringEnd(keep);  // TNullData with 0 is left alone
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimRight() {
  const std::int64_t length = GetLength();
  if (length == 0) return *this;
  // The blanks are single units, so the walk tests units without decoding.
  const TChar* q = m_pData + length;
  while (q > m_pData && ic::edit::IsBlankUnit(q[-1])) --q;
  return CutAt(q);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimRight(const TChar* set) {
  const std::int64_t length = GetLength();
  if (length == 0 || set == nullptr || *set == 0) return *this;
  const ICCharSet<TChar> members(set);
  return CutAt(ic::edit::SkipRunBackwards(m_pData, m_pData + length,
                                           [&members](char32_t c) { return members.IsMember(c); }));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::TrimRight(char32_t codepoint) {
  const std::int64_t length = GetLength();
  if (length == 0 || !ic::edit::IsTrimmableCodepoint<TChar>(codepoint)) return *this;
  return CutAt(ic::edit::SkipRunBackwards(m_pData, m_pData + length,
                                           [codepoint](char32_t c) { return c == codepoint; }));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Trim() {
  TrimLeft();
  if (GetLength() != 0) TrimRight();
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Trim(const TChar* set) {
  if (set == nullptr || *set == 0) return *this;
  // A set taken from this string must survive the first step's move.
  const ic::edit::TEditText<TChar> members(
      this, set, static_cast<std::int64_t>(TCharTraits<TChar>::Length(set)));
  TrimLeft(members.GetUnits());
  if (GetLength() != 0) TrimRight(members.GetUnits());
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Trim(char32_t codepoint) {
  TrimLeft(codepoint);
  if (GetLength() != 0) TrimRight(codepoint);
  return *this;
}
