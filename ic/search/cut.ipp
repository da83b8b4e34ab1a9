// ICString members that take the text before or after a match.
#pragma once

#include <cstdint>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/search/search.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::TextAfter(const TChar* cut,
                                                                const TChar* otherwise) {
  const TChar* const text = cut != nullptr ? cut : otherwise;
  if (text == nullptr) return ICString();
  if constexpr (kLight) {
    return BorrowText(text);
  } else {
    ICString result;
    result._InitStorage(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
    return result;
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::TextBefore(const TChar* match,
                                                                 const TChar* otherwise) const {
  if (match == nullptr) return TextAfter(nullptr, otherwise);
  return Left(TPosition::CodeUnits(match - m_pData));
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::CutAfterFirst(char32_t value) const {
  const TChar* const match = FindValueFrom(value, TPosition::CodeUnits(0));
  if (match == nullptr) return nullptr;
  // The character 0 is found at the terminator, which stays the cut.
  return value == 0 ? match : match + TCharTraits<TChar>::EncodedLength(value);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::CutAfterLast(char32_t value) const {
  const TChar* const match = FindLastValueBefore(value, TPosition::CodeUnits(TPosition::kEnd));
  if (match == nullptr) return nullptr;
  return match + TCharTraits<TChar>::EncodedLength(value);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::AfterFirst(const TChar* pattern,
                                                                const TChar* otherwise) const {
  return TextAfter(AfterFirstPointer(pattern, nullptr), otherwise);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::AfterLast(const TChar* pattern,
                                                               const TChar* otherwise) const {
  return TextAfter(AfterLastPointer(pattern, nullptr), otherwise);
}

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::AfterFirstPointer(const TChar* pattern,
                                                          const TChar* otherwise) const {
  const TChar* const match = FindTextFrom(pattern, TPosition::CodeUnits(0));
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
  return TextBefore(FindTextFrom(pattern, TPosition::CodeUnits(0)), otherwise);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::BeforeLast(const TChar* pattern,
                                                                const TChar* otherwise) const {
  return TextBefore(FindLastPointer(pattern, TPosition::CodeUnits(TPosition::kEnd)), otherwise);
}
