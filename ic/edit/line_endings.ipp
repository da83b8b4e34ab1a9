// ICString members for line endings: conversion to one ending, detection and
// the break test at a position (see ic/edit/lines.h for the break reader).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/lines.h"

namespace ic::edit {

// Whether the conversion takes `ending` (its length in `length`): CR or LF
// alone, or two units that begin with CR or end with LF.
template <class TChar>
constexpr bool IsConvertibleLineEnding(const TChar* ending, std::int64_t length) {
  if (length == 1) return ending[0] == TChar('\r') || ending[0] == TChar('\n');
  if (length == 2) return ending[0] == TChar('\r') || ending[1] == TChar('\n');
  return false;
}

// Units that end a plain run of a conversion: CR, LF and (char text) bytes
// that open a multi-byte sequence.
template <class TChar>
constexpr bool EndsPlainRun(TChar unit) {
  if constexpr (sizeof(TChar) == 1) {
    const auto byte = static_cast<unsigned char>(unit);
    return byte >= 0x80 || byte == '\r' || byte == '\n';
  } else {
    return unit == u'\r' || unit == u'\n';
  }
}

// The first unit in [p, end) that ends a plain run, or end. Char text is
// scanned eight bytes at a time: a byte equal to LF or CR or with its top bit
// set marks the word, and the lowest marked byte is the first such byte (the
// borrow of the zero-byte test only ever marks bytes above a true match).
template <class TChar>
inline const TChar* SkipPlainRun(const TChar* p, const TChar* end) {
  if constexpr (sizeof(TChar) == 1 && std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t lf = word ^ (kOnes * '\n');
      const std::uint64_t cr = word ^ (kOnes * '\r');
      const std::uint64_t marks = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr) | word) & kHighs;
      if (marks != 0) return p + (std::countr_zero(marks) >> 3);
      p += 8;
    }
  }
  while (p != end && !EndsPlainRun(*p)) ++p;
  return p;
}

