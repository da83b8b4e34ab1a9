#include "ic/charsets/ascii_runs.h"

#include <array>
#include <bit>
#include <cstring>

#include "ic/charsets/set_rewrite.h"
#include "ic/core/utf8_blocks.h"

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
// the first character at the start of the block is not such a one. Such
// bytes are read and rewritten as they stand, and none of their sequences has
// an ASCII value.
struct TBlockMasks {
  std::uint32_t member;
  std::uint32_t high;
  int wellFormed;
};

// The mask of the first n bits of a block, n from 0 to 32.
inline std::uint32_t PrefixMask(int n) {
  return n >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << n) - 1;
}

// Moves `n` bytes down from `from` to `to` (to <= from), through a register,
// so that overlapping runs move as they stood.
inline void MoveDown8(char* to, const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}

// Writes the bytes of [p, p + n) whose bit in `dropped` is clear, from `w` on.
inline char* CompactBytes(const char* p, int n, std::uint32_t dropped, char* w) {
  for (int i = 0; i < n; ++i) {
    *w = p[i];
    w += ((dropped >> i) & 1u) ^ 1u;
  }
  return w;
}

// Byte compaction of 8 bytes by one shuffle: row m lists the bytes whose bit
// in m is clear, in order.
constexpr std::array<std::array<unsigned char, 8>, 256> MakeCompactRows() {
  std::array<std::array<unsigned char, 8>, 256> rows{};
  for (int m = 0; m < 256; ++m) {
    int k = 0;
    for (int i = 0; i < 8; ++i) {
      if (((m >> i) & 1) == 0) rows[m][k++] = static_cast<unsigned char>(i);
    }
    for (; k < 8; ++k) rows[m][k] = 0x80;  // shuffled to 0, written past the end
  }
  return rows;
}
alignas(8) constexpr std::array<std::array<unsigned char, 8>, 256> kCompactRows = MakeCompactRows();

}  // namespace

// The two walks over one kind of block test. TBlocks gives kWidth,
// Masks(p, low, high, splat) over kWidth + 1 readable bytes, and
// Compact(p, n, dropped, w), which writes the kept bytes of a run of n bytes
// from the block (writing nothing at or past p + n that it has not read).
template <class TBlocks>
struct TRunWalks {
  static std::int64_t FindFirst(const TASCIIRunSet& set, const char* text, std::int64_t length) {
    const char* p = text;
    const char* const end = text + length;
    while (p < end) {
      if (TBlocks::kWidth != 0 && end - p > TBlocks::kWidth) {
        // From the start of a character: well-formed bytes without a member
        // at once.
        const TBlockMasks m = TBlocks::Masks(p, set.m_Low, set.m_High, set.m_Splat);
        if ((m.member & PrefixMask(m.wellFormed)) != 0) {
          return p - text + std::countr_zero(m.member);
        }
        if (m.wellFormed != 0) {
          p += m.wellFormed;
          continue;
        }
      }
      // One character.
      const auto b = static_cast<unsigned char>(*p);
      if (b < 0x80) {
        if (set.m_Member[b]) return p - text;
        ++p;
        continue;
      }
      const TReadChar c = ReadSetChar(p, end);
      if (c.whole && set.Contains(c.value)) return p - text;
      p += c.length;
    }
    return -1;
  }

  static char* Remove(const TASCIIRunSet& set, const char* read, const char* end, char* write) {
    const char* p = read;
    char* w = write;
    while (p < end) {
      if (TBlocks::kWidth != 0 && end - p > TBlocks::kWidth) {
        // Well-formed bytes are written as they stand, the ASCII members
        // dropped.
        const TBlockMasks m = TBlocks::Masks(p, set.m_Low, set.m_High, set.m_Splat);
        const int run = m.wellFormed;
        if (run != 0) {
          const std::uint32_t dropped = m.member & PrefixMask(run);
          if (dropped == 0) {
            // The run moves down at once; the write stays behind the read.
            std::memmove(w, p, static_cast<std::size_t>(run));
            w += run;
          } else {
            w = TBlocks::Compact(p, run, dropped, w);
          }
          p += run;
          continue;
        }
      }
      // One character.
      const auto b = static_cast<unsigned char>(*p);
      if (b < 0x80) {
        *w = *p++;
        w += set.m_Member[b] ? 0 : 1;
        continue;
      }
      const TReadChar c = ReadSetChar(p, end);
      if (!(c.whole && set.Contains(c.value))) WriteKept(w, p, c);
      p += c.length;
    }
    return w;
  }
};

namespace {

// No block test: byte by byte.
struct TNoBlocks {
  static constexpr int kWidth = 0;
  static TBlockMasks Masks(const char*, const unsigned char*, const unsigned char*,
                           const unsigned char*) {
    return {0, 0, 0};
  }
  static char* Compact(const char* p, int n, std::uint32_t dropped, char* w) {
    return CompactBytes(p, n, dropped, w);
  }
};

#if defined(IC_RUNS_SSE2)
// 16 bytes, up to 8 members compared one by one; no look at the sequences.
struct TSSE2Blocks {
  static constexpr int kWidth = 16;
  static TBlockMasks Masks(const char* p, const unsigned char*, const unsigned char*,
                           const unsigned char* splat) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_setzero_si128();
    for (int i = 0; i < 8; ++i) {
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(splat[i]))));
    }
    // The ASCII bytes before the first high byte are whole characters.
    const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(block));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(hit)), high,
            high == 0 ? 16 : std::countr_zero(high)};
  }
  static char* Compact(const char* p, int n, std::uint32_t dropped, char* w) {
    return CompactBytes(p, n, dropped, w);
  }
};
#endif

