// Helpers shared by the escaping tests: encoded codepoint texts and random
// texts for round trips.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/string_probe.h"

namespace ic::testing {

// The UTF form of `codepoints` in units of TChar.
template <class TChar>
std::basic_string<TChar> Encode(const std::u32string& codepoints) {
  std::basic_string<TChar> out;
  for (char32_t c : codepoints) {
    TChar buffer[4];
    TChar* cursor = buffer;
    TCharTraits<TChar>::Encode(cursor, c);
    out.append(buffer, cursor);
  }
  return out;
}

// A random text of valid characters (no surrogates, no zero): ASCII, controls,
// Latin-1, BMP and astral codepoints.
inline std::u32string RandomText(std::mt19937& random, int maxLength) {
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> kind(0, 9);
  std::u32string text;
  for (int n = length(random); n > 0; --n) {
    char32_t c;
    switch (kind(random)) {
      case 0:
        c = std::uniform_int_distribution<char32_t>(1, 31)(random);
        break;
      case 1:
        c = U"<>&\"'"[std::uniform_int_distribution<int>(0, 4)(random)];
        break;
      case 2:
        c = std::uniform_int_distribution<char32_t>(0x80, 0xFF)(random);
        break;
      case 3:
        c = std::uniform_int_distribution<char32_t>(0x100, 0xD7FF)(random);
        break;
      case 4:
        c = std::uniform_int_distribution<char32_t>(0xE000, 0xFFFF)(random);
        break;
      case 5:
        c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(random);
        break;
      default:
        c = std::uniform_int_distribution<char32_t>(32, 126)(random);
        break;
    }
    text.push_back(c);
  }
  return text;
}

}  // namespace ic::testing
