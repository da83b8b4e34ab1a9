// ICString members that replace patterns and codepoints: Replace,
// ReplaceCodepoint and ReplaceExtraSpaces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/edit_core.ipp"
#include "ic/edit/edit_text.h"
#include "ic/search/search.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Replace(const TChar* pattern,
                                                              std::int64_t /*patternLength*/,
                                                              const TChar* replacement,
                                                              std::int64_t replacementLength,
                                                              std::int64_t count) {
  if (pattern == nullptr || *pattern == 0) return *this;
  if (count < 0 || replacementLength < 0) return *this;
  if (replacement == nullptr) replacementLength = 0;
  const std::int64_t limit = count == 0 ? INT64_MAX : count;
  // The search only ever matches the pattern up to its first zero unit, so
  // that is the length the hits are stepped and the tails moved by.
  const auto patternUnits = static_cast<std::int64_t>(TCharTraits<TChar>::Length(pattern));
  // Arguments from this string's own block are read as they stood.
  const ic::edit::TEditText<TChar> pat(this, pattern, patternUnits);
  const ic::edit::TEditText<TChar> rep(this, replacement, replacementLength);
  const TChar* const p = pat.GetUnits();
  const TChar* const r = rep.GetUnits();
  const std::int64_t length = GetLength();

  const TChar* hit = ic::detail::FindText(m_pData, length, p);
  if (hit == nullptr) return *this;

  if (patternUnits == replacementLength) {
    // Same length: overwrite each hit in place, no allocation beyond making
    // the string writable.
    std::int64_t at = hit - m_pData;
    // Light text goes into an own block with its whole length (zero units
    // included); the other policies unshare keeping the capacity.
    if constexpr (kLight) {
      PrepareEdit(length);
    } else {
      _MakeWritable();
    }
    for (std::int64_t done = 0; done < limit;) {
      std::memcpy(m_pData + at, r, static_cast<std::size_t>(patternUnits) * sizeof(TChar));
      ++done;
      at += patternUnits;
      hit = ic::detail::FindText(m_pData + at, length - at, p);
      if (hit == nullptr) break;
      at = hit - m_pData;
    }
    return *this;
  }

  // Lengths differ: gather every hit first, so the string grows only once.
  std::vector<std::int64_t> hits;
  for (;;) {
    const std::int64_t at = hit - m_pData;
    hits.push_back(at);
    if (static_cast<std::int64_t>(hits.size()) >= limit) break;
    const std::int64_t next = at + patternUnits;
    hit = ic::detail::FindText(m_pData + next, length - next, p);
    if (hit == nullptr) break;
  }
  const auto k = static_cast<std::int64_t>(hits.size());
  const std::int64_t d = replacementLength - patternUnits;
  std::int64_t newLength;
  if (d > 0) {
    newLength = ic::edit::SaturatingAdd(length, ic::edit::SaturatingMul(k, d));
  } else {
    newLength = length + k * d;  // at most k pattern lengths go: never below 0
  }
  PrepareEdit(std::max(newLength, length));  // throws before the text moves
  TChar* const data = m_pData;
  const auto units = [](std::int64_t n) { return static_cast<std::size_t>(n) * sizeof(TChar); };
  if (d < 0) {
    // Shrinking: one forward pass; the write cursor never passes the read one.
    TChar* w = data + hits[0];
    for (std::int64_t i = 0; i < k; ++i) {
      const std::int64_t at = hits[static_cast<std::size_t>(i)];
      if (i > 0) {
        const std::int64_t from = hits[static_cast<std::size_t>(i - 1)] + patternUnits;
        std::memmove(w, data + from, units(at - from));
        w += at - from;
      }
      ic::edit::CopyUnits(w, r, replacementLength);
      w += replacementLength;
    }
    const std::int64_t tail = hits[static_cast<std::size_t>(k - 1)] + patternUnits;
    std::memmove(w, data + tail, units(length - tail + 1));
  } else {
    // Growing: one backward pass; each piece moves once, to its final place,
    // which lies past everything still to be read.
    std::int64_t end = length + 1;  // the terminator travels with the last tail
    for (std::int64_t i = k - 1; i >= 0; --i) {
      const std::int64_t at = hits[static_cast<std::size_t>(i)];
      const std::int64_t from = at + patternUnits;
      std::memmove(data + from + (i + 1) * d, data + from, units(end - from));
      ic::edit::CopyUnits(data + at + i * d, r, replacementLength);
      end = at;
    }
  }
  _SetLength(newLength);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceCodepoint(char32_t from, char32_t to) {
  if (from == 0 || to == 0) return *this;
  if constexpr (sizeof(TChar) == 1) {
    if (from >= 0x80 || to >= 0x80) {
      // Multi-byte: the UTF-8 forms through Replace. A value without a form is
      // refused rather than turned into an empty pattern or replacement.
      char fromUnits[5] = {};
      char toUnits[5] = {};
      char* fromEnd = fromUnits;
      char* toEnd = toUnits;
      if (!EncodeUTF8Codepoint(fromEnd, from) || !EncodeUTF8Codepoint(toEnd, to)) return *this;
      return Replace(fromUnits, fromEnd - fromUnits, toUnits, toEnd - toUnits, 0);
    }
  } else {
    if (from > 0xFFFF || to > 0xFFFF) return *this;
  }
  // One unit for one unit: a single pass from the first hit, in place.
  const auto f = static_cast<TChar>(from);
  const auto t = static_cast<TChar>(to);
  const std::int64_t length = GetLength();
  const TChar* hit = ic::detail::FindChar(m_pData, length, from);
  if (hit == nullptr || *hit == 0) return *this;
  const std::int64_t at = hit - m_pData;
  // Light text goes into an own block with its whole length (zero units
  // included); the other policies unshare keeping the capacity.
  if constexpr (kLight) {
    PrepareEdit(length);
  } else {
    _MakeWritable();
  }
  for (TChar* q = m_pData + at; *q != 0; ++q) {
    if (*q == f) *q = t;
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceExtraSpaces(const TChar* text) {
  const std::int64_t length = GetLength();
  const TChar* const begin = m_pData;
  const TChar* const end = begin + length;
  // The step of one character: a UTF-8 sequence by its lead byte (a zero
  // unit inside the text is one unit of its own), or one UTF-16 unit.
  const auto step = [end](const TChar* q) -> std::int64_t {
    if constexpr (sizeof(TChar) == 1) {
      const std::int64_t n = ReadUTF8Sequence(q, end).length;
      return n == 0 ? 1 : n;
    } else {
      (void)end;
      return 1;
    }
  };
  std::int64_t k = 0;
  for (const TChar* q = begin; q < end;) {
    if (*q == ' ' && q + 1 < end && q[1] == ' ') {
      ++k;
      ++q;
    } else {
      q += step(q);
    }
  }
  if (k == 0) return *this;
  const std::int64_t m =
      text == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
  // k spaces become k texts; the length never falls below 1 (the last space
  // of a run stays).
  const std::int64_t newLength =
      m >= 1 ? ic::edit::SaturatingAdd(length, ic::edit::SaturatingMul(k, m - 1)) : length - k;
  // The result goes into a fresh block, so a text from this string's own
  // block is still intact while it is read.
  ICString<TChar, TUniqueStorage> fresh;
  fresh._ReallocateStorage(newLength, TReallocateMode::None);  // throws before any change
  TChar* w = fresh.m_pData;
  for (const TChar* q = begin; q < end;) {
    if (*q == ' ' && q + 1 < end && q[1] == ' ') {
      ic::edit::CopyUnits(w, text, m);
      w += m;
      ++q;
    } else {
      const std::int64_t n = step(q);
      ic::edit::CopyUnits(w, q, n);
      w += n;
      q += n;
    }
  }
  *w = 0;
  fresh._SetLength(w - fresh.m_pData);
  TakeResult(std::move(fresh));
  return *this;
}
