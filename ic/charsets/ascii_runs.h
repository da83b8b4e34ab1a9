// Block kernels over 8-bit text for sets whose members are all ASCII: finding
// the first member and removing every member in place, 16 or 32 bytes at a
// time (SSE2, or AVX2 when the processor has it; chosen at run time).
//
// A byte below 0x80 is always a character of its own, so runs of ASCII bytes
// are tested as bytes. A byte at or above 0x80 opens a sequence that is read
// with ReadUTF8Sequence, as every walk reads it, and is never a member: no
// well-formed sequence has an ASCII value, and a malformed one (cut short, a
// stray byte, an overlong form) has none. Zero bytes are data here: they are
// never members and the walks run to the given end.
#pragma once

#include <cstdint>

#include "ic/core/simd_blocks.h"

namespace ic::charsets {

template <class TBlocks>
struct TRunWalks;

// The first byte of [p, end) that is one of the `count` bytes at `bytes` (1
// to 16), found 32 or 16 bytes at a time; when there is none, the point where
// fewer than a block are left (p itself when that is so from the start).
const char* SkipToAnyByte(const char* p, const char* end, const unsigned char* bytes, int count);

// An ASCII set prepared for the block tests. Build it once per call.
class TASCIIRunSet {
 public:
  // The set of the members marked in `members` (index 0 is never a member).
  explicit TASCIIRunSet(const bool (&members)[128]);

  bool Contains(char32_t value) const { return value < 0x80 && m_Member[value]; }

  // The offset of the first character of [text, text + length) that is a
  // member, or -1.
  std::int64_t FindFirst(const char* text, std::int64_t length) const;

  // Removes the members from [read, end), writing what is kept from `write`
  // on (write <= read; the two may overlap). Kept ASCII bytes are copied;
  // kept sequences are written in their shortest form, a surrogate or a
  // value above 0x10FFFF dropped, a malformed sequence (cut short, stray,
  // overlong) copied as read (as the set rewrites write every character
  // after their first change). Returns the end of what was written.
  char* Remove(const char* read, const char* end, char* write) const;

 private:
  template <class TBlocks>
  friend struct TRunWalks;

  bool m_Member[128] = {};
  // The members for the nibble lookup.
  ic::simd::TNibbleTable m_Nibbles;
  // Up to 8 members as bytes for the SSE2 compares; 0 when there are more.
  unsigned char m_Splat[8] = {};
  int m_SplatCount = 0;
};

}  // namespace ic::charsets