#if defined(IC_RUNS_AVX2)
// 32 bytes: members by nibble tables, well-formed sequences by their leads,
// continuation bytes and the byte after each lead; runs compacted 8 bytes at
// a time by shuffles.
struct TAVX2Blocks {
  static constexpr int kWidth = 32;
  __attribute__((target("avx2"))) static TBlockMasks Masks(const char* p, const unsigned char* low,
                                                           const unsigned char* high,
                                                           const unsigned char*) {
    const __m256i lo =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
    const __m256i hi =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // A byte at or above 0x80 has bit 7 set, so its shuffle of `hi` gives 0.
    const __m256i hit = _mm256_and_si256(
        _mm256_shuffle_epi8(lo, _mm256_and_si256(block, nibble)),
        _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble)));
    const auto plain = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(hit, _mm256_setzero_si256())));
    const ic::detail::TUTF8BlockShape shape = ic::detail::ShapeOfUTF8Block(p);
    return {~plain, shape.high, shape.wellFormed};
  }

  __attribute__((target("avx2"))) static char* Compact(const char* p, int n, std::uint32_t dropped,
                                                       char* w) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const unsigned m = (dropped >> i) & 0xFFu;
      if (m == 0) {
        MoveDown8(w, p + i);
        w += 8;
        continue;
      }
      // The 8 bytes are read before the 8-byte store, which ends at or
      // before p + i + 8.
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
      const __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompactRows[m].data()));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_shuffle_epi8(bytes, row));
      w += 8 - std::popcount(m);
    }
    return CompactBytes(p + i, n - i, i < 32 ? dropped >> i : 0, w);
  }
};

// Flattened, so that each walk and its block tests are one AVX2 loop.
__attribute__((target("avx2,popcnt"), flatten)) std::int64_t FindFirstAVX2(const TASCIIRunSet& set,
                                                                           const char* text,
                                                                           std::int64_t length) {
  return TRunWalks<TAVX2Blocks>::FindFirst(set, text, length);
}
__attribute__((target("avx2,popcnt"), flatten)) char* RemoveAVX2(const TASCIIRunSet& set,
                                                                 const char* read, const char* end,
                                                                 char* write) {
  return TRunWalks<TAVX2Blocks>::Remove(set, read, end, write);
}
#endif

}  // namespace

namespace {

#if defined(IC_RUNS_AVX2)
__attribute__((target("avx2"))) const char* SkipToAnyByteAVX2(const char* p, const char* end,
                                                              const unsigned char* bytes,
                                                              int count) {
  __m256i splat[16];
  for (int i = 0; i < count; ++i) splat[i] = _mm256_set1_epi8(static_cast<char>(bytes[i]));
  while (end - p >= 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hit = _mm256_cmpeq_epi8(block, splat[0]);
    for (int i = 1; i < count; ++i) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(block, splat[i]));
    const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    if (found != 0) return p + std::countr_zero(found);
    p += 32;
  }
  return p;
}
#endif

}  // namespace

const char* SkipToAnyByte(const char* p, const char* end, const unsigned char* bytes, int count) {
#if defined(IC_RUNS_AVX2)
  if (ic::detail::HasAVX2()) return SkipToAnyByteAVX2(p, end, bytes, count);
#endif
#if defined(IC_RUNS_SSE2)
  __m128i splat[16];
  for (int i = 0; i < count; ++i) splat[i] = _mm_set1_epi8(static_cast<char>(bytes[i]));
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_cmpeq_epi8(block, splat[0]);
    for (int i = 1; i < count; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, splat[i]));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (found != 0) return p + std::countr_zero(found);
    p += 16;
  }
#endif
  (void)end;
  (void)bytes;
  (void)count;
  return p;
}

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
  // A shorter list repeats its first member; the SSE2 test is used only
  // when there are 1 to 8 members (a 0 in the list would match zero bytes).
  m_SplatCount = count <= 8 ? count : 0;
  for (int i = count; i < 8 && count > 0; ++i) m_Splat[i] = m_Splat[0];
}

std::int64_t TASCIIRunSet::FindFirst(const char* text, std::int64_t length) const {
#if defined(IC_RUNS_AVX2)
  if (ic::detail::HasAVX2()) return FindFirstAVX2(*this, text, length);
#endif
#if defined(IC_RUNS_SSE2)
  if (m_SplatCount > 0) return TRunWalks<TSSE2Blocks>::FindFirst(*this, text, length);
#endif
  return TRunWalks<TNoBlocks>::FindFirst(*this, text, length);
}

char* TASCIIRunSet::Remove(const char* read, const char* end, char* write) const {
#if defined(IC_RUNS_AVX2)
  if (ic::detail::HasAVX2()) return RemoveAVX2(*this, read, end, write);
#endif
#if defined(IC_RUNS_SSE2)
  if (m_SplatCount > 0) return TRunWalks<TSSE2Blocks>::Remove(*this, read, end, write);
#endif
  return TRunWalks<TNoBlocks>::Remove(*this, read, end, write);
}

}  // namespace ic::charsets
