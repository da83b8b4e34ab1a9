// PercentDecode over arbitrary bytes and 16-bit units (malformed escapes, zero
// units, exact-size blocks), checked against a plain reference decoder: the
// narrow result equals the reference bytes, the wide result equals the
// reference bytes of its UTF-8 form converted back. Encoding a narrow text
// without zero bytes in any mode and decoding it gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ic/core/string.h"
#include "ic/core/utf_convert.h"

namespace {

int Hex(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoding rules written out one case at a time.
std::string Reference(const std::string& in) {
  std::string out;
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c != '%') {
      out.push_back(in[i++]);
    } else if (i + 1 == n) {
      out.push_back('%');
      ++i;
    } else if (in[i + 1] == '%') {
      out.push_back('%');
      i += 2;
    } else if (Hex(static_cast<unsigned char>(in[i + 1])) < 0) {
      i += 2;
    } else if (i + 2 == n) {
      i = n;
    } else if (Hex(static_cast<unsigned char>(in[i + 2])) < 0) {
      i += 3;
    } else {
      const int value = Hex(static_cast<unsigned char>(in[i + 1])) * 16 +
                        Hex(static_cast<unsigned char>(in[i + 2]));
      if (value == 0) {
        out.append(in, i, 3);
      } else {
        out.push_back(static_cast<char>(value));
      }
      i += 3;
    }
  }
  return out;
}

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

std::string Whole(const TNarrow& s) {
  return {s.c_str(), static_cast<std::size_t>(s.GetLength())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t mode = data[0] % 4;
  const std::string narrow(reinterpret_cast<const char*>(data) + 1, size - 1);

  TNarrow s(narrow.c_str(), static_cast<std::int64_t>(narrow.size()));
  s.PercentDecode();
  if (Whole(s) != Reference(narrow)) std::abort();
  ICString<char, TSharedStorage> shared(narrow.c_str(), static_cast<std::int64_t>(narrow.size()));
  const ICString<char, TSharedStorage> other(shared);
  shared.PercentDecode();
  if (std::string(other.c_str(), static_cast<std::size_t>(other.GetLength())) != narrow)
    std::abort();

  if (narrow.find('\0') == std::string::npos) {
    TNarrow round(narrow.c_str(), static_cast<std::int64_t>(narrow.size()));
    round.PercentEncode(mode);
    round.PercentDecode();
    if (Whole(round) != narrow) std::abort();
  }

  std::u16string units;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  TWide wide(units.c_str(), static_cast<std::int64_t>(units.size()));
  const TNarrow utf8 = wide.ToUTF8();
  wide.PercentDecode();
  if (units.find(u'%') == std::u16string::npos) {
    if (std::u16string(wide.c_str(), static_cast<std::size_t>(wide.GetLength())) != units) {
      std::abort();
    }
  } else {
    const std::string bytes = Reference(Whole(utf8));
    const auto count = static_cast<std::int64_t>(bytes.size());
    std::u16string expected(
        static_cast<std::size_t>(ic::textservices::Utf16LengthOfUtf8(bytes.c_str(), count)), u'\0');
    ic::textservices::DecodeUtf8AsUtf16(bytes.c_str(), count, expected.data());
    if (std::u16string(wide.c_str(), static_cast<std::size_t>(wide.GetLength())) != expected) {
      std::abort();
    }
  }
  return 0;
}
