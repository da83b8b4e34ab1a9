#include "ic/core/utf8_count.h"

#include <bit>
#include <cstring>

#include "ic/core/simd_blocks.h"
#include "ic/core/utf8.h"

namespace {

// Steps over sequences from `p` until the walk reaches `until` (or `end`),
// counting them; returns where it stopped (at `until` or past it, at a
// sequence start).
const char* WalkSequences(const char* p, const char* until, const char* end, std::int64_t& count) {
  while (p < until) {
    p += ReadUTF8Sequence(p, end).length;
    ++count;
  }
  return p;
}

// One block's lead and continuation bytes as bit masks (bit i: byte i).
struct TBlockShape {
  std::uint32_t continuation;  // 0x80-0xBF
  std::uint32_t lead2;         // 0xC0 and above
  std::uint32_t lead3;         // 0xE0 and above
  std::uint32_t lead4;         // 0xF0 and above
  std::uint32_t unusual;       // 0xF8 and above: leads no UTF-8 has
};

// The shape of the TBlock::kSize bytes at `q`.
template <class TBlock>
inline TBlockShape ShapeOf(const char* q) {
  const TBlock block = TBlock::Load(q);
  const std::uint32_t high = Mask(block);
  // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
  const std::uint32_t lead2 = Mask(Above(block, -65)) & high;
  return {high & ~lead2, lead2, Mask(Above(block, -33)) & high, Mask(Above(block, -17)) & high,
          Mask(Above(block, -9)) & high};
}

// Counts blocks of `kWidth` bytes that are well built (see the header) and
// hold no byte 0xF8-0xFF, the continuation bytes that the last sequence of a
// block announces in the next one included (`carry`); the blocks follow each
// other at a fixed step, so the loads do not wait for the counts. Any other
// block is walked, from the lead of a sequence that ran into it. Stops where
// fewer than kWidth bytes are left, at a sequence start; returns where.
template <class TBlock>
inline const char* CountBlocks(const char* p, const char* end, std::int64_t& total) {
  constexpr int kWidth = TBlock::kSize;
  // Counted in a local: the loads are of char, which may alias the caller's
  // counter, so counting through the reference would store it every block.
  std::int64_t count = total;
  constexpr std::uint64_t kAll = (std::uint64_t{1} << kWidth) - 1;
  std::uint64_t carry = 0;
  const char* lastLead = p;  // the lead of the sequence that `carry` continues
  while (end - p >= kWidth) {
    const TBlockShape s = ShapeOf<TBlock>(p);
    const std::uint64_t announced = (std::uint64_t{s.lead2} << 1) | (std::uint64_t{s.lead3} << 2) |
                                    (std::uint64_t{s.lead4} << 3);
    if (((announced & kAll) | carry) != s.continuation || s.unusual != 0) {
      const char* const blockEnd = p + kWidth;
      if (carry != 0) {
        // The sequence counted at the end of the last block is walked again.
        --count;
        p = lastLead;
        carry = 0;
      }
      p = WalkSequences(p, blockEnd, end, count);
      continue;
    }
    count += kWidth - std::popcount(s.continuation);
    carry = announced >> kWidth;
    if (carry != 0) lastLead = p + (31 - std::countl_zero(s.lead2));
    p += kWidth;
  }
  if (carry != 0) {
    --count;
    p = lastLead;
  }
  total = count;
  return p;
}

#if defined(IC_SIMD_HAS_AVX2)
// Flattened, so that the block loop and the shape test are one AVX2 loop.
IC_SIMD_KERNEL_AVX2 const char* CountBlocksAVX2(const char* p, const char* end,
                                                std::int64_t& count) {
  return CountBlocks<ic::simd::TBytes32>(p, end, count);
}
#endif

}  // namespace

std::int64_t CountUTF8SequencesInRange(const char* text, const char* end) {
  std::int64_t count = 0;
  const char* p = text;
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) p = CountBlocksAVX2(p, end, count);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) p = CountBlocks<ic::simd::TBytes16>(p, end, count);
#endif
  WalkSequences(p, end, end, count);
  return count;
}
