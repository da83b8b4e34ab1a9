// What differs between the two character types, in one place: UTF-8 `char`
// text and UTF-16 `char16_t` text. Algorithms are written once over TChar and
// ask these traits for the few things that depend on the unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ic/core/utf8.h"

template <class TChar>
struct TCharTraits;

template <>
struct TCharTraits<char> {
  // A TPosition whose code-unit flag is clear counts UTF-8 codepoints.
  static constexpr bool kCountsCodepoints = true;
  // The most code units one codepoint takes (for sizes given in codepoints).
  static constexpr std::int64_t kMaxUnitsPerCodepoint = 4;

  // Code units before the first zero unit.
  static std::size_t Length(const char* text) { return __builtin_strlen(text); }

  // Code units of the first n codepoints of `text`, stopped at its terminator.
  static std::int64_t CodepointsToUnits(const char* text, std::int64_t n) {
    return UTF8CodepointsToBytes(text, n);
  }
  // Codepoints of `text` up to its first zero unit.
  static std::int64_t CountCodepoints(const char* text) { return CountUTF8Codepoints(text); }

  // Over a stored text [text, end), where a zero unit is data (one character
  // of its own): steps over at most n characters and sets `count` to those
  // stepped (fewer than n only when `end` came first).
  static const char* StepCodepoints(const char* text, const char* end, std::int64_t n,
                                    std::int64_t& count) {
    return StepUTF8Codepoints(text, end, n, count);
  }
  // Code units of the first n characters of the stored text [text, end); all
  // of it when it has fewer.
  static std::int64_t CodepointsToUnits(const char* text, const char* end, std::int64_t n) {
    std::int64_t count = 0;
    return StepUTF8Codepoints(text, end, n, count) - text;
  }
  // Characters of the stored text [text, end), zero units inside included.
  static std::int64_t CountCodepoints(const char* text, const char* end) {
    return CountUTF8CodepointsBetween(text, end);
  }

  // The start of the sequence after the first n (n > 0) sequences, or null
  // when the text ends before n sequences (n sequences exactly end at the
  // terminator).
  static const char* PointerAfterCodepoints(const char* text, std::int64_t n) {
    std::int64_t count = 0;
    const char* const p = StepUTF8Codepoints(text, UTF8BoundFor(text, n, SIZE_MAX), n, count);
    return count < n ? nullptr : p;
  }

  // Units of the UTF-8 form of `codepoint` (0 when it has none), and the
  // writer of that form (advances `cursor`; false and nothing written when
  // there is none).
  static constexpr std::int64_t EncodedLength(char32_t codepoint) {
    return UTF8EncodedLength(codepoint);
  }
  static bool Encode(char*& cursor, char32_t codepoint) {
    if (codepoint < 0x80) {  // ASCII, without the call
      *cursor++ = static_cast<char>(codepoint);
      return true;
    }
    return EncodeUTF8Codepoint(cursor, codepoint);
  }

  // The fold of sets and of searches that fold: to upper case, by the
  // Unicode 9.0 table. Set members are codepoints.
  static char32_t FoldUp(char32_t codepoint);

  // Whole-text case of `length` units (zero units inside included), lower
  // when `lower` else upper. The quick form keeps every sequence whose case
  // form has another UTF-8 length, so the byte length never changes. The full
  // form rewrites the text in place and returns its new length (terminator
  // written), or returns -1 with the text untouched when it would grow; then
  // MapCaseGrown gives the rewritten text in a new array and its length.
  static void MapCaseQuick(char* text, std::int64_t length, bool lower);
  static std::int64_t MapCaseFull(char* text, std::int64_t length, bool lower);
  static std::unique_ptr<char[]> MapCaseGrown(const char* text, std::int64_t& length, bool lower);

  // Reversal moves whole UTF-8 sequences, and a resolved end position goes
  // back to the caller.
  static constexpr bool kReverseStoresResolvedEnd = true;
  // Reverses [begin, end) by sequence: a run of continuation bytes without its
  // lead inside the range stays as it is; nothing outside the range is read.
  static void ReverseUnits(char* begin, char* end);
};

template <>
struct TCharTraits<char16_t> {
  // Wide positions always count UTF-16 code units.
  static constexpr bool kCountsCodepoints = false;
  static constexpr std::int64_t kMaxUnitsPerCodepoint = 1;

  // Code units before the first zero unit.
  static std::size_t Length(const char16_t* text) {
    const char16_t* end = text;
    while (*end != 0) ++end;
    return static_cast<std::size_t>(end - text);
  }

  // Positions count code units: the identity.
  static std::int64_t CodepointsToUnits(const char16_t* /*text*/, std::int64_t n) { return n; }
  // Every unit counts as one.
  static std::int64_t CountCodepoints(const char16_t* text) {
    return static_cast<std::int64_t>(Length(text));
  }
  // The stored-text forms: units are characters, zero units included.
  static const char16_t* StepCodepoints(const char16_t* text, const char16_t* end, std::int64_t n,
                                        std::int64_t& count) {
    count = n < end - text ? (n < 0 ? 0 : n) : end - text;
    return text + count;
  }
  static std::int64_t CodepointsToUnits(const char16_t* /*text*/, const char16_t* /*end*/,
                                        std::int64_t n) {
    return n;
  }
  static std::int64_t CountCodepoints(const char16_t* text, const char16_t* end) {
    return end - text;
  }
  // The unit n (n > 0) units in, or null when the text ends before it.
  static const char16_t* PointerAfterCodepoints(const char16_t* text, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      if (text[i] == 0) return nullptr;
    }
    return text + n;
  }

  // Units of the UTF-16 form of `codepoint`: 1 up to 0xFFFF (a surrogate
  // value stays one unit), 2 for 0x10000-0x10FFFF, 0 above. The writer
  // advances `cursor`; false and nothing written when there is no form.
  static constexpr std::int64_t EncodedLength(char32_t codepoint) {
    return codepoint < 0x10000 ? 1 : codepoint <= 0x10FFFF ? 2 : 0;
  }
  static bool Encode(char16_t*& cursor, char32_t codepoint) {
    return EncodeUTF16Codepoint(cursor, codepoint);
  }

  // The fold of sets and of searches that fold: the C runtime's towupper per
  // unit, in the current C locale. Set members are units.
  static char16_t FoldUp(char16_t unit);

  // Whole-text case of `length` units, lower when `lower` else upper: the
  // quick form changes ASCII letters only, the full form every unit as the C
  // runtime's towlower/towupper do in the current locale. Both keep the
  // length, so the full form returns it and never needs MapCaseGrown (which
  // returns null).
  static void MapCaseQuick(char16_t* text, std::int64_t length, bool lower);
  static std::int64_t MapCaseFull(char16_t* text, std::int64_t length, bool lower);
  static std::unique_ptr<char16_t[]> MapCaseGrown(const char16_t* text, std::int64_t& length,
                                                  bool lower);

  // Reversal moves code units (surrogate pairs are not kept together); a
  // resolved end position is used for the call only.
  static constexpr bool kReverseStoresResolvedEnd = false;
  static void ReverseUnits(char16_t* begin, char16_t* end);
};
