// TUTF8Buffer: a temporary UTF-8 copy of a wide text, in a plain heap buffer,
// for handing to interfaces that take UTF-8 bytes.
//
//   TUTF8Buffer utf8(wide.c_str());
//   Call(utf8.text, utf8.size - 1);
//   (compiled and run in ic/core/header_examples_test.cpp)
//
// The buffer owns its bytes; it can be neither copied nor assigned.
#pragma once

#include <cstdint>

struct TUTF8Buffer {
  // The UTF-8 bytes and their terminating zero byte (from new[]); null when
  // `size` is 0.
  char* text = nullptr;
  // Bytes in `text`, the terminator included: 1 for an empty text, 0 for a
  // null one or a text whose UTF-8 form does not fit in 31 bits.
  std::int32_t size = 0;

  // Converts the NUL-terminated UTF-16 `text` with the toolkit's encoder (a
  // surrogate without its partner becomes EF BF BD).
  explicit TUTF8Buffer(const char16_t* text);
  ~TUTF8Buffer() { delete[] text; }
  TUTF8Buffer(const TUTF8Buffer&) = delete;
  TUTF8Buffer& operator=(const TUTF8Buffer&) = delete;
};
