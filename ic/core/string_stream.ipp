// ICString members of stream insertion and extraction.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "ic/core/string.h"
#include "ic/core/string_stream.h"

namespace ic::detail {

// One code unit as a narrow stream character: a byte as it is; a wide unit up
// to 0xFF as that byte, a larger one as '?' (never its low byte).
inline char NarrowStreamUnit(char unit) {
  return unit;
}
inline char NarrowStreamUnit(char16_t unit) {
  return unit <= 0xFF ? static_cast<char>(static_cast<unsigned char>(unit)) : '?';
}

// Writes the wide stream character `c` as UTF-16 units at `out` and returns
// the end. A 16-bit wchar_t is a unit already; a 32-bit one above 0xFFFF is
// written as its surrogate pair, above 0x10FFFF (or negative) as U+FFFD.
inline char16_t* PutWideStreamChar(char16_t* out, wchar_t c) {
  if constexpr (sizeof(wchar_t) > 2) {
    if (!EncodeUTF16Codepoint(out, static_cast<std::uint32_t>(c))) *out++ = 0xFFFD;
  } else {
    *out++ = static_cast<char16_t>(c);
  }
  return out;
}

// UTF-16 units a word of wide stream characters may take.
constexpr std::int64_t kWideStreamWordUnits = kStreamWordUnits * (sizeof(wchar_t) > 2 ? 2 : 1);

}  // namespace ic::detail

template <class TChar, class TStorage>
std::ostream& ICString<TChar, TStorage>::WriteTo(std::ostream& out) const {
  for (const TChar* p = m_pData; *p != 0; ++p) out << ic::detail::NarrowStreamUnit(*p);
  return out;
}

template <class TChar, class TStorage>
std::wostream& ICString<TChar, TStorage>::WriteTo(std::wostream& out) const
    requires(sizeof(TChar) == 2) {
  for (const TChar* p = m_pData; *p != 0; ++p) {
    auto c = static_cast<wchar_t>(*p);
    if constexpr (sizeof(wchar_t) > 2) {
      if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        c = static_cast<wchar_t>(0x10000 + ((*p - 0xD800) << 10) + (p[1] - 0xDC00));
        ++p;
      }
    }
    out << c;
  }
  return out;
}

template <class TChar, class TStorage>
std::istream& ICString<TChar, TStorage>::ReadWord(std::istream& in) requires kUnique {
  // The old text goes first, so a failed read leaves the string empty.
  PrepareAssign(sizeof(TChar) == 1 ? 4 * ic::detail::kStreamWordUnits
                                    : ic::detail::kStreamWordUnits);
  _SetEmpty();
  char word[ic::detail::kStreamWordUnits];
  const ic::detail::TStreamWord read = ic::detail::ReadStreamWord(in, word);
  for (std::streamsize i = 0; i < read.taken; ++i) {
    m_pData[i] = static_cast<TChar>(static_cast<unsigned char>(word[i]));
  }
  _SetStringEnd(static_cast<std::int64_t>(read.taken));
  // Exactly the length, text kept (an empty word drops the block).
  _ReallocateStorage(GetLength(), TReallocateMode::ExactSize | TReallocateMode::WriteTerminator |
                                      TReallocateMode::KeepContents);
  if (read.state != std::ios_base::goodbit) in.setstate(read.state);
  return in;
}

template <class TChar, class TStorage>
std::wistream& ICString<TChar, TStorage>::ReadWord(std::wistream& in) requires(kUnique &&
                                                                                sizeof(TChar) ==
                                                                                    2) {
  PrepareAssign(ic::detail::kWideStreamWordUnits);
  _SetEmpty();
  wchar_t word[ic::detail::kStreamWordUnits];
  const ic::detail::TStreamWord read = ic::detail::ReadStreamWord(in, word);
  TChar* end = m_pData;
  for (std::streamsize i = 0; i < read.taken; ++i) {
    end = ic::detail::PutWideStreamChar(end, word[i]);
  }
  _SetStringEnd(end);
  _ReallocateStorage(GetLength(), TReallocateMode::ExactSize | TReallocateMode::WriteTerminator |
                                      TReallocateMode::KeepContents);
  if (read.state != std::ios_base::goodbit) in.setstate(read.state);
  return in;
}
