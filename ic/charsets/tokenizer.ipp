// NextToken and NextTokenByString over one scan, ScanToken: _NextToken runs it
// over ICCharSet objects, the set forms over ASCII texts read as bit sets.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "ic/charsets/ascii_runs.h"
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

// The units at which the tokenizer's tight loop stops to read a character:
// 256 bits for the units below 0x100, one answer for all units above.
struct TStopUnits {
  std::uint64_t bits[4] = {0, 0, 0, 0};
  bool high = false;

  bool Has(std::uint32_t unit) const {
    return unit < 0x100 ? ((bits[unit >> 6] >> (unit & 63)) & 1) != 0 : high;
  }
  void Add(std::uint32_t unit) { bits[unit >> 6] |= std::uint64_t{1} << (unit & 63); }
  void AddAll() {
    bits[0] = bits[1] = bits[2] = bits[3] = ~std::uint64_t{0};
    high = true;
  }
  // Writes the stop units below 0x100 to `list` (16 entries) and returns how
  // many; 0 when there are more than 16.
  int List(unsigned char* list) const {
    int count = 0;
    for (int word = 0; word < 4; ++word) {
      for (std::uint64_t rest = bits[word]; rest != 0; rest &= rest - 1) {
        if (count == 16) return 0;
        list[count++] = static_cast<unsigned char>(word * 64 + std::countr_zero(rest));
      }
    }
    return count;
  }
};

// Membership of a set whose members are all ASCII, as 128 bits: what the
// text forms use in place of a built ICCharSet (the same members, the same
// answers, nothing decoded or copied).
struct TASCIIBits {
  std::uint64_t bits[2] = {0, 0};

  bool Contains(char32_t value) const {
    return value < 0x80 && ((bits[value >> 6] >> (value & 63)) & 1) != 0;
  }
  bool IsEmpty() const { return (bits[0] | bits[1]) == 0; }
  void Add(char32_t value) { bits[value >> 6] |= std::uint64_t{1} << (value & 63); }
  // Adds the members to `stops`.
  void AddStops(TStopUnits& stops) const {
    stops.bits[0] |= bits[0];
    stops.bits[1] |= bits[1];
  }

  // The members of the NUL-terminated `text` (null: none); false, with the
  // bits unspecified, when a unit is 0x80 or above.
  template <class TChar>
  bool Build(const TChar* text) {
    if (text == nullptr) return true;
    // Built in registers, stored once.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (; *text != 0; ++text) {
      const auto unit = static_cast<char32_t>(static_cast<std::make_unsigned_t<TChar>>(*text));
      if (unit >= 0x80) return false;
      const std::uint64_t bit = std::uint64_t{1} << (unit & 63);
      low |= unit < 64 ? bit : 0;
      high |= unit < 64 ? 0 : bit;
    }
    bits[0] = low;
    bits[1] = high;
    return true;
  }
};

// What one scan found: the token [begin, end) and where the next scan starts,
// as offsets from the text; `atEnd` when the terminator ended it.
struct TTokenSpan {
  std::int64_t begin;
  std::int64_t end;
  std::int64_t next;
  bool atEnd;
};

