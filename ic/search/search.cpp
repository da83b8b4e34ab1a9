#include "ic/search/search.h"

#include <cstring>

#include "ic/core/case_mapping.h"
#include "ic/core/char_set.h"
#include "ic/core/unit_bitmap.h"
#include "ic/core/utf16_case.h"
#include "ic/core/utf8.h"
#include "ic/core/utf8_case.h"

namespace {

constexpr char32_t LowerASCII(char32_t c) {
  return c - 'A' < 26 ? c + 32 : c;
}
constexpr char32_t UpperASCII(char32_t c) {
  return c - 'a' < 26 ? c - 32 : c;
}

// The folds of the prefix and suffix tests (down) and of FindNoCase (up);
// ASCII never reaches the table.
inline char32_t FoldDown(char32_t c) {
  return c < 0x80 ? LowerASCII(c) : CodepointToLower(c);
}
inline char32_t FoldUp(char32_t c) {
  return c < 0x80 ? UpperASCII(c) : CodepointToUpper(c);
}

inline bool SameUnit(char16_t a, char16_t b, bool ignoreCase) {
  return a == b || (ignoreCase && UTF16UnitToLower(a) == UTF16UnitToLower(b));
}

}  // namespace

void AdvanceUTF8Codepoints(const char*& cursor, std::uint64_t n) {
  for (; n > 0; --n) {
    const std::int64_t length = ReadUTF8Sequence(cursor).length;
    if (length == 0) return;  // the terminator: a cut sequence ends here
    cursor += length;
  }
}

void AdvanceUTF8Codepoints(char*& cursor, std::uint64_t n) {
  const char* c = cursor;
  AdvanceUTF8Codepoints(c, n);
  cursor += c - cursor;
}

void RetreatUTF8Codepoints(const char*& cursor, std::uint64_t n) {
  for (; n > 0; --n) cursor -= ReadUTF8SequenceBefore(nullptr, cursor).length;
}

void RetreatUTF8Codepoints(char*& cursor, std::uint64_t n) {
  const char* c = cursor;
  RetreatUTF8Codepoints(c, n);
  cursor -= cursor - c;
}

