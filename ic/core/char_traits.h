// What differs between the two character types, in one place: UTF-8 `char`
// text and UTF-16 `char16_t` text. Algorithms are written once over TChar and
// ask these traits for the few things that depend on the unit.
#pragma once

#include <cstddef>

template <class TChar>
struct TCharTraits;

template <>
struct TCharTraits<char> {
  // Code units before the first zero unit.
  static std::size_t Length(const char* text) { return __builtin_strlen(text); }
};

template <>
struct TCharTraits<char16_t> {
  // Code units before the first zero unit.
  static std::size_t Length(const char16_t* text) {
    const char16_t* end = text;
    while (*end != 0) ++end;
    return static_cast<std::size_t>(end - text);
  }
};
