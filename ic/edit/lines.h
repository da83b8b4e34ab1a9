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

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ic/core/char_set.h"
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

// The first byte in [p, end) that equals `byte` (below 0x80) or opens a
// multi-byte sequence (0x80 and above), or end. Eight bytes at a time: the
// lowest marked byte of a word is exact (the borrow of the zero-byte test only
// marks bytes above a true match).
inline const char* FindByteOrLead(const char* p, const char* end, unsigned char byte) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t pattern = kOnes * byte;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t x = word ^ pattern;
      const std::uint64_t marks = (((x - kOnes) & ~x) | word) & kHighs;
      if (marks != 0) return p + (std::countr_zero(marks) >> 3);
      p += 8;
    }
  }
  while (p != end && static_cast<unsigned char>(*p) != byte &&
         static_cast<unsigned char>(*p) < 0x80) {
    ++p;
  }
  return p;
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

// SplitText's walk: appends the pieces of `text` to `elements`.
template <class TChar>
void SplitInto(const TChar* text, std::vector<ICString<TChar, TUniqueStorage>>& elements,
               const ICCharSet<TChar>& separators, bool trim, bool skipEmpty) {
  static constexpr TChar kEmpty[1] = {0};
  const TChar* p = text == nullptr ? kEmpty : text;
  const TChar* pieceStart = p;
  auto offer = [&](const TChar* first, const TChar* last) {
    if (trim) {
      while (first != last && ic::edit::IsBlankUnit(*first)) ++first;
      while (first != last && ic::edit::IsBlankUnit(last[-1])) --last;
    }
    if (skipEmpty && first == last) return;
    elements.emplace_back(first, static_cast<std::int64_t>(last - first));
  };
  // A plain single member is compared directly; a folding set or a list goes
  // through the set.
  const bool single = separators.IsSingle() && !separators.IsFolded();
  const char32_t member = static_cast<char32_t>(separators.Members()[0]);
  if (single && member == 0) {
    // No members: the whole text is one piece.
    offer(p, p + ic::edit::TextLength(p));
    return;
  }
  if constexpr (sizeof(TChar) == 1) {
    if (single && member < 0x80) {
      // One ASCII member: runs of other ASCII bytes are skipped a word at a
      // time; a lead byte is decoded as in the general walk below.
      const char* const end = p + ic::edit::TextLength(p);
      for (;;) {
        p = ic::edit::FindByteOrLead(p, end, static_cast<unsigned char>(member));
        if (p == end) break;
        std::int64_t length = 1;
        char32_t value = static_cast<unsigned char>(*p);
        if (value >= 0x80) {
          const TUTF8Sequence sequence = ReadUTF8Sequence(p);
          value = sequence.codepoint;
          length = sequence.length;
        }
        if (value == member) {
          offer(pieceStart, p);
          pieceStart = p + length;
        }
        p += length;
      }
      offer(pieceStart, p);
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
      offer(pieceStart, p);
      pieceStart = p + length;
    }
    p += length;
  }
  offer(pieceStart, p);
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
  // The pieces go in behind the old elements (which `text` may lie in); a
  // failed allocation takes them out again, and without `append` the old
  // elements leave only once every piece is in. The vector keeps its room
  // from call to call, so splitting again allocates only the pieces.
  const std::size_t old = elements.size();
  try {
    ic::edit::SplitInto(text, elements, separators, trim, skipEmpty);
  } catch (...) {
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(old), elements.end());
    throw;
  }
  if (!append) elements.erase(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(old));
}
