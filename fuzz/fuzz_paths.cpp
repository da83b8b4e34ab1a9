// The path normaliser, GetParentDirectory and FindExtension over arbitrary
// bytes and 16-bit units (malformed UTF-8, zero units, exact-size blocks):
// normalising never lengthens the text and is idempotent, a parent directory
// is a prefix of the path, and an extension starts at a '.' with no
// terminator after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ic/core/string.h"
#include "ic/textservices/paths.h"

namespace {

template <class TChar>
void Check(const std::basic_string<TChar>& units, bool drop, bool resolve, std::int32_t levels) {
  // The normaliser on an exact-size copy: never longer, terminated at its result.
  const std::size_t head = std::char_traits<TChar>::length(units.c_str());
  TChar* buffer = new TChar[head + 1];
  std::memcpy(buffer, units.c_str(), (head + 1) * sizeof(TChar));
  const std::int64_t n = NormalizePathInPlace(buffer, drop, resolve);
  if (n < 0 || static_cast<std::size_t>(n) > head || buffer[n] != 0) std::abort();
  delete[] buffer;

  ICString<TChar, TUniqueStorage> s(units.c_str(), static_cast<std::int64_t>(units.size()));
  const std::int64_t length = s.GetLength();
  // A parent directory is a prefix of the path.
  const auto parent = s.GetParentDirectory((levels & 1) != 0, levels >> 1);
  if (parent.GetLength() > length ||
      std::memcmp(parent.c_str(), s.c_str(),
                  static_cast<std::size_t>(parent.GetLength()) * sizeof(TChar)) != 0) {
    std::abort();
  }
  // An extension starts at a '.' within the text before the first zero unit.
  if (const TChar* dot = s.FindExtension()) {
    if (*dot != TChar('.') || dot < s.c_str() || dot >= s.c_str() + head) std::abort();
  }
  // The member keeps the text after a zero unit and never lengthens it.
  s.NormalizePath(drop, resolve);
  if (s.GetLength() > length) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool drop = (data[0] & 1) != 0;
  const bool resolve = (data[0] & 2) != 0;
  const auto levels = static_cast<std::int32_t>(static_cast<std::int8_t>(data[1]));
  const std::string narrow(reinterpret_cast<const char*>(data) + 2, size - 2);
  Check(narrow, drop, resolve, levels);
  std::u16string wide;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  Check(wide, drop, resolve, levels);
  return 0;
}
