// ICString members that append and assign single values: texts, strings,
// characters, codepoints and numbers in the library's default layouts.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "ic/compose/number_format.h"
#include "ic/core/char_traits.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::CheckedSum(std::int64_t length, std::int64_t count) {
  if (count > std::numeric_limits<std::int64_t>::max() - length) {
    throw std::length_error("ICString::Append result too long!");
  }
  return length + count;
}

// ---- Texts ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(const TChar* text,
                                                             std::int64_t count) {
  if (text == nullptr || count <= 0) return *this;
  const std::int64_t length = GetLength();
  const std::int64_t total = CheckedSum(length, count);
  // Text from the string's own block is read as it was: growth and unsharing
  // copy the old units to the same offsets, so it is found there again.
  const bool own = IsOwnText(text);
  const std::int64_t offset = own ? text - m_pData : 0;
  PrepareAppend(total);
  if (own) text = m_pData + offset;
  std::memmove(m_pData + length, text, static_cast<std::size_t>(count) * sizeof(TChar));
  m_pData[total] = 0;
  _SetLength(total);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(const TChar* text) {
  if (text == nullptr) return *this;
  return Append(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(TTextView<TChar> view) requires(
    sizeof(TChar) == 1) {
  if (view.length < 0) return Append(view.text);
  return Append(view.text, view.length);
}

// ---- Characters and codepoints ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(char c) {
  return AppendCodepoint(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(char16_t unit) requires(
    sizeof(TChar) == 2) {
  return AppendCodepoint(unit);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AppendCodepoint(char32_t codepoint) {
  const std::int64_t units = TCharTraits<TChar>::EncodedLength(codepoint);
  if (codepoint == 0 || units == 0) return *this;
  const std::int64_t length = GetLength();
  PrepareAppend(length + units);
  TChar* cursor = m_pData + length;
  TCharTraits<TChar>::Encode(cursor, codepoint);
  *cursor = 0;
  _SetLength(length + units);
  return *this;
}

// ---- Numbers ----

template <class TChar, class TStorage>
template <class TInt>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AppendDecimal(TInt value) {
  const std::int64_t n = GetDecimalLength(value, TDecimalFormat<TChar>::Default);
  const std::int64_t length = GetLength();
  PrepareAppend(length + n);
  FormatDecimal(m_pData + length, n + 1, value, TDecimalFormat<TChar>::Default);
  _SetLength(length + n);
  return *this;
}

template <class TChar, class TStorage>
template <class TInt>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignDecimal(
    TInt value, const TDecimalFormat<TChar>& format) {
  const std::int64_t n = GetDecimalLength(value, format);
  PrepareAssign(n);
  FormatDecimal(m_pData, n + 1, value, format);
  _SetLength(n);
  return *this;
}

#define IC_DEFINE_DECIMAL_APPEND(TYPE)                                       \
  template <class TChar, class TStorage>                                     \
  ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(TYPE value) { \
    return AppendDecimal(value);                                            \
  }
IC_DEFINE_DECIMAL_APPEND(short)
IC_DEFINE_DECIMAL_APPEND(int)
IC_DEFINE_DECIMAL_APPEND(long)
IC_DEFINE_DECIMAL_APPEND(long long)
#undef IC_DEFINE_DECIMAL_APPEND

#define IC_DEFINE_DECIMAL_ASSIGN(TYPE)                                       \
  template <class TChar, class TStorage>                                     \
  ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(TYPE value) { \
    return AssignDecimal(value, TDecimalFormat<TChar>::Default);            \
  }
IC_DEFINE_DECIMAL_ASSIGN(signed char)
IC_DEFINE_DECIMAL_ASSIGN(unsigned char)
IC_DEFINE_DECIMAL_ASSIGN(short)
IC_DEFINE_DECIMAL_ASSIGN(unsigned short)
IC_DEFINE_DECIMAL_ASSIGN(int)
IC_DEFINE_DECIMAL_ASSIGN(unsigned)
IC_DEFINE_DECIMAL_ASSIGN(long)
IC_DEFINE_DECIMAL_ASSIGN(unsigned long)
IC_DEFINE_DECIMAL_ASSIGN(long long)
IC_DEFINE_DECIMAL_ASSIGN(unsigned long long)
#undef IC_DEFINE_DECIMAL_ASSIGN

#define IC_DEFINE_FORMATTED_ASSIGN(TYPE)                        \
  template <class TChar, class TStorage>                        \
  ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign( \
      TYPE value, const TDecimalFormat<TChar>& format) {        \
    return AssignDecimal(value, format);                       \
  }
IC_DEFINE_FORMATTED_ASSIGN(signed char)
IC_DEFINE_FORMATTED_ASSIGN(short)
IC_DEFINE_FORMATTED_ASSIGN(int)
IC_DEFINE_FORMATTED_ASSIGN(long)
IC_DEFINE_FORMATTED_ASSIGN(long long)
#undef IC_DEFINE_FORMATTED_ASSIGN

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Append(float value) {
  const std::int64_t n = GetFloatLength(value);
  const std::int64_t length = GetLength();
  PrepareAppend(length + n);
  FormatFloat(m_pData + length, n + 1, value);
  _SetLength(length + n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(float value) {
  const std::int64_t n = GetFloatLength(value);
  PrepareAssign(n);
  FormatFloat(m_pData, n + 1, value);
  _SetLength(n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AppendHex(std::uint64_t value) {
  const std::int64_t n = GetHexLength(value, 8, THexFormat<TChar>::Default);
  const std::int64_t length = GetLength();
  PrepareAppend(length + n);
  FormatHex(m_pData + length, n + 1, value);
  _SetLength(length + n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignHex(std::uint64_t value, int byteWidth,
                                                                const THexFormat<TChar>& format) {
  const std::int64_t n = GetHexLength(value, byteWidth, format);
  PrepareAssign(n);
  FormatHex(m_pData, n + 1, value, byteWidth, format);
  _SetLength(n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignHex(std::uint64_t value) {
  return AssignHex(value, 8, THexFormat<TChar>::Default);
}

// ---- Ranges ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(const TChar* begin, const TChar* end) {
  if (begin == nullptr || end == nullptr || end < begin) {
    Empty();
    return *this;
  }
  // Assign(text, length) keeps a range that starts at the string's own data.
  return Assign(begin, static_cast<std::int64_t>(end - begin));
}