bool IsBlankText(const char* text) {
  if (text == nullptr) return true;
  for (; *text != 0; ++text) {
    const char c = *text;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

bool IsBlankText(const char16_t* text) {
  if (text == nullptr) return true;
  for (; *text != 0; ++text) {
    const char16_t c = *text;
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return false;
  }
  return true;
}

bool StartsWithUTF8(const char* text, const char* prefix, bool ignoreCase) {
  if (prefix == nullptr || *prefix == 0) return false;
  if (text == nullptr) return false;  // the empty text begins with no prefix
  for (;;) {
    const auto a = static_cast<unsigned char>(*text);
    const auto b = static_cast<unsigned char>(*prefix);
    if (b == 0) return true;
    if (a == 0) return false;
    if ((a | b) < 0x80) {
      // Both ASCII: each byte is a whole codepoint.
      if (a != b && (!ignoreCase || LowerASCII(a) != LowerASCII(b))) return false;
      ++text;
      ++prefix;
      continue;
    }
    const TUTF8Sequence x = ReadUTF8Sequence(text);
    const TUTF8Sequence y = ReadUTF8Sequence(prefix);
    const char32_t cx = ignoreCase ? FoldDown(x.codepoint) : x.codepoint;
    const char32_t cy = ignoreCase ? FoldDown(y.codepoint) : y.codepoint;
    if (cx != cy) return false;
    text += x.length;
    prefix += y.length;
  }
}

bool StartsWithUTF16(const char16_t* text, const char16_t* prefix, bool ignoreCase) {
  if (prefix == nullptr || *prefix == 0) return false;
  if (text == nullptr) return false;
  for (; *prefix != 0; ++text, ++prefix) {
    if (*text == 0 || !SameUnit(*text, *prefix, ignoreCase)) return false;
  }
  return true;
}

bool EndsWithUTF8(const char* text, std::int64_t textLength, const char* suffix,
                  std::int64_t suffixLength, bool ignoreCase) {
  if (suffixLength <= 0 || textLength < suffixLength || suffix == nullptr || text == nullptr) {
    return false;
  }
  const char* t = text + textLength;
  const char* s = suffix + suffixLength;
  for (;;) {
    if (s == suffix) return true;
    // Folded codepoints of different encoded lengths can use up the text first.
    if (t == text) return false;
    const auto a = static_cast<unsigned char>(t[-1]);
    const auto b = static_cast<unsigned char>(s[-1]);
    if ((a | b) < 0x80) {
      if (a != b && (!ignoreCase || LowerASCII(a) != LowerASCII(b))) return false;
      --t;
      --s;
      continue;
    }
    const TUTF8Sequence x = ReadUTF8SequenceBefore(text, t);
    const TUTF8Sequence y = ReadUTF8SequenceBefore(suffix, s);
    const char32_t cx = ignoreCase ? FoldDown(x.codepoint) : x.codepoint;
    const char32_t cy = ignoreCase ? FoldDown(y.codepoint) : y.codepoint;
    if (cx != cy) return false;
    t -= x.length;
    s -= y.length;
  }
}

bool EndsWithUTF16(const char16_t* text, std::int64_t textLength, const char16_t* suffix,
                   std::int64_t suffixLength, bool ignoreCase) {
  if (suffixLength <= 0 || textLength < suffixLength || suffix == nullptr || text == nullptr) {
    return false;
  }
  const char16_t* t = text + textLength;
  for (const char16_t* s = suffix + suffixLength; s != suffix;) {
    if (!SameUnit(*--t, *--s, ignoreCase)) return false;
  }
  return true;
}

bool EndsWithUTF8Codepoint(const char* text, std::int64_t textLength, char32_t codepoint) {
  if (text == nullptr || textLength <= 0 || UTF8EncodedLength(codepoint) == 0) return false;
  return ReadUTF8SequenceBefore(text, text + textLength).codepoint == codepoint;
}

bool EndsWithUTF16Unit(const char16_t* text, std::int64_t textLength, char16_t unit) {
  return text != nullptr && textLength > 0 && text[textLength - 1] == unit;
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (text == nullptr) return nullptr;
  if (pattern == nullptr || *pattern == 0) return text;
  const ICCharSet<char> set(pattern, true);
  const char32_t* const members = set.Members();
  if (*text == 0) return nullptr;
  if (members[0] == 0) return text;
  // Which ASCII bytes can open a match: those whose fold is the first member.
  // Any byte of 0x80 and above may (U+017F folds to 'S'), so it is decoded.
  const char32_t first = members[0];
  for (const char* candidate = text; *candidate != 0;) {
    const auto lead = static_cast<unsigned char>(*candidate);
    if (lead < 0x80 && UpperASCII(lead) != first) {
      ++candidate;
      continue;
    }
    const char* p = candidate;
    const char32_t* m = members;
    for (; *m != 0; ++m) {
      const TUTF8Sequence sequence = ReadUTF8Sequence(p);
      if (sequence.length == 0 || FoldUp(sequence.codepoint) != *m) break;
      p += sequence.length;
    }
    if (*m == 0) return candidate;
    // The next candidate: one sequence on, never past the terminator.
    candidate += lead < 0x80 ? 1 : ReadUTF8Sequence(candidate).length;
  }
  return nullptr;
}

const char16_t* FindNoCase(const char16_t* text, const char16_t* pattern) {
  if (text == nullptr) return nullptr;
  if (pattern == nullptr || *pattern == 0) return text;
  const ICCharSet<char16_t> set(pattern, true);
  const char16_t* const members = set.Members();
  if (members[0] == 0) return text;
  for (const char16_t* candidate = text; *candidate != 0; ++candidate) {
    const char16_t* p = candidate;
    const char16_t* m = members;
    for (; *m != 0 && *p != 0; ++m, ++p) {
      if (*p != *m && UTF16UnitToUpper(*p) != *m) break;
    }
    if (*m == 0) return candidate;
  }
  return nullptr;
}

namespace ic::detail {

namespace {

constexpr std::uint64_t kUnitOnes = 0x0001000100010001u;
constexpr std::uint64_t kUnitHighs = 0x8000800080008000u;

// Whether one of the four units at `p` may be the unit repeated in `unitWord`
// or zero (exact when none is; a true answer is checked unit by unit).
inline bool MayHoldUnitOrZero(const char16_t* p, std::uint64_t unitWord) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t match = word ^ unitWord;
  return (((match - kUnitOnes) & ~match) | ((word - kUnitOnes) & ~word)) & kUnitHighs;
}

}  // namespace

const char* FindUnits(const char* text, std::int64_t textLength, const char* pattern,
                      std::int64_t patternLength) {
  if (patternLength > textLength) return nullptr;
#if defined(__GLIBC__)
  return static_cast<const char*>(memmem(text, static_cast<std::size_t>(textLength), pattern,
                                         static_cast<std::size_t>(patternLength)));
#else
  const char first = pattern[0];
  const char* const last = text + (textLength - patternLength);
  const auto rest = static_cast<std::size_t>(patternLength - 1);
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p + 1, pattern + 1, rest) == 0) return p;
  }
  return nullptr;
