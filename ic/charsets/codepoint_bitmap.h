// Test support: a plain bitmap of 0..0x10FFFF, the model the range-set tests
// compare ICCodepointRangeSet against.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ic/charsets/codepoint_range_set.h"

namespace ic::testing {

class TCodepointBitmap {
 public:
  static constexpr std::uint32_t kSize = 0x110000;

  TCodepointBitmap() : m_Words(kSize / 64, 0) {}

  bool Test(std::uint32_t c) const { return (m_Words[c / 64] >> (c % 64) & 1) != 0; }
  void Set(std::uint32_t c, bool value = true) {
    const std::uint64_t bit = std::uint64_t{1} << (c % 64);
    m_Words[c / 64] = value ? m_Words[c / 64] | bit : m_Words[c / 64] & ~bit;
  }
  // Sets every codepoint of [first, last], last < kSize.
  void SetRange(std::uint32_t first, std::uint32_t last, bool value = true) {
    for (std::uint32_t c = first; c <= last;) {
      if (c % 64 == 0 && last - c >= 63) {
        m_Words[c / 64] = value ? ~std::uint64_t{0} : 0;
        c += 64;
      } else {
        Set(c++, value);
      }
    }
  }
  void Add(const ICCodepointRangeSet& set) {
    for (const TCodepointRange& r : set.Ranges()) SetRange(r.first, r.last);
  }

  // The maximal runs of set bits, ascending: the normal form of the bitmap.
  std::vector<TCodepointRange> Runs() const {
    std::vector<TCodepointRange> runs;
    std::uint32_t c = 0;
    for (;;) {
      c = Next(c, false);
      if (c >= kSize) break;
      const std::uint32_t first = c;
      c = Next(c, true);
      runs.push_back({first, c - 1});
    }
    return runs;
  }

  // Set bits in all.
  std::size_t Count() const {
    std::size_t count = 0;
    for (const std::uint64_t word : m_Words) count += static_cast<std::size_t>(std::popcount(word));
    return count;
  }

 private:
  // The first codepoint from `c` on whose bit differs from `bit` (kSize when
  // none does), a word at a time.
  std::uint32_t Next(std::uint32_t c, bool bit) const {
    while (c < kSize) {
      const std::uint64_t word = bit ? ~m_Words[c / 64] : m_Words[c / 64];
      const std::uint64_t rest = word >> (c % 64);
      if (rest != 0) return c + static_cast<std::uint32_t>(std::countr_zero(rest));
      c = (c / 64 + 1) * 64;
    }
    return kSize;
  }

  std::vector<std::uint64_t> m_Words;
};

}  // namespace ic::testing
