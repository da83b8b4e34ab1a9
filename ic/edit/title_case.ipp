// ICString member that gives a text title case: ConvertToTitleCase.
#pragma once

#include <cstdint>
#include <utility>

#include "ic/core/case_mapping.h"
#include "ic/core/string.h"
#include "ic/core/utf16_case.h"
#include "ic/core/utf8.h"
#include "ic/edit/edit_text.h"
#include "ic/edit/trim.ipp"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertToTitleCase() {
  if (GetLength() == 0) return *this;
  // Borrowed light text first goes into an own block with its whole length
  // (zero units included); the lower-casing makes every other string writable.
  if constexpr (kLight) PrepareEdit(GetLength());
  ConvertToLower(false);
  const std::int64_t length = GetLength();
  if (length == 0 || _IsNullData()) return *this;
  TChar* const data = m_pData;
  TChar* const end = data + length;
  if constexpr (sizeof(TChar) == 2) {
    bool wordStart = true;
    for (TChar* q = data; q < end; ++q) {
      if (ic::edit::IsBlankUnit(*q)) {
        wordStart = true;
      } else if (wordStart) {
        *q = UTF16UnitToUpper(*q);
        wordStart = false;
      }
    }
    return *this;
  } else {
    // The upper-case form of a word's first character, and how many bytes it
    // takes (its own bytes when it maps to itself or has no UTF-8 form).
    struct TFirst {
      char units[4];
      std::int64_t length;
      bool changed;
    };
    const auto mapFirst = [](const TUTF8Sequence& seq) {
      TFirst first{{}, seq.length, false};
      const auto upper = static_cast<char32_t>(CodepointToUpper(seq.codepoint));
      if (upper == seq.codepoint) return first;
      char* cursor = first.units;
      if (!EncodeUTF8Codepoint(cursor, upper)) return first;
      first.length = cursor - first.units;
      first.changed = true;
      return first;
    };
    // One character: a UTF-8 sequence by its lead byte, a zero unit alone.
    const auto read = [end](const char* q) {
      const TUTF8Sequence seq = ReadUTF8Sequence(q, end);
      return seq.length == 0 ? TUTF8Sequence{0, 1} : seq;
    };
    // First pass, in place, while every first letter keeps its byte length.
    std::int64_t difference = 0;
    const char* rebuildFrom = nullptr;
    for (char* q = data; q < end;) {
      if (ic::edit::IsBlankUnit(*q)) {
        ++q;
        continue;
      }
      const TUTF8Sequence seq = read(q);
      const TFirst first = mapFirst(seq);
      difference += first.length - seq.length;
      if (rebuildFrom == nullptr) {
        if (first.length != seq.length) {
          rebuildFrom = q;
        } else if (first.changed) {
          ic::edit::CopyUnits(q, first.units, first.length);
        }
      }
      q += seq.length;
      while (q < end && !ic::edit::IsBlankUnit(*q)) q += read(q).length;
    }
    if (rebuildFrom == nullptr) return *this;
    // Rebuild from the first word whose first letter changes length, into one
    // fresh block; every other sequence keeps its bytes.
    const std::int64_t newLength = length + difference;
    ICString<TChar, TUniqueStorage> fresh;
    fresh._ReallocateStorage(ic::edit::SaturatingMul(newLength, 4), TReallocateMode::None);
    char* w = fresh.m_pData;
    const auto head = rebuildFrom - data;
    ic::edit::CopyUnits(w, data, head);
    w += head;
    for (const char* q = rebuildFrom; q < end;) {
      if (ic::edit::IsBlankUnit(*q)) {
        *w++ = *q++;
        continue;
      }
      const TUTF8Sequence seq = read(q);
      const TFirst first = mapFirst(seq);
      ic::edit::CopyUnits(w, first.changed ? first.units : q, first.length);
      w += first.length;
      q += seq.length;
      const char* const wordStart = q;
      while (q < end && !ic::edit::IsBlankUnit(*q)) q += read(q).length;
      ic::edit::CopyUnits(w, wordStart, q - wordStart);
      w += q - wordStart;
    }
    *w = 0;
    fresh._SetLength(w - fresh.m_pData);
    TakeResult(std::move(fresh));
    return *this;
  }
}
