// NextToken and NextTokenByString over one scan, ScanTokenWith: _NextToken
// runs it over ICCharSet objects, the set forms over ASCII texts read as bit
// sets; char strings whose end is known find its stops 16 bytes at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "ic/charsets/ascii_runs.h"
#include "ic/charsets/set_rewrite.h"
#include "ic/core/char_set.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/string.h"
#include "ic/core/unit_bitmap.h"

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
  ic::detail::TUnitBitmap<4> units;
  bool high = false;

  bool Has(std::uint32_t unit) const { return unit < 0x100 ? units.Contains(unit) : high; }
  void Add(std::uint32_t unit) { units.Add(unit); }
  void AddAll() {
    units.AddRange(0, 0xFF);
    high = true;
  }
  // Writes the stop units below 0x100 to `list` (16 entries) and returns how
  // many; 0 when there are more than 16.
  int List(unsigned char* list) const {
    int count = 0;
    for (int word = 0; word < 4; ++word) {
      for (std::uint64_t rest = units.words[word]; rest != 0; rest &= rest - 1) {
        if (count == 16) return 0;
        list[count++] = static_cast<unsigned char>(word * 64 + std::countr_zero(rest));
      }
    }
    return count;
  }
};

// Membership of a set whose members are all ASCII: what the text forms use
// in place of a built ICCharSet (the same members, the same answers, nothing
// decoded or copied).
struct TASCIIBits : ic::detail::TASCIIBitmap {
  // Adds the members to `stops`.
  void AddStops(TStopUnits& stops) const { stops.units.AddAll(*this); }
};

// The units of a delimiter text all below 0x80, listed as bytes for the block
// scan (the last 8, the last one lowest; zero bytes above `units` of them
// stand for the terminator): all a scan without quotes needs while there are
// at most 7, so no member table is built.
struct TASCIIList {
  std::uint64_t list = 0;
  std::int64_t units = 0;

  // Reads the NUL-terminated `text` (null: no unit); false when a unit is
  // 0x80 or above.
  template <class TChar>
  bool Read(const TChar* text) {
    if (text == nullptr) return true;
    std::uint64_t bytes = 0;
    const TChar* p = text;
    for (std::uint64_t unit; (unit = static_cast<std::make_unsigned_t<TChar>>(*p)) != 0; ++p) {
      if (unit >= 0x80) return false;
      bytes = bytes << 8 | unit;
    }
    list = bytes;
    units = p - text;
    return true;
  }
  // Whether the list holds every unit and the terminator.
  bool IsListed() const { return units < 8; }
  // Whether `value` is one of the units (IsListed).
  bool Contains(char32_t value) const {
    if (value == 0 || value >= 0x80) return false;
    for (std::int64_t i = 0; i < units; ++i) {
      if ((list >> (8 * i) & 0xFF) == value) return true;
    }
    return false;
  }
};

// The two sets of an ASCII scan read from the texts of a set form, and the
// units at which the scan stops (the units of both texts and the
// terminator), listed as bytes for the block scan while there are at most 8.
struct TASCIISets {
  TASCIIBits delimiters;
  TASCIIBits quotes;
  // The last 8 units of the texts, one a byte, the last one lowest (a
  // repeated unit takes a byte again); zero bytes above `units` of them
  // stand for the terminator.
  std::uint64_t list = 0;
  std::int64_t units = 0;

  // Reads the NUL-terminated texts (null: no member); false, with the sets
  // unspecified, when a unit is 0x80 or above.
  template <class TChar>
  bool Read(const TChar* delimiterText, const TChar* quoteText) {
    return Read(delimiters, delimiterText) && Read(quotes, quoteText);
  }
  // Adds the ASCII unit `value` (1 to 0x7F) to `set` and to the list.
  void Add(TASCIIBits& set, std::uint32_t value) {
    set.Add(value);
    list = list << 8 | value;
    ++units;
  }
  // Whether the list holds every stop unit, the terminator among them.
  bool IsListed() const { return units < 8; }

