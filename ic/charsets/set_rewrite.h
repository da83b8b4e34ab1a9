// Reading one character of a text for the tokenizers and the set-driven
// rewrites, the test of a set's first member they share, and the actions a
// rewrite takes per character.
#pragma once

#include <cstdint>
#include <cstring>

#include "ic/core/char_set.h"
#include "ic/core/utf8.h"

namespace ic::charsets {

// One character as the set operations see it: its value, the units it spans,
// and whether it is whole. A char sequence cut short (by any byte that does not
// continue it, the terminator or the end), a stray continuation byte, an
// overlong form and a zero unit inside the text are not whole: they match no
// member and a rewrite copies them as read.
struct TReadChar {
  char32_t value;
  std::int64_t length;
  bool whole;
};

// Reads the character at `p`, no further than `end` (null: the first zero
// unit). `p` must not be at the end.
inline TReadChar ReadSetChar(const char* p, const char* end) {
  const TUTF8Sequence s = ReadUTF8Sequence(p, end);
  if (s.length == 0) return {0, 1, false};  // a zero byte inside the text
  return {s.codepoint, s.length, !IsMalformedUTF8Value(s.codepoint)};
}
inline TReadChar ReadSetChar(const char16_t* p, const char16_t* /*end*/) {
  return {*p, 1, *p != 0};
}

// True when member 0 of `set` is `value` (folded first when the set folds).
template <class TChar>
bool MatchesFirst(const ICCharSet<TChar>& set, char32_t value) {
  const auto first = set.Members()[0];
  if (first == 0) return false;
  if (sizeof(TChar) == 2 && value > 0xFFFF) return false;
  auto v = static_cast<typename ICCharSet<TChar>::TMember>(value);
  if (set.IsFolded()) v = ICCharSet<TChar>::FoldMember(v);
  return v == first;
}

// True when the whole multi-byte character `c` read at `p` is written as
// EncodeUTF8Codepoint writes its value: a lead of its length's range, only
// continuation bytes after it, and a value whose shortest form has that length.
inline bool IsShortestUTF8Form(const char* p, const TReadChar& c) {
  if (c.length < 2 || UTF8EncodedLength(c.value) != c.length) return false;
  // The lead prefixes of 2, 3 and 4 bytes: 110xxxxx, 1110xxxx, 11110xxx.
  constexpr unsigned char kMask[5] = {0, 0, 0xE0, 0xF0, 0xF8};
  constexpr unsigned char kPrefix[5] = {0, 0, 0xC0, 0xE0, 0xF0};
  if ((static_cast<unsigned char>(p[0]) & kMask[c.length]) != kPrefix[c.length]) return false;
  for (std::int64_t i = 1; i < c.length; ++i) {
    if (!IsUTF8Continuation(static_cast<unsigned char>(p[i]))) return false;
  }
  return true;
}

// Writes one character behind the cursor: `c` read at `p` is copied as read
// when it is not whole, else written in its shortest form (char), values
// without a form (surrogates, above 0x10FFFF) dropped; wide units are copied.
template <class TChar>
inline void WriteKept(TChar*& w, const TChar* p, const TReadChar& c) {
  if constexpr (sizeof(TChar) == 1) {
    if (!c.whole) {
      std::memmove(w, p, static_cast<std::size_t>(c.length));
      w += c.length;
    } else if (c.value < 0x80 && c.length == 1) {
      *w++ = *p;
    } else if (IsShortestUTF8Form(p, c)) {
      // Already the form the encoder would write: copied as it stands.
      for (std::int64_t i = 0; i < c.length; ++i) w[i] = p[i];
      w += c.length;
    } else {
      EncodeUTF8Codepoint(w, c.value);
    }
  } else {
    *w++ = *p;
  }
}

// What a rewrite does with one character: keep it, drop it, or (any other
// value) write that value in its place.
inline constexpr char32_t kRewriteKeep = 0xFFFFFFFFu;
inline constexpr char32_t kRewriteDrop = 0xFFFFFFFEu;

// True when `codepoint` can stand for one character of TChar text: above 0,
// and a UTF-8 form for char (no surrogate, at most 0x10FFFF) or one unit for
// char16_t (at most 0xFFFF).
template <class TChar>
constexpr bool IsCodepointArgument(std::int32_t codepoint) {
  if (codepoint <= 0) return false;
  const auto value = static_cast<char32_t>(codepoint);
  if constexpr (sizeof(TChar) == 1) {
    return UTF8EncodedLength(value) != 0;
  } else {
    return value <= 0xFFFF;
  }
}

// Membership of a set by table lookup when every member is ASCII and the set
// does not fold; other sets fall back to their linear search.
template <class TSet>
class TSetLookup {
 public:
  explicit TSetLookup(const TSet& set) : m_Set(set) {
    for (auto m = set.Members(); *m != 0; ++m) {
      if (*m >= 0x80 || set.IsFolded()) {
        m_Ascii = false;
        return;
      }
      m_Table[*m] = true;
    }
  }
  bool Contains(char32_t value) const {
    if (m_Ascii) return value < 0x80 && m_Table[value];
    return m_Set.IsMember(value);
  }
  // True when the table holds the whole set (every member ASCII, no fold).
  bool IsAscii() const { return m_Ascii; }
  const bool (&Table() const)[0x80] { return m_Table; }

 private:
  const TSet& m_Set;
  bool m_Ascii = true;
  bool m_Table[0x80] = {};
};

}  // namespace ic::charsets
