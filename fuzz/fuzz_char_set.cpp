// ICCharSet built from fuzzed set text, narrow and wide, folded or not, with
// membership queries against a list model.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/case_mapping.h"
#include "ic/core/char_set.h"

namespace {

// The model is a plain list of codepoints, decoded one sequence at a time and folded on the way
// in. The set must hold the same list in the same order, repeats included: "aba" gives three
// members.
void CheckNarrow(const std::string& input, bool fold, const std::vector<std::uint32_t>& probes) {
  // The set gets a bare pointer, so its text ends at the first zero byte; the model is cut at the
  // same place.
  const std::string text(input.c_str());
  std::vector<std::uint32_t> members;
  for (std::size_t at = 0;;) {
    const fuzz_model::TSequence s = fuzz_model::Sequence(text, at, text.size());
    if (s.length == 0 || s.value == 0) break;  // a decoded 0 ends the list
    members.push_back(fold ? CodepointToUpper(s.value) : s.value);
    at += s.length;
  }
  const ICCharSet<char> set(text.c_str(), fold);
  std::size_t count = 0;
  while (set.Members()[count] != 0) ++count;
  FUZZ_CHECK(count == members.size());
  FUZZ_CHECK(std::equal(members.begin(), members.end(), set.Members()));
  FUZZ_CHECK(set.IsSingle() == (members.size() <= 1));
  std::vector<std::uint32_t> queries = probes;
  queries.insert(queries.end(), members.begin(), members.end());
  for (const std::uint32_t q : queries) {
    // The query is folded like the members: with fold, 'a' in the text is stored as 'A', and a
    // query for 'a' still finds it.
    const std::uint32_t folded = fold ? CodepointToUpper(q) : q;
    bool want = q != 0 && std::find(members.begin(), members.end(), folded) != members.end();
    if (set.IsSingle()) want = q != 0 && !members.empty() && members[0] == folded;
    FUZZ_CHECK(set.IsMember(q) == want);
    if (!fold && q != 0 && std::find(members.begin(), members.end(), q) != members.end()) {
      FUZZ_CHECK(set.IsMember(q));
    }
  }
}

// Here a member is one 16-bit unit, not a codepoint, so a surrogate pair counts as two members,
// and folding goes through AsciiUpper rather than CodepointToUpper.
void CheckWide(const std::u16string& input, bool fold, bool forceCopy,
               const std::vector<std::uint32_t>& probes) {
  const std::u16string text(input.c_str());
  std::vector<char16_t> members;
  for (const char16_t unit : text) members.push_back(fold ? fuzz_model::AsciiUpper(unit) : unit);
  const ICCharSet<char16_t> set(text.c_str(), fold, forceCopy);
  std::size_t count = 0;
  while (set.Members()[count] != 0) ++count;
  FUZZ_CHECK(count == members.size());
  FUZZ_CHECK(std::equal(members.begin(), members.end(), set.Members()));
  // Unfolded and not forced to copy, the set points at the caller's text, which must then outlive
  // it.
  if (!fold && !forceCopy && !text.empty()) FUZZ_CHECK(set.Members() == text.c_str());
  std::vector<std::uint32_t> queries = probes;
  queries.insert(queries.end(), members.begin(), members.end());
  for (const std::uint32_t q : queries) {
    bool want = false;
    // A query over 0xFFFF matches nothing. Without this test the cast would cut 0x10041 to 0x41
    // and the model would expect a match with 'A'.
    if (q != 0 && q <= 0xFFFF) {
      const char16_t folded =
          fold ? fuzz_model::AsciiUpper(static_cast<char16_t>(q)) : static_cast<char16_t>(q);
      want = set.IsSingle() ? !members.empty() && members[0] == folded
                            : std::find(members.begin(), members.end(), folded) != members.end();
    }
    FUZZ_CHECK(set.IsMember(q) == want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool fold = provider.ConsumeBool();
  const bool forceCopy = provider.ConsumeBool();
  std::vector<std::uint32_t> probes = {0,      'a',    'A',     0xDF,     0x130,    0x17F,
                                       0x212A, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, 0xFFFFFFFF};
  // The modulus lets queries run up to 0x1100FF, a little past the last codepoint 0x10FFFF.
  for (int i = 0; i < 8; ++i)
    probes.push_back(provider.ConsumeIntegral<std::uint32_t>() % 0x110100);
  const std::string narrow = provider.ConsumeRandomLengthString(1200);
  CheckNarrow(narrow, fold, probes);
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < narrow.size(); i += 2) {
    // Low byte first: 0x41 0x30 gives 0x3041. The unsigned casts stop a byte of 0x80 or more from
    // being sign-extended over the high half.
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(narrow[i]) |
                                         (static_cast<unsigned char>(narrow[i + 1]) << 8)));
  }
  CheckWide(wide, fold, forceCopy, probes);
  return 0;
}
