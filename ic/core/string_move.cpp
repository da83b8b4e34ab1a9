// The pass-through helpers beside the string accessors.
#include <cstdint>

#include "ic/core/string.h"

std::int32_t AdvanceBy(std::uint64_t& word, std::int32_t amount) {
  // Sign-extended first, so a negative amount wraps the word downwards: 10 and -3 give 7.
  word += static_cast<std::uint64_t>(static_cast<std::int64_t>(amount));
  return amount;
}

std::uint32_t AdvanceBy(std::uint64_t& word, std::uint32_t amount) {
  // Zero-extended: 0xFFFFFFFF adds in full.
  word += amount;
  return amount;
}

void AdvanceBy(std::uint64_t& word, std::uint64_t amount) {
  word += amount;
}
