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
    // The run up to the next '&' that starts a character moves as one block
    // (not at all while nothing has been decoded yet).
    const TChar* stop = read;
    if constexpr (sizeof(TChar) == 1) {
      // No UTF-8 sequence holds an ASCII byte (a lead byte never takes
      // one), so the byte scan finds the first '&' that starts a character.
      const void* amp = std::memchr(stop, '&', static_cast<std::size_t>(end - stop));
      stop = amp != nullptr ? static_cast<const char*>(amp) : end;
    } else {
      while (stop != end && *stop != u'&') ++stop;
    }
    if (write != read) {
      std::memmove(write, read, static_cast<std::size_t>(stop - read) * sizeof(TChar));
    }
    write += stop - read;
    read = stop;
    if (read == end) break;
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
  }
  _SetStringEnd(write);
  return *this;
}
