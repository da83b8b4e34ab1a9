#include "ic/compose/number_format.h"

#include <charconv>
#include <cstring>

namespace {

// "%10.2f" of `value` widened to double, in `text` (at least 100 units);
// returns its length. std::to_chars gives the digits (correctly rounded, the
// same on every platform); the field is then right-aligned in 10 units.
int FixedTwoDecimals(char (&text)[100], float value) {
  constexpr int kWidth = 10;
  char digits[100];
  const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                    std::chars_format::fixed, 2);
  const int length = static_cast<int>(result.ptr - digits);
  const int pad = length < kWidth ? kWidth - length : 0;
  std::memset(text, ' ', static_cast<std::size_t>(pad));
  std::memcpy(text + pad, digits, static_cast<std::size_t>(length));
  text[pad + length] = 0;
  return pad + length;
}

template <class TChar>
std::int64_t FormatFloatInto(TChar* buffer, std::int64_t size, float value) {
  char text[100];
  const int length = FixedTwoDecimals(text, value);
  if (buffer == nullptr || size < length + 1) return length + 1;
  for (int i = 0; i <= length; ++i) buffer[i] = static_cast<TChar>(text[i]);
  return 0;
}

}  // namespace

std::int64_t FormatFloat(char* buffer, std::int64_t size, float value) {
  return FormatFloatInto(buffer, size, value);
}

std::int64_t FormatFloat(char16_t* buffer, std::int64_t size, float value) {
  return FormatFloatInto(buffer, size, value);
}

std::int64_t GetFloatLength(float value) {
  char text[100];
  return FixedTwoDecimals(text, value);
}
