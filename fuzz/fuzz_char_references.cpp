// Character-reference decoding over arbitrary bytes, as 8-bit text and as
// UTF-16 units, in exact-size blocks, zero units included: decoding never
// reads past the text, never lengthens it, and leaves text without '&' alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/textservices/escape.h"

namespace {

template <class TChar>
void Check(const std::basic_string<TChar>& text, bool numeric, bool named) {
  ICString<TChar, TUniqueStorage> s(text.c_str(), static_cast<std::int64_t>(text.size()));
  s.DecodeCharacterReferences(numeric, named);
  FUZZ_CHECK(s.GetLength() <= static_cast<std::int64_t>(text.size()));
  if (text.find(TChar('&')) == std::basic_string<TChar>::npos) {
    FUZZ_CHECK(std::basic_string<TChar>(s.c_str(), static_cast<std::size_t>(s.GetLength())) ==
               text);
  }
  // The free decoders on every '&' of a terminated copy.
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != TChar('&')) continue;
    char32_t value = 0;
    const TChar* cursor = text.c_str() + at + 1;
    if (DecodeNumericReference(cursor, value)) {
      FUZZ_CHECK(value != 0 && cursor[-1] == TChar(';'));
      FUZZ_CHECK(cursor <= text.c_str() + text.size());
    }
    cursor = text.c_str() + at + 1;
    if (DecodeNamedEntity(cursor, value)) FUZZ_CHECK(cursor[-1] == TChar(';'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool numeric = (data[0] & 1) != 0;
  const bool named = (data[0] & 2) != 0;
  const std::string narrow(reinterpret_cast<const char*>(data) + 1, size - 1);
  Check(narrow, numeric, named);
  std::u16string wide((size - 1) / 2, u'\0');
  std::memcpy(wide.data(), data + 1, wide.size() * 2);
  Check(wide, numeric, named);
  return 0;
}
