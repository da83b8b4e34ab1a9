// The block types of the SIMD kernels and the operations the kernels share,
// so that one algorithm, templated on the block type, serves 16-byte and
// 32-byte blocks. Which level runs is decided in ic/core/simd.h.
//
//   TBytes16   16 byte lanes (SSE2; Shuffle and NibbleHits need SSSE3)
//   TBytes32   32 byte lanes (AVX2)
//   TUnits8    8 lanes of 16-bit units (SSE2)
//   TNoBlocks  the scalar level: an algorithm templated on the block type
//              takes its unit-by-unit path for it (kSize is 0)
//
// Each type has Load (unaligned), Splat, Zero, the bitwise operators and the
// lane compares; Mask gives one bit per byte (bit i: the top bit of byte i).
// Compares are of signed lanes: bytes 0x80-0xFF are -128..-1. The functions of
// a type are compiled for its level, so a kernel calls them only inside a
// function of that level (IC_SIMD_KERNEL_*), where they inline into one loop.
//
// TNibbleTable is an ASCII byte set in the form the nibble lookup (a byte
// shuffle per nibble) reads.
#pragma once

#include <cstdint>

#include "ic/core/lane_pack_table.h"
#include "ic/core/simd.h"

#if defined(IC_SIMD_HAS_SSSE3) || defined(IC_SIMD_HAS_AVX2)
#include <immintrin.h>
#elif defined(IC_SIMD_HAS_SSE2)
#include <emmintrin.h>
#endif

namespace ic::simd {

// An ASCII byte set as two 16-entry tables: byte b (below 0x80) is a member
// when lo[b & 15] & hi[b >> 4] is not 0. hi is 0 from 8 on, so no byte of
// 0x80 and above is a member.
struct TNibbleTable {
  alignas(16) unsigned char lo[16] = {};
  alignas(16) unsigned char hi[16] = {1, 2, 4, 8, 16, 32, 64, 128};

  // Adds `byte`, which is below 0x80.
  constexpr void Add(std::uint32_t byte) {
    lo[byte & 15] = static_cast<unsigned char>(lo[byte & 15] | (1u << (byte >> 4)));
  }
};

// The scalar level: no blocks.
struct TNoBlocks {
  static constexpr int kSize = 0;
};

#if defined(IC_SIMD_HAS_SSE2)

struct TBytes16 {
  static constexpr int kSize = 16;
  __m128i v;

  static TBytes16 Load(const void* p) { return {_mm_loadu_si128(static_cast<const __m128i*>(p))}; }
  static TBytes16 Splat(int byte) { return {_mm_set1_epi8(static_cast<char>(byte))}; }
  static TBytes16 Zero() { return {_mm_setzero_si128()}; }

  // Splat i (i < count, count 4 or 8) holds byte i of `bytes` (the lowest
  // first) in every lane.
  [[gnu::always_inline]] static void SplatEach(std::uint64_t bytes, TBytes16* splat, int count) {
    const __m128i list = _mm_set_epi64x(0, static_cast<long long>(bytes));
    const __m128i pairs = _mm_unpacklo_epi8(list, list);
    const __m128i low = _mm_unpacklo_epi16(pairs, pairs);
    splat[0] = {_mm_shuffle_epi32(low, 0x00)};
    splat[1] = {_mm_shuffle_epi32(low, 0x55)};
    splat[2] = {_mm_shuffle_epi32(low, 0xAA)};
    splat[3] = {_mm_shuffle_epi32(low, 0xFF)};
    if (count <= 4) return;
    const __m128i high = _mm_unpackhi_epi16(pairs, pairs);
    splat[4] = {_mm_shuffle_epi32(high, 0x00)};
    splat[5] = {_mm_shuffle_epi32(high, 0x55)};
    splat[6] = {_mm_shuffle_epi32(high, 0xAA)};
    splat[7] = {_mm_shuffle_epi32(high, 0xFF)};
  }

  // A 16-entry table of a shuffle (16-byte aligned).
  static TBytes16 LoadTable(const unsigned char (&table)[16]) {
    return {_mm_load_si128(reinterpret_cast<const __m128i*>(table))};
  }

