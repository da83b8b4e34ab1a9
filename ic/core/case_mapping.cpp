// Codepoint case mapping over the generated Unicode 9.0 table.
#include "ic/core/case_mapping.h"

#include <algorithm>
#include <iterator>

const TCaseMapping* FindCaseMapping(std::uint32_t codepoint) {
  const TCaseMapping* const end = std::end(UnicodeCaseTable);
  const TCaseMapping* const found = std::lower_bound(
      std::begin(UnicodeCaseTable), end, codepoint,
      [](const TCaseMapping& entry, std::uint32_t value) { return entry.Codepoint < value; });
  // The search gives the first entry not below the codepoint: in a gap that is the next entry,
  // past the last it is `end`, which must not be read.
  return found != end && found->Codepoint == codepoint ? found : nullptr;
}
