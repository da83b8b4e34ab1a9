// Decoding character references in place: ICString::DecodeCharacterReferences.
#pragma once

#include <cstdint>
#include <cstring>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/textservices/escape.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::DecodeCharacterReferences(bool numeric,
                                                                                bool named) {
  if (!numeric && !named) return *this;
  const std::int64_t length = GetLength();
  const TChar* first;
  if constexpr (sizeof(TChar) == 1) {
    first = static_cast<const TChar*>(std::memchr(m_pData, '&', static_cast<std::size_t>(length)));
  } else {
    first = m_pData;
    const TChar* end = m_pData + length;
    while (first != end && *first != u'&') ++first;
    if (first == end) first = nullptr;
  }
  if (first == nullptr) return *this;

  // Writable only now: text without '&' keeps its sharing and borrowing.
  _MakeWritable(first);
  TChar* write = const_cast<TChar*>(first);
  const TChar* read = first;
  const TChar* const end = m_pData + length;
  // Every reference is at least as long as what it decodes to, so the write
  // cursor never passes the read cursor.
  while (read != end) {
    if (*read == TChar('&')) {
      const TChar* after = read + 1;
      char32_t value;
      if ((numeric && DecodeNumericReference(after, value)) ||
          (named && DecodeNamedEntity(after, value))) {
        // A value without a form in this character type writes nothing.
        TCharTraits<TChar>::Encode(write, value);
        read = after;
      } else {
        *write++ = *read++;
      }
      continue;
    }
    if constexpr (sizeof(TChar) == 1) {
      if (static_cast<unsigned char>(*read) >= 0x80) {
        // A multi-byte sequence is copied whole, ended early by the end of the
        // text or a zero unit.
        const std::int64_t n = ReadUTF8Sequence(read, end).length;
        for (std::int64_t i = 0; i < n; ++i) *write++ = *read++;
        continue;
      }
    }
    *write++ = *read++;
  }
  _SetStringEnd(write);
  return *this;
}
