#include "ic/edit/collapse_runs.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ic/core/char_set.h"
#include "ic/core/char_traits.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/unit_bitmap.h"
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
      if (*m < 0x80) m_Ascii.Add(static_cast<std::uint32_t>(*m));
    }
  }
  bool HasAscii(std::uint32_t c) const { return m_Ascii.Contains(c); }
  bool Has(char32_t c) const { return c < 0x80 ? HasAscii(c) : m_Set.IsMember(c); }

 private:
  ICCharSet<TChar> m_Set;
  ic::detail::TASCIIBitmap m_Ascii;
};

#if defined(IC_SIMD_HAS_SSSE3)
// Sixteen bytes at a time, for 8-bit text whose stretch holds only ASCII
// bytes and no quote character: a run byte followed by another run byte is
// dropped, the last byte of a run becomes the replacement, every other byte
// is kept. So each run leaves one replacement, also when it goes on in the
// next block (the byte after the block is looked at too).

// The ASCII bytes of one kind as a nibble table.
ic::simd::TNibbleTable NibbleTableOf(const std::uint8_t (&kind)[256], std::uint8_t which) {
  ic::simd::TNibbleTable table;
  for (std::uint32_t u = 0; u < 128; ++u) {
    if (kind[u] == which) table.Add(u);
  }
  return table;
}

// The block pass from `r`, writing at `w` (w <= r): stops before the first
// block that holds a quote or a byte of 0x80 and above, whose next byte is
// one, or that would reach the last byte of the text (that stays for the
// character loop, which decides the trim at the end). `kind` is 0 for other
// bytes, 1 for run members, 2 for quotes and bytes of 0x80 and above.
IC_SIMD_KERNEL_SSSE3 void CollapseBlocks(const char*& r, char*& w, const char* end,
                                         const std::uint8_t (&kind)[256],
                                         const ic::simd::TNibbleTable& runs,
                                         const ic::simd::TNibbleTable& quotes, char replacement) {
  using ic::simd::TBytes16;
  const TBytes16 zero = TBytes16::Zero();
  const TBytes16 runLo = TBytes16::LoadTable(runs.lo);
  const TBytes16 runHi = TBytes16::LoadTable(runs.hi);
  const TBytes16 quoteLo = TBytes16::LoadTable(quotes.lo);
  const TBytes16 quoteHi = TBytes16::LoadTable(quotes.hi);
  const TBytes16 with = TBytes16::Splat(replacement);
  const char* from = r;
  char* to = w;
  while (end - from > 16) {
    const TBytes16 block = TBytes16::Load(from);
    const std::uint8_t next = kind[static_cast<unsigned char>(from[16])];
    const std::uint32_t plain = Mask(Equal(NibbleHits(block, quoteLo, quoteHi), zero));
    if (next == 2 || plain != 0xFFFF || Mask(block) != 0) break;
    const TBytes16 other = Equal(NibbleHits(block, runLo, runHi), zero);
    const std::uint32_t run = Mask(other) ^ 0xFFFFu;
    const std::uint32_t runNext = (run >> 1) | (next == 1 ? 0x8000u : 0u);
    const std::uint32_t keep = ~(run & runNext) & 0xFFFFu;
    const TBytes16 out = Select(other, block, with);
    // Each half packed and stored as 8 bytes; w trails r, so the store never
    // reaches a byte the pass has not read.
    PackLow8(out, keep & 0xFF).StoreLow8(to);
    to += std::popcount(keep & 0xFF);
    PackLow8(out.HighHalf(), keep >> 8).StoreLow8(to);
    to += std::popcount(keep >> 8);
    from += 16;
  }
  r = from;
  w = to;
}
#endif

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
#if defined(IC_SIMD_HAS_SSSE3)
  // 8-bit text takes the block pass wherever it can: from the start, except
  // when trim drops a leading run, and again 16 bytes after a block it had to
  // leave to the character loop.
  bool blocks = false;
  std::uint8_t blockKind[256];
  ic::simd::TNibbleTable runTable;
  ic::simd::TNibbleTable quoteTable;
  if constexpr (sizeof(TChar) == 1) {
    if (length > 16 && ic::simd::Runs(ic::simd::TLevel::SSSE3)) {
      blocks = true;
      for (std::uint32_t u = 0; u < 256; ++u) blockKind[u] = u < 128 ? kind[u] : 2;
      runTable = NibbleTableOf(blockKind, 1);
      quoteTable = NibbleTableOf(blockKind, 2);
    }
  }
  const TChar* resume = trim ? text + 1 : text;
#endif
  while (r < end) {
#if defined(IC_SIMD_HAS_SSSE3)
    if constexpr (sizeof(TChar) == 1) {
      if (blocks && r >= resume) {
        CollapseBlocks(r, w, end, blockKind, runTable, quoteTable, replacement);
        resume = r + 16;
      }
    }
#endif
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
