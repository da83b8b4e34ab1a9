// Block tests over 32 bytes of UTF-8 text with AVX2, shared by the walks that
// take well-formed text in blocks (the set rewrites, the UTF-8 decoder), and
// the run-time test for AVX2 itself.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IC_UTF8_BLOCKS_AVX2 1
#endif

namespace ic::detail {

// True when the processor runs AVX2 instructions (asked once).
inline bool HasAVX2() {
#if defined(IC_UTF8_BLOCKS_AVX2)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

#if defined(IC_UTF8_BLOCKS_AVX2)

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

__attribute__((target("avx2"))) inline __m256i IsByte(__m256i v, int value) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(value)));
}
__attribute__((target("avx2"))) inline __m256i BelowBytes(__m256i v, int bound) {
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(bound)), v);
}
__attribute__((target("avx2"))) inline __m256i AboveBytes(__m256i v, int bound) {
  return _mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(bound)));
}
__attribute__((target("avx2"))) inline std::uint32_t AboveMask(__m256i v, int bound) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(AboveBytes(v, bound)));
}

// The shape of the 32 bytes at `p`, which must start a character; reads 33
// bytes (the byte after the block too).
__attribute__((target("avx2"))) inline TUTF8BlockShape ShapeOfUTF8Block(const char* p) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(block));
  if (high == 0) return {0, 0, 0, 32};
  // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
  const std::uint32_t lead2 = AboveMask(block, -65) & high;  // 0xC0 and above
  const std::uint32_t lead3 = AboveMask(block, -33) & high;  // 0xE0 and above
  const std::uint32_t lead4 = AboveMask(block, -17) & high;  // 0xF0 and above
  const std::uint32_t continuation = high & ~lead2;
  const std::uint64_t announced =
      (std::uint64_t{lead2} << 1) | (std::uint64_t{lead3} << 2) | (std::uint64_t{lead4} << 3);
  // Leads whose value would be overlong, a surrogate or above 0x10FFFF, by
  // the lead and the byte after it.
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  __m256i bad = _mm256_or_si256(IsByte(block, 0xC0 - 256), IsByte(block, 0xC1 - 256));
  bad = _mm256_or_si256(bad, AboveBytes(block, 0xF4 - 256));
  bad = _mm256_or_si256(bad,
                        _mm256_and_si256(IsByte(block, 0xE0 - 256), BelowBytes(next, 0xA0 - 256)));
  bad = _mm256_or_si256(bad,
                        _mm256_and_si256(IsByte(block, 0xED - 256), AboveBytes(next, 0x9F - 256)));
  bad = _mm256_or_si256(bad,
                        _mm256_and_si256(IsByte(block, 0xF0 - 256), BelowBytes(next, 0x90 - 256)));
  bad = _mm256_or_si256(bad,
                        _mm256_and_si256(IsByte(block, 0xF4 - 256), AboveBytes(next, 0x8F - 256)));
  // (The F5-FF compare also takes ASCII bytes, which are positive: masked.)
  const std::uint32_t badLeads = static_cast<std::uint32_t>(_mm256_movemask_epi8(bad)) & high;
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
