// Free functions of search, comparison and extraction over plain
// NUL-terminated text: UTF-8 `char` text and UTF-16 `char16_t` text.
//
// The ICString members of ic/core/string.h (Find, StartsWith, EndsWith, Left,
// ...) resolve their positions and call these. Every walk over UTF-8 steps by
// the sequences of ic/core/utf8.h and stays inside the text: a sequence ends
// before any byte that does not continue it (an ASCII byte, another lead, the
// terminator), and backward walks never step before the start they are given.
//
// Case. The prefix and suffix tests fold DOWN (CodepointToLower for UTF-8,
// towlower per unit for UTF-16), as the comparisons do; FindNoCase folds UP
// (CodepointToUpper, towupper), as the character sets do. The two disagree on
// a few codepoints: U+017F matches 's' in FindNoCase but not in
// StartsWithUTF8, U+0130 matches 'i' in StartsWithUTF8 but not in FindNoCase.
//
// Nothing here allocates, except FindNoCase for a pattern of more than 254
// characters (its folded member list).
#pragma once

#include <cstdint>

// Moves `cursor` forward by n codepoints (sequences as ReadUTF8Sequence reads
// them); stops at the terminator, so the cursor never passes it.
void AdvanceUTF8Codepoints(const char*& cursor, std::uint64_t n);
void AdvanceUTF8Codepoints(char*& cursor, std::uint64_t n);
// Moves `cursor` back by n codepoints, as ReadUTF8SequenceBefore steps back.
// There is no lower bound: the caller passes an n that keeps the cursor at or
// after the start of its text, and its text starts with a byte that is not a
// continuation byte.
void RetreatUTF8Codepoints(const char*& cursor, std::uint64_t n);
void RetreatUTF8Codepoints(char*& cursor, std::uint64_t n);

// True when `text` is null, empty or holds only space, TAB, LF and CR (U+00A0
// and other spaces are not blank).
bool IsBlankText(const char* text);
bool IsBlankText(const char16_t* text);

// True when `text` (null: empty) begins with `prefix`, compared codepoint by
// codepoint (UTF-8) or unit by unit (UTF-16); with `ignoreCase` both sides
// fold down first. A null or empty prefix gives false.
bool StartsWithUTF8(const char* text, const char* prefix, bool ignoreCase);
bool StartsWithUTF16(const char16_t* text, const char16_t* prefix, bool ignoreCase);

// True when the `textLength` units at `text` end with the `suffixLength` units
// at `suffix`, compared from the ends by codepoint (UTF-8, lengths in bytes) or
// by unit (UTF-16); with `ignoreCase` both sides fold down. A suffix length of
// 0 or less, a negative text length, a text shorter than the suffix and a
// null pointer with a positive length give false.
bool EndsWithUTF8(const char* text, std::int64_t textLength, const char* suffix,
                  std::int64_t suffixLength, bool ignoreCase);
bool EndsWithUTF16(const char16_t* text, std::int64_t textLength, const char16_t* suffix,
                   std::int64_t suffixLength, bool ignoreCase);
// True when the last codepoint of the `textLength` bytes at `text` is
// `codepoint`; false for an empty text and for a codepoint without a UTF-8
// form.
bool EndsWithUTF8Codepoint(const char* text, std::int64_t textLength, char32_t codepoint);
// True when the last of the `textLength` units at `text` is `unit`; false for
// an empty text.
bool EndsWithUTF16Unit(const char16_t* text, std::int64_t textLength, char16_t unit);

// The first occurrence of `pattern` in `text` with case folded up, or null:
// null for a null or empty text, `text` itself for a null or empty pattern.
// UTF-8 candidates start at sequence starts; UTF-16 candidates at every unit.
const char* FindNoCase(const char* text, const char* pattern);
const char16_t* FindNoCase(const char16_t* text, const char16_t* pattern);