// Converts the breaks of [source, source + length) to the `endingLength`
// (1 or 2) units of `ending`, writing at `out` (null: only measures), and
// returns the units written. Measuring and writing take the same steps, so a
// write never exceeds its measure. A char sequence is copied whole, cut at
// the end of the text and before a zero byte. With a one-unit ending `out`
// may be `source` itself: the write position never passes the read position.
template <class TChar>
std::int64_t ConvertLineBreaks(const TChar* source, std::int64_t length, TChar* out,
                               const TChar* ending, std::int64_t endingLength) {
  const TChar* p = source;
  const TChar* const end = source + length;
  std::int64_t written = 0;
  while (p != end) {
    const TChar* run = p;
    p = SkipPlainRun(p, end);
    if (p != run) {
      if (out != nullptr && out + written != run) {
        std::memmove(out + written, run, static_cast<std::size_t>(p - run) * sizeof(TChar));
      }
      written += p - run;
    }
    if (p == end) break;
    const std::int64_t breakLength = LineBreakLength(p, end);
    if (breakLength != 0) {
      p += breakLength;
      if (out != nullptr) {
        out[written] = ending[0];
        if (endingLength == 2) out[written + 1] = ending[1];
      }
      written += endingLength;
      continue;
    }
    // A lead byte: its sequence, copied as it is; a break after it is a break.
    std::int64_t units = 1;
    if constexpr (sizeof(TChar) == 1) {
      units = std::max<std::int64_t>(1, ReadUTF8Sequence(p, end).length);
    }
    if (out != nullptr) {
      for (std::int64_t i = 0; i < units; ++i) out[written + i] = p[i];
    }
    p += units;
    written += units;
  }
  return written;
}

}  // namespace ic::edit

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertLineEndings(const TChar* source,
                                                                         const TChar* ending) {
  const std::int64_t endingLength = ic::edit::TextLength(ending);
  if (!ic::edit::IsConvertibleLineEnding(ending, endingLength)) return *this;
  static constexpr TChar kEmpty[1] = {0};
  if (source == nullptr) source = kEmpty;
  const bool own = source == m_pData;
  if (!own && IsOwnText(source)) {
    // Text further into the own block: converted from a copy, so that no
    // write overtakes or frees what is still to be read.
    const ICString<TChar, TUniqueStorage> copy(source, ic::edit::TextLength(source));
    ConvertLineEndings(copy.c_str(), ending);
    if constexpr (kLight) {
      if (m_pData == copy.c_str()) Materialize();  // never borrow the passing copy
    }
    return *this;
  }
  const std::int64_t length = own ? GetLength() : ic::edit::TextLength(source);

  if (endingLength == 1) {
    if (own) {
      if (length == 0) return *this;
      _MakeWritable();
      const std::int64_t written = ic::edit::ConvertLineBreaks(m_pData, length, m_pData, ending, 1);
      _SetStringEnd(written);
      return *this;
    }
    if (length == 0) {
      if constexpr (kShared) {
        if (IsShared()) {
          PrepareAssign(0);
          return *this;
        }
      }
      _SetEmpty();
      return *this;
    }
    PrepareAssign(length);  // the old text stays until the new block exists
    const std::int64_t written = ic::edit::ConvertLineBreaks(source, length, m_pData, ending, 1);
    _SetStringEnd(written);
    return *this;
  }

  const std::int64_t size = ic::edit::ConvertLineBreaks<TChar>(source, length, nullptr, ending, 2);
  if (size == length && ending[0] == TChar('\r') && ending[1] == TChar('\n')) {
    // Every break already is CR LF.
    if (own) return *this;
    if constexpr (kLight) {
      *this = source;  // borrows
    } else {
      Assign(source, length);
    }
    return *this;
  }
  if (own || kShared) {
    ICString<TChar, TUniqueStorage> result;
    result._AllocateStorage(size);
    const std::int64_t written =
        ic::edit::ConvertLineBreaks(source, length, result.m_pData, ending, 2);
    result.m_pData[written] = 0;
    result._SetLength(written);
    TakeResult(std::move(result));
    return *this;
  }
  PrepareAssign(size);  // the old text stays until the new block exists
  const std::int64_t written = ic::edit::ConvertLineBreaks(source, length, m_pData, ending, 2);
  _SetStringEnd(written);
  return *this;
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::ConvertLineEndingsIfNeeded(const TChar* text,
                                                                   const TChar* ending) {
  if (!ic::edit::IsStrictLineEnding(ending)) return text;
  if (FindDifferentLineEnding(text, ending) == nullptr) return text;
  ConvertLineEndings(text, ending);
  return m_pData;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::DetectLineEnding(
    const TChar* defaultEnding) const {
  const TChar* p = m_pData;
  while (*p != 0 && *p != TChar('\r') && *p != TChar('\n')) ++p;
  if (*p == TChar('\r')) {
    if (p[1] == TChar('\n')) {
      if constexpr (kLight) {
        return ICString(kLineEndingCRLF);  // borrows the constant
      } else {
        return ICString(kLineEndingCRLF, std::int64_t{2});
      }
    }
    if constexpr (sizeof(TChar) == 1) {
      return ICString('\r');
    } else {
      return ICString(u'\r');
    }
  }
  if (*p == TChar('\n')) {
    if constexpr (sizeof(TChar) == 1) {
      return ICString('\n');
    } else {
      return ICString(u'\n');
    }
  }
  return ICString(defaultEnding);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::IsLineBreakAt(TPosition position) const {
  if (position.value < 0 || position.value == TPosition::kEnd) return false;
  std::int64_t offset = position.value;
  if constexpr (sizeof(TChar) == 1) {
    if (position.inCodeUnits == 0) offset = UTF8CodepointsToBytes(m_pData, offset);
  }
  if (offset >= GetLength()) return false;
  return m_pData[offset] == TChar('\r') || m_pData[offset] == TChar('\n');
}
