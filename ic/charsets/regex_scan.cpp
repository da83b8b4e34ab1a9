// The search for a required factor (regex_program.h, TFactor): the places
// where its unit sets stand one after another, found 32 bytes at a time.
// Each set is tested through two nibble tables (the low nibble picks the
// high nibbles that make a member with it), exact for bytes below 0x80;
// bytes above are in or out all together. One set of a single byte alone is
// found with memchr.
#include <bit>
#include <cstring>

#include "ic/charsets/regex_matchers.h"
#include "ic/core/utf8_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IC_REGEX_SCAN_AVX2 1
#endif

namespace ic::regex {

TFactorScanner::TFactorScanner(const TFactor& f) : factor(f) {
  for (int i = 0; i < f.length; ++i) {
    for (std::uint32_t u = 0; u < 0x80; ++u) {
      if (((f.sets[i][u >> 6] >> (u & 63)) & 1) == 0) continue;
      low[i][u & 15] = static_cast<unsigned char>(low[i][u & 15] | (1u << (u >> 4)));
    }
    for (std::uint32_t h = 0; h < 8; ++h) high[i][h] = static_cast<unsigned char>(1u << h);
    highAll[i] = (f.sets[i][2] | f.sets[i][3]) != 0;
  }
}

namespace {

#if defined(IC_REGEX_SCAN_AVX2)
__attribute__((target("avx2"))) std::int64_t FindAVX2(const TFactorScanner& s, const char* text,
                                                      std::int64_t length, std::int64_t from,
                                                      std::int64_t& p) {
  const int k = s.factor.length;
  __m256i lows[4];
  __m256i highs[4];
  for (int i = 0; i < k; ++i) {
    lows[i] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(s.low[i])));
    highs[i] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(s.high[i])));
  }
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  p = from;
  while (p + 32 + k - 1 <= length) {
    std::uint32_t mask = ~std::uint32_t{0};
    for (int i = 0; i < k && mask != 0; ++i) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + p + i));
      const __m256i l = _mm256_shuffle_epi8(lows[i], v);
      const __m256i h = _mm256_shuffle_epi8(highs[i], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
      std::uint32_t member = ~static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(l, h), zero)));
      if (s.highAll[i]) member |= static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
      mask &= member;
    }
    if (mask != 0) return p + std::countr_zero(mask);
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
    const void* hit = std::memchr(text + from, factor.single[0], static_cast<std::size_t>(length - from));
    return hit == nullptr ? -1 : static_cast<const char*>(hit) - text;
  }
  std::int64_t p = from;
#if defined(IC_REGEX_SCAN_AVX2)
  if (ic::detail::HasAVX2()) {
    const std::int64_t hit = FindAVX2(*this, text, length, from, p);
    if (hit >= 0) return hit;
  }
#endif
  for (; p + k <= length; ++p) {
    int i = 0;
    while (i < k && _Has(i, static_cast<unsigned char>(text[p + i]))) ++i;
    if (i == k) return p;
  }
  return -1;
}

std::int64_t TFactorScanner::Find(const char16_t* text, std::int64_t length,
                                  std::int64_t from) const {
  const int k = factor.length;
  if (from < 0) from = 0;
  for (std::int64_t p = from; p + k <= length; ++p) {
    int i = 0;
    while (i < k && _Has(i, text[p + i])) ++i;
    if (i == k) return p;
  }
  return -1;
}

}  // namespace ic::regex
