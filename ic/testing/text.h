// Texts in the units of a string type, for writing the expectations of tests
// once for both character types.
//
//   U<S>("abc")                     ASCII (or Latin-1 bytes), unit for byte
//   U<S>("a\0b", 3)                 the same with an explicit length (zero units)
//   Pick<S>("\xC3\xA9", u"\u00E9")  the UTF-8 form for char strings, the UTF-16
//                                   form for char16_t strings
//   All(s)                          a string's text over its stored length
//   Text(s)                         a string's text up to its terminator
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "ic/core/position.h"

namespace ic::testing {

// The units of the string type S as a standard string.
template <class S>
using TUnits = std::basic_string<typename S::TCharType>;

// True for the char (UTF-8) string types.
template <class S>
constexpr bool kNarrow = sizeof(typename S::TCharType) == 1;

// The ASCII (or Latin-1 byte) text `text` in units of TChar, unit for byte.
template <class TChar>
std::basic_string<TChar> Units(const char* text) {
  std::basic_string<TChar> out;
  for (; *text != 0; ++text) out.push_back(static_cast<TChar>(static_cast<unsigned char>(*text)));
  return out;
}

// The first `length` bytes of `text` (zero units included), unit for byte.
template <class TChar>
std::basic_string<TChar> Units(const char* text, std::size_t length) {
  std::basic_string<TChar> out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(static_cast<TChar>(static_cast<unsigned char>(text[i])));
  }
  return out;
}

// Units(...) in the character type of the string type S.
template <class S>
TUnits<S> U(const char* text) {
  return Units<typename S::TCharType>(text);
}
template <class S>
TUnits<S> U(const char* text, std::size_t length) {
  return Units<typename S::TCharType>(text, length);
}

// `narrow` (UTF-8 bytes) for char strings, `wide` (UTF-16 units) for char16_t
// strings: one expectation for texts beyond ASCII.
template <class S>
TUnits<S> Pick(const std::string& narrow, const std::u16string& wide) {
  if constexpr (kNarrow<S>) {
    return narrow;
  } else {
    return wide;
  }
}

// As Pick, where either form may be missing (nullopt, e.g. "refused").
template <class S>
std::optional<TUnits<S>> PickOptional(const std::optional<std::string>& narrow,
                                      const std::optional<std::u16string>& wide) {
  if constexpr (kNarrow<S>) {
    return narrow;
  } else {
    return wide;
  }
}

// The whole text of a string over its stored length (zero units included).
template <class S>
TUnits<S> All(const S& s) {
  return TUnits<S>(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The string's text up to its terminator.
template <class S>
TUnits<S> Text(const S& s) {
  return TUnits<S>(s.c_str());
}

// `units` and a terminator in a heap array of exactly that size, so that a
// read past the terminator or before the first unit is caught by the address
// sanitizer.
template <class TChar>
std::unique_ptr<TChar[]> ExactBuffer(const std::basic_string<TChar>& units) {
  std::unique_ptr<TChar[]> buffer(new TChar[units.size() + 1]);
  std::memcpy(buffer.get(), units.data(), units.size() * sizeof(TChar));
  buffer[units.size()] = 0;
  return buffer;
}

// Positions for the rows of position arguments.
constexpr TPosition CU(std::int64_t n) {
  return TPosition::CodeUnits(n);
}
constexpr TPosition CP(std::int64_t n) {
  return TPosition::Codepoints(n);
}
constexpr TPosition kEndPosition = TPosition::End();
constexpr std::int64_t kEnd = TPosition::kEnd;
constexpr std::int64_t kMin = INT64_MIN;

}  // namespace ic::testing