// The tokenizer's scan from `start` (valid, inside the text). `quotes` and
// `delimiters` answer Contains(value) and IsEmpty(); `delimitsAt`(value,
// after) completes a delimiter whose first character is `value` and moves
// `after` past it. Units that can be no member are passed over in a tight
// loop.
// `end` (null: unknown) is where the text's stored length ends: the units
// up to it may be read in blocks (the first zero unit still ends the scan).
template <class TChar, class TQuotes, class TDelimiters, class TDelimitsAt>
[[gnu::always_inline]] inline TTokenSpan ScanToken(const TChar* text, std::int64_t start,
                                                   const TQuotes& quotes,
                                                   const TDelimiters& delimiters,
                                                   const TDelimitsAt& delimitsAt, bool skipEmpty,
                                                   std::int32_t skipN, const TChar* end) {
  std::int32_t k = skipN < 0 ? 0 : skipN;
  const TChar* begin = text + start;
  const TChar* p = begin;
  const bool noQuotes = quotes.IsEmpty();
  const bool noDelimiters = delimiters.IsEmpty();
  // The units that stop the tight loop: the terminator, any unit that may be
  // a member or begin one, and in char text the leads whose whole sequence
  // can have an ASCII value (overlong forms: C0, C1, E0, F0, F8). Any other
  // byte from 0x80 on is passed over one by one: a sequence ends before the
  // first byte that does not continue it, so no ASCII byte is ever inside
  // one, and its value is no ASCII member.
  TStopUnits stops;
  quotes.AddStops(stops);
  delimiters.AddStops(stops);
  stops.Add(0);
  if constexpr (sizeof(TChar) == 1) {
    for (const std::uint32_t lead : {0xC0u, 0xC1u, 0xE0u, 0xF0u, 0xF8u}) stops.Add(lead);
  }
  // After 16 units without a stop the rest of a long token is skipped in
  // blocks, when the stops are few and the end is known (char text).
  unsigned char stopBytes[16];
  int stopCount = -1;  // not listed yet
  for (;;) {
    int run = 0;
    while (!stops.Has(static_cast<std::make_unsigned_t<TChar>>(*p))) {
      ++p;
      if (++run != 16) continue;
      if constexpr (sizeof(TChar) == 1) {
        if (end != nullptr) {
          if (stopCount < 0) stopCount = stops.List(stopBytes);
          if (stopCount > 0) p = SkipToAnyByte(p, end, stopBytes, stopCount);
        }
      }
    }
    if (*p == 0) break;
    const TChar* const here = p;
    // A stop below 0x80 (the common delimiter) is its own character.
    const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(*p));
    const TReadChar c = unit < 0x80 ? TReadChar{unit, 1, true} : ReadSetChar(p, nullptr);
    p += c.length;
    if (!c.whole) continue;
    if (!noQuotes && quotes.Contains(c.value)) {
      // Runs to just past the same character (compared exactly) or the end.
      while (*p != 0) {
        const TReadChar q = ReadSetChar(p, nullptr);
        p += q.length;
        if (q.whole && q.value == c.value) break;
      }
      continue;
    }
    if (noDelimiters) continue;
    const TChar* after = p;
    if (!delimitsAt(c.value, after)) continue;
    if (skipEmpty && here == begin) {
      begin = p = after;
    } else if (k > 0) {
      --k;
      begin = p = after;
    } else {
      return {begin - text, here - text, after - text, false};
    }
  }
  return {begin - text, p - text, p - text, true};
}

// ScanToken over ASCII sets in set mode.
template <class TChar>
[[gnu::always_inline]] inline TTokenSpan ScanASCIIToken(const TChar* text, std::int64_t start,
                                                        const TASCIIBits& quotes,
                                                        const TASCIIBits& delimiters,
                                                        bool skipEmpty, std::int32_t skipN,
                                                        const TChar* end) {
  const auto delimitsAt = [&delimiters](char32_t value, const TChar*&) {
    return delimiters.Contains(value);
  };
  return ScanToken(text, start, quotes, delimiters, delimitsAt, skipEmpty, skipN, end);
}

// An ICCharSet seen through the lookup of the rewrites, with the set's own
// emptiness test.
template <class TChar>
struct TCharSetView : TSetLookup<ICCharSet<TChar>> {
  explicit TCharSetView(const ICCharSet<TChar>& set)
      : TSetLookup<ICCharSet<TChar>>(set), empty(set.Members()[0] == 0) {}
  bool IsEmpty() const { return empty; }
  // Adds to `stops` every unit that may be a member or begin one: the table
  // of an ASCII set, every unit otherwise (a folding set matches through the
  // fold).
  void AddStops(TStopUnits& stops) const {
    if (empty) return;
    if (!this->IsAscii()) {
      stops.AddAll();
      return;
    }
    for (std::uint32_t u = 1; u < 0x80; ++u) {
      if (this->Table()[u]) stops.Add(u);
    }
  }
  bool empty;
};

