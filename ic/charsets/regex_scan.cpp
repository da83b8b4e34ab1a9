// The search for a required factor (regex_program.h, TFactor): the places
// where its unit sets stand one after another, found 32 bytes at a time.
// Each set is tested through two nibble tables (the low nibble picks the
// high nibbles that make a member with it), exact for bytes below 0x80;
// bytes above are in or out all together. One set of a single byte alone is
// found with memchr.
#include <bit>
#include <cstring>

#include "ic/charsets/regex_matchers.h"
#include "ic/core/simd.h"
#include "ic/core/simd_blocks.h"

namespace ic::regex {

TFactorScanner::TFactorScanner(const TFactor& f) : factor(f) {}

namespace {

#if defined(IC_SIMD_HAS_AVX2)
// The members of set i among the 32 bytes of `v`, one bit each.
struct TBlockTest {
  __m256i low;
  __m256i high;
  __m256i splat;
  int single;
  bool highAll;
};

IC_SIMD_TARGET_AVX2 inline std::uint32_t Members(const TBlockTest& t, __m256i v) {
  if (t.single >= 0)
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, t.splat)));
  const __m256i l = _mm256_shuffle_epi8(t.low, v);
  const __m256i h = _mm256_shuffle_epi8(
      t.high, _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F)));
  std::uint32_t member = ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(l, h), _mm256_setzero_si256())));
  if (t.highAll) member |= static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  return member;
}

// The bytes of the 32 at `at` where both tests hold.
IC_SIMD_TARGET_AVX2 inline std::uint32_t Block(const TBlockTest* tests, const char* at, int first,
                                               int second) {
  return Members(tests[0], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + first))) &
         Members(tests[1], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + second)));
}

// The two rarest positions filter each block; their candidates are checked
// at every position.
IC_SIMD_TARGET_AVX2 std::int64_t FindAVX2(const TFactorScanner& s, const char* text,
                                          std::int64_t length, std::int64_t from, std::int64_t& p) {
  const TFactor& f = s.factor;
  const int k = f.length;
  const int first = f.filter[0];
  const int second = f.filter[1];
  TBlockTest tests[2];
  for (int j = 0; j < 2; ++j) {
    const int i = f.filter[j];
    tests[j].low =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(f.low[i])));
    tests[j].high = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(f.highNibble[i])));
    tests[j].single = f.single[i];
    tests[j].splat = _mm256_set1_epi8(static_cast<char>(f.single[i] < 0 ? 0 : f.single[i]));
    tests[j].highAll = f.highAll[i];
  }
  p = from;
  // 64 bytes a round, both tests always (a branch per test would be
  // mispredicted on frequent units).
  while (p + 64 + k - 1 <= length) {
    std::uint64_t mask = Block(tests, text + p, first, second) |
                         (std::uint64_t{Block(tests, text + p + 32, first, second)} << 32);
    for (; mask != 0; mask &= mask - 1) {
      const std::int64_t at = p + std::countr_zero(mask);
      if (s.Matches(text, at)) return at;
    }
    p += 64;
  }
  while (p + 32 + k - 1 <= length) {
    for (std::uint32_t mask = Block(tests, text + p, first, second); mask != 0; mask &= mask - 1) {
      const std::int64_t at = p + std::countr_zero(mask);
      if (s.Matches(text, at)) return at;
    }
    p += 32;
  }
  return -1;
}
#endif

}  // namespace

std::int64_t TFactorScanner::Find(const char* text, std::int64_t length, std::int64_t from) const {
  const int k = factor.length;
  if (from < 0) from = 0;
  if (length - from < k) return -1;
  if (k == 1 && factor.single[0] >= 0) {
    const void* hit =
        std::memchr(text + from, factor.single[0], static_cast<std::size_t>(length - from));
    return hit == nullptr ? -1 : static_cast<const char*>(hit) - text;
  }
  std::int64_t p = from;
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) {
    const std::int64_t hit = FindAVX2(*this, text, length, from, p);
    if (hit >= 0) return hit;
  }
#endif
  for (; p + k <= length; ++p)
    if (Matches(text, p)) return p;
  return -1;
}

std::int64_t TFactorScanner::Find(const char16_t* text, std::int64_t length,
                                  std::int64_t from) const {
  const int k = factor.length;
  if (from < 0) from = 0;
  for (std::int64_t p = from; p + k <= length; ++p) {
    int i = 0;
    while (i < k && Has(i, text[p + i])) ++i;
    if (i == k) return p;
  }
  return -1;
}

}  // namespace ic::regex
