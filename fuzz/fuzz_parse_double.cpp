// ParseDouble, ICString::AsDouble and ParseFractionDigits on arbitrary text
// with separators chosen by the first byte, narrow and wide: the units
// consumed follow the grammar, and the value is exactly the one
// std::from_chars gives for the same digits written in its own form (strtod's
// where that reports a value out of range), sign and zero included.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/fuzz_model.h"
#include "fuzz/parse_model.h"
#include "ic/compose/parse.h"
#include "ic/core/string.h"

namespace {

constexpr char kSeparators[] = {'.', ',', '\'', 0};

// The units ParseDouble consumes, by its grammar, and the same number's
// magnitude as a plain text for std::from_chars: digits, '.', fraction, 'e'
// and exponent.
template <class TChar>
std::size_t Grammar(const TChar* text, TChar decimal, TChar group, std::string& plain,
                    bool& negative) {
  const TChar* p = text;
  plain.clear();
  negative = false;
  if (*p == TChar('-') || *p == TChar('+')) negative = *p++ == TChar('-');
  plain += '0';
  for (; *p != 0; ++p) {
    if (parse_model::IsDigit(*p)) {
      plain += static_cast<char>(*p);
    } else if (*p != group) {
      break;
    }
  }
  if (*p != 0 && *p == decimal) {
    ++p;
    plain += '.';
    for (; parse_model::IsDigit(*p); ++p) plain += static_cast<char>(*p);
  }
  if (*p == TChar('e') || *p == TChar('E')) {
    ++p;
    std::string exponent;
    if (*p == TChar('-') || *p == TChar('+')) exponent += static_cast<char>(*p++);
    bool any = false;
    for (; parse_model::IsDigit(*p); ++p) {
      exponent += static_cast<char>(*p);
      any = true;
    }
    if (any) plain += "e" + exponent;
  }
  return static_cast<std::size_t>(p - text);
}

template <class TChar>
void Check(const std::basic_string<TChar>& text, TChar decimal, TChar group) {
  const TChar* cursor = text.c_str();
  const double value = ParseDouble(cursor, decimal, group);
  std::string plain;
  bool negative;
  const std::size_t consumed = Grammar(text.c_str(), decimal, group, plain, negative);
  FUZZ_CHECK(static_cast<std::size_t>(cursor - text.c_str()) == consumed);
  double want = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), want);
  FUZZ_CHECK(result.ec != std::errc::invalid_argument);
  FUZZ_CHECK(result.ptr == plain.data() + plain.size());
  if (result.ec == std::errc::result_out_of_range) want = std::strtod(plain.c_str(), nullptr);
  if (negative) want = -want;
  // Correctly rounded: the same double, the sign of a zero included.
  FUZZ_CHECK(value == want);
  FUZZ_CHECK(std::signbit(value) == std::signbit(want));

  // The member form from a position, and the fraction reader.
  const ICString<TChar, TUniqueStorage> s(text.c_str(), static_cast<std::int64_t>(text.size()));
  std::uint64_t position = 0;
  FUZZ_CHECK(s.AsDouble(position, decimal, group) == value || std::isnan(value));
  FUZZ_CHECK(position == consumed);
  const TChar* fraction = text.c_str();
  const double part = ParseFractionDigits(fraction);
  FUZZ_CHECK(part >= 0.0 && part <= 1.0);
  std::size_t digits = 0;
  while (parse_model::IsDigit(text[digits])) ++digits;
  FUZZ_CHECK(static_cast<std::size_t>(fraction - text.c_str()) == digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char decimal = kSeparators[data[0] & 3];
  const char group = kSeparators[(data[0] >> 2) & 3];
  const std::string narrow(reinterpret_cast<const char*>(data + 1),
                           strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
  std::u16string wide;
  for (const char c : narrow) wide.push_back(static_cast<unsigned char>(c));
  Check(narrow, decimal, group);
  Check(wide, static_cast<char16_t>(decimal), static_cast<char16_t>(group));
  return 0;
}
