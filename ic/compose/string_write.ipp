// ICString members of the cursor writer: writes at an offset the caller keeps,
// growing by the writers' rule and ending the text after every write.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::WriterGrowthSize(std::int64_t needed,
                                                          std::int64_t reserve) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (reserve > 0) return needed > kMax - reserve ? kMax : needed + reserve;
  if (needed > kMax / 2) return kMax;
  return needed * 2 < 1024 ? 1024 : needed * 2;
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::EndWriteAt(std::int64_t cursor) {
  if (_IsNullData()) return;
  m_pData[cursor] = 0;
  TStringHeader::MarkUncounted(m_pData);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_EnsureWriteCapacity(std::int64_t needed, std::int64_t reserve) {
  if (needed < 0) return;
  PrepareWriter(needed, WriterGrowthSize(needed, reserve));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_WriteAt(const TChar* text, std::int64_t& cursor,
                                         std::int64_t reserve, std::int64_t count) {
  if (cursor < 0 || count < 0) return;
  if (text == nullptr) count = 0;
  if (count > std::numeric_limits<std::int64_t>::max() - cursor) return;
  const std::int64_t needed = cursor + count;
  // Text in the string's own storage is found again at its offset: growth and
  // unsharing copy the old units (the whole old capacity) to the same places.
  const bool own = count > 0 && IsOwnText(text);
  const std::int64_t offset = own ? text - m_pData : 0;
  PrepareWriter(needed, WriterGrowthSize(needed, reserve));
  if (count > 0) {
    if (own) text = m_pData + offset;
    std::memmove(m_pData + cursor, text, static_cast<std::size_t>(count) * sizeof(TChar));
    cursor = needed;
  }
  EndWriteAt(cursor);
}

// ---- Always-write forms ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(const ICString<TChar, TUniqueStorage>& source,
                                        std::int64_t& cursor, std::int64_t reserve) {
  _WriteAt(source.c_str(), cursor, reserve, source.GetLength());
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(const ICString<TChar, TSharedStorage>& source,
                                        std::int64_t& cursor, std::int64_t reserve) {
  _WriteAt(source.c_str(), cursor, reserve, source.GetLength());
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(char c, std::int64_t& cursor, std::int64_t reserve) {
  // The byte value: no sign extension into wide units.
  const TChar unit = static_cast<TChar>(static_cast<unsigned char>(c));
  _WriteAt(&unit, cursor, reserve, 1);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(const TChar* text, std::int64_t& cursor,
                                        std::int64_t reserve, std::int64_t count) {
  if (text == nullptr) count = 0;
  _WriteAt(text, cursor, reserve, ic::detail::MeasureText(text, count));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(char32_t codepoint, std::int64_t& cursor,
                                        std::int64_t reserve) requires(sizeof(TChar) == 1) {
  char bytes[5];
  char* end = bytes;
  EncodeUTF8Codepoint(end, codepoint);
  _WriteAt(bytes, cursor, reserve, end - bytes);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(char16_t unit, std::int64_t& cursor,
                                        std::int64_t reserve) requires(sizeof(TChar) == 2) {
  _WriteAt(&unit, cursor, reserve, 1);
}

// ---- Write-or-measure forms ----

namespace ic::detail {
// cursor + n for a measuring step, saturated so that it never overflows.
inline void AdvanceMeasure(std::int64_t& cursor, std::int64_t n) {
  cursor = n > std::numeric_limits<std::int64_t>::max() - cursor
               ? std::numeric_limits<std::int64_t>::max()
               : cursor + n;
}
}  // namespace ic::detail

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, const ICString<TChar, TUniqueStorage>& source,
                                        std::int64_t& cursor, std::int64_t reserve) {
  if (!write) return ic::detail::AdvanceMeasure(cursor, source.GetLength());
  WriteAt(source, cursor, reserve);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, const ICString<TChar, TSharedStorage>& source,
                                        std::int64_t& cursor, std::int64_t reserve) {
  if (!write) return ic::detail::AdvanceMeasure(cursor, source.GetLength());
  WriteAt(source, cursor, reserve);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, char c, std::int64_t& cursor,
                                        std::int64_t reserve) {
  if (!write) return ic::detail::AdvanceMeasure(cursor, 1);
  WriteAt(c, cursor, reserve);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, const TChar* text, std::int64_t& cursor,
                                        std::int64_t reserve, std::int64_t count) {
  if (!write) return ic::detail::AdvanceMeasure(cursor, ic::detail::MeasureText(text, count));
  WriteAt(text, cursor, reserve, count);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, char32_t codepoint, std::int64_t& cursor,
                                        std::int64_t reserve) requires(sizeof(TChar) == 1) {
  if (!write)
    return ic::detail::AdvanceMeasure(cursor, ic::detail::RoomForCodepoint<char>(codepoint));
  WriteAt(codepoint, cursor, reserve);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::WriteAt(bool write, char16_t unit, std::int64_t& cursor,
                                        std::int64_t reserve) requires(sizeof(TChar) == 2) {
  if (!write) return ic::detail::AdvanceMeasure(cursor, 1);
  WriteAt(unit, cursor, reserve);
}
