// The shape of a 32-byte block of UTF-8 text (AVX2): which bytes are high,
// continuation bytes or 4-byte leads, and how far from its start the block is
// well formed. The walks that take well-formed text in blocks share it.
#pragma once

#include <bit>
#include <cstdint>

#include "ic/core/simd_blocks.h"

namespace ic::detail {

#if defined(IC_SIMD_HAS_AVX2)

// The bytes of one block as bit masks (bit i: byte i), and how far from the
// block's start its bytes are well formed.
struct TUTF8BlockShape {
  std::uint32_t high;          // 0x80 and above
  std::uint32_t continuation;  // 0x80-0xBF
  std::uint32_t lead4;         // 0xF0 and above
  // Bytes from the start that are whole characters in the shortest form:
  // ASCII, or a lead of its length's range with its continuation bytes and a
  // value that is no surrogate, no overlong form and at most 0x10FFFF. 0 when
  // the block's first character is not such a one.
  int wellFormed;
};

// The shape of the 32 bytes at `p`, which must start a character; reads 33
// bytes (the byte after the block too).
IC_SIMD_TARGET_AVX2 inline TUTF8BlockShape ShapeOfUTF8Block(const char* p) {
  using ic::simd::TBytes32;
  const TBytes32 block = TBytes32::Load(p);
  const std::uint32_t high = Mask(block);
  if (high == 0) return {0, 0, 0, 32};
  // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
  const std::uint32_t lead2 = Mask(Above(block, -65)) & high;  // 0xC0 and above
  const std::uint32_t lead3 = Mask(Above(block, -33)) & high;  // 0xE0 and above
  const std::uint32_t lead4 = Mask(Above(block, -17)) & high;  // 0xF0 and above
  const std::uint32_t continuation = high & ~lead2;
  const std::uint64_t announced =
      (std::uint64_t{lead2} << 1) | (std::uint64_t{lead3} << 2) | (std::uint64_t{lead4} << 3);
  // Leads whose value would be overlong, a surrogate or above 0x10FFFF, by
  // the lead and the byte after it.
  const TBytes32 next = TBytes32::Load(p + 1);
  TBytes32 bad = EqualTo(block, 0xC0 - 256) | EqualTo(block, 0xC1 - 256);
  bad = bad | Above(block, 0xF4 - 256);
  bad = bad | (EqualTo(block, 0xE0 - 256) & Below(next, 0xA0 - 256));
  bad = bad | (EqualTo(block, 0xED - 256) & Above(next, 0x9F - 256));
  bad = bad | (EqualTo(block, 0xF0 - 256) & Below(next, 0x90 - 256));
  bad = bad | (EqualTo(block, 0xF4 - 256) & Above(next, 0x8F - 256));
  // (The F5-FF compare also takes ASCII bytes, which are positive: masked.)
  const std::uint32_t badLeads = Mask(bad) & high;
  const std::uint32_t mismatch = static_cast<std::uint32_t>(announced) ^ continuation;
  const std::uint32_t anomalies = mismatch | badLeads;
  int wellFormed;
  if (anomalies == 0) {
    // A sequence that runs on past the block ends the well-formed bytes at
    // its lead.
    wellFormed = (announced >> 32) == 0 ? 32 : 31 - std::countl_zero(lead2);
  } else {
    // Up to the first anomaly: a bad lead or a stray continuation byte there
    // begins a character, a missing continuation byte cuts short the sequence
    // of the last lead before it.
    const int first = std::countr_zero(anomalies);
    const bool missing = ((mismatch & ~continuation) >> first & 1u) != 0;
    wellFormed = missing ? 31 - std::countl_zero(lead2 & ((std::uint32_t{1} << first) - 1)) : first;
  }
  return {high, continuation, lead4, wellFormed};
}

#endif

}  // namespace ic::detail
