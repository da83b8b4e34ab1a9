// UTF-8 into wide strings (ConvertFromUTF8String, all three policies, through a
// fresh block and in place; the bounded decoder at the exact size and one unit
// short) on arbitrary bytes against a model that finds each maximal ill-formed subpart
// by the range of codepoints a prefix can still complete to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/core/utf_convert.h"

namespace {

// Whether the k bytes at `p` are a prefix of the UTF-8 form of some scalar
// value: the lowest and highest completions bound the codepoints it can reach.
bool IsValidPrefix(const unsigned char* p, int k) {
  const unsigned lead = p[0];
  int n;
  std::uint32_t bits;
  if (lead < 0x80) return k == 1;
  if ((lead & 0xE0) == 0xC0) {
    n = 2, bits = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, bits = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, bits = lead & 0x07;
  } else {
    return false;
  }
  if (k > n) return false;
  std::uint32_t lo = bits, hi = bits;
  for (int i = 1; i < n; ++i) {
    if (i < k) {
      if ((p[i] & 0xC0) != 0x80) return false;
      lo = (lo << 6) | (p[i] & 0x3Fu);
      hi = (hi << 6) | (p[i] & 0x3Fu);
    } else {
      lo <<= 6;
      hi = (hi << 6) | 0x3F;
    }
  }
  const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (hi < minimum[n] || lo > 0x10FFFF) return false;
  if (lo >= 0xD800 && hi <= 0xDFFF) return false;  // only surrogates reachable
  return true;
}

std::u16string Model(const std::string& text, bool& wellFormed) {
  std::u16string out;
  wellFormed = true;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    int k = 1;
    while (k < 4 && i + static_cast<std::size_t>(k) < size && IsValidPrefix(p + i, k + 1)) ++k;
    // The longest valid prefix is whole when its codepoint needs exactly k bytes.
    const unsigned lead = p[i];
    const int need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    if (IsValidPrefix(p + i, k) && k == need) {
      std::uint32_t c = need == 1 ? lead : lead & (0x7Fu >> need);
      for (int j = 1; j < need; ++j) c = (c << 6) | (p[i + j] & 0x3Fu);
      out += fuzz_model::EncodeUTF16(c);
    } else {
      if (!IsValidPrefix(p + i, k)) k = 1;
      out.push_back(0xFFFD);
      wellFormed = false;
    }
    i += static_cast<std::size_t>(k);
  }
  return out;
}

template <class TString>
void Check(const std::string& text, const std::u16string& expected) {
  TString s(u"previous text");
  // An exact-size copy: a read past the length is a heap overflow.
  const std::vector<char> exact(text.begin(), text.end());
  s.ConvertFromUTF8String(exact.data(), static_cast<std::int32_t>(exact.size()));
  FUZZ_CHECK(s.GetLength() == static_cast<std::int64_t>(expected.size()));
  FUZZ_CHECK(std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())) == expected);
  FUZZ_CHECK(s.c_str()[s.GetLength()] == 0);
  // A string whose own block holds the result converts in place, in one pass.
  const std::u16string room(exact.size() + 1, u'x');  // a light string borrows it first
  TString roomy(room.c_str());
  roomy.ConvertFromUTF8String(exact.data(), static_cast<std::int32_t>(exact.size()));
  FUZZ_CHECK(std::u16string(roomy.c_str(), static_cast<std::size_t>(roomy.GetLength())) ==
             expected);
}

// The bounded decoder into an exact-size buffer and one unit short of it.
void CheckBounded(const std::string& text, const std::u16string& expected) {
  const std::vector<char> exact(text.begin(), text.end());
  const auto length = static_cast<std::int64_t>(exact.size());
  FUZZ_CHECK(ic::textservices::Utf16LengthOfUtf8(exact.data(), length) ==
             static_cast<std::int64_t>(expected.size()));
  std::vector<char16_t> out(expected.size());
  std::int64_t consumed = -1;
  const std::int64_t written = ic::textservices::DecodeUtf8AsUtf16Bounded(
      exact.data(), length, out.data(), static_cast<std::int64_t>(out.size()), consumed);
  FUZZ_CHECK(consumed == length && written == static_cast<std::int64_t>(expected.size()));
  FUZZ_CHECK(std::u16string(out.begin(), out.end()) == expected);
  if (!expected.empty()) {
    std::vector<char16_t> shorter(expected.size() - 1);
    const std::int64_t part = ic::textservices::DecodeUtf8AsUtf16Bounded(
        exact.data(), length, shorter.data(), static_cast<std::int64_t>(shorter.size()), consumed);
    FUZZ_CHECK(consumed < length);
    FUZZ_CHECK(std::u16string(shorter.begin(), shorter.begin() + part) ==
               expected.substr(0, static_cast<std::size_t>(part)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool wellFormed = false;
  const std::u16string expected = Model(text, wellFormed);
  Check<ICString<char16_t, TUniqueStorage>>(text, expected);
  Check<ICString<char16_t, TSharedStorage>>(text, expected);
  Check<ICString<char16_t, TLightStorage>>(text, expected);
  CheckBounded(text, expected);

  // Well-formed text comes back byte for byte through the encoder.
  if (wellFormed) {
    const auto back = ICString<char, TUniqueStorage>::MakeUTF8(
        expected.data(), static_cast<std::int64_t>(expected.size()));
    FUZZ_CHECK(std::string(back.c_str(), static_cast<std::size_t>(back.GetLength())) == text);
  }
  return 0;
}