  // The 8 bytes at `p` in the low half (the high half zero), and the low
  // half stored as 8 bytes.
  static TBytes16 LoadLow8(const void* p) {
    return {_mm_loadl_epi64(static_cast<const __m128i*>(p))};
  }
  void StoreLow8(void* p) const { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
  // The high half moved to the low half.
  TBytes16 HighHalf() const { return {_mm_srli_si128(v, 8)}; }
};

inline TBytes16 operator|(TBytes16 a, TBytes16 b) {
  return {_mm_or_si128(a.v, b.v)};
}
inline TBytes16 operator&(TBytes16 a, TBytes16 b) {
  return {_mm_and_si128(a.v, b.v)};
}
// Lanes of `a` where `mask` is all ones, of `b` where it is zero.
inline TBytes16 Select(TBytes16 mask, TBytes16 a, TBytes16 b) {
  return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}
// All ones in the lanes where a equals b (a > b, a < b), zero elsewhere.
inline TBytes16 Equal(TBytes16 a, TBytes16 b) {
  return {_mm_cmpeq_epi8(a.v, b.v)};
}
inline TBytes16 Greater(TBytes16 a, TBytes16 b) {
  return {_mm_cmpgt_epi8(a.v, b.v)};
}
inline TBytes16 Less(TBytes16 a, TBytes16 b) {
  return {_mm_cmplt_epi8(a.v, b.v)};
}
inline std::uint32_t Mask(TBytes16 a) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(a.v));
}
// The lanes above (below) `bound`, and those equal to `byte`.
inline TBytes16 Above(TBytes16 a, int bound) {
  return Greater(a, TBytes16::Splat(bound));
}
inline TBytes16 Below(TBytes16 a, int bound) {
  return Less(a, TBytes16::Splat(bound));
}
inline TBytes16 EqualTo(TBytes16 a, int byte) {
  return Equal(a, TBytes16::Splat(byte));
}
// The lanes minus the lanes of b (bytes wrap).
inline TBytes16 Subtract(TBytes16 a, TBytes16 b) {
  return {_mm_sub_epi8(a.v, b.v)};
}
// Each byte's low and high half, 0..15.
inline TBytes16 LowNibbles(TBytes16 a) {
  return {_mm_and_si128(a.v, _mm_set1_epi8(0x0F))};
}
inline TBytes16 HighNibbles(TBytes16 a) {
  return {_mm_and_si128(_mm_srli_epi16(a.v, 4), _mm_set1_epi8(0x0F))};
}
// The sum of the 16 bytes (unsigned).
inline std::uint32_t SumBytes(TBytes16 a) {
  const __m128i sums = _mm_sad_epu8(a.v, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_extract_epi16(sums, 4));
}

#if defined(IC_SIMD_HAS_SSSE3)
// Lane i: table[index[i] & 15], or 0 where index[i] has its top bit set.
IC_SIMD_TARGET_SSSE3 inline TBytes16 Shuffle(TBytes16 table, TBytes16 index) {
  return {_mm_shuffle_epi8(table.v, index.v)};
}
// The nibble lookup of every byte in the table whose halves are `lo` and
// `hi` (TNibbleTable): not zero exactly at the members.
IC_SIMD_TARGET_SSSE3 inline TBytes16 NibbleHits(TBytes16 block, TBytes16 lo, TBytes16 hi) {
  return Shuffle(lo, LowNibbles(block)) & Shuffle(hi, HighNibbles(block));
}
// The bytes of the low half whose bit is set in `keep` (8 bits), moved to
// the front in order; zero after them.
IC_SIMD_TARGET_SSSE3 inline TBytes16 PackLow8(TBytes16 bytes, unsigned keep) {
  return Shuffle(bytes, TBytes16::LoadLow8(ic::detail::kLanePackTable<1>.shuffle[keep]));
}
#endif

// Eight 16-bit units.
struct TUnits8 {
  static constexpr int kSize = 8;
  __m128i v;

  static TUnits8 Load(const void* p) { return {_mm_loadu_si128(static_cast<const __m128i*>(p))}; }
  static TUnits8 Splat(int unit) { return {_mm_set1_epi16(static_cast<short>(unit))}; }
  static TUnits8 Zero() { return {_mm_setzero_si128()}; }
  void Store(void* p) const { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
};

inline TUnits8 operator|(TUnits8 a, TUnits8 b) {
  return {_mm_or_si128(a.v, b.v)};
}
inline TUnits8 operator&(TUnits8 a, TUnits8 b) {
  return {_mm_and_si128(a.v, b.v)};
}
inline TUnits8 operator^(TUnits8 a, TUnits8 b) {
  return {_mm_xor_si128(a.v, b.v)};
}
inline TUnits8 Equal(TUnits8 a, TUnits8 b) {
  return {_mm_cmpeq_epi16(a.v, b.v)};
}
inline TUnits8 Less(TUnits8 a, TUnits8 b) {
  return {_mm_cmplt_epi16(a.v, b.v)};
}
inline TUnits8 Subtract(TUnits8 a, TUnits8 b) {
  return {_mm_sub_epi16(a.v, b.v)};
}
// Two bits per unit, as for bytes.
inline std::uint32_t Mask(TUnits8 a) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(a.v));
}
// The low (high) 8 bytes of `a` as units.
inline TUnits8 WidenLow(TBytes16 a) {
  return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())};
}
inline TUnits8 WidenHigh(TBytes16 a) {
  return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())};
}
// The units as bytes (saturated to 0..255), in both halves.
inline TBytes16 Narrow(TUnits8 a) {
  return {_mm_packus_epi16(a.v, a.v)};
}
// The sum of the 8 units as signed values.
inline std::int64_t SumLanes(TUnits8 a) {
  alignas(16) std::int32_t sums[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(a.v, _mm_set1_epi16(1)));
  return std::int64_t{sums[0]} + sums[1] + sums[2] + sums[3];
}

