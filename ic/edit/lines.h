// Lines of text: the one line-break reader that the line-ending conversion,
// the line walks and the free functions below share, and the free functions
// themselves over plain NUL-terminated text.
//
// A line break is CR LF (two units, one break), a lone CR or a lone LF. No
// other character ends a line.
//
//   FindDifferentLineEnding(text, ending)   the first break that is not `ending`
//   SplitText(text, out, separators, ...)   pieces between members of a set
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "ic/core/char_set.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/blank.h"

namespace ic::edit {

// The length of the break at `p` within [p, end): 2 for CR LF, 1 for a lone CR
// or LF, 0 when `p` is at the end or holds another unit.
template <class TChar>
constexpr std::int64_t LineBreakLength(const TChar* p, const TChar* end) {
  if (p == end) return 0;
  if (*p == TChar('\r')) return p + 1 != end && p[1] == TChar('\n') ? 2 : 1;
  return *p == TChar('\n') ? 1 : 0;
}

// The first CR or LF in [p, end), or end.
template <class TChar>
inline const TChar* FindLineBreak(const TChar* p, const TChar* end) {
  while (p != end && *p != TChar('\r') && *p != TChar('\n')) ++p;
  return p;
}

// The length of a NUL-terminated text (null: 0).
template <class TChar>
inline std::int64_t TextLength(const TChar* text) {
  return text == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
}

// Whether a line ending is one that FindDifferentLineEnding accepts: CR or LF,
// then optionally a final LF (CR, LF, CR LF, LF LF).
template <class TChar>
constexpr bool IsStrictLineEnding(const TChar* ending) {
  if (ending == nullptr) return false;
  if (ending[0] != TChar('\r') && ending[0] != TChar('\n')) return false;
  return ending[1] == 0 || (ending[1] == TChar('\n') && ending[2] == 0);
}

// The places of one ASCII byte in [begin, end), taken a block at a time from
// one block mask (TBlock; TNoBlocks: by memchr), so that a run of short
// pieces costs one block test. No sequence holds an ASCII byte and none has an
// ASCII value (an overlong form is malformed), so every place is the
// character itself.
template <class TBlock>
class TByteStops {
 public:
  TByteStops(const char* begin, const char* end, unsigned char byte)
      : m_Block(begin), m_Masked(begin), m_End(end), m_Byte(byte) {}

  // The first stop at or after `from`, or end; `from` never goes back from
  // one call to the next.
  const char* Next(const char* from) {
    if constexpr (TBlock::kSize != 0) {
      if (from < m_Masked) {
        const std::uint32_t rest = m_Mask >> (from - m_Block);
        if (rest != 0) return from + std::countr_zero(rest);
        from = m_Masked;
      }
      const TBlock splat = TBlock::Splat(m_Byte);
      while (m_End - from >= TBlock::kSize) {
        m_Mask = Mask(Equal(TBlock::Load(from), splat));
        m_Block = from;
        m_Masked = from + TBlock::kSize;
        if (m_Mask != 0) return from + std::countr_zero(m_Mask);
        from += TBlock::kSize;
      }
    }
    const void* found = std::memchr(from, m_Byte, static_cast<std::size_t>(m_End - from));
    return found != nullptr ? static_cast<const char*>(found) : m_End;
  }

 private:
  const char* m_Block;   // the block that m_Mask describes
  const char* m_Masked;  // its end (m_Block when there is none)
  const char* m_End;
  std::uint32_t m_Mask = 0;
  unsigned char m_Byte;
};

// The bytes of [p, end) that equal `byte`, a block at a time (TBlock, with
// SumBytes; TNoBlocks: one by one).
template <class TBlock>
inline std::size_t CountByte(const char* p, const char* end, unsigned char byte) {
  std::size_t count = 0;
  if constexpr (TBlock::kSize != 0) {
    const TBlock splat = TBlock::Splat(byte);
    while (end - p >= TBlock::kSize) {
      // Each byte lane counts its matches (a match compares to -1, so
      // subtracting it adds one) over at most 255 blocks, then the lanes are
      // summed.
      const std::ptrdiff_t blocks = std::min<std::ptrdiff_t>((end - p) / TBlock::kSize, 255);
      TBlock lanes = TBlock::Zero();
      for (std::ptrdiff_t i = 0; i < blocks; ++i, p += TBlock::kSize) {
        lanes = Subtract(lanes, Equal(TBlock::Load(p), splat));
      }
      count += SumBytes(lanes);
    }
  }
  for (; p != end; ++p) count += static_cast<unsigned char>(*p) == byte;
  return count;
}

}  // namespace ic::edit