namespace ic::detail {

// The first occurrence of the `patternLength` units at `pattern` (at least 1)
// among the `textLength` units at `text`, compared exactly, or null. The
// UTF-16 form also stops at a zero unit; the UTF-8 form does not (memmem).
const char* FindUnits(const char* text, std::int64_t textLength, const char* pattern,
                      std::int64_t patternLength);
const char16_t* FindUnits(const char16_t* text, std::int64_t textLength, const char16_t* pattern,
                          std::int64_t patternLength);
// The first unit equal to `unit` among the `textLength` units at `text`, or
// null.
const char* FindUnit(const char* text, std::int64_t textLength, char unit);
const char16_t* FindUnit(const char16_t* text, std::int64_t textLength, char16_t unit);

// Whole-text equality of two NUL-terminated texts (null: empty): exact when
// `caseSensitive`, else folded down (CompareUTF8NoCase, or towlower per unit).
bool EqualTexts(const char* a, const char* b, bool caseSensitive);
bool EqualTexts(const char16_t* a, const char16_t* b, bool caseSensitive);
// Exact equality once every member of `ignoreSet` (codepoints of UTF-8 text,
// units of UTF-16 text) is skipped on both sides; null texts are empty.
bool EqualTextsIgnoring(const char* a, const char* b, const char* ignoreSet);
bool EqualTextsIgnoring(const char16_t* a, const char16_t* b, const char16_t* ignoreSet);

// The prefix and suffix cores by character type.
inline bool StartsWithText(const char* text, const char* prefix, bool ignoreCase) {
  return StartsWithUTF8(text, prefix, ignoreCase);
}
inline bool StartsWithText(const char16_t* text, const char16_t* prefix, bool ignoreCase) {
  return StartsWithUTF16(text, prefix, ignoreCase);
}
inline bool EndsWithText(const char* text, std::int64_t textLength, const char* suffix,
                         std::int64_t suffixLength, bool ignoreCase) {
  return EndsWithUTF8(text, textLength, suffix, suffixLength, ignoreCase);
}
inline bool EndsWithText(const char16_t* text, std::int64_t textLength, const char16_t* suffix,
                         std::int64_t suffixLength, bool ignoreCase) {
  return EndsWithUTF16(text, textLength, suffix, suffixLength, ignoreCase);
}
// The last character of the `textLength` units at `text` is `value`: a
// codepoint of UTF-8 text, a unit of UTF-16 text (above 0xFFFF: false).
inline bool EndsWithChar(const char* text, std::int64_t textLength, char32_t value) {
  return EndsWithUTF8Codepoint(text, textLength, value);
}
inline bool EndsWithChar(const char16_t* text, std::int64_t textLength, char32_t value) {
  return value <= 0xFFFF && EndsWithUTF16Unit(text, textLength, static_cast<char16_t>(value));
}

// The first occurrence of the NUL-terminated, non-empty `pattern` in the
// `textLength` units at `text` (its terminator at text[textLength]) that lies
// before the text's first zero unit, compared exactly, or null.
const char* FindText(const char* text, std::int64_t textLength, const char* pattern);
const char16_t* FindText(const char16_t* text, std::int64_t textLength, const char16_t* pattern);

// The first character equal to `value` in the `textLength` units at `text`,
// whose terminator lies at text[textLength]; the search ends at the first zero
// unit, and 0 finds it. UTF-8: a value below 0x80 is that byte, others are
// compared with each decoded sequence; a value without a UTF-8 form matches
// nothing. UTF-16: one unit; a value above 0xFFFF matches nothing.
const char* FindChar(const char* text, std::int64_t textLength, char32_t value);
const char16_t* FindChar(const char16_t* text, std::int64_t textLength, char32_t value);
// The last character equal to `value` that lies wholly inside the
// `textLength` units at `text`, or null; values as FindChar, except that UTF-8
// sequences are decoded backwards (a run of continuation bytes that reaches
// `text` takes its first byte as the lead).
const char* FindLastChar(const char* text, std::int64_t textLength, char32_t value);
const char16_t* FindLastChar(const char16_t* text, std::int64_t textLength, char32_t value);
// Sequences (by lead byte) that start before `end`, counted from `start`.
std::int64_t CountUTF8SequencesBefore(const char* start, const char* end);

}  // namespace ic::detail
