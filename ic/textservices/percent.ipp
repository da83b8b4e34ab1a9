// Percent-encoding and -decoding of ICString: '%' and two hexadecimal digits
// per UTF-8 byte. Char strings work on their bytes; wide strings go through
// their UTF-8 form.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "ic/core/string.h"
#include "ic/core/utf_convert.h"

namespace ic::textservices::detail {

// The value of a hexadecimal digit unit, or -1 (units above 0x7F included).
constexpr std::array<signed char, 256> kHexDigitValue = [] {
  std::array<signed char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
               : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
               : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                      : -1;
  }
  return table;
}();

template <class TUnit>
constexpr int HexDigitValue(TUnit unit) {
  const auto u = static_cast<std::make_unsigned_t<TUnit>>(unit);
  return u < 256 ? kHexDigitValue[u] : -1;
}

// Which bytes each mode escapes: [mode][byte], modes 0, 1 and 2.
constexpr std::array<std::array<bool, 256>, 3> kPercentEscaped = [] {
  std::array<std::array<bool, 256>, 3> table{};
  for (int mode = 0; mode < 3; ++mode) {
    for (int c = 0; c < 256; ++c) {
      bool escaped = c < 0x21 || c > 0x7E;
      for (const char* p = "\"%<>^`{|}"; *p != 0; ++p) escaped = escaped || c == *p;
      if (mode >= 1) {
        for (const char* p = "#$&+,/:;=?@"; *p != 0; ++p) escaped = escaped || c == *p;
      }
      if (mode == 2) escaped = escaped || c == '\\';
      table[mode][c] = escaped;
    }
  }
  return table;
}();

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Decodes the escapes of the `length` bytes at `text` in place, from the
// first '%' at `from` on, and returns the new length. The write position never
// passes the read position. "%00" (and with `keepSeparators` "%2F" and "%5C")
// stays as its three bytes.
inline std::int64_t PercentDecodeBytes(char* text, std::int64_t from, std::int64_t length,
                                       bool keepSeparators) {
  std::int64_t read = from;
  std::int64_t write = from;
  while (read < length) {
    if (text[read] != '%') {
      // Copy the run up to the next '%' in one move.
      const void* found = std::memchr(text + read, '%', static_cast<std::size_t>(length - read));
      const std::int64_t next = found == nullptr ? length : static_cast<const char*>(found) - text;
      if (write != read) {
        std::memmove(text + write, text + read, static_cast<std::size_t>(next - read));
      }
      write += next - read;
      read = next;
      if (read == length) break;
    }
    // text[read] is '%'.
    if (read + 1 == length) {
      text[write++] = '%';  // a '%' that ends the text stays
      break;
    }
    const char second = text[read + 1];
    if (second == '%') {
      text[write++] = '%';
      read += 2;
      continue;
    }
    const int high = HexDigitValue(second);
    if (high < 0) {
      read += 2;  // '%' and a non-digit are dropped
      continue;
    }
    if (read + 2 == length) {
      read = length;  // '%' and a digit that end the text are dropped
      break;
    }
    const int low = HexDigitValue(text[read + 2]);
    if (low < 0) {
      read += 3;  // '%', a digit and a non-digit are dropped
      continue;
    }
    const int value = high * 16 + low;
    if (value == 0 || (keepSeparators && (value == '/' || value == '\\'))) {
      // Kept as it stands.
      if (write != read) std::memmove(text + write, text + read, 3);
      write += 3;
    } else {
      text[write++] = static_cast<char>(value);
    }
    read += 3;
  }
  return write;
}

// Escapes the `length` units at `source` (each a byte value below 0x100) into
// `out` by `escaped`, and returns the units written (at most 3 x length).
// With `keepEscapes` a '%' that starts a well-formed escape is copied with its
// two digits.
template <class TIn, class TOut>
std::int64_t PercentEncodeUnits(const TIn* source, std::int64_t length, TOut* out,
                                const std::array<bool, 256>& escaped, bool keepEscapes) {
  TOut* w = out;
  for (std::int64_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(source[i]);
    if (!escaped[byte]) {
      *w++ = static_cast<TOut>(byte);
      continue;
    }
    if (keepEscapes && byte == '%' && i + 2 < length && HexDigitValue(source[i + 1]) >= 0 &&
        HexDigitValue(source[i + 2]) >= 0) {
      w[0] = TOut('%');
      w[1] = static_cast<TOut>(source[i + 1]);
      w[2] = static_cast<TOut>(source[i + 2]);
      w += 3;
      i += 2;
      continue;
    }
    w[0] = TOut('%');
    w[1] = static_cast<TOut>(kUpperHexDigits[byte >> 4]);
    w[2] = static_cast<TOut>(kUpperHexDigits[byte & 0xF]);
    w += 3;
  }
  return w - out;
}

