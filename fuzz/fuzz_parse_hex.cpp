// ParseHex and HexDigitValue for the ten integer types and both character
// types, against a model of their rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "fuzz/parse_model.h"
#include "ic/compose/parse.h"

namespace {

template <class TInt, class TChar>
void Check(const std::basic_string<TChar>& text) {
  TInt value = 1;
  ParseHex(text.c_str(), &value);
  FUZZ_CHECK(value == parse_model::Hex<TInt>(text.c_str()));
  for (const TChar unit : text) {
    TInt digit = 77;
    const bool accepted = HexDigitValue(unit, &digit);
    const int want = parse_model::HexValue(unit);
    FUZZ_CHECK(accepted == (want >= 0));
    FUZZ_CHECK(digit == static_cast<TInt>(accepted ? want : 77));
  }
}

template <class TChar>
void CheckAll(const std::basic_string<TChar>& text) {
  Check<signed char>(text);
  Check<unsigned char>(text);
  Check<short>(text);
  Check<unsigned short>(text);
  Check<int>(text);
  Check<unsigned>(text);
  Check<long>(text);
  Check<unsigned long>(text);
  Check<long long>(text);
  Check<unsigned long long>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string narrow(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
  // Wide units from byte pairs, so that units above 0xFF are tried too.
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    wide.push_back(unit);
  }
  CheckAll(narrow);
  CheckAll(wide);
  return 0;
}