// The start of the first line break of the NUL-terminated `text` (null:
// empty) that is not `ending`, or null when every break matches. A CR LF pair
// is reported by its CR. `ending` must be CR, LF, CR LF or LF LF; any other
// ending (null included) gives null.
template <class TChar>
const TChar* FindDifferentLineEnding(const TChar* text, const TChar* ending) {
  if (!ic::edit::IsStrictLineEnding(ending) || text == nullptr) return nullptr;
  const TChar first = ending[0];
  const bool twoUnits = ending[1] != 0;
  for (const TChar* p = text; *p != 0; ++p) {
    const TChar u = *p;
    if (u != TChar('\r') && u != TChar('\n')) continue;
    if (u != first) {
      // An LF right after a CR belongs to the pair that the CR starts.
      return u == TChar('\n') && p != text && p[-1] == TChar('\r') ? p - 1 : p;
    }
    if (twoUnits) {
      if (p[1] != TChar('\n')) return p;
      ++p;
    }
  }
  return nullptr;
}

namespace ic::edit {

// Appends the piece [first, last) to `elements`: an empty string, then its
// block of exactly the piece's length, filled in the same step. When that
// allocation throws, the empty string stays at the back.
template <class TChar>
inline void AppendPiece(std::vector<ICString<TChar, TUniqueStorage>>& elements,
                        const TChar* first, const TChar* last) {
  elements.emplace_back()._InitStorage(first, static_cast<std::int64_t>(last - first));
}

// Room for `more` elements behind the ones `elements` holds, growing at least
// to twice its capacity so that repeated appends stay amortised.
template <class TElement>
inline void ReserveMore(std::vector<TElement>& elements, std::size_t more) {
  const std::size_t needed = elements.size() + more;
  if (needed > elements.capacity()) elements.reserve(std::max(needed, 2 * elements.capacity()));
}

// Erases the first `old` elements: each of the elements behind them takes
// the place of the one `old` places before it, with its block (the element
// there is destroyed first, freeing its block, and the new one is
// move-constructed in its place), and the rest at the back is dropped. The
// same result as vector::erase of the front, through the string's inline
// destructor and move constructor, neither of which throws.
template <class TElement>
void EraseFront(std::vector<TElement>& elements, std::size_t old) {
  TElement* const data = elements.data();
  const std::size_t kept = elements.size() - old;
  for (std::size_t i = 0; i < kept; ++i) {
    data[i].~TElement();
    ::new (static_cast<void*>(data + i)) TElement(std::move(data[old + i]));
  }
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
}

// Moves `first` forward and `last` back over blank units; a piece of only
// blanks becomes empty.
template <class TChar>
inline void TrimPiece(const TChar*& first, const TChar*& last) {
  while (first != last && ic::edit::IsBlankUnit(*first)) ++first;
  while (first != last && ic::edit::IsBlankUnit(last[-1])) --last;
}

// Offers the piece [first, last): with `trim` it loses its blanks at both
// ends, with `skipEmpty` an empty piece is left out, and otherwise it is
// appended.
template <class TChar>
inline void OfferPiece(std::vector<ICString<TChar, TUniqueStorage>>& elements, const TChar* first,
                       const TChar* last, bool trim, bool skipEmpty) {
  if (trim) ic::edit::TrimPiece(first, last);
  if (!skipEmpty || first != last) ic::edit::AppendPiece(elements, first, last);
}

// SplitInto for one ASCII separator over [p, end): the separators are counted
// first, so that the vector grows at most once. The walk goes from separator
// to separator (TByteStops), in blocks of TBlock.
template <class TBlock>
void SplitAtByteIn(const char* p, const char* end, unsigned char separator,
                   std::vector<ICString<char, TUniqueStorage>>& elements, bool trim,
                   bool skipEmpty) {
  ic::edit::ReserveMore(elements, ic::edit::CountByte<TBlock>(p, end, separator) + 1);
  ic::edit::TByteStops<TBlock> stops(p, end, separator);
  for (;;) {
    const char* const cut = stops.Next(p);
    // OfferPiece, written out so that the piece is made inside the loop.
    const char* first = p;
    const char* last = cut;
    if (trim) ic::edit::TrimPiece(first, last);
    if (!skipEmpty || first != last) ic::edit::AppendPiece(elements, first, last);
    if (cut == end) return;
    p = cut + 1;
  }
}

inline void SplitAtByte(const char* p, const char* end, unsigned char separator,
                        std::vector<ICString<char, TUniqueStorage>>& elements, bool trim,
                        bool skipEmpty) {
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    ic::edit::SplitAtByteIn<ic::simd::TBytes16>(p, end, separator, elements, trim, skipEmpty);
    return;
  }
#endif
  ic::edit::SplitAtByteIn<ic::simd::TNoBlocks>(p, end, separator, elements, trim, skipEmpty);
}

