// What differs between the two character types, in one place: UTF-8 `char`
// text and UTF-16 `char16_t` text. Algorithms are written once over TChar and
// ask these traits for the few things that depend on the unit.
#pragma once

#include <cstddef>
#include <cstdint>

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
};
