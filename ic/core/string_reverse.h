// How ICString::Reverse moves the units of each character type.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ic::detail {

template <class TChar>
struct TReverseRules;

// UTF-8 text reverses by sequence.
template <>
struct TReverseRules<char> {
  // A resolved end (a byte offset, clamped to the length) goes back to the
  // caller.
  static constexpr bool kStoresResolvedEnd = true;

  // Reverses the bytes of [begin, end), then puts every run of continuation
  // bytes back in front of the lead byte that now follows it, so each sequence
  // keeps its byte order. A run that reaches `end` without a following byte
  // inside the range stays as it is: no byte outside [begin, end) is read or
  // moved.
  static void ReverseUnits(char* begin, char* end);
};

// UTF-16 text reverses by code unit; surrogate pairs are not kept together.
template <>
struct TReverseRules<char16_t> {
  // The clamped end is used for the call only.
  static constexpr bool kStoresResolvedEnd = false;

  static void ReverseUnits(char16_t* begin, char16_t* end) { std::reverse(begin, end); }
};

}  // namespace ic::detail
