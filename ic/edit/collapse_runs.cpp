#include "ic/edit/collapse_runs.h"

#include <cstdint>
#include <cstring>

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

template <class TChar>
std::int64_t Collapse(TChar* text, std::int64_t length, const TChar* runSet, TChar replacement,
                      const TChar* quoteSet, bool trim) {
  if (text == nullptr) return 0;
  if constexpr (sizeof(TChar) == 1) {
    if (static_cast<signed char>(replacement) <= 0) replacement = ' ';
  } else {
    if (replacement == 0) replacement = u' ';
  }
  const ICCharSet<TChar> runs(runSet);
  const ICCharSet<TChar> quotes(quoteSet);
  const TChar* const end = text + length;
  const TChar* r = text;
  TChar* w = text;  // never passes r: every rule writes at most what it reads
  while (r < end) {
    const TUTF8Sequence c = ReadAt(r, end);
    if (quotes.IsMember(c.codepoint)) {
      // The quote and everything up to its closing twin keep their units.
      const TChar* q = r + c.length;
      while (q < end) {
        const TUTF8Sequence inner = ReadAt(q, end);
        q += inner.length;
        if (inner.codepoint == c.codepoint) break;
      }
      MoveUnits(w, r, q - r);
      r = q;
    } else if (runs.IsMember(c.codepoint)) {
      const bool atStart = r == text;
      r += c.length;
      while (r < end) {
        const TUTF8Sequence next = ReadAt(r, end);
        if (!runs.IsMember(next.codepoint)) break;
        r += next.length;
      }
      if (!(trim && (atStart || r == end))) *w++ = replacement;
    } else {
      MoveUnits(w, r, c.length);
      r += c.length;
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
