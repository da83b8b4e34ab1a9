// ICString members that take the text before or after a match.
#pragma once

#include <cstdint>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/search/search.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::_TextAfter(const TChar* cut,
                                                                const TChar* otherwise) {
  const TChar* const text = cut != nullptr ? cut : otherwise;
  if (text == nullptr) return ICString();
  if constexpr (kLight) {
    return _Borrowing(text);
  } else {
    ICString result;
    result._InitStorage(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
    return result;
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::_TextBefore(const TChar* match,
                                                                 const TChar* otherwise) const {
  if (match == nullptr) return _TextAfter(nullptr, otherwise);
  return Left(TPosition::CodeUnits(match - m_pData));
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_FirstOf(char32_t value) const {
  const TChar* const match = _FindChar(value, TPosition::CodeUnits(0));
  if (match == nullptr) return nullptr;
  // The character 0 is found at the terminator, which stays the cut.
  return value == 0 ? match : match + TCharTraits<TChar>::EncodedLength(value);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::_LastOf(char32_t value) const {
  const TChar* const match = _FindLastChar(value, TPosition::CodeUnits(TPosition::kEnd));
  if (match == nullptr) return nullptr;
  return match + TCharTraits<TChar>::EncodedLength(value);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::AfterFirst(const TChar* pattern,
                                                                const TChar* otherwise) const {
  return _TextAfter(AfterFirstPointer(pattern, nullptr), otherwise);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::AfterLast(const TChar* pattern,
                                                               const TChar* otherwise) const {
  return _TextAfter(AfterLastPointer(pattern, nullptr), otherwise);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::AfterFirstPointer(const TChar* pattern,
                                                          const TChar* otherwise) const {
  const TChar* const match = _FindText(pattern, TPosition::CodeUnits(0));
  if (match == nullptr) return otherwise;
  return match + TCharTraits<TChar>::Length(pattern);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::AfterLastPointer(const TChar* pattern,
                                                         const TChar* otherwise) const {
  const TChar* const match = FindLastPointer(pattern, TPosition::CodeUnits(TPosition::kEnd));
  if (match == nullptr) return otherwise;
  return match + TCharTraits<TChar>::Length(pattern);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::BeforeFirst(const TChar* pattern,
                                                                 const TChar* otherwise) const {
  return _TextBefore(_FindText(pattern, TPosition::CodeUnits(0)), otherwise);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::BeforeLast(const TChar* pattern,
                                                                const TChar* otherwise) const {
  return _TextBefore(FindLastPointer(pattern, TPosition::CodeUnits(TPosition::kEnd)), otherwise);
}
