#include "ic/textservices/utf8_buffer.h"

#include "ic/platform/platform.h"

TUTF8Buffer::TUTF8Buffer(const char16_t* wide) {
  // Measure (terminator included), then convert into exactly that much.
  const std::int32_t bytes = ic::platform::Utf16ToUtf8(wide, -1, nullptr, 0);
  if (bytes <= 0) return;
  text = new char[static_cast<std::size_t>(bytes)];
  size = bytes;
  if (ic::platform::Utf16ToUtf8(wide, -1, text, bytes) != bytes) {
    // The text cannot change between the calls; should the converter still
    // disagree, hand out an empty text rather than undefined bytes.
    text[0] = 0;
    size = 1;
  }
}
