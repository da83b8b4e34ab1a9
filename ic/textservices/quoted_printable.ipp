// Quoted-printable encoding of wide strings: ICString::EncodeQuotedPrintable.
#pragma once

#include <cstdint>

#include "ic/core/string.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::EncodeQuotedPrintable() requires(
    kUnique && sizeof(TChar) == 2) {
  const std::int64_t length = GetLength();
  const char16_t* const source = m_pData;
  const char16_t* const end = source + length;

  // Encoded below '>' by the mask (controls but TAB, '.', '='), and above '~'.
  constexpr std::uint64_t kMask = 0x20004000FFFFFDFFull;
  auto encoded = [](std::uint32_t c) { return c < 62 ? ((kMask >> c) & 1) != 0 : c > 126; };
  auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";

  ICString<char16_t, TUniqueStorage> out;
  if (length > 0) out._AllocateStorage(length);
  std::int64_t written = 0;
  // Room for n more units; a growth is exact: the output so far, this piece,
  // and the rest of the source as if it needed no encoding.
  auto room = [&](std::int64_t n, const char16_t* next) {
    if (written + n > out.GetCapacity()) {
      out._ReallocateStorage(written + n + (end - next), TReallocateMode::ExactSize |
                                                             TReallocateMode::WriteTerminator |
                                                             TReallocateMode::KeepContents);
    }
    return out.m_pData + written;
  };
  auto hexPiece = [&](char16_t* at, std::uint32_t octet) {
    at[0] = u'=';
    at[1] = kHex[octet >> 4];
    at[2] = kHex[octet & 15];
  };

  std::int64_t lineLength = 0;
  char16_t previous = 0;
  // Set while the last unit written is a space or TAB of the source (not a
  // soft break after one), which a following line end encodes.
  bool bareBlank = false;
  for (const char16_t* p = source; p != end;) {
    const char16_t c = *p;
    if (c == u'\n' && previous == u'\r') {
      previous = c;
      ++p;
      continue;
    }
    if (c == u'\r') {
      ++p;
      if (bareBlank) {
        char16_t* at = room(4, p) - 1;
        hexPiece(at, previous);
        at[3] = u'\r';
        at[4] = u'\n';
        written += 4;
      } else {
        char16_t* at = room(2, p);
        at[0] = u'\r';
        at[1] = u'\n';
        written += 2;
      }
      lineLength = 0;
      bareBlank = false;
      previous = c;
      continue;
    }
    // One piece: "=XX" or the unit itself; units above 0xFF have no Latin-1
    // octet and become '?' (a surrogate pair as one).
    std::int64_t units = 1;
    std::int64_t pieceLength = 1;
    std::uint32_t octet = c;
    // The mask holds '.', but a dot is encoded only where it starts a line.
    const bool asHex = c == u'.' ? lineLength == 0 : encoded(c);
    if (c > 0xFF) {
      octet = u'?';
      if (c >= 0xD800 && c <= 0xDBFF && p + 1 != end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        units = 2;
      }
    }
    if (asHex) pieceLength = 3;
    const bool softBreak = lineLength >= 70;
    p += units;
    char16_t* at = room(pieceLength + (softBreak ? 3 : 0), p);
    if (asHex) {
      hexPiece(at, octet);
    } else {
      at[0] = c;
    }
    if (softBreak) {
      at[pieceLength] = u'=';
      at[pieceLength + 1] = u'\r';
      at[pieceLength + 2] = u'\n';
      written += pieceLength + 3;
      lineLength = 0;
    } else {
      written += pieceLength;
      lineLength += pieceLength;
    }
    bareBlank = !asHex && !softBreak && isBlank(c);
    previous = p[-1];
  }
  if (bareBlank) {
    // A blank that ends the text is encoded as at any line end.
    char16_t* at = room(2, end) - 1;
    hexPiece(at, previous);
    written += 2;
  }
  if (written > 0) out._SetStringEnd(written);
  TakeResult(std::move(out));
  return *this;
}
