// ParseInteger, ParseDecimalDigits and ParseNumberStart for the ten integer
// types and both character types, against a model of their rules; the first
// bytes choose the options.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "fuzz/parse_model.h"
#include "ic/compose/parse.h"

namespace {

template <class TInt, class TChar>
void Check(const std::basic_string<TChar>& text, const TParseOptions& options) {
  TInt value = 1;
  ParseInteger(text.c_str(), &value, options);
  FUZZ_CHECK(value == parse_model::Integer<TInt>(text.c_str(), options));

  // The digit core: never negative, saturation reported.
  TInt digits = 1;
  const bool saturated = ParseDecimalDigits(text.c_str(), &digits, options);
  if (!text.empty() && parse_model::IsDigit(text[0])) {
    FUZZ_CHECK(digits >= 0);
    FUZZ_CHECK(!saturated || digits == std::numeric_limits<TInt>::max());
  } else {
    FUZZ_CHECK(!saturated);
  }

  // The start: a cursor that stays inside the text.
  const TChar* cursor = text.c_str();
  TInt start = 1;
  if (ParseNumberStart(&cursor, &start, options)) {
    FUZZ_CHECK(cursor >= text.c_str() && cursor <= text.c_str() + text.size());
    FUZZ_CHECK(start == 1);
  } else {
    FUZZ_CHECK(cursor == text.c_str());
  }
}

template <class TChar>
void CheckAll(const std::basic_string<TChar>& text, const TParseOptions& options) {
  Check<signed char>(text, options);
  Check<unsigned char>(text, options);
  Check<short>(text, options);
  Check<unsigned short>(text, options);
  Check<int>(text, options);
  Check<unsigned>(text, options);
  Check<long>(text, options);
  Check<unsigned long>(text, options);
  Check<long long>(text, options);
  Check<unsigned long long>(text, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  TParseOptions options;
  options.SkipBlanks = (data[0] & 1) != 0;
  options.AllowHexPrefix = (data[0] & 2) != 0;
  options.DefaultMode = static_cast<std::int8_t>(data[1]);
  std::memcpy(&options.DefaultValue, data + 2, sizeof options.DefaultValue);
  // The text up to its first zero byte (the parsers stop there anyway), as
  // bytes and as 16-bit units of the same values.
  const std::string narrow(reinterpret_cast<const char*>(data + 10),
                           strnlen(reinterpret_cast<const char*>(data + 10), size - 10));
  std::u16string wide;
  for (const char c : narrow) wide.push_back(static_cast<unsigned char>(c));
  CheckAll(narrow, options);
  CheckAll(wide, options);
  return 0;
}
