#include "ic/edit/collapse_runs.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ic/core/char_set.h"
#include "ic/core/char_traits.h"
#include "ic/core/utf8.h"

namespace {

// One character of the text: its value and its units (a zero unit inside the
// text is one unit of value 0).
template <class TChar>
TUTF8Sequence ReadAt(const TChar* p, const TChar* end) {
  if constexpr (sizeof(TChar) == 1) {
    const TUTF8Sequence seq = ReadUTF8Sequence(p, end);
    return seq.length == 0 ? TUTF8Sequence{0, 1} : seq;
  } else {
    (void)end;
    return {static_cast<char32_t>(*p), 1};
  }
}

template <class TChar>
void MoveUnits(TChar*& w, const TChar* r, std::int64_t n) {
  if (w != r) std::memmove(w, r, static_cast<std::size_t>(n) * sizeof(TChar));
  w += n;
}

// A set with its ASCII members in a bitmap, so that the common characters
// are tested by a lookup; other values ask the set itself.
template <class TChar>
class TFastSet {
 public:
  explicit TFastSet(const TChar* text) : m_Set(text) {
    for (const auto* m = m_Set.Members(); *m != 0; ++m) {
      if (*m < 0x80) m_Ascii[*m >> 6] |= std::uint64_t{1} << (*m & 63);
    }
  }
  bool HasAscii(std::uint32_t c) const { return ((m_Ascii[c >> 6] >> (c & 63)) & 1) != 0; }
  bool Has(char32_t c) const { return c < 0x80 ? HasAscii(c) : m_Set.IsMember(c); }

 private:
  ICCharSet<TChar> m_Set;
  std::uint64_t m_Ascii[2] = {0, 0};
};

template <class TChar>
std::int64_t Collapse(TChar* text, std::int64_t length, const TChar* runSet, TChar replacement,
                      const TChar* quoteSet, bool trim) {
  if (text == nullptr) return 0;
  if constexpr (sizeof(TChar) == 1) {
    if (static_cast<signed char>(replacement) <= 0) replacement = ' ';
  } else {
    if (replacement == 0) replacement = u' ';
  }
  using TUnsigned = std::make_unsigned_t<TChar>;
  const TFastSet<TChar> runs(runSet);
  const TFastSet<TChar> quotes(quoteSet);
  // What each ASCII unit is: 0 other, 1 a run member, 2 a quote (a quote
  // wins, as it is tested first).
  std::uint8_t kind[128];
  for (std::uint32_t u = 0; u < 128; ++u) {
    kind[u] = quotes.HasAscii(u) ? 2 : runs.HasAscii(u) ? 1 : 0;
  }
  const TChar* const end = text + length;
  const TChar* r = text;
  TChar* w = text;  // never passes r: every rule writes at most what it reads
  while (r < end) {
    // Characters that no rule changes are copied as they are read (forwards,
    // so the copy is safe while w trails r).
    TUTF8Sequence c{0, 0};
    while (r < end) {
      const auto u = static_cast<TUnsigned>(*r);
      if (u < 0x80) {
        if (kind[u] != 0) {
          c = {u, 1};
          break;
        }
        *w++ = *r++;
        continue;
      }
      const TUTF8Sequence seq = ReadAt(r, end);
      if (quotes.Has(seq.codepoint) || runs.Has(seq.codepoint)) {
        c = seq;
        break;
      }
      for (std::int64_t i = 0; i < seq.length; ++i) *w++ = *r++;
    }
    if (r == end) break;
    if (quotes.Has(c.codepoint)) {
      // The quote and everything up to its closing twin keep their units.
      const TChar* q = r + c.length;
      while (q < end) {
        const TUTF8Sequence inner = ReadAt(q, end);
        q += inner.length;
        if (inner.codepoint == c.codepoint) break;
      }
      MoveUnits(w, r, q - r);
      r = q;
    } else {
      const bool atStart = r == text;
      r += c.length;
      while (r < end) {
        const auto u = static_cast<TUnsigned>(*r);
        if (u < 0x80) {
          if (kind[u] != 1 && !(kind[u] == 2 && runs.HasAscii(u))) break;
          ++r;
          continue;
        }
        const TUTF8Sequence next = ReadAt(r, end);
        if (!runs.Has(next.codepoint)) break;
        r += next.length;
      }
      if (!(trim && (atStart || r == end))) *w++ = replacement;
    }
  }
  *w = 0;
  return w - text;
}

}  // namespace

std::int64_t CollapseRuns(char* text, const char* runSet, char replacement, const char* quoteSet,
                          bool trim) {
  if (text == nullptr) return 0;
  return Collapse(text, static_cast<std::int64_t>(std::strlen(text)), runSet, replacement, quoteSet,
                  trim);
}

std::int64_t CollapseRuns(char16_t* text, const char16_t* runSet, char16_t replacement,
                          const char16_t* quoteSet, bool trim) {
  if (text == nullptr) return 0;
  return Collapse(text, static_cast<std::int64_t>(TCharTraits<char16_t>::Length(text)), runSet,
                  replacement, quoteSet, trim);
}

namespace ic::edit {

std::int64_t CollapseRunsIn(char* text, std::int64_t length, const char* runSet, char replacement,
                            const char* quoteSet, bool trim) {
  return Collapse(text, length, runSet, replacement, quoteSet, trim);
}

std::int64_t CollapseRunsIn(char16_t* text, std::int64_t length, const char16_t* runSet,
                            char16_t replacement, const char16_t* quoteSet, bool trim) {
  return Collapse(text, length, runSet, replacement, quoteSet, trim);
}

}  // namespace ic::edit
