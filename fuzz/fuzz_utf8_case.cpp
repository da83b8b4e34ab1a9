// UTF-8 case rewrites (in place and into buffers of fuzzed sizes) and the
// no-case comparisons, against a per-codepoint model.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/case_mapping.h"
#include "ic/core/utf8_case.h"

namespace {

std::string UpToZero(const std::string& s) {
  return std::string(s.c_str());
}

int Sign(std::int64_t v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Compares up to n codepoints of a and b (to their first zero byte) after
// mapping each side; -1/0/1 as the library's comparisons.
int ModelCompare(const std::string& a, const std::string& b, std::int64_t n, bool fold) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (std::int64_t k = 0; k < n; ++k) {
    const fuzz_model::TSequence x = fuzz_model::Sequence(a, i, a.size());
    const fuzz_model::TSequence y = fuzz_model::Sequence(b, j, b.size());
    if (x.length == 0) return y.length == 0 ? 0 : -1;
    if (y.length == 0) return 1;
    const std::uint32_t u = fold ? CodepointToLower(x.value) : x.value;
    const std::uint32_t v = fold ? CodepointToLower(y.value) : y.value;
    if (u != v) return u < v ? -1 : 1;
    i += x.length;
    j += y.length;
  }
  return 0;
}

void CheckRewrites(const std::string& input, FuzzedDataProvider& provider, bool lower) {
  const auto map = lower ? CodepointToLower : CodepointToUpper;
  const std::string text = UpToZero(input);

  // In place: byte length kept; bytes after the terminator untouched.
  std::string inPlace = input;
  if (lower) {
    ToLowerUTF8InPlace(inPlace.data());
  } else {
    ToUpperUTF8InPlace(inPlace.data());
  }
  const std::string quick = fuzz_model::MapCase(text, map, true);
  FUZZ_CHECK(quick.size() == text.size());
  FUZZ_CHECK(inPlace.compare(0, text.size(), quick) == 0);
  FUZZ_CHECK(inPlace.compare(text.size(), std::string::npos, input, text.size()) == 0);

  // Into an exact-size buffer of a fuzzed size that holds the text.
  const std::string full = fuzz_model::MapCase(text, map, false);
  const std::size_t size = text.size() + 1 + provider.ConsumeIntegralInRange<std::size_t>(0, 8);
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  const std::int64_t result =
      lower ? ToLowerUTF8Buffer(buffer.get(), static_cast<std::int64_t>(size))
            : ToUpperUTF8Buffer(buffer.get(), static_cast<std::int64_t>(size));
  if (full.size() + 1 <= size) {
    FUZZ_CHECK(result == 0);
    FUZZ_CHECK(std::memcmp(buffer.get(), full.c_str(), full.size() + 1) == 0);
  } else {
    FUZZ_CHECK(result == static_cast<std::int64_t>(full.size() + 1));
    FUZZ_CHECK(std::memcmp(buffer.get(), text.c_str(), text.size() + 1) == 0);
  }
  // No buffer or no room: refused, nothing touched.
  char one = 'x';
  FUZZ_CHECK(ToUpperUTF8Buffer(nullptr, 10) == 22);
  FUZZ_CHECK(ToLowerUTF8Buffer(&one, 0) == 22);
  FUZZ_CHECK(ToLowerUTF8Buffer(&one, -1) == 22);
  FUZZ_CHECK(one == 'x');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string a = provider.ConsumeRandomLengthString(256);
  const std::string b = provider.ConsumeRandomLengthString(256);
  const std::int64_t n = provider.ConsumeIntegralInRange<std::int64_t>(-2, 300);

  CheckRewrites(a, provider, true);
  CheckRewrites(a, provider, false);

  const std::string x = UpToZero(a);
  const std::string y = UpToZero(b);
  FUZZ_CHECK(Sign(CompareUTF8NoCase(x.c_str(), y.c_str())) == ModelCompare(x, y, INT64_MAX, true));
  FUZZ_CHECK(CompareUTF8NoCase(x.c_str(), y.c_str()) == -CompareUTF8NoCase(y.c_str(), x.c_str()));
  FUZZ_CHECK(CompareUTF8NoCase(x.c_str(), x.c_str()) == 0);
  FUZZ_CHECK(Sign(CompareUTF8NoCaseN(x.c_str(), y.c_str(), n)) == ModelCompare(x, y, n, true));
  for (const bool fold : {false, true}) {
    FUZZ_CHECK(Sign(CompareUTF8Codepoints(x.c_str(), y.c_str(), n, fold)) ==
               ModelCompare(x, y, n, fold));
  }
  return 0;
}
