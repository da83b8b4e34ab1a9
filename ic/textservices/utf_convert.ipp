// UTF-8 and UTF-16 conversion of ICString: wide strings from UTF-8 and UTF-8
// strings from UTF-16, both by the toolkit's own converters (utf_convert.h),
// the same on every platform; and the exact UTF-8 prefix test.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "ic/core/string.h"
#include "ic/textservices/utf8_buffer.h"
#include "ic/textservices/utf_convert.h"

namespace ic::textservices::detail {

// The narrow string holding the UTF-8 form of `count` units at `text`: two
// passes (measure, encode) into one block of exactly the byte length. A
// template, so that it is instantiated where a string member uses it, after
// the narrow string class is complete in every instantiation unit.
template <class TNarrow>
TNarrow EncodeUtf8String(const char16_t* text, std::int64_t count) {
  TNarrow result;
  if (text == nullptr || count <= 0) return result;
  const std::int64_t bytes = Utf8LengthOfUtf16(text, count);
  result._AllocateStorage(bytes);
  EncodeUtf16AsUtf8(text, count, const_cast<char*>(result.c_str()));
  result._SetStringEnd(bytes);
  return result;
}

}  // namespace ic::textservices::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFromUTF8String(
    const char* text, std::int32_t length) requires(sizeof(TChar) == 2) {
  if (text == nullptr) {
    Empty();
    return *this;
  }
  if (length < 0) {
    const std::size_t bytes = std::strlen(text);
    if (bytes > 0x7FFFFFFF) {
      throw std::length_error("ICString::ConvertFromUTF8String text too long!");
    }
    length = static_cast<std::int32_t>(bytes);
  }
  if (length == 0) {
    Empty();
    return *this;
  }
  // Each maximal ill-formed subpart becomes one U+FFFD, so the conversion
  // never fails and gives at most one unit per byte. A block of our own that
  // holds `length` units therefore holds the result: decode straight into it,
  // without measuring. The text must not lie in that block, which the
  // conversion overwrites.
  bool inPlace = !_IsNullData() && !IsShared() && GetCapacity() >= length;
  if constexpr (kLight) inPlace = inPlace && m_Light.Heap;
  if (inPlace) {
    const auto from = reinterpret_cast<std::uintptr_t>(text);
    const auto block = reinterpret_cast<std::uintptr_t>(m_pData);
    const auto blockEnd = block + static_cast<std::uintptr_t>(GetCapacity() + 1) * sizeof(TChar);
    inPlace = from + static_cast<std::uintptr_t>(length) <= block || from >= blockEnd;
  }
  if (inPlace) {
    auto* const out = reinterpret_cast<char16_t*>(m_pData);
    _SetStringEnd(ic::textservices::DecodeUtf8AsUtf16(text, length, out) - out);
    return *this;
  }
  // Measure, then decode into a block of exactly that many units.
  const std::int64_t units = ic::textservices::Utf16LengthOfUtf8(text, length);
  PrepareAssign(units);
  ic::textservices::DecodeUtf8AsUtf16(text, length, reinterpret_cast<char16_t*>(m_pData));
  _SetStringEnd(units);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFromUTF8String(
    const ICString<char, TUniqueStorage>& source) requires(sizeof(TChar) == 2) {
  const std::int64_t length = source.GetLength();
  if (length > 0x7FFFFFFF) {
    throw std::length_error("ICString::ConvertFromUTF8String text too long!");
  }
  if (length == 0) {
    Empty();
    return *this;
  }
  return ConvertFromUTF8String(source.c_str(), static_cast<std::int32_t>(length));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFromUTF8String(
    const TUTF8Buffer& buffer) {
  // The size counts the terminator, which is not part of the text.
  if (buffer.text == nullptr || buffer.size <= 1) {
    Empty();
    return *this;
  }
  return ConvertFromUTF8String(buffer.text, buffer.size - 1);
}

template <class TChar, class TStorage>
ICString<char, TUniqueStorage> ICString<TChar, TStorage>::MakeUTF8(const char* text) {
  ICString<char, TUniqueStorage> result;
  // A fresh block of exactly the length; the result owns nothing to release yet.
  if (text != nullptr) result._InitStorage(text, static_cast<std::int64_t>(std::strlen(text)));
  return result;
}

template <class TChar, class TStorage>
ICString<char, TUniqueStorage> ICString<TChar, TStorage>::MakeUTF8(std::nullptr_t) {
  return {};
}

template <class TChar, class TStorage>
ICString<char, TUniqueStorage> ICString<TChar, TStorage>::MakeUTF8(const char16_t* text) {
  if (text == nullptr) return {};
  return ic::textservices::detail::EncodeUtf8String<ICString<char, TUniqueStorage>>(
      text, static_cast<std::int64_t>(TCharTraits<char16_t>::Length(text)));
}

template <class TChar, class TStorage>
ICString<char, TUniqueStorage> ICString<TChar, TStorage>::MakeUTF8(const char16_t* text,
                                                                   std::int64_t count) {
  return ic::textservices::detail::EncodeUtf8String<ICString<char, TUniqueStorage>>(text, count);
}

template <class TChar, class TStorage>
ICString<char, TUniqueStorage> ICString<TChar, TStorage>::ToUTF8() const
    requires(sizeof(TChar) == 2) {
  return ic::textservices::detail::EncodeUtf8String<ICString<char, TUniqueStorage>>(
      reinterpret_cast<const char16_t*>(m_pData), GetLength());
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::StartsWith(const char* prefix) const requires(sizeof(TChar) == 1) {
  if (prefix == nullptr || *prefix == 0) return false;
  const auto* text = reinterpret_cast<const unsigned char*>(m_pData);
  const auto* pattern = reinterpret_cast<const unsigned char*>(prefix);
  if (text == nullptr) return false;
  // Both texts are read sequence by sequence (ReadUTF8Sequence) and compared
  // by value; a malformed sequence's value holds its bytes, so it equals only
  // the same malformed bytes.
  auto decode = [](const unsigned char*& p) -> std::uint32_t {
    const TUTF8Sequence s = ReadUTF8Sequence(reinterpret_cast<const char*>(p));
    p += s.length;  // 0 at the terminator
    return s.codepoint;
  };
  for (;;) {
    if (*text == 0) return false;
    if (decode(text) != decode(pattern)) return false;
    if (*pattern == 0) return true;
  }
}