 private:
  // Reads `text` into `set` and the list: one load, one test, one bit and
  // one shift a unit.
  template <class TChar>
  bool Read(TASCIIBits& set, const TChar* text) {
    if (text == nullptr) return true;
    std::uint64_t bytes = list;
    const TChar* p = text;
    for (std::uint64_t unit; (unit = static_cast<std::make_unsigned_t<TChar>>(*p)) != 0; ++p) {
      if (unit >= 0x80) return false;
      set.words[unit >> 6] |= std::uint64_t{1} << (unit & 63);
      bytes = bytes << 8 | unit;
    }
    list = bytes;
    units += p - text;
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

#if defined(IC_SIMD_HAS_SSE2)
// The stops of a char scan whose sets are all ASCII, found 16 bytes at a time
// (SSE2; used where that level runs) in text whose end is known: the listed
// units (the terminator among them).
// Bytes from 0x80 on are never stops: no sequence holds an ASCII byte, and
// none has an ASCII value (an overlong form is malformed).
class TBlockStops {
 public:
  // The `units` bytes of `list` and the terminator: every stop (fewer than
  // 8 units).
  [[gnu::always_inline]] TBlockStops(std::uint64_t list, std::int64_t units)
      : m_Wide(units >= 4) {
    // Byte i of the list spread over the 16 bytes of splat i.
    ic::simd::TBytes16::SplatEach(list, m_Splat, m_Wide ? 8 : 4);
  }

  // The first stop at or after `p` (p <= end; *end is the terminator).
  [[gnu::always_inline]] const char* Find(const char* p, const char* end) const {
    return m_Wide ? Find<8>(p, end) : Find<4>(p, end);
  }

 private:
  // The stops among the 16 bytes at `p`, one bit a byte.
  template <int N>
  [[gnu::always_inline]] std::uint32_t Stops(const char* p) const {
    const ic::simd::TBytes16 block = ic::simd::TBytes16::Load(p);
    ic::simd::TBytes16 hit = Equal(block, m_Splat[0]);
    for (int i = 1; i < N; ++i) hit = hit | Equal(block, m_Splat[i]);
    return Mask(hit);
  }

  template <int N>
  [[gnu::always_inline]] const char* Find(const char* p, const char* end) const {
    // Whole blocks while 16 bytes can be read before the terminator.
    for (; end - p >= 16; p += 16) {
      if (const std::uint32_t found = Stops<N>(p); found != 0) return p + std::countr_zero(found);
    }
    // The rest and the terminator, through a padded copy; the terminator
    // stops it.
    alignas(16) char tail[32] = {};
    std::memcpy(tail, p, static_cast<std::size_t>(end - p) + 1);
    return p + std::countr_zero(Stops<N>(tail));
  }

  ic::simd::TBytes16 m_Splat[8];
  bool m_Wide;
};

// The `skip` of ScanTokenWith over block stops, inlined into the scan loop.
struct TBlockSkip {
  const TBlockStops& blocks;
  const char* end;
  [[gnu::always_inline]] const char* operator()(const char* p) const { return blocks.Find(p, end); }
};
#endif

// The tokenizer's scan from `start` (valid, inside the text). `quotes` and
// `delimiters` answer Contains(value) and IsEmpty(); `delimitsAt`(value,
// after) completes a delimiter whose first character is `value` and moves
// `after` past it. `skip`(p) returns the first unit at or after p that may be
// a member or begin one, or the terminator; units that can be no member are
// passed over there. kASCIIStopsDelimit: the caller's `skip` stops at no unit
// below 0x80 but the terminator and single-unit delimiters, and there are no
// quotes, so such a stop delimits without a lookup.
template <bool kASCIIStopsDelimit = false, class TChar, class TQuotes, class TDelimitsAt,
          class TSkip>
[[gnu::always_inline]] inline TTokenSpan ScanTokenWith(const TChar* text, std::int64_t start,
                                                       const TQuotes& quotes, bool noDelimiters,
                                                       const TDelimitsAt& delimitsAt,
                                                       bool skipEmpty, std::int32_t skipN,
                                                       const TSkip& skip) {
  std::int32_t k = skipN < 0 ? 0 : skipN;
  const TChar* begin = text + start;
  const TChar* p = begin;
  const bool noQuotes = kASCIIStopsDelimit || quotes.IsEmpty();
  for (;;) {
    p = skip(p);
    if (*p == 0) break;
    const TChar* const here = p;
    // A stop below 0x80 (the common delimiter) is its own character.
    const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(*p));
    const TChar* after;
    if (kASCIIStopsDelimit && unit < 0x80) {
      after = ++p;
    } else {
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
      after = p;
      if (!delimitsAt(c.value, after)) continue;
    }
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

// ScanTokenWith over the stops of `quotes` and `delimiters`, which also add
// their stop units (AddStops). `end` (null: unknown) is where the text's
// stored length ends: the units up to it may be read in blocks (the first
// zero unit still ends the scan).
template <class TChar, class TQuotes, class TDelimiters, class TDelimitsAt>
[[gnu::always_inline]] inline TTokenSpan ScanToken(const TChar* text, std::int64_t start,
                                                   const TQuotes& quotes,
                                                   const TDelimiters& delimiters,
                                                   const TDelimitsAt& delimitsAt, bool skipEmpty,
                                                   std::int32_t skipN, const TChar* end) {
  // The units that stop the scan: the terminator and any unit that may be a
  // member or begin one. Any other byte from 0x80 on is passed over one by
  // one: a sequence ends before the first byte that does not continue it, so
  // no ASCII byte is ever inside one, and its value is no ASCII member (an
  // overlong form is malformed, equal to no member).
  TStopUnits stops;
  quotes.AddStops(stops);
  delimiters.AddStops(stops);
  stops.Add(0);
  const bool noDelimiters = delimiters.IsEmpty();
  // After 16 units without a stop the rest of a long token is skipped in
  // blocks, when the stops are few and the end is known (char text).
  unsigned char stopBytes[16];
  int stopCount = -1;  // not listed yet
  const auto skip = [&](const TChar* p) {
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
    return p;
  };
  return ScanTokenWith(text, start, quotes, noDelimiters, delimitsAt, skipEmpty, skipN, skip);
}

// ScanToken over ASCII sets in set mode; char text whose end is known and
// that stops at no more than 8 units is scanned in blocks.
template <class TChar>
[[gnu::always_inline]] inline TTokenSpan ScanASCIIToken(const TChar* text, std::int64_t start,
                                                        const TASCIISets& sets, bool skipEmpty,
                                                        std::int32_t skipN, const TChar* end) {
  const auto delimitsAt = [&sets](char32_t value, const TChar*&) {
    return sets.delimiters.Contains(value);
  };
#if defined(IC_SIMD_HAS_SSE2)
  if constexpr (sizeof(TChar) == 1) {
    if (end != nullptr && sets.IsListed() && ic::simd::Runs(ic::simd::TLevel::SSE2)) {
      const TBlockStops blocks(sets.list, sets.units);
      const TBlockSkip skip{blocks, end};
      // Without quotes the blocks stop below 0x80 only at delimiters and the
      // terminator.
      if (sets.quotes.IsEmpty()) {
        return ScanTokenWith<true>(text, start, sets.quotes, sets.delimiters.IsEmpty(), delimitsAt,
                                   skipEmpty, skipN, skip);
      }
      return ScanTokenWith(text, start, sets.quotes, sets.delimiters.IsEmpty(), delimitsAt,
                           skipEmpty, skipN, skip);
    }
  }
#endif
  return ScanToken(text, start, sets.quotes, sets.delimiters, delimitsAt, skipEmpty, skipN, end);
}

#if defined(IC_SIMD_HAS_SSE2)
// ScanTokenWith in blocks over char text whose end is known, for delimiters
// of at most 7 ASCII units and no quotes: only the listed units are needed
// (every block stop is a delimiter or the terminator).
[[gnu::always_inline]] inline TTokenSpan ScanListedDelimiters(const char* text, std::int64_t start,
                                                              const TASCIIList& delimiters,
                                                              bool skipEmpty, std::int32_t skipN,
                                                              const char* end) {
  const TBlockStops blocks(delimiters.list, delimiters.units);
  const TASCIIBits noQuotes;
  return ScanTokenWith<true>(
      text, start, noQuotes, delimiters.units == 0,
      [&delimiters](char32_t value, const char*&) { return delimiters.Contains(value); },
      skipEmpty, skipN, TBlockSkip{blocks, end});
}
#endif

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

// Stores what a scan found in `result`, a string that holds nothing yet: the
// token in a block of its own, then `position` and `atEnd` (which a failed
// allocation leaves as they were).
// Every policy alike: a light string that holds nothing has its heap flag
// set, so the block keeps the length in its header.
template <class TString, class TChar>
[[gnu::always_inline]] inline void TakeSpan(TString& result, const TChar* text,
                                            const TTokenSpan& span, std::int64_t& position,
                                            bool* atEnd) {
  result._InitStorage(text + span.begin, span.end - span.begin);
  position = span.next;
  if (atEnd != nullptr) *atEnd = span.atEnd;
}

// The set form's core, inline in each form: ASCII sets are read from their
// texts as they stand, others are built into ICCharSet objects for
// _NextToken. `end` (null: unknown) is the end of the text's stored length,
// up to which it may be read in blocks.
template <class TString, class TChar>
[[gnu::always_inline]] inline TString NextTokenInSet(const TChar* text, std::int64_t count,
                                                     const TChar* delimiters,
                                                     std::int64_t& position, const TChar* quotes,
                                                     bool skipEmpty, std::int32_t skipN,
                                                     bool* atEnd, const TChar* end) {
  TString result;
  if (text == nullptr || position < 0 || position >= count) return result;
#if defined(IC_SIMD_HAS_SSE2)
  if constexpr (sizeof(TChar) == 1) {
    // The common call: a few ASCII delimiters, no quotes, the text's end
    // known.
    if (end != nullptr && (quotes == nullptr || *quotes == 0) &&
        ic::simd::Runs(ic::simd::TLevel::SSE2)) {
      TASCIIList list;
      if (list.Read(delimiters) && list.IsListed()) {
        TakeSpan(result, text, ScanListedDelimiters(text, position, list, skipEmpty, skipN, end),
                 position, atEnd);
        return result;
      }
    }
  }
#endif
  TASCIISets sets;
  if (sets.Read(delimiters, quotes)) {
    // ASCII sets: the members are the units of the texts.
    TakeSpan(result, text, ScanASCIIToken(text, position, sets, skipEmpty, skipN, end), position,
             atEnd);
    return result;
  }
  NextTokenWithSets(result, text, count, delimiters, position, quotes, skipEmpty, skipN, atEnd);
  return result;
}

}  // namespace ic::charsets

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::TakeSpan(ICString& result, const TChar* text,
                                          const ic::charsets::TTokenSpan& span,
                                          std::int64_t& position, bool* atEnd) {
  bool holdsNothing = result._IsNullData();
  if constexpr (kLight) holdsNothing = holdsNothing && result.m_Light.Heap;
  if (holdsNothing) {
    result._InitStorage(text + span.begin, span.end - span.begin);
  } else {
    // The new block is made before the old one goes, so the text may lie in
    // it.
    ICString token;
    token._InitStorage(text + span.begin, span.end - span.begin);
    result = std::move(token);
  }
  // Only once the token exists: a failed allocation leaves the caller's loop
  // where it was.
  position = span.next;
  if (atEnd != nullptr) *atEnd = span.atEnd;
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
  TakeSpan(result, text, span, position, atEnd);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(const TChar* delimiters,
                                                               std::int64_t& position,
                                                               const TChar* quotes, bool skipEmpty,
                                                               std::int32_t skipN,
                                                               bool* atEnd) const {
  const std::int64_t length = GetLength();
  return ic::charsets::NextTokenInSet<ICString>(m_pData, length + 1, delimiters, position, quotes,
                                                skipEmpty, skipN, atEnd, m_pData + length);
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
  return ic::charsets::NextTokenInSet<ICString>(text, count, delimiters, position, quotes,
                                                skipEmpty, skipN, atEnd,
                                                static_cast<const TChar*>(nullptr));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::NextToken(
    const TChar* text, std::int64_t count, std::int32_t delimiter, std::int64_t& position,
    const TChar* quotes, bool skipEmpty, std::int32_t skipN, bool* atEnd) {
  ICString result;
  if (text == nullptr || position < 0 || position >= count) return result;
  ic::charsets::TASCIISets sets;
  if ((delimiter < 0x80 || !ic::charsets::IsCodepointArgument<TChar>(delimiter)) &&
      sets.Read(static_cast<const TChar*>(nullptr), quotes)) {
    // An ASCII delimiter or none (a value that stands for no character).
    if (delimiter > 0 && delimiter < 0x80) {
      sets.Add(sets.delimiters, static_cast<std::uint32_t>(delimiter));
    }
    TakeSpan(result, text,
              ic::charsets::ScanASCIIToken(text, position, sets, skipEmpty, skipN,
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
