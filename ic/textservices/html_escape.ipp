// HTML escaping: ICString::AssignHtml, EscapeHtml and MakeHtml.
#pragma once

#include <cstdint>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/textservices/escape.h"
#include "ic/textservices/escape_writer.ipp"

namespace ic::detail {

// Printable ASCII without an entity name: copied as it is.
constexpr bool IsHtmlPlain(std::uint32_t c) {
  return c >= 32 && c <= 126 && c != '"' && c != '&' && c != '<' && c != '>';
}

// IsHtmlPlain by unit value, over 256 entries so that 8-bit text needs no
// range test.
struct THtmlPlainTable {
  bool plain[256] = {};
  constexpr THtmlPlainTable() {
    for (std::uint32_t c = 0; c < 256; ++c) plain[c] = IsHtmlPlain(c);
  }
};
inline constexpr THtmlPlainTable kHtmlPlain{};

template <class TChar>
inline bool IsHtmlPlainUnit(TChar unit) {
  const std::uint32_t c = UnitValue(unit);
  if constexpr (sizeof(TChar) == 1) {
    return kHtmlPlain.plain[c];
  } else {
    return c < 0x80 && kHtmlPlain.plain[c];
  }
}

// The first unit at or after p that is not plain (or `end`).
template <class TChar>
inline const TChar* SkipHtmlPlain(const TChar* p, const TChar* end) {
#if defined(IC_SIMD_HAS_SSE2)
  if constexpr (sizeof(TChar) == 1) {
    if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
      static const TByteCandidates kCandidates({'<', '>', '&', '"', '\x7F', 0});
      const char* found = kCandidates.Skip(p, end, [](char c) { return !IsHtmlPlainUnit(c); });
      if (found != nullptr) return found;
    }
  }
#endif
  while (end - p >= 4) {
    if (!IsHtmlPlainUnit(p[0])) return p;
    if (!IsHtmlPlainUnit(p[1])) return p + 1;
    if (!IsHtmlPlainUnit(p[2])) return p + 2;
    if (!IsHtmlPlainUnit(p[3])) return p + 3;
    p += 4;
  }
  while (p != end && IsHtmlPlainUnit(*p)) ++p;
  return p;
}

}  // namespace ic::detail

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignHtml(const TChar* text, bool lineBreaksAsBR) {
  if (text == nullptr) {
    AssignHtmlRange(nullptr, nullptr, lineBreaksAsBR);
    return;
  }
  AssignHtmlRange(text, text + TCharTraits<TChar>::Length(text), lineBreaksAsBR);
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::AssignHtmlRange(const TChar* text, const TChar* end,
                                            bool lineBreaksAsBR) {
  using namespace ic::detail;
  if (text != nullptr && IsOwnText(text)) {
    // Emptying and growing rewrite the string's block: read a copy.
    const ICString<TChar, TUniqueStorage> copy(text, end - text);
    AssignHtmlRange(copy.c_str(), copy.c_str() + (end - text), lineBreaksAsBR);
    return;
  }
  if constexpr (kShared) {
    // A shared block is traded for a private empty one of the same capacity
    // (taken before the share goes), so that a failed growth keeps what was
    // written, as it does on a private block, rather than nothing.
    if (IsShared() && text != nullptr && end > text) _ReserveDiscard(GetCapacity());
  }
  Empty();
  if (text == nullptr || end <= text) return;

  const TChar* const* names = THtmlEntityNames<TChar>::Table.Names;
  static constexpr TChar kBreak[] = {'<', 'B', 'R', '>', '\r', '\n'};
  TEscapeWriter writer(*this);
  const TChar* p = text;
  for (;;) {
    const TChar* run = p;
    p = SkipHtmlPlain(p, end);
    writer.WriteRun(run, p - run);
    if (p == end) return;
    const std::uint32_t c = UnitValue(*p);
    if (c == '\r' || c == '\n') {
      const std::int64_t n = c == '\r' && p + 1 != end && p[1] == TChar('\n') ? 2 : 1;
      if (lineBreaksAsBR) {
        writer.Write(kBreak, 6);
      } else {
        writer.Write(p, n);
      }
      p += n;
      continue;
    }
    char32_t value = c;
    std::int64_t length = 1;
    if constexpr (sizeof(TChar) == 1) {
      if (c >= 0x80) {
        const TEscapeSequence sequence = ReadEscapeSequence(p, end);
        // A malformed sequence (cut short, stray, overlong) names no
        // character.
        value = sequence.cut ? 0xFFFD : sequence.value;
        length = sequence.length;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair is one character; a lone surrogate names none.
      if (IsSurrogatePair(p, end)) {
        value = CombineSurrogates(p[0], p[1]);
        length = 2;
      } else {
        value = 0xFFFD;
      }
    }
    p += length;
    if (value < 256 && names[value] != nullptr) {
      writer.WriteEntity(names[value]);
    } else if (value >= 32 && value <= 126) {
      writer.WriteUnit(static_cast<TChar>(value));
    } else {
      writer.WriteReference(ReferenceValue(value));
    }
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::EscapeHtml(bool lineBreaksAsBR) {
  // The whole text is read before the string is emptied.
  const std::int64_t length = GetLength();
  const ICString<TChar, TUniqueStorage> copy(m_pData, length);
  AssignHtmlRange(copy.c_str(), copy.c_str() + length, lineBreaksAsBR);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::MakeHtml(const TChar* text,
                                                              bool lineBreaksAsBR) {
  ICString result;
  result.AssignHtml(text, lineBreaksAsBR);
  return result;
}
