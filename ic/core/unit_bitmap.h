// A fixed bitmap over the small values 0 .. 64 * kWords - 1: what the sets
// keep for their ASCII (or byte-sized) members, so that a probe is one load
// and a shift and never a search.
#pragma once

#include <cstdint>

namespace ic::detail {

template <int kWords>
struct TUnitBitmap {
  static constexpr std::uint32_t kLimit = 64 * kWords;

  // Bit v % 64 of word v / 64 holds value v.
  std::uint64_t words[kWords] = {};

  // Whether `value` is in the map; values from kLimit on never are.
  constexpr bool Contains(std::uint32_t value) const noexcept {
    return value < kLimit && ((words[value >> 6] >> (value & 63)) & 1) != 0;
  }
  // Adds `value`, which is below kLimit.
  constexpr void Add(std::uint32_t value) noexcept {
    words[value >> 6] |= std::uint64_t{1} << (value & 63);
  }
  // Adds [first, last] as far as it lies below kLimit (nothing when first >
  // last).
  constexpr void AddRange(std::uint32_t first, std::uint32_t last) noexcept {
    if (first >= kLimit || first > last) return;
    if (last >= kLimit) last = kLimit - 1;
    for (std::uint32_t word = first / 64; word <= last / 64; ++word) {
      const std::uint32_t low = (first > word * 64 ? first : word * 64) - word * 64;
      const std::uint32_t high = (last < word * 64 + 63 ? last : word * 64 + 63) - word * 64;
      words[word] |= ~std::uint64_t{0} >> (63 - (high - low)) << low;
    }
  }
  // Adds every value of a smaller (or equal) map.
  template <int kOther>
  constexpr void AddAll(const TUnitBitmap<kOther>& other) noexcept {
    static_assert(kOther <= kWords);
    for (int i = 0; i < kOther; ++i) words[i] |= other.words[i];
  }
  constexpr void Clear() noexcept {
    for (auto& word : words) word = 0;
  }
  constexpr bool IsEmpty() const noexcept {
    std::uint64_t any = 0;
    for (const auto word : words) any |= word;
    return any == 0;
  }
};

// The ASCII members of a set: 0 .. 0x7F.
using TASCIIBitmap = TUnitBitmap<2>;

}  // namespace ic::detail
