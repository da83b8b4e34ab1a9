// UTF-16 into UTF-8 (MakeUTF8 in both forms, ToUTF8, TUTF8Buffer) on
// arbitrary units, lone surrogates included, against a model that decodes to
// scalar values first; the result decodes back to the units with every lone
// surrogate as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/textservices/utf8_buffer.h"

namespace {

std::u32string Scalars(const std::u16string& units) {
  std::u32string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
  }
  return out;
}

std::string Encode(const std::u32string& scalars) {
  std::string out;
  for (const char32_t c : scalars) out += fuzz_model::EncodeUTF8(c);
  return out;
}

std::u16string Utf16(const std::u32string& scalars) {
  std::u16string out;
  for (const char32_t c : scalars) out += fuzz_model::EncodeUTF16(c);
  return out;
}

template <class TString>
std::string Bytes(const TString& s) {
  return std::string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  using TNarrow = ICString<char, TUniqueStorage>;
  using TWide = ICString<char16_t, TUniqueStorage>;
  const std::u32string scalars = Scalars(units);
  const std::string expected = Encode(scalars);

  // Counted: an exact-size copy, so that a read past the count is caught.
  const std::vector<char16_t> exact(units.begin(), units.end());
  const TNarrow counted = TWide::MakeUTF8(exact.data(), static_cast<std::int64_t>(exact.size()));
  FUZZ_CHECK(Bytes(counted) == expected);
  FUZZ_CHECK(counted.GetLength() == 0 || counted.GetCapacity() == counted.GetLength());

  // Terminated forms end at the first zero unit.
  const std::u16string head = units.substr(0, units.find(u'\0'));
  const std::string headExpected = Encode(Scalars(head));
  FUZZ_CHECK(Bytes(TWide::MakeUTF8(units.c_str())) == headExpected);
  const TUTF8Buffer buffer(units.c_str());
  FUZZ_CHECK(buffer.size == static_cast<std::int32_t>(headExpected.size()) + 1);
  FUZZ_CHECK(std::string(buffer.text) == headExpected.c_str());
  FUZZ_CHECK(buffer.text[buffer.size - 1] == 0);

  // The whole wide string, zero units included.
  TWide wide;
  wide.Assign(units.data(), static_cast<std::int64_t>(units.size()));
  FUZZ_CHECK(Bytes(wide.ToUTF8()) == expected);

  // And back: the units, lone surrogates as U+FFFD.
  TWide back;
  back.ConvertFromUTF8String(counted);
  FUZZ_CHECK(std::u16string(back.c_str(), static_cast<std::size_t>(back.GetLength())) ==
             Utf16(scalars));
  return 0;
}