#endif  // IC_SIMD_HAS_SSE2

#if defined(IC_SIMD_HAS_AVX2)

struct TBytes32 {
  static constexpr int kSize = 32;
  __m256i v;

  TBytes32() = default;
  IC_SIMD_TARGET_AVX2 TBytes32(__m256i value) : v(value) {}
  // Not trivial to copy, so that a block is returned through memory (and the
  // functions below take it by reference): a walk templated on the block
  // type is compiled without AVX2, and where it is not inlined into its
  // kernel (a debug build) it hands blocks to and from these functions as
  // they expect them, not in registers its code has no AVX2 for.
  // NOLINTBEGIN(modernize-use-equals-default): not trivial on purpose.
  IC_SIMD_TARGET_AVX2 TBytes32(const TBytes32& other) : v(other.v) {}
  IC_SIMD_TARGET_AVX2 TBytes32& operator=(const TBytes32& other) {
    v = other.v;
    return *this;
  }
  // NOLINTEND(modernize-use-equals-default)

  IC_SIMD_TARGET_AVX2 static TBytes32 Load(const void* p) {
    return {_mm256_loadu_si256(static_cast<const __m256i*>(p))};
  }
  IC_SIMD_TARGET_AVX2 static TBytes32 Splat(int byte) {
    return {_mm256_set1_epi8(static_cast<char>(byte))};
  }
  IC_SIMD_TARGET_AVX2 static TBytes32 Zero() { return {_mm256_setzero_si256()}; }
  // A 16-entry table of a shuffle (16-byte aligned), in both 16-byte halves.
  IC_SIMD_TARGET_AVX2 static TBytes32 LoadTable(const unsigned char (&table)[16]) {
    return {_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)))};
  }
};

IC_SIMD_TARGET_AVX2 inline TBytes32 operator|(const TBytes32& a, const TBytes32& b) {
  return {_mm256_or_si256(a.v, b.v)};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 operator&(const TBytes32& a, const TBytes32& b) {
  return {_mm256_and_si256(a.v, b.v)};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 Equal(const TBytes32& a, const TBytes32& b) {
  return {_mm256_cmpeq_epi8(a.v, b.v)};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 Greater(const TBytes32& a, const TBytes32& b) {
  return {_mm256_cmpgt_epi8(a.v, b.v)};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 Less(const TBytes32& a, const TBytes32& b) {
  return {_mm256_cmpgt_epi8(b.v, a.v)};
}
IC_SIMD_TARGET_AVX2 inline std::uint32_t Mask(const TBytes32& a) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(a.v));
}
IC_SIMD_TARGET_AVX2 inline TBytes32 Above(const TBytes32& a, int bound) {
  return Greater(a, TBytes32::Splat(bound));
}
IC_SIMD_TARGET_AVX2 inline TBytes32 Below(const TBytes32& a, int bound) {
  return Less(a, TBytes32::Splat(bound));
}
IC_SIMD_TARGET_AVX2 inline TBytes32 EqualTo(const TBytes32& a, int byte) {
  return Equal(a, TBytes32::Splat(byte));
}
IC_SIMD_TARGET_AVX2 inline TBytes32 LowNibbles(const TBytes32& a) {
  return {_mm256_and_si256(a.v, _mm256_set1_epi8(0x0F))};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 HighNibbles(const TBytes32& a) {
  return {_mm256_and_si256(_mm256_srli_epi16(a.v, 4), _mm256_set1_epi8(0x0F))};
}
// Within each 16-byte half: lane i is table[index[i] & 15] of that half, or
// 0 where index[i] has its top bit set.
IC_SIMD_TARGET_AVX2 inline TBytes32 Shuffle(const TBytes32& table, const TBytes32& index) {
  return {_mm256_shuffle_epi8(table.v, index.v)};
}
IC_SIMD_TARGET_AVX2 inline TBytes32 NibbleHits(const TBytes32& block, const TBytes32& lo, const TBytes32& hi) {
  return Shuffle(lo, LowNibbles(block)) & Shuffle(hi, HighNibbles(block));
}

#endif  // IC_SIMD_HAS_AVX2

}  // namespace ic::simd
