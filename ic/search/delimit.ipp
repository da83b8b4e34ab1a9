// ICString members of the matching closing delimiter and the whole-word
// search.
#pragma once

#include <cstdint>

#include "ic/core/char_set.h"
#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/search/scan.h"
#include "ic/search/search.h"

namespace ic::detail {

// One character at `text`: its value and its length in units (0 at the
// terminator). UTF-8 by the lead-byte rule, never past the terminator; UTF-16
// one unit.
inline TUTF8Sequence ReadCharAt(const char* text) {
  return ReadUTF8Sequence(text);
}
inline TUTF8Sequence ReadCharAt(const char16_t* text) {
  return {*text, *text == 0 ? 0 : 1};
}

// Whether the delimiter `set` (its member list, in order) stands at the
// character `first`, whose units end at `cursor`; when it does, `cursor`
// moves past the rest of it. A single set is its first member alone. The
// string's characters are folded up first when the set folds.
template <class TChar>
bool MatchDelimiter(const ICCharSet<TChar>& set, char32_t first, const TChar*& cursor) {
  using TMember = typename ICCharSet<TChar>::TMember;
  const TMember* member = set.Members();
  const auto fold = [&set](char32_t c) -> char32_t {
    if (!set.IsFolded()) return c;
    // A wide character is one unit here, so the cast keeps its value.
    return static_cast<char32_t>(ICCharSet<TChar>::FoldMember(static_cast<TMember>(c)));
  };
  if (fold(first) != static_cast<char32_t>(member[0])) return false;
  if (set.IsSingle()) return true;
  const TChar* p = cursor;
  for (++member; *member != 0; ++member) {
    const TUTF8Sequence s = ReadCharAt(p);
    if (s.length == 0 || fold(s.codepoint) != static_cast<char32_t>(*member)) return false;
    p += s.length;
  }
  cursor = p;
  return true;
}

}  // namespace ic::detail

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindMatchingClose(const ICCharSet<TChar>& open,
                                                          const ICCharSet<TChar>& close,
                                                          char32_t escape, bool noNesting,
                                                          TPosition start,
                                                          std::int32_t depth) const {
  const std::int64_t offset = ForwardOffset(start);
  if (offset < 0) return -1;
  if (open.Members()[0] == 0 || close.Members()[0] == 0) return -1;
  const bool toggle = open == close;
  // Counted in 64 bits: a starting depth of INT32_MAX may still go up.
  std::int64_t level = depth < 0 ? 0 : depth;
  if (noNesting && level > 1) level = 1;
  const TChar* cursor = m_pData + offset;
  for (;;) {
    const TChar* const here = cursor;
    const TUTF8Sequence s = ic::detail::ReadCharAt(cursor);
    if (s.length == 0) return -1;
    cursor += s.length;
    const std::int64_t old = level;
    // A malformed sequence may decode to 0, which is no escape.
    if (escape != 0 && s.codepoint == escape) {
      cursor += ic::detail::ReadCharAt(cursor).length;
      continue;
    }
    if (ic::detail::MatchDelimiter(open, s.codepoint, cursor)) {
      if (toggle) {
        level = level == 0 ? 1 : 0;
      } else if (!noNesting || level == 0) {
        ++level;
      }
    } else if (level > 0 && ic::detail::MatchDelimiter(close, s.codepoint, cursor)) {
      --level;
    }
    if (old > 0 && level == 0) return IndexOfMatch(here, start);
  }
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindMatchingClose(const TChar* open, const TChar* close,
                                                          bool noNesting, TPosition start,
                                                          std::int32_t depth) const {
  // Wide sets borrow the texts; char sets decode them into their inline list.
  const ICCharSet<TChar> openSet(open);
  const ICCharSet<TChar> closeSet(close);
  return FindMatchingClose(openSet, closeSet, 0, noNesting, start, depth);
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindMatchingClose(char32_t open, char32_t close,
                                                          char32_t escape, bool noNesting,
                                                          TPosition start,
                                                          std::int32_t depth) const {
  const ICCharSet<TChar> openSet(open);
  const ICCharSet<TChar> closeSet(close);
  return FindMatchingClose(openSet, closeSet, escape, noNesting, start, depth);
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindWholeWord(const TChar* pattern, const TChar* separators,
                                                      TPosition start, bool backward) const {
  if (pattern == nullptr || *pattern == 0 || separators == nullptr || *separators == 0) return -1;
  const auto length = static_cast<std::int64_t>(TCharTraits<TChar>::Length(pattern));
  const std::int64_t stringLength = GetLength();
  const TChar* const data = m_pData;
  std::int64_t p = 0;
  if (backward) {
    if (start.value < 0) return -1;
    _ResolvePosition(start, false, true, stringLength);
    p = start.value;
  } else {
    if (start.value > 0 && !_ResolvePosition(start, true, false, stringLength)) return -1;
    p = start.value < 0 ? 0 : start.value;
  }
  const auto isSeparator = [separators](char32_t c) {
    if constexpr (sizeof(TChar) == 1) {
      return LookUpSetMember(separators, c) != nullptr;
    } else {
      return LookUpSetMember(separators, static_cast<char16_t>(c)) != nullptr;
    }
  };
  for (;;) {
    const TChar* const candidate = backward
                                       ? _FindLast(pattern, length, TPosition::CodeUnits(p))
                                       : ic::detail::FindText(data + p, stringLength - p, pattern);
    if (candidate == nullptr) return -1;
    const std::int64_t at = candidate - data;
    bool whole = true;
    if (at > 0) {
      if constexpr (sizeof(TChar) == 1) {
        whole = isSeparator(ReadUTF8SequenceBefore(data, candidate).codepoint);
      } else {
        whole = isSeparator(candidate[-1]);
      }
    }
    if (whole && at + length < stringLength) {
      whole = isSeparator(ic::detail::ReadCharAt(candidate + length).codepoint);
    }
    if (whole) return at;
    if (backward) {
      // One character back, never before the data start.
      if (at == 0) return -1;
      if constexpr (sizeof(TChar) == 1) {
        p = at - ReadUTF8SequenceBefore(data, candidate).length;
      } else {
        p = at - 1;
      }
    } else {
      p = at + ic::detail::ReadCharAt(candidate).length;
    }
    if (p >= stringLength) return -1;
  }
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::FindWholeWord(const TChar* pattern, TPosition start,
                                                      bool backward) const {
  return FindWholeWord(pattern, ic::detail::kWordSeparators<TChar>, start, backward);
}
