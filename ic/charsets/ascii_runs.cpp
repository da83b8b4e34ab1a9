#include "ic/charsets/ascii_runs.h"

#include <bit>
#include <cstring>

#include "ic/charsets/set_rewrite.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/utf8_blocks.h"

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

}  // namespace

// The two walks over one kind of block test. TBlocks gives kWidth,
// Masks(p, nibbles, splat) over kWidth + 1 readable bytes, and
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
        const TBlockMasks m = TBlocks::Masks(p, set.m_Nibbles, set.m_Splat);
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
        const TBlockMasks m = TBlocks::Masks(p, set.m_Nibbles, set.m_Splat);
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
  static TBlockMasks Masks(const char*, const ic::simd::TNibbleTable&, const unsigned char*) {
    return {0, 0, 0};
  }
  static char* Compact(const char* p, int n, std::uint32_t dropped, char* w) {
    return CompactBytes(p, n, dropped, w);
  }
};

#if defined(IC_SIMD_HAS_SSE2)
// 16 bytes, up to 8 members compared one by one; no look at the sequences.
struct TSSE2Blocks {
  static constexpr int kWidth = 16;
  static TBlockMasks Masks(const char* p, const ic::simd::TNibbleTable&,
                           const unsigned char* splat) {
    using ic::simd::TBytes16;
    const TBytes16 block = TBytes16::Load(p);
    TBytes16 hit = TBytes16::Zero();
    for (int i = 0; i < 8; ++i) hit = hit | EqualTo(block, splat[i]);
    // The ASCII bytes before the first high byte are whole characters.
    const std::uint32_t high = Mask(block);
    return {Mask(hit), high, high == 0 ? 16 : std::countr_zero(high)};
  }
  static char* Compact(const char* p, int n, std::uint32_t dropped, char* w) {
    return CompactBytes(p, n, dropped, w);
  }
};
#endif

#if defined(IC_SIMD_HAS_AVX2)
// 32 bytes: members by nibble tables, well-formed sequences by their leads,
// continuation bytes and the byte after each lead; runs compacted 8 bytes at
// a time by shuffles.
struct TAVX2Blocks {
  static constexpr int kWidth = 32;
  IC_SIMD_TARGET_AVX2 static TBlockMasks Masks(const char* p, const ic::simd::TNibbleTable& nibbles,
                                               const unsigned char*) {
    using ic::simd::TBytes32;
    const TBytes32 block = TBytes32::Load(p);
    const TBytes32 hit =
        NibbleHits(block, TBytes32::LoadTable(nibbles.lo), TBytes32::LoadTable(nibbles.hi));
    const std::uint32_t plain = Mask(Equal(hit, TBytes32::Zero()));
    const ic::detail::TUTF8BlockShape shape = ic::detail::ShapeOfUTF8Block(p);
    return {~plain, shape.high, shape.wellFormed};
  }

  IC_SIMD_TARGET_AVX2 static char* Compact(const char* p, int n, std::uint32_t dropped, char* w) {
    using ic::simd::TBytes16;
    const std::uint32_t kept = ~dropped;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const unsigned k = (kept >> i) & 0xFFu;
      if (k == 0xFF) {
        MoveDown8(w, p + i);
        w += 8;
        continue;
      }
      // The 8 bytes are read before the 8-byte store, which ends at or
      // before p + i + 8.
      PackLow8(TBytes16::LoadLow8(p + i), k).StoreLow8(w);
      w += std::popcount(k);
    }
    return CompactBytes(p + i, n - i, i < 32 ? dropped >> i : 0, w);
  }
};

// Flattened, so that each walk and its block tests are one AVX2 loop.
IC_SIMD_KERNEL_AVX2 std::int64_t FindFirstAVX2(const TASCIIRunSet& set, const char* text,
                                               std::int64_t length) {
  return TRunWalks<TAVX2Blocks>::FindFirst(set, text, length);
}
IC_SIMD_KERNEL_AVX2 char* RemoveAVX2(const TASCIIRunSet& set, const char* read, const char* end,
                                     char* write) {
  return TRunWalks<TAVX2Blocks>::Remove(set, read, end, write);
}
#endif

// SkipToAnyByte in blocks of TBlock.
template <class TBlock>
const char* SkipBlocksToAnyByte(const char* p, const char* end, const unsigned char* bytes,
                                int count) {
  TBlock splat[16];
  for (int i = 0; i < count; ++i) splat[i] = TBlock::Splat(bytes[i]);
  while (end - p >= TBlock::kSize) {
    const TBlock block = TBlock::Load(p);
    TBlock hit = Equal(block, splat[0]);
    for (int i = 1; i < count; ++i) hit = hit | Equal(block, splat[i]);
    const std::uint32_t found = Mask(hit);
    if (found != 0) return p + std::countr_zero(found);
    p += TBlock::kSize;
  }
  return p;
}

#if defined(IC_SIMD_HAS_AVX2)
IC_SIMD_KERNEL_AVX2 const char* SkipToAnyByteAVX2(const char* p, const char* end,
                                                  const unsigned char* bytes, int count) {
  return SkipBlocksToAnyByte<ic::simd::TBytes32>(p, end, bytes, count);
}
#endif

}  // namespace

const char* SkipToAnyByte(const char* p, const char* end, const unsigned char* bytes, int count) {
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) return SkipToAnyByteAVX2(p, end, bytes, count);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    return SkipBlocksToAnyByte<ic::simd::TBytes16>(p, end, bytes, count);
  }
#endif
  (void)end;
  (void)bytes;
  (void)count;
  return p;
}

TASCIIRunSet::TASCIIRunSet(const bool (&members)[128]) {
  int count = 0;
  for (int u = 1; u < 128; ++u) {
    if (!members[u]) continue;
    m_Member[u] = true;
    m_Nibbles.Add(static_cast<std::uint32_t>(u));
    if (count < 8) m_Splat[count] = static_cast<unsigned char>(u);
    ++count;
  }
  // A shorter list repeats its first member; the SSE2 test is used only
  // when there are 1 to 8 members (a 0 in the list would match zero bytes).
  m_SplatCount = count <= 8 ? count : 0;
  for (int i = count; i < 8 && count > 0; ++i) m_Splat[i] = m_Splat[0];
}

std::int64_t TASCIIRunSet::FindFirst(const char* text, std::int64_t length) const {
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) return FindFirstAVX2(*this, text, length);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (m_SplatCount > 0 && ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    return TRunWalks<TSSE2Blocks>::FindFirst(*this, text, length);
  }
#endif
  return TRunWalks<TNoBlocks>::FindFirst(*this, text, length);
}

char* TASCIIRunSet::Remove(const char* read, const char* end, char* write) const {
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) return RemoveAVX2(*this, read, end, write);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (m_SplatCount > 0 && ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    return TRunWalks<TSSE2Blocks>::Remove(*this, read, end, write);
  }
#endif
  return TRunWalks<TNoBlocks>::Remove(*this, read, end, write);
}

}  // namespace ic::charsets
