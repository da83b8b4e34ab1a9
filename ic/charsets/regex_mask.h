// TRegexMask: hides chosen unit pairs from a regular-expression search.
//
// A mask replaces every occurrence of a trigger unit, together with the unit
// after it, by a fixed pair of units in a same-length copy of the subject, so
// the masked units cannot take part in a match in their own form while every
// offset found in the copy is the same offset in the string:
//
//   TRegexMask<char> mask;
//   mask.Set('%', "##");                          // "a%xb" is searched as "a##b"
//   s.FindRegex("b", TPosition::Codepoints(0), mask);   // 3
//
// The pair text is borrowed: the caller keeps it alive while the mask is used.
// A default mask masks nothing and costs nothing. One mask serves one search at
// a time (each search rebuilds its copy).
#pragma once

#include <cstdint>

#include "ic/core/string.h"

template <class TChar>
struct TRegexMask {
  // The unit that starts a masked pair; 0 until Set.
  TChar trigger = 0;
  // The two replacement units (borrowed, NUL-terminated); null: inactive.
  const TChar* pair = nullptr;
  // The masked copy made by the last Apply (owned), or null.
  TChar* copy = nullptr;

  // An inactive mask.
  TRegexMask() noexcept = default;
  TRegexMask(const TRegexMask&) = delete;
  TRegexMask& operator=(const TRegexMask&) = delete;
  // Takes over the other mask's settings and copy; the other becomes inactive.
  TRegexMask(TRegexMask&& other) noexcept
      : trigger(other.trigger), pair(other.pair), copy(other.copy) {
    other.trigger = 0;
    other.pair = nullptr;
    other.copy = nullptr;
  }
  TRegexMask& operator=(TRegexMask&&) = delete;
  // Releases the copy.
  ~TRegexMask() { delete[] copy; }

  // Counts the units of `pairText` up to its terminator and, when there are
  // exactly 2, stores `triggerUnit` and the pointer (not a copy). Returns the
  // count in units; a null text returns 0. Other counts leave the mask as it was.
  std::int64_t Set(TChar triggerUnit, const TChar* pairText) noexcept;

  // The text to match: the subject's own text while the mask is inactive,
  // else a masked copy of it (valid until the next Apply or the mask's end).
  // Raises std::bad_alloc when the copy cannot be made; the earlier copy stays.
  template <class TStorage>
  const TChar* Apply(const ICString<TChar, TStorage>& subject) {
    if (pair == nullptr) return subject.c_str();
    return ApplyToText(subject.c_str(), subject.GetLength());
  }

  // The masked copy of the `length` units at `text` and their terminator.
  const TChar* ApplyToText(const TChar* text, std::int64_t length);
};

extern template struct TRegexMask<char>;
extern template struct TRegexMask<char16_t>;
