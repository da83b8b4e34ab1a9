// ICString members that make a string longer in place: Insert, InsertEvery
// and Pad.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/edit_core.ipp"
#include "ic/edit/edit_text.h"

// ---- Insert ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Insert(const TChar* text, std::int64_t length,
                                                             TPosition position) {
  if (text == nullptr || text[0] == 0 || length < 0) return *this;
  const std::int64_t offset = EditOffset(position);
  if (offset < 0) return *this;
  // Copy-first: the gap may move or free the block the text lies in.
  const ic::edit::TEditText<TChar> source(this, text, length);
  source.CopyTo(_OpenGap(length, offset));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Insert(const TChar* text,
                                                             TPosition position) {
  if (text == nullptr || text[0] == 0) return *this;
  return Insert(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)), position);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Insert(const ICStringBuilder<TChar>& builder,
                                                             TPosition position) {
  const std::int64_t offset = EditOffset(position);
  if (offset < 0) return *this;
  const ic::edit::TEditText<TChar> source(this, builder);
  source.CopyTo(_OpenGap(source.GetLength(), offset));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Insert(char32_t codepoint,
                                                             TPosition position) {
  const ic::edit::TEditText<TChar> source(codepoint);
  if (source.IsEmpty()) return *this;
  const std::int64_t offset = EditOffset(position);
  if (offset < 0) return *this;
  source.CopyTo(_OpenGap(source.GetLength(), offset));
  return *this;
}

// ---- InsertEvery ----

namespace ic::edit::detail {

// Code units of the next `n` characters at `text`, not past `end`: UTF-8
// sequences by the lead-byte rule (a zero byte is one character, a sequence
// cut short by a zero byte or by `end` ends there), UTF-16 units one by one.
inline std::int64_t GroupUnits(const char* text, const char* end, std::int64_t n) {
  const char* p = text;
  // ASCII: one byte per character, so the group is n bytes when they all are.
  const std::int64_t left = end - text;
  const std::int64_t run = n < left ? n : left;
  std::int64_t i = 0;
  while (i < run && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  p += i;
  for (; i < n && p < end; ++i) {
    p += static_cast<unsigned char>(*p) < 0x80 ? 1 : ReadUTF8Sequence(p, end).length;
  }
  return p - text;
}

inline std::int64_t GroupUnits(const char16_t* text, const char16_t* end, std::int64_t n) {
  return std::min<std::int64_t>(n, end - text);
}

// True when every unit of [text, end) is one character: always for UTF-16
// units, for UTF-8 when every byte is below 0x80 (checked a word at a time).
inline bool OneUnitPerCharacter(const char* text, const char* end) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::uint64_t any = 0;
  for (; end - text >= 8; text += 8) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    any |= word;
  }
  for (; text < end; ++text) any |= static_cast<unsigned char>(*text);
  return (any & kHigh) == 0;
}
inline bool OneUnitPerCharacter(const char16_t*, const char16_t*) {
  return true;
}

}  // namespace ic::edit::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::InsertEvery(std::int64_t n, const TChar* text,
                                                                  bool atEnd) {
  if (text == nullptr || text[0] == 0 || n < 1) return *this;
  const std::int64_t length = GetLength();
  if (length == 0) return *this;
  const auto separator = static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
  // At most length / n + 1 separators, since the length counts code units and
  // every character has at least one. The old block lives until the result
  // takes its place, so a separator inside it needs no copy.
  const std::int64_t bound =
      ic::edit::SaturatingAdd(length, ic::edit::SaturatingMul(separator, length / n + 1));
  ICString<TChar, TUniqueStorage> result;
  result._ReallocateStorage(bound, TReallocateMode::None);
  TChar* out = result.m_pData;
  const TChar* in = m_pData;
  const TChar* const end = m_pData + length;
  // ASCII and UTF-16 texts have groups of exactly n units.
  const bool fixed = ic::edit::detail::OneUnitPerCharacter(in, end);
  while (true) {
    const std::int64_t units =
        fixed ? std::min<std::int64_t>(n, end - in) : ic::edit::detail::GroupUnits(in, end, n);
    ic::edit::CopyUnits(out, in, units);
    out += units;
    in += units;
    if (in == end && !atEnd) break;
    ic::edit::CopyUnits(out, text, separator);
    out += separator;
    if (in == end) break;
  }
  *out = 0;
  result._SetLength(out - result.m_pData);
  TakeResult(std::move(result));
  return *this;
}

// ---- Pad ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::PadCore(char32_t fill, TPosition width,
                                                           bool atFront) {
  // Filling never writes a surrogate pair: a wide fill above 0xFFFF is refused
  // like a char fill without a UTF-8 form.
  if (sizeof(TChar) == 2 && fill > 0xFFFF) return *this;
  // The fill's own form, encoded here: no copy-first guard is needed for a
  // single codepoint.
  TChar fillUnits[4];
  TChar* fillEnd = fillUnits;
  if (!TCharTraits<TChar>::Encode(fillEnd, fill)) return *this;
  const std::int64_t b = fillEnd - fillUnits;
  const std::int64_t length = GetLength();
  std::int64_t current = length;
  if (CountsCodepoints(width)) {
    // Over the stored length: zero units inside are characters.
    current = TCharTraits<TChar>::CountCodepoints(m_pData, m_pData + length);
  } else if (b > 1) {
    return *this;  // a width in bytes cannot take whole multi-byte fills
  }
  if (width.value <= current) return *this;
  const std::int64_t k = width.value - current;
  const std::int64_t units = ic::edit::SaturatingMul(b, k);
  TChar* at = nullptr;
  if (atFront) {
    const std::int64_t total = ic::edit::SaturatingAdd(length, units);
    if (GetCapacity() < total && MayTakeFreshBlock()) {
      // Growing: the fill and then the text go once into a new block of
      // exactly the total, which takes the string's place.
      WriteFreshBlock(total, [&](TChar* out, const TChar* in) {
        ic::edit::WriteRepeated(out, fillUnits, b, k);
        std::memcpy(out + units, in, static_cast<std::size_t>(length + 1) * sizeof(TChar));
      });
      return *this;
    }
    at = _OpenGap(units, 0);
  } else {
    PrepareEdit(ic::edit::SaturatingAdd(length, units));
    at = m_pData + length;
  }
  ic::edit::WriteRepeated(at, fillUnits, b, k);
  if (!atFront) _SetStringEnd(length + units);
  return *this;
}
