// ICString members: regular-expression search (FindRegex, FindRegexPointer,
// MatchesRegex) on the engine of regex_engine.h.
#pragma once

#include <exception>
#include <string>

#include "ic/charsets/regex_engine.h"
#include "ic/charsets/regex_mask.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"

// The pattern is compiled on every call. A start in codepoints (char) is
// turned into bytes by the lead-byte rule; the searched text is the mask's
// text up to its first zero unit, from the start offset on, so '^' and \b see
// the offset as the text's start. Compile and engine limits, bad patterns and
// an exhausted heap (also in the mask's copy) all end in no match.
template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindRegexPointer(const TChar* pattern,
                                                         const TPosition& start,
                                                         TRegexMask<TChar>& mask) const {
  if (pattern == nullptr || pattern[0] == 0) return nullptr;
  std::int64_t offset = start.value <= 0 ? 0 : start.value;
  if constexpr (sizeof(TChar) == 1) {
    if (offset > 0 && offset != TPosition::kEnd && CountsCodepoints(start))
      offset = UTF8CodepointsToBytes(m_pData, offset);
  }
  if (offset > GetLength()) return nullptr;
  try {
    ICRegex<TChar> regex;
    const auto patternLength = static_cast<std::int64_t>(std::char_traits<TChar>::length(pattern));
    if (regex.Compile(pattern, patternLength) != TRegexStatus::Match) return nullptr;
    const TChar* text = mask.Apply(*this);
    // The text ends at its first zero unit; a start behind it finds nothing.
    const auto end = static_cast<std::int64_t>(std::char_traits<TChar>::length(text));
    if (offset > end) return nullptr;
    std::int64_t begin = 0;
    std::int64_t matchEnd = 0;
    if (regex.Search(text + offset, end - offset, begin, matchEnd) != TRegexStatus::Match)
      return nullptr;
    return m_pData + offset + begin;
  } catch (const std::exception&) {
    return nullptr;
  }
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindRegex(const TChar* pattern, const TPosition& start,
                                                  TRegexMask<TChar>& mask) const {
  const TPosition from = start;
  const TChar* match = FindRegexPointer(pattern, from, mask);
  if (match == nullptr) return -1;
  if (!CountsCodepoints(start)) return match - m_pData;
  // The sequences that begin before the match.
  if constexpr (sizeof(TChar) == 1) {
    return CountUTF8CodepointsBetween(m_pData, match);
  } else {
    return match - m_pData;
  }
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::MatchesRegex(const TChar* pattern, TRegexMask<TChar>& mask) const {
  if (pattern == nullptr || pattern[0] == 0) return false;
  try {
    ICRegex<TChar> regex;
    const auto patternLength = static_cast<std::int64_t>(std::char_traits<TChar>::length(pattern));
    if (regex.Compile(pattern, patternLength) != TRegexStatus::Match) return false;
    const TChar* text = mask.Apply(*this);
    const auto end = static_cast<std::int64_t>(std::char_traits<TChar>::length(text));
    return regex.MatchWhole(text, end) == TRegexStatus::Match;
  } catch (const std::exception&) {
    return false;
  }
}
