// Position and view records shared by the string operations.
//
// TPosition carries a place in a string or a number of characters, so that one
// call works in UTF-8 codepoints or in code units:
//
//   s.GetPointerAt(TPosition::Codepoints(2));   // after two codepoints (char text)
//   s.GetPointerAt(TPosition::CodeUnits(2));    // after two code units
//   s.GetPointerAt(TPosition::End());           // null: no clamping here, and
//                                               // kEnd lies past any text
//   (compiled and run in ic/core/header_examples_test.cpp)
//
// Reading rules, common to every operation that takes one:
//   - a negative value is a place before the start (the resolving members treat
//     it as 0; each operation says whether it then works or gives up);
//   - TPosition::kEnd (INT64_MAX) is the end of the string; it is never turned
//     from codepoints into bytes, and clamping turns it into the length;
//   - in char strings a value whose `inCodeUnits` is 0 counts codepoints, walked
//     by the lead-byte rule and stopped at the terminator, so a value past the
//     last codepoint becomes the byte length; wide strings ignore the flag and
//     always count UTF-16 code units.
#pragma once

#include <cstdint>

struct TPosition {
  static constexpr std::int64_t kEnd = INT64_MAX;

  std::int64_t value = 0;
  // Non-zero: `value` counts code units. Zero: in a char string it counts
  // UTF-8 codepoints.
  std::int32_t inCodeUnits = 0;

  static constexpr TPosition CodeUnits(std::int64_t n) { return {n, 1}; }
  static constexpr TPosition Codepoints(std::int64_t n) { return {n, 0}; }
  static constexpr TPosition End() { return {kEnd, 1}; }
};

// A read-only view of text: the first code unit and a number of code units.
// Each operation that takes a view says how it reads a negative length (as a
// rule: text up to its first zero unit) and a null text. A view borrows: it is
// valid only while the text it points at lives unchanged.
template <class TChar>
struct TTextView {
  const TChar* text = nullptr;
  std::int64_t length = 0;
};