// SplitText's walk: appends the pieces of `text` to `elements`. When an
// allocation throws, the pieces appended so far (and an empty string after
// them) stay behind the old elements.
template <class TChar>
void SplitInto(const TChar* text, std::vector<ICString<TChar, TUniqueStorage>>& elements,
               const ICCharSet<TChar>& separators, bool trim, bool skipEmpty) {
  static constexpr TChar kEmpty[1] = {0};
  const TChar* p = text == nullptr ? kEmpty : text;
  const TChar* pieceStart = p;
  // A plain single member is compared directly; a folding set or a list goes
  // through the set.
  const bool single = separators.IsSingle() && !separators.IsFolded();
  const char32_t member = static_cast<char32_t>(separators.Members()[0]);
  if (single && member == 0) {
    // No members: the whole text is one piece.
    ic::edit::OfferPiece(elements, p, p + ic::edit::TextLength(p), trim, skipEmpty);
    return;
  }
  if constexpr (sizeof(TChar) == 1) {
    if (single && member < 0x80) {
      ic::edit::SplitAtByte(p, p + ic::edit::TextLength(p), static_cast<unsigned char>(member),
                            elements, trim, skipEmpty);
      return;
    }
  }
  while (*p != 0) {
    char32_t value;
    std::int64_t length;
    if constexpr (sizeof(TChar) == 1) {
      const auto lead = static_cast<unsigned char>(*p);
      if (lead < 0x80) {
        value = lead;
        length = 1;
      } else {
        const TUTF8Sequence sequence = ReadUTF8Sequence(p);
        value = sequence.codepoint;
        length = sequence.length;
      }
    } else {
      value = static_cast<char16_t>(*p);
      length = 1;
    }
    const bool cut = single ? value == member : separators.IsMember(value);
    if (cut) {
      ic::edit::OfferPiece(elements, pieceStart, p, trim, skipEmpty);
      pieceStart = p + length;
    }
    p += length;
  }
  ic::edit::OfferPiece(elements, pieceStart, p, trim, skipEmpty);
}

}  // namespace ic::edit

// Cuts the NUL-terminated `text` (null: empty) at every member of
// `separators` and appends the pieces to `elements` (emptied first unless
// `append`). Char text is walked by UTF-8 sequence (a sequence cut short by
// the terminator ends there), wide text by unit; a folding set folds each
// character up first. The text after the last separator is always a piece,
// empty when the text ends in a separator. With `trim` pieces lose their
// leading and trailing space, TAB, LF and CR; with `skipEmpty` empty pieces
// are not appended. Each piece owns a block of exactly its length. When
// memory runs out the vector is left as it was (its old elements included).
template <class TChar>
void SplitText(const TChar* text, std::vector<ICString<TChar, TUniqueStorage>>& elements,
               const ICCharSet<TChar>& separators, bool trim, bool skipEmpty, bool append) {
  // The pieces go in behind the old elements (which `text` may lie in, and
  // which keep their blocks when the vector grows); a failed allocation takes
  // them out again, and without `append` the old elements leave only once
  // every piece is in. The vector keeps its room from call to call, so
  // splitting again allocates only the pieces.
  const std::size_t old = elements.size();
  try {
    ic::edit::SplitInto(text, elements, separators, trim, skipEmpty);
  } catch (...) {
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(old), elements.end());
    throw;
  }
  if (!append && old != 0) ic::edit::EraseFront(elements, old);
}
