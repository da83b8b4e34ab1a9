#include "ic/core/utf8_buffer.h"

#include <string>

#include "ic/core/utf_convert.h"

TUTF8Buffer::TUTF8Buffer(const char16_t* wide) {
  if (wide == nullptr) return;
  // Measure, then encode into exactly that much and the terminator.
  const auto units = static_cast<std::int64_t>(std::char_traits<char16_t>::length(wide));
  const std::int64_t bytes = ic::textservices::Utf8LengthOfUtf16(wide, units) + 1;
  if (bytes > 0x7FFFFFFF) return;
  text = new char[static_cast<std::size_t>(bytes)];
  *ic::textservices::EncodeUtf16AsUtf8(wide, units, text) = 0;
  size = static_cast<std::int32_t>(bytes);
}