// The set form over built ICCharSet objects (sets with members from 0x80 on),
// apart from the ASCII path so that its sets stay off that path's frame.
template <class TString, class TChar>
[[gnu::noinline]] void NextTokenWithSets(TString& result, const TChar* text, std::int64_t count,
                                         const TChar* delimiters, std::int64_t& position,
                                         const TChar* quotes, bool skipEmpty, std::int32_t skipN,
                                         bool* atEnd) {
  const ICCharSet<TChar> delimiterSet(delimiters);
  const ICCharSet<TChar> quoteSet(quotes);
  TString::_NextToken(result, text, count, delimiterSet, true, skipEmpty, quoteSet, position, skipN,
                      atEnd);
}

}  // namespace ic::charsets

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_TakeSpan(ICString& result, const TChar* text,
                                          const ic::charsets::TTokenSpan& span,
                                          std::int64_t& position, bool* atEnd) {
  if (atEnd != nullptr) *atEnd = span.atEnd;
  position = span.next;
  bool holdsNothing = result._IsNullData();
  if constexpr (kLight) holdsNothing = holdsNothing && result.m_Light.Heap;
  if (holdsNothing) {
    result._InitStorage(text + span.begin, span.end - span.begin);
    return;
  }
  // The new block is made before the old one goes, so the text may lie in it.
  ICString token;
  token._InitStorage(text + span.begin, span.end - span.begin);
  result = std::move(token);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::_NextToken(
    ICString& result, const TChar* text, std::int64_t bound, const ICCharSet<TChar>& delimiters,
    bool setMode, bool skipEmpty, const ICCharSet<TChar>& quotes, std::int64_t& position,
    std::int32_t skipN, bool* atEnd) {
  if (text == nullptr || position < 0 || position >= bound) return result;
  const ic::charsets::TCharSetView<TChar> quoteView(quotes);
  const ic::charsets::TCharSetView<TChar> delimiterView(delimiters);
  const auto delimitsAt = [&](char32_t value, const TChar*& after) {
    if (setMode) return delimiterView.Contains(value);
    return ic::charsets::MatchesFirst(delimiters, value) && delimiters.MatchRest(after, nullptr);
  };
  const ic::charsets::TTokenSpan span =
      ic::charsets::ScanToken(text, position, quoteView, delimiterView, delimitsAt, skipEmpty,
                              skipN, static_cast<const TChar*>(nullptr));
  _TakeSpan(result, text, span, position, atEnd);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::_NextTokenInSet(
    const TChar* text, std::int64_t count, const TChar* delimiters, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd, const TChar* end) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  ic::charsets::TASCIIBits d;
  ic::charsets::TASCIIBits q;
  if (d.Build(delimiters) && q.Build(quotes)) {
    // ASCII sets: the members are the units of the texts.
    _TakeSpan(result, text,
              ic::charsets::ScanASCIIToken(text, position, q, d, skipEmpty, skipN, end), position,
              atEnd);
    return result;
  }
  ic::charsets::NextTokenWithSets(result, text, count, delimiters, position, quotes, skipEmpty,
                                  skipN, atEnd);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(const TChar* delimiters,
                                                               std::int64_t& position,
                                                               const TChar* quotes, bool skipEmpty,
                                                               std::int32_t skipN,
                                                               bool* atEnd) const {
  const std::int64_t length = GetLength();
  return _NextTokenInSet(m_pData, length + 1, delimiters, position, quotes, skipEmpty, skipN, atEnd,
                         m_pData + length);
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
  return _NextTokenInSet(text, count, delimiters, position, quotes, skipEmpty, skipN, atEnd,
                         nullptr);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(
    const TChar* text, std::int64_t count, std::int32_t delimiter, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  ic::charsets::TASCIIBits quoteBits;
  if ((delimiter < 0x80 || !ic::charsets::IsCodepointArgument<TChar>(delimiter)) &&
      quoteBits.Build(quotes)) {
    // An ASCII delimiter or none (a value that stands for no character).
    ic::charsets::TASCIIBits bits;
    if (delimiter > 0 && delimiter < 0x80) bits.Add(static_cast<char32_t>(delimiter));
    _TakeSpan(result, text,
              ic::charsets::ScanASCIIToken(text, position, quoteBits, bits, skipEmpty, skipN,
                                           static_cast<const TChar*>(nullptr)),
              position, atEnd);
    return result;
  }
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