// Whether any of the `length` units at `text` is outside ASCII.
inline bool HasNonAsciiUnit(const char16_t* text, std::int64_t length) {
  for (std::int64_t i = 0; i < length; ++i) {
    if (text[i] >= 0x80) return true;
  }
  return false;
}

// The UTF-8 form of the `length` units at `text` in a new array (with room
// for a terminator, not written); `bytes` receives its length.
inline std::unique_ptr<char[]> Utf8Copy(const char16_t* text, std::int64_t length,
                                        std::int64_t& bytes) {
  bytes = Utf8LengthOfUtf16(text, length);
  std::unique_ptr<char[]> copy(new char[static_cast<std::size_t>(bytes) + 1]);
  EncodeUtf16AsUtf8(text, length, copy.get());
  return copy;
}

}  // namespace ic::textservices::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::PercentDecodeCore(bool keepSeparators) {
  namespace d = ic::textservices::detail;
  const std::int64_t length = GetLength();
  if constexpr (sizeof(TChar) == 1) {
    const void* found = std::memchr(m_pData, '%', static_cast<std::size_t>(length));
    if (found == nullptr) return *this;
    const std::int64_t from = static_cast<const char*>(found) - m_pData;
    _MakeWritable();
    _SetStringEnd(d::PercentDecodeBytes(m_pData, from, length, keepSeparators));
  } else {
    const auto* units = reinterpret_cast<const char16_t*>(m_pData);
    std::int64_t first = 0;
    while (first < length && units[first] != u'%') ++first;
    if (first == length) return *this;
    // Decode the UTF-8 form, so that every unit and the bytes of the escapes
    // meet in one encoding, and convert the bytes back.
    std::int64_t bytes = 0;
    const std::unique_ptr<char[]> utf8 = d::Utf8Copy(units, length, bytes);
    // Units before the first '%' are ASCII or wider; their bytes hold no '%'.
    const void* percent = std::memchr(utf8.get(), '%', static_cast<std::size_t>(bytes));
    const std::int64_t from = static_cast<const char*>(percent) - utf8.get();
    const std::int64_t decoded = d::PercentDecodeBytes(utf8.get(), from, bytes, keepSeparators);
    // The toolkit's own converter, so both targets replace malformed bytes
    // alike (each maximal ill-formed subpart becomes one U+FFFD).
    const std::int64_t n = ic::textservices::Utf16LengthOfUtf8(utf8.get(), decoded);
    if (n == 0) {
      Empty();
      return *this;
    }
    PrepareAssign(n);
    ic::textservices::DecodeUtf8AsUtf16(utf8.get(), decoded, reinterpret_cast<char16_t*>(m_pData));
    _SetStringEnd(n);
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::PercentEncodeCore(std::uint32_t mode,
                                                                     bool keepEscapes) {
  namespace d = ic::textservices::detail;
  const std::int64_t length = GetLength();
  if (length == 0) return *this;
  // Each unit takes at most three escape units per byte; a length whose
  // escapes would not fit a size is refused before anything is read.
  if (length > INT64_MAX / 3) throw std::length_error("ICString::PercentEncode text too long!");
  const auto& escaped = d::kPercentEscaped[mode == 1 || mode == 2 ? mode : 0];
  // Wide text other than ASCII is escaped from its UTF-8 bytes; ASCII units
  // are their own bytes.
  std::unique_ptr<char[]> utf8;
  std::int64_t bytes = length;
  if constexpr (sizeof(TChar) == 2) {
    const auto* units = reinterpret_cast<const char16_t*>(m_pData);
    if (d::HasNonAsciiUnit(units, length)) utf8 = d::Utf8Copy(units, length, bytes);
  }
  if (bytes > INT64_MAX / 3) throw std::length_error("ICString::PercentEncode text too long!");
  ICString<TChar, TUniqueStorage> out;
  out._AllocateStorage(3 * bytes);
  auto* target = const_cast<TChar*>(out.c_str());
  std::int64_t written = 0;
  if (utf8) {
    written = d::PercentEncodeUnits(utf8.get(), bytes, target, escaped, keepEscapes);
  } else {
    written = d::PercentEncodeUnits(m_pData, length, target, escaped, keepEscapes);
  }
  out._SetStringEnd(written);
  TakeResult(std::move(out));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::_ConvertToUTF8Units() {
  if constexpr (sizeof(TChar) == 2) {
    namespace d = ic::textservices::detail;
    const std::int64_t length = GetLength();
    const auto* units = reinterpret_cast<const char16_t*>(m_pData);
    if (!d::HasNonAsciiUnit(units, length)) return *this;
    std::int64_t bytes = 0;
    const std::unique_ptr<char[]> utf8 = d::Utf8Copy(units, length, bytes);
    PrepareAssign(bytes);
    for (std::int64_t i = 0; i < bytes; ++i) {
      m_pData[i] =
          static_cast<TChar>(static_cast<unsigned char>(utf8[static_cast<std::size_t>(i)]));
    }
    _SetStringEnd(bytes);
  }
  return *this;
}
