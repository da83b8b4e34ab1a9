// ICString members of whole-string case conversion.
#pragma once

#include "ic/core/string.h"
#include "ic/core/utf16_case.h"
#include "ic/core/utf8_case.h"

namespace ic::detail {

// The two directions of case conversion, per character type: the quick form
// keeps every unit's length, the full form may change the UTF-8 length.
template <class TChar>
struct TCaseConversion;

template <>
struct TCaseConversion<char> {
  // Lower-case when `lower`, else upper-case, keeping the byte length.
  static void Quick(char* text, bool lower) {
    lower ? ToLowerUTF8InPlace(text) : ToUpperUTF8InPlace(text);
  }
  // The full rewrite inside `size` bytes: 0 when done, else the size needed.
  static std::int64_t Full(char* text, std::int64_t size, bool lower) {
    return lower ? ToLowerUTF8Buffer(text, size) : ToUpperUTF8Buffer(text, size);
  }
};

template <>
struct TCaseConversion<char16_t> {
  static void Quick(char16_t* text, bool lower) {
    const char16_t first = lower ? u'A' : u'a';
    for (; *text != 0; ++text) {
      if (*text >= first && *text <= first + 25) *text = lower ? *text + 0x20 : *text - 0x20;
    }
  }
  // Unit by unit through the C runtime; never changes the length.
  static std::int64_t Full(char16_t* text, std::int64_t size, bool lower) {
    for (std::int64_t i = 0; i < size && text[i] != 0; ++i) {
      text[i] = lower ? UTF16UnitToLower(text[i]) : UTF16UnitToUpper(text[i]);
    }
    return 0;
  }
};

}  // namespace ic::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToLower(bool quick) {
  return _ConvertCase(quick, true);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToUpper(bool quick) {
  return _ConvertCase(quick, false);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::_ConvertCase(bool quick, bool lower) {
  using TConversion = ic::detail::TCaseConversion<TChar>;
  if (_IsNullData()) return *this;
  _MakeWritable();
  if (_IsNullData()) return *this;  // an empty light text becomes TNullData
  if (quick) {
    TConversion::Quick(m_pData, lower);
    return *this;
  }
  TChar* const before = m_pData;
  TStringHeader::MarkUncounted(before);
  const std::int64_t needed = TConversion::Full(m_pData, _GetCapacity() + 1, lower);
  if (needed == 0) return *this;
  // The text grows: one larger block, contents kept, then the rewrite fits.
  _Reserve(needed - 1);
  TConversion::Full(m_pData, _GetCapacity() + 1, lower);
  return *this;
}
