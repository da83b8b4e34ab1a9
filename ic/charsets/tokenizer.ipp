// NextToken and NextTokenByString over one scanning routine, _NextToken.
#pragma once

#include "ic/charsets/set_rewrite.h"
#include "ic/core/char_set.h"
#include "ic/core/string.h"

namespace ic::charsets {

// The one-member delimiter set of a codepoint argument; a value that stands
// for no character gives the empty set, so it delimits nothing.
template <class TChar>
struct TCodepointSet : ICCharSet<TChar> {
  explicit TCodepointSet(std::int32_t codepoint)
      : ICCharSet<TChar>(IsCodepointArgument<TChar>(codepoint) ? static_cast<char32_t>(codepoint)
                                                               : char32_t{0}) {}
};

}  // namespace ic::charsets

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::_NextToken(
    ICString& result, const TChar* text, std::int64_t bound, const ICCharSet<TChar>& delimiters,
    bool setMode, bool skipEmpty, const ICCharSet<TChar>& quotes, std::int64_t& position,
    std::int32_t skipN, bool* atEnd) {
  if (text == nullptr || position < 0 || position >= bound) return result;
  if (atEnd != nullptr) *atEnd = false;
  std::int32_t k = skipN < 0 ? 0 : skipN;
  const TChar* start = text + position;
  const TChar* p = start;
  const bool noQuotes = quotes.Members()[0] == 0;
  const bool noDelimiters = delimiters.Members()[0] == 0;
  const ic::charsets::TSetLookup<ICCharSet<TChar>> quoteLookup(quotes);
  const ic::charsets::TSetLookup<ICCharSet<TChar>> delimiterLookup(delimiters);
  while (*p != 0) {
    const TChar* const here = p;
    const ic::charsets::TReadChar c = ic::charsets::ReadSetChar(p, nullptr);
    p += c.length;
    if (!c.whole) continue;
    if (!noQuotes && quoteLookup.Contains(c.value)) {
      // Runs to just past the same character (compared exactly) or the end.
      while (*p != 0) {
        const ic::charsets::TReadChar q = ic::charsets::ReadSetChar(p, nullptr);
        p += q.length;
        if (q.whole && q.value == c.value) break;
      }
      continue;
    }
    if (noDelimiters) continue;
    const TChar* after = p;
    bool hit = false;
    if (setMode) {
      hit = delimiterLookup.Contains(c.value);
    } else {
      hit = ic::charsets::MatchesFirst(delimiters, c.value) && delimiters.MatchRest(after, nullptr);
    }
    if (!hit) continue;
    if (skipEmpty && here == start) {
      start = p = after;
    } else if (k > 0) {
      --k;
      start = p = after;
    } else {
      position = after - text;
      result._InitStorage(start, here - start);
      return result;
    }
  }
  if (atEnd != nullptr) *atEnd = true;
  position = p - text;
  result._InitStorage(start, p - start);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(const TChar* delimiters,
                                                               std::int64_t& position,
                                                               const TChar* quotes, bool skipEmpty,
                                                               std::int32_t skipN,
                                                               bool* atEnd) const {
  return NextToken(m_pData, GetLength() + 1, delimiters, position, quotes, skipEmpty, skipN, atEnd);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(std::int32_t delimiter,
                                                               std::int64_t& position,
                                                               const TChar* quotes, bool skipEmpty,
                                                               std::int32_t skipN,
                                                               bool* atEnd) const {
  return NextToken(m_pData, GetLength() + 1, delimiter, position, quotes, skipEmpty, skipN, atEnd);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextTokenByString(
    const TChar* delimiters, std::int64_t& position, const TChar* quotes, bool skipEmpty,
    std::int32_t skipN, bool* atEnd) const {
  return NextTokenByString(m_pData, GetLength() + 1, delimiters, position, quotes, skipEmpty, skipN,
                           atEnd);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(
    const TChar* text, std::int64_t count, const TChar* delimiters, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  const ICCharSet<TChar> d(delimiters);
  const ICCharSet<TChar> q(quotes);
  _NextToken(result, text, count, d, true, skipEmpty, q, position, skipN, atEnd);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(
    const TChar* text, std::int64_t count, std::int32_t delimiter, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  const ic::charsets::TCodepointSet<TChar> d(delimiter);
  const ICCharSet<TChar> q(quotes);
  _NextToken(result, text, count, d, true, skipEmpty, q, position, skipN, atEnd);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextTokenByString(
    const TChar* text, std::int64_t count, const TChar* delimiters, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  const ICCharSet<TChar> d(delimiters);
  const ICCharSet<TChar> q(quotes);
  _NextToken(result, text, count, d, false, skipEmpty, q, position, skipN, atEnd);
  return result;
}
