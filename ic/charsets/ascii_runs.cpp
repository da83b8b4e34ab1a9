#include "ic/charsets/ascii_runs.h"

#include <bit>
#include <cstring>

#include "ic/charsets/set_rewrite.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IC_RUNS_AVX2 1
#define IC_RUNS_SSE2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#define IC_RUNS_SSE2 1
#endif

namespace ic::charsets {
namespace {

// The masks of one block: bit i stands for byte i; `member` for ASCII
// members, `high` for bytes at or above 0x80.
struct TBlockMasks {
  std::uint32_t member;
  std::uint32_t high;
};

// A block test over `width` bytes (16 or 32), chosen once per call.
struct TBlockTest {
  TBlockMasks (*masks)(const char* p, const unsigned char* low, const unsigned char* high,
                       const unsigned char* splat);
  int width;
};

#if defined(IC_RUNS_AVX2)
__attribute__((target("avx2"))) TBlockMasks MasksAVX2(const char* p, const unsigned char* low,
                                                      const unsigned char* high,
                                                      const unsigned char*) {
  const __m256i lo =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
  const __m256i hi =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  // A byte at or above 0x80 has bit 7 set, so its shuffle of `hi` gives 0.
  const __m256i hit =
      _mm256_and_si256(_mm256_shuffle_epi8(lo, _mm256_and_si256(block, nibble)),
                       _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble)));
  const auto plain = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(hit, _mm256_setzero_si256())));
  return {~plain, static_cast<std::uint32_t>(_mm256_movemask_epi8(block))};
}

bool HasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

#if defined(IC_RUNS_SSE2)
TBlockMasks MasksSSE2(const char* p, const unsigned char*, const unsigned char*,
                      const unsigned char* splat) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hit = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i) {
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(splat[i]))));
  }
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(hit)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(block))};
}
#endif

}  // namespace

TASCIIRunSet::TASCIIRunSet(const bool (&members)[128]) {
  for (int h = 0; h < 8; ++h) m_High[h] = static_cast<unsigned char>(1u << h);
  int count = 0;
  for (int u = 1; u < 128; ++u) {
    if (!members[u]) continue;
    m_Member[u] = true;
    m_Low[u & 15] |= static_cast<unsigned char>(1u << (u >> 4));
    if (count < 8) m_Splat[count] = static_cast<unsigned char>(u);
    ++count;
  }
  // A shorter list repeats its first member; an empty one stays 0, which no
  // compare of a member mask counts (zero bytes are never members).
  m_SplatCount = count <= 8 ? count : 0;
  for (int i = count; i < 8 && count > 0; ++i) m_Splat[i] = m_Splat[0];
}

namespace {

TBlockTest ChooseBlockTest(int splatCount) {
#if defined(IC_RUNS_AVX2)
  if (HasAVX2()) return {&MasksAVX2, 32};
#endif
#if defined(IC_RUNS_SSE2)
  if (splatCount > 0) return {&MasksSSE2, 16};
#endif
  (void)splatCount;
  return {nullptr, 0};
}

}  // namespace

std::int64_t TASCIIRunSet::FindFirst(const char* text, std::int64_t length) const {
  const char* p = text;
  const char* const end = text + length;
  const TBlockTest test = ChooseBlockTest(m_SplatCount);
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x80) {
      const TReadChar c = ReadSetChar(p, end);
      if (c.whole && Contains(c.value)) return p - text;
      p += c.length;
      continue;
    }
    if (test.width != 0 && end - p >= test.width) {
      // From an ASCII byte: a block without a member or a high byte at once.
      const TBlockMasks m = test.masks(p, m_Low, m_High, m_Splat);
      const std::uint32_t stop = m.member | m.high;
      if (stop == 0) {
        p += test.width;
        continue;
      }
      p += std::countr_zero(stop);
      if ((m.member & (stop & (0u - stop))) != 0) return p - text;
      continue;
    }
    if (m_Member[b]) return p - text;
    ++p;
  }
  return -1;
}

char* TASCIIRunSet::Remove(const char* read, const char* end, char* write) const {
  const char* p = read;
  char* w = write;
  const TBlockTest test = ChooseBlockTest(m_SplatCount);
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x80) {
      const TReadChar c = ReadSetChar(p, end);
      if (!(c.whole && Contains(c.value))) WriteKept(w, p, c);
      p += c.length;
      continue;
    }
    if (test.width != 0 && end - p >= test.width) {
      const TBlockMasks m = test.masks(p, m_Low, m_High, m_Splat);
      if ((m.member | m.high) == 0) {
        // Nothing to drop: the whole block moves down at once. The block is
        // read before the write, which stays behind the read position.
        std::memmove(w, p, static_cast<std::size_t>(test.width));
        w += test.width;
        p += test.width;
        continue;
      }
      // The ASCII bytes before the first high byte, members dropped.
      const int ascii = m.high == 0 ? test.width : std::countr_zero(m.high);
      for (int i = 0; i < ascii; ++i) {
        *w = p[i];
        w += ((m.member >> i) & 1u) ^ 1u;
      }
      p += ascii;
      continue;
    }
    *w = *p++;
    w += m_Member[b] ? 0 : 1;
  }
  return w;
}

}  // namespace ic::charsets
