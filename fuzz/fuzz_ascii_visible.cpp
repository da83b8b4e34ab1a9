// Malformed UTF-8 never hides an ASCII character from the path walks. For
// arbitrary bytes (and 16-bit units) the text is compared with its "masked"
// form, where every unit of 0x80 and above is replaced by '~' (no separator,
// dot, colon or drive letter): the walks look only at ASCII characters, so
// - FindLastSeparator finds the last '/' or '\\' unit of the text;
// - IsValidFileName refuses every text holding a forbidden ASCII character
//   (CR, LF, \ / : * ? " < > |) before its first zero unit;
// - the normaliser gives the masked result of the masked text: the same
//   separators, dots and colons decide the same segments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ic/core/string.h"
#include "ic/textservices/paths.h"

namespace {

template <class TChar>
std::basic_string<TChar> Masked(std::basic_string<TChar> units) {
  for (TChar& unit : units) {
    if (static_cast<std::uint32_t>(unit) >= 0x80) unit = TChar('~');
  }
  return units;
}

template <class TChar>
std::basic_string<TChar> Normalized(const std::basic_string<TChar>& text, bool drop, bool resolve) {
  // An exact-size copy, so that a read past the terminator is reported.
  TChar* buffer = new TChar[text.size() + 1];
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(TChar));
  const std::int64_t n = NormalizePathInPlace(buffer, drop, resolve);
  if (n < 0 || static_cast<std::size_t>(n) > text.size() || buffer[n] != 0) std::abort();
  std::basic_string<TChar> result(buffer, static_cast<std::size_t>(n));
  delete[] buffer;
  return result;
}

template <class TChar>
void Check(const std::basic_string<TChar>& units, bool drop, bool resolve) {
  // The text up to its first zero unit: what the C-text walks read.
  const std::basic_string<TChar> text(units.c_str());
  const ICString<TChar, TUniqueStorage> s(text.c_str(), static_cast<std::int64_t>(text.size()));

  std::int64_t last = -1;
  bool forbidden = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<std::uint32_t>(text[i]);
    if (unit == '/' || unit == '\\') last = static_cast<std::int64_t>(i);
    if (unit < 0x80 && std::strchr("\r\n\\/:*?\"<>|", static_cast<int>(unit)) != nullptr) {
      forbidden = true;
    }
  }
  const TChar* separator = s.FindLastSeparator(false);
  if ((separator == nullptr ? -1 : separator - s.c_str()) != last) std::abort();
  if (forbidden && IsValidFileName(text.c_str())) std::abort();
  if (forbidden && s.IsValidFileName()) std::abort();

  if (Masked(Normalized(text, drop, resolve)) != Normalized(Masked(text), drop, resolve)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool drop = (data[0] & 1) != 0;
  const bool resolve = (data[0] & 2) != 0;
  const std::string narrow(reinterpret_cast<const char*>(data) + 1, size - 1);
  Check(narrow, drop, resolve);
  std::u16string wide;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  Check(wide, drop, resolve);
  return 0;
}
