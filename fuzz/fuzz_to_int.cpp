// ICString::ToInt on strings of every policy and both character types,
// against a model of atoi that saturates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_model.h"
#include "fuzz/parse_model.h"
#include "ic/core/string.h"

namespace {

template <class TChar>
void Check(const std::basic_string<TChar>& units) {
  const int want = parse_model::LeadingInt(units.c_str());
  // The text with its zero units, in a block of exactly its length.
  const ICString<TChar, TUniqueStorage> unique(units.c_str(),
                                               static_cast<std::int64_t>(units.size()));
  FUZZ_CHECK(unique.ToInt() == want);
  const ICString<TChar, TSharedStorage> shared(units.c_str(),
                                               static_cast<std::int64_t>(units.size()));
  FUZZ_CHECK(shared.ToInt() == want);
  const ICString<TChar, TLightStorage> light(units.c_str());  // borrowed
  FUZZ_CHECK(light.ToInt() == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string narrow(reinterpret_cast<const char*>(data), size);
  std::u16string wide;
  for (const char c : narrow) wide.push_back(static_cast<unsigned char>(c));
  Check(narrow);
  Check(wide);
  return 0;
}
