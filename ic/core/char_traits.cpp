// The per-character-type operations of TCharTraits that are not one-liners.
#include "ic/core/char_traits.h"

#include <algorithm>

#include "ic/core/case_mapping.h"
#include "ic/core/utf16_case.h"
#include "ic/core/utf8_case.h"

char32_t TCharTraits<char>::FoldUp(char32_t codepoint) {
  return CodepointToUpper(codepoint);
}

void TCharTraits<char>::MapCaseQuick(char* text, bool lower) {
  lower ? ToLowerUTF8InPlace(text) : ToUpperUTF8InPlace(text);
}

std::int64_t TCharTraits<char>::MapCaseFull(char* text, std::int64_t size, bool lower) {
  return lower ? ToLowerUTF8Buffer(text, size) : ToUpperUTF8Buffer(text, size);
}

void TCharTraits<char>::ReverseUnits(char* begin, char* end) {
  std::reverse(begin, end);
  char* p = begin;
  while (p < end) {
    if (!IsUTF8Continuation(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    // A run of continuation bytes: the sequence's lead now follows it.
    char* lead = p + 1;
    while (lead < end && IsUTF8Continuation(static_cast<unsigned char>(*lead))) ++lead;
    if (lead == end) break;  // no lead inside the range: leave the run
    std::reverse(p, lead + 1);
    p = lead + 1;
  }
}

char16_t TCharTraits<char16_t>::FoldUp(char16_t unit) {
  return UTF16UnitToUpper(unit);
}

void TCharTraits<char16_t>::MapCaseQuick(char16_t* text, bool lower) {
  const char16_t first = lower ? u'A' : u'a';
  for (; *text != 0; ++text) {
    if (*text >= first && *text <= first + 25) *text = lower ? *text + 0x20 : *text - 0x20;
  }
}

std::int64_t TCharTraits<char16_t>::MapCaseFull(char16_t* text, std::int64_t size, bool lower) {
  for (std::int64_t i = 0; i < size && text[i] != 0; ++i) {
    text[i] = lower ? UTF16UnitToLower(text[i]) : UTF16UnitToUpper(text[i]);
  }
  return 0;
}

void TCharTraits<char16_t>::ReverseUnits(char16_t* begin, char16_t* end) {
  std::reverse(begin, end);
}
