// The appender that the XML and HTML escapers share, the step that puts a
// freshly built block in a string's place, and the walk helpers of the
// escapers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/compose/number_format.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/textservices/escape.h"

namespace ic::detail {

// The code unit as an unsigned value (bytes 0x80-0xFF stay positive).
template <class TChar>
constexpr std::uint32_t UnitValue(TChar unit) {
  return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(unit));
}

// True for a codepoint that a reference may name: not a surrogate, not above
// 0x10FFFF.
constexpr bool IsCharacterValue(char32_t value) {
  return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// What a reference for `value` names: the value itself, or U+FFFD for a value
// without a character.
constexpr char32_t ReferenceValue(char32_t value) {
  return IsCharacterValue(value) ? value : 0xFFFD;
}

// One sequence of 8-bit text as ReadUTF8Sequence reads it; `cut` is set when
// it is malformed: a lone lead, a lead cut short by a byte that does not
// continue it (the terminator, a zero unit inside the text, an ASCII byte,
// another lead) or by `end`, a stray continuation byte, and an overlong form. Never reads at or
// past `end`; `p` is before `end` and not at a zero unit.
struct TEscapeSequence {
  char32_t value;
  std::int64_t length;
  bool cut;
};

inline TEscapeSequence ReadEscapeSequence(const char* p, const char* end) {
  const TUTF8Sequence s = ReadUTF8Sequence(p, end);
  return {s.codepoint, s.length, IsMalformedUTF8Value(s.codepoint)};
}

// Units of a high surrogate followed by a low one at `p` (before `end`).
inline bool IsSurrogatePair(const char16_t* p, const char16_t* end) {
  return p[0] >= 0xD800 && p[0] <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF;
}
inline char32_t CombineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
         (static_cast<char32_t>(low) - 0xDC00);
}

#if defined(IC_SIMD_HAS_SSE2)
// Finds, 16 bytes at a time (SSE2; used where that level runs), the bytes an
// 8-bit scan must look at: those below 0x20, those from 0x80 on, and up to
// six more given bytes.
class TByteCandidates {
 public:
  // `bytes`: the further bytes; unused slots hold 0 (already below 0x20).
  explicit TByteCandidates(const char (&bytes)[6]) {
    for (int i = 0; i < 6; ++i) m_Equal[i] = ic::simd::TBytes16::Splat(bytes[i]);
  }

  // Bit i set when p[i] is a candidate, for the 16 bytes at p.
  unsigned Mask16(const char* p) const {
    const ic::simd::TBytes16 v = ic::simd::TBytes16::Load(p);
    // Signed: bytes from 0x80 on are negative, so below 0x20 as well.
    ic::simd::TBytes16 hit = Below(v, 0x20);
    for (const ic::simd::TBytes16& e : m_Equal) hit = hit | Equal(v, e);
    return Mask(hit);
  }

  // The first byte at or after p, before end - 15, that is a candidate for
  // which `stop` holds; p advanced to where 16-byte steps end otherwise.
  template <class TStop>
  const char* Skip(const char*& p, const char* end, TStop stop) const {
    for (; end - p >= 16; p += 16) {
      for (unsigned mask = Mask16(p); mask != 0; mask &= mask - 1) {
        const char* at = p + std::countr_zero(mask);
        if (stop(*at)) return at;
      }
    }
    return nullptr;
  }

 private:
  ic::simd::TBytes16 m_Equal[6];
};
#endif

}  // namespace ic::detail

// Appends pieces at the end of a writable string (not shared, not borrowed).
// Growth: when a piece needs a length m beyond the capacity the block grows to
// max(1024, 2 x m), keeping the text. A terminator follows every piece and the
// length stays marked uncounted, so the string is consistent after every piece
// (also when a growth throws).
template <class TChar, class TStorage>
class ICString<TChar, TStorage>::TEscapeWriter {
 public:
  // Writes after the target's current text.
  explicit TEscapeWriter(ICString& target)
      : m_Target(target), m_Length(target.GetLength()), m_Capacity(target.GetCapacity()) {}

  // The length written so far, in code units.
  std::int64_t Length() const { return m_Length; }

  // One piece of `count` units.
  void Write(const TChar* text, std::int64_t count) {
    if (count <= 0) return;
    std::memcpy(Room(count), text, static_cast<std::size_t>(count) * sizeof(TChar));
    Advance(count);
  }

  // `count` pieces of one unit each, written at once: the block grows to what
  // unit-by-unit appending would give.
  void WriteRun(const TChar* text, std::int64_t count) {
    if (count <= 0) return;
    const std::int64_t needed = m_Length + count;
    if (needed > m_Capacity) {
      std::int64_t size = m_Capacity;
      while (size < needed) size = std::max<std::int64_t>(1024, 2 * (size + 1));
      Grow(needed, size);
    } else if (!m_Marked) {
      Mark();
    }
    std::memcpy(m_Target.m_pData + m_Length, text, static_cast<std::size_t>(count) * sizeof(TChar));
    Advance(count);
  }

  // One unit.
  void WriteUnit(TChar unit) {
    *Room(1) = unit;
    Advance(1);
  }

  // '&', the NUL-terminated name, ';' as one piece.
  void WriteEntity(const TChar* name) {
    std::int64_t n = 0;
    while (name[n] != 0) ++n;
    TChar* at = Room(n + 2);
    at[0] = TChar('&');
    std::memcpy(at + 1, name, static_cast<std::size_t>(n) * sizeof(TChar));
    at[n + 1] = TChar(';');
    Advance(n + 2);
  }

  // "&#", the decimal digits of `value` in the default layout, ';'.
  void WriteReference(char32_t value) {
    const std::int64_t digits = ic::detail::CountDecimalDigits(value);
    TChar* at = Room(digits + 3);
    at[0] = TChar('&');
    at[1] = TChar('#');
    FormatDecimal(at + 2, digits + 1, static_cast<std::uint32_t>(value),
                  TDecimalFormat<TChar>::Default, false);
    at[digits + 2] = TChar(';');
    Advance(digits + 3);
  }

 private:
  // Room for a piece of n units at the end; grows as the class comment says.
  TChar* Room(std::int64_t n) {
    const std::int64_t needed = m_Length + n;
    if (needed > m_Capacity) {
      Grow(needed, std::max<std::int64_t>(1024, 2 * needed));
    } else if (!m_Marked) {
      Mark();
    }
    return m_Target.m_pData + m_Length;
  }
  void Advance(std::int64_t n) {
    m_Length += n;
    m_Target.m_pData[m_Length] = 0;
  }
  void Grow(std::int64_t needed, std::int64_t size) {
    m_Target.PrepareWriter(needed, size);
    m_Capacity = m_Target.GetCapacity();
    Mark();
  }
  void Mark() {
    TStringHeader::MarkUncounted(m_Target.m_pData);
    m_Marked = true;
  }

  ICString& m_Target;
  std::int64_t m_Length;
  std::int64_t m_Capacity;
  bool m_Marked = false;
};

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::TakeFreshBlock(ICString<TChar, TUniqueStorage>&& fresh) {
  // Each policy's move assignment from a TUniqueStorage string is the rule.
  *this = std::move(fresh);
}
