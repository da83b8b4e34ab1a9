// EqualsIgnoring on arbitrary texts and sets, narrow and wide, under every
// policy: the result is that of comparing the two texts (to their first zero
// unit) once every member of the set is removed from both, where the members
// are the set's UTF-8 sequences (char) or units (char16_t), and it never
// allocates, whatever the size of the set.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"

namespace {

// The characters of `text` up to its first zero unit: decoded sequences
// (char) or units (char16_t).
std::vector<std::uint32_t> Characters(const std::string& text) {
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0;;) {
    const fuzz_model::TSequence s = fuzz_model::Sequence(text, at, text.size());
    if (s.length == 0) return out;
    out.push_back(s.value);
    at += s.length;
  }
}
std::vector<std::uint32_t> Characters(const std::u16string& text) {
  std::vector<std::uint32_t> out;
  for (const char16_t unit : text) {
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

std::vector<std::uint32_t> Without(const std::vector<std::uint32_t>& text,
                                   const std::vector<std::uint32_t>& members) {
  std::vector<std::uint32_t> out;
  for (const std::uint32_t c : text) {
    bool member = false;
    for (const std::uint32_t m : members) member |= m == c;
    if (!member) out.push_back(c);
  }
  return out;
}

template <class TString, class TText>
void Check(const TText& a, const TText& b, const TText& set) {
  const std::vector<std::uint32_t> members = Characters(set);
  const bool want = Without(Characters(a), members) == Without(Characters(b), members);
  const TString s(a.c_str(), static_cast<std::int64_t>(a.size()));
  const ic::testing::TAllocationScope scope;
  FUZZ_CHECK(s.EqualsIgnoring(b.c_str(), set.c_str()) == want);
  FUZZ_CHECK(scope.NewArrays() == 0);
}

template <class TChar, class TText>
void CheckAll(const TText& a, const TText& b, const TText& set) {
  Check<ICString<TChar, TUniqueStorage>>(a, b, set);
  Check<ICString<TChar, TSharedStorage>>(a, b, set);
  Check<ICString<TChar, TLightStorage>>(a, b, set);
}

std::u16string Widened(const std::string& bytes) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string a = provider.ConsumeRandomLengthString(64);
  const std::string b = provider.ConsumeRandomLengthString(64);
  // Sets long enough to pass every inline list of members.
  const std::string set = provider.ConsumeRandomLengthString(1024);
  CheckAll<char>(a, b, set);
  CheckAll<char16_t>(Widened(a), Widened(b), Widened(set));
  return 0;
}
