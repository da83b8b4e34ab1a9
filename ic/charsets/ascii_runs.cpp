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
// members, `high` for bytes at or above 0x80. `wellFormed` bytes from the
// start of the block are whole sequences in their shortest form (every
// multi-byte one a lead of its length's range, its continuation bytes, a
// value that is no surrogate, no overlong form and at most 0x10FFFF); 0 when
// the test does not look (SSE2). Such bytes are read and rewritten as they
// stand, and none of their sequences has an ASCII value.
struct TBlockMasks {
  std::uint32_t member;
  std::uint32_t high;
  int wellFormed;
};

// A block test over `width` bytes (16 or 32), chosen once per call; it reads
// `width` + 1 bytes.
struct TBlockTest {
  TBlockMasks (*masks)(const char* p, const unsigned char* low, const unsigned char* high,
                       const unsigned char* splat);
  int width;
};

#if defined(IC_RUNS_AVX2)
// Byte compares against a signed bound, as byte masks or bit masks.
__attribute__((target("avx2"))) inline __m256i Is(__m256i v, int value) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(value)));
}
__attribute__((target("avx2"))) inline __m256i Below(__m256i v, int bound) {
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(bound)), v);
}
__attribute__((target("avx2"))) inline __m256i AboveBytes(__m256i v, int bound) {
  return _mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(bound)));
}
__attribute__((target("avx2"))) inline std::uint32_t Above(__m256i v, int bound) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(AboveBytes(v, bound)));
}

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
  const auto highBytes = static_cast<std::uint32_t>(_mm256_movemask_epi8(block));
  if (highBytes == 0) return {~plain, 0, 32};
  // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
  const std::uint32_t lead2 = Above(block, -65) & highBytes;  // 0xC0 and above
  const std::uint32_t lead3 = Above(block, -33) & highBytes;  // 0xE0 and above
  const std::uint32_t lead4 = Above(block, -17) & highBytes;  // 0xF0 and above
  const std::uint32_t continuation = highBytes & ~lead2;
  const std::uint64_t announced = (std::uint64_t{lead2} << 1) | (std::uint64_t{lead3} << 2) |
                                  (std::uint64_t{lead4} << 3);
  // Leads whose value would be overlong, a surrogate or above 0x10FFFF, by
  // the lead and the byte after it.
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  __m256i bad = _mm256_or_si256(Is(block, 0xC0 - 256), Is(block, 0xC1 - 256));
  bad = _mm256_or_si256(bad, _mm256_cmpgt_epi8(block, _mm256_set1_epi8(static_cast<char>(-12))));
  bad = _mm256_or_si256(bad, _mm256_and_si256(Is(block, 0xE0 - 256), Below(next, 0xA0 - 256)));
  bad = _mm256_or_si256(bad, _mm256_and_si256(Is(block, 0xED - 256), AboveBytes(next, 0x9F - 256)));
  bad = _mm256_or_si256(bad, _mm256_and_si256(Is(block, 0xF0 - 256), Below(next, 0x90 - 256)));
  bad = _mm256_or_si256(bad, _mm256_and_si256(Is(block, 0xF4 - 256), AboveBytes(next, 0x8F - 256)));
  int wellFormed = 0;
  // (The F5-FF compare also takes ASCII bytes, which are positive: masked.)
  const std::uint32_t badLeads = static_cast<std::uint32_t>(_mm256_movemask_epi8(bad)) & highBytes;
  if (static_cast<std::uint32_t>(announced) == continuation && badLeads == 0) {
    // A sequence that runs on past the block ends the well-formed bytes at its lead.
    wellFormed = (announced >> 32) == 0 ? 32 : 31 - std::countl_zero(lead2);
  }
  return {~plain, highBytes, wellFormed};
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
  const auto highBytes = static_cast<std::uint32_t>(_mm_movemask_epi8(block));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(hit)), highBytes, highBytes == 0 ? 16 : 0};
}
#endif

// The mask of the first n bits of a block, n from 0 to 32.
inline std::uint32_t PrefixMask(int n) {
  return n >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << n) - 1;
}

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
    if (test.width != 0 && end - p > test.width) {
      // From the start of a character: well-formed bytes without a member at
      // once, else up to the first member or high byte.
      const TBlockMasks m = test.masks(p, m_Low, m_High, m_Splat);
      const std::uint32_t inWellFormed = PrefixMask(m.wellFormed);
      if ((m.member & inWellFormed) != 0) return p - text + std::countr_zero(m.member);
      if (m.wellFormed != 0) {
        p += m.wellFormed;
        continue;
      }
      const std::uint32_t stop = m.member | m.high;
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
    if (test.width != 0 && end - p > test.width) {
      const TBlockMasks m = test.masks(p, m_Low, m_High, m_Splat);
      // Well-formed bytes are written as they stand, the ASCII members
      // dropped; else the ASCII bytes before the first high byte.
      const int run = m.wellFormed != 0 ? m.wellFormed : std::countr_zero(m.high);
      const std::uint32_t dropped = m.member & PrefixMask(run);
      if (dropped == 0) {
        // The run moves down at once; the write stays behind the read.
        std::memmove(w, p, static_cast<std::size_t>(run));
        w += run;
      } else {
        for (int i = 0; i < run; ++i) {
          *w = p[i];
          w += ((dropped >> i) & 1u) ^ 1u;
        }
      }
      p += run;
      continue;
    }
    *w = *p++;
    w += m_Member[b] ? 0 : 1;
  }
  return w;
}

}  // namespace ic::charsets