#endif
}

const char16_t* FindUnits(const char16_t* text, std::int64_t textLength, const char16_t* pattern,
                          std::int64_t patternLength) {
  if (patternLength > textLength) return nullptr;
  const char16_t first = pattern[0];
  const char16_t final = pattern[patternLength - 1];
  const auto bytes = static_cast<std::size_t>(patternLength) * sizeof(char16_t);
  const char16_t* const last = text + (textLength - patternLength);
  const std::uint64_t firstWord = first * kUnitOnes;
  for (const char16_t* p = text; p <= last;) {
    // Four units at a time while none of them is the first unit or zero.
    if (last - p >= 3 && !MayHoldUnitOrZero(p, firstWord)) {
      p += 4;
      continue;
    }
    const char16_t c = *p;
    if (c == first) {
      if (p[patternLength - 1] == final && std::memcmp(p, pattern, bytes) == 0) return p;
    } else if (c == 0) {
      return nullptr;  // the text ends at its first zero unit
    }
    ++p;
  }
  return nullptr;
}

const char* FindUnit(const char* text, std::int64_t textLength, char unit) {
  return static_cast<const char*>(
      std::memchr(text, static_cast<unsigned char>(unit), static_cast<std::size_t>(textLength)));
}

const char16_t* FindUnit(const char16_t* text, std::int64_t textLength, char16_t unit) {
  for (const char16_t* const end = text + textLength; text != end; ++text) {
    if (*text == unit) return text;
  }
  return nullptr;
}

bool EqualTexts(const char* a, const char* b, bool caseSensitive) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  return caseSensitive ? std::strcmp(a, b) == 0 : CompareUTF8NoCase(a, b) == 0;
}

bool EqualTexts(const char16_t* a, const char16_t* b, bool caseSensitive) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  if (!caseSensitive) return CompareUTF16NoCase(a, b) == 0;
  for (; *a == *b; ++a, ++b) {
    if (*a == 0) return true;
  }
  return false;
}

namespace {

// The codepoints of a UTF-8 set text, for membership tests that never
// allocate (a comparison must not): ASCII members in a 128-bit table, the
// first kListed others in a list on the stack, and any further ones looked up
// in the set text itself. Members are the text's sequences as every walk
// reads them, up to the terminator or a sequence that decodes to 0.
class TUTF8MemberTable {
 public:
  explicit TUTF8MemberTable(const char* text) {
    if (text == nullptr) return;
    for (TUTF8Sequence s = ReadUTF8Sequence(text); s.length != 0 && s.codepoint != 0;
         s = ReadUTF8Sequence(text += s.length)) {
      if (s.codepoint < 0x80) {
        m_Ascii.Add(s.codepoint);
      } else if (m_Count < kListed) {
        m_Listed[m_Count++] = s.codepoint;
      } else if (m_Rest == nullptr) {
        m_Rest = text;
      }
    }
  }

  bool IsMember(char32_t codepoint) const {
    if (codepoint < 0x80) return m_Ascii.Contains(codepoint);
    for (int i = 0; i < m_Count; ++i) {
      if (m_Listed[i] == codepoint) return true;
    }
    if (m_Rest == nullptr) return false;
    const char* text = m_Rest;
    for (TUTF8Sequence s = ReadUTF8Sequence(text); s.length != 0 && s.codepoint != 0;
         s = ReadUTF8Sequence(text += s.length)) {
      if (s.codepoint == codepoint) return true;
    }
    return false;
  }

 private:
  static constexpr int kListed = 32;
  ic::detail::TASCIIBitmap m_Ascii;  // never holds 0: the set ends there
  char32_t m_Listed[kListed] = {};
  int m_Count = 0;
  const char* m_Rest = nullptr;  // the first member not listed
};

}  // namespace

bool EqualTextsIgnoring(const char* a, const char* b, const char* ignoreSet) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  const TUTF8MemberTable set(ignoreSet);
  for (;;) {
    TUTF8Sequence x = ReadUTF8Sequence(a);
    while (x.length != 0 && set.IsMember(x.codepoint)) x = ReadUTF8Sequence(a += x.length);
    TUTF8Sequence y = ReadUTF8Sequence(b);
    while (y.length != 0 && set.IsMember(y.codepoint)) y = ReadUTF8Sequence(b += y.length);
    if (x.length == 0 || y.length == 0) return x.length == y.length;
    if (x.codepoint != y.codepoint) return false;
    a += x.length;
    b += y.length;
  }
}

bool EqualTextsIgnoring(const char16_t* a, const char16_t* b, const char16_t* ignoreSet) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  const ICCharSet<char16_t> set(ignoreSet);
  for (;; ++a, ++b) {
    while (*a != 0 && set.IsMember(*a)) ++a;
    while (*b != 0 && set.IsMember(*b)) ++b;
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

const char* FindText(const char* text, std::int64_t textLength, const char* pattern) {
#if defined(__GLIBC__)
  // The search ends at the text's first zero unit (the terminator at
  // text[textLength] at the latest): strstr's rule, which glibc's strstr
  // follows in one vectorised pass with a linear-time worst case.
  (void)textLength;
  return std::strstr(text, pattern);
#else
  const auto patternLength = static_cast<std::int64_t>(std::strlen(pattern));
  const char* const match = FindUnits(text, textLength, pattern, patternLength);
  // A match behind a zero unit does not count (the pattern holds none, so a
  // match never spans one).
  if (match == nullptr || FindUnit(text, match - text, '\0') != nullptr) return nullptr;
  return match;
#endif
}

const char16_t* FindText(const char16_t* text, std::int64_t textLength, const char16_t* pattern) {
  std::int64_t patternLength = 0;
  while (pattern[patternLength] != 0) ++patternLength;
  return FindUnits(text, textLength, pattern, patternLength);
}

const char* FindChar(const char* text, std::int64_t textLength, char32_t value) {
  if (value >= 0x80) {
    return UTF8EncodedLength(value) == 0 ? nullptr : FindUTF8Codepoint(text, value);
  }
  // The terminator at text[textLength] ends the search: 0 finds the first
  // zero unit, any other byte counts only before it (strchr's rule, one pass).
  if (value == 0) return FindUnit(text, textLength + 1, '\0');
  return std::strchr(text, static_cast<int>(value));
}

const char16_t* FindChar(const char16_t* text, std::int64_t textLength, char32_t value) {
  if (value > 0xFFFF) return nullptr;
  const auto unit = static_cast<char16_t>(value);
  const std::uint64_t unitWord = unit * kUnitOnes;
  // Four units at a time while they lie before the terminator at
  // text[textLength] and none is the unit or zero.
  const char16_t* const end = text + textLength;
  for (;;) {
    if (end - text >= 4 && !MayHoldUnitOrZero(text, unitWord)) {
      text += 4;
      continue;
    }
    const char16_t c = *text;
    if (c == unit) return text;
    if (c == 0) return nullptr;
    ++text;
  }
}

const char* FindLastChar(const char* text, std::int64_t textLength, char32_t value) {
  if (UTF8EncodedLength(value) == 0) return nullptr;
  for (const char* cursor = text + textLength; cursor != text;) {
    const auto byte = static_cast<unsigned char>(cursor[-1]);
    if (byte < 0x80) {
      --cursor;
      if (byte == value) return cursor;
      continue;
    }
    const TUTF8Sequence sequence = ReadUTF8SequenceBefore(text, cursor);
    cursor -= sequence.length;
    if (sequence.codepoint == value) return cursor;
  }
  return nullptr;
}

const char16_t* FindLastChar(const char16_t* text, std::int64_t textLength, char32_t value) {
  if (value > 0xFFFF) return nullptr;
  for (const char16_t* cursor = text + textLength; cursor != text;) {
    if (*--cursor == value) return cursor;
  }
  return nullptr;
}

std::int64_t CountUTF8SequencesBefore(const char* start, const char* end) {
  return CountUTF8CodepointsBetween(start, end);
}

}  // namespace ic::detail
