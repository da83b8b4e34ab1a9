// Percent-encoding and -decoding of a 64 KiB mixed text (CJK, emoji, Latin and
// Cyrillic words), against a straightforward std::string loop doing the same
// work: escape every byte outside the mode-0 kept set, and decode the escapes
// of that result.
#include <cstdint>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;
using TNarrow = ICString<char, TUniqueStorage>;

// The range test drops controls, the space and every byte from 0x7F up, so each byte of a
// multi-byte UTF-8 sequence gets escaped.
bool StdKept(unsigned char c) {
  if (c < 0x21 || c > 0x7E) return false;
  // The percent sign is in the list so that decoding can restore the text: "50%" is encoded as
  // "50%25".
  for (const char* p = "\"%<>^`{|}"; *p != 0; ++p) {
    if (c == static_cast<unsigned char>(*p)) return false;
  }
  return true;
}

std::string StdEncode(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Where char is signed, a byte such as 0xE3 would be negative and its shifted value a negative
    // index. Unsigned, it gives digits 14 and 3, that is "%E3".
    const auto c = static_cast<unsigned char>(ch);
    if (StdKept(c)) {
      out += ch;
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}

int StdHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string StdDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal; otherwise the percent sign is copied as it
    // stands, so "%4" at the end and "%zz" pass through unchanged.
    if (text[i] == '%' && i + 2 < text.size() && StdHex(text[i + 1]) >= 0 &&
        StdHex(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own increment steps over the third
      // character.
      out += static_cast<char>(StdHex(text[i + 1]) * 16 + StdHex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The escapes are made once by the std encoder, so both decoders read the same input.
const std::string& EncodedText() {
  static const std::string encoded = StdEncode(Text(TTextKind::Mixed));
  return encoded;
}

}  // namespace

IC_BENCH_CASES(percent) {
  const std::string kind = KindName(TTextKind::Mixed);
  Add("PercentEncode/" + kind, kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed);
    for (auto _ : state) {
      TNarrow s(text.c_str(), static_cast<std::int64_t>(text.size()));
      s.PercentEncode(0);
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add("PercentEncode/" + kind, "std", [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed);
    for (auto _ : state) {
      // The extra copy matches the string that the other side builds before encoding in place.
      std::string copy(text);
      copy = StdEncode(copy);
      benchmark::DoNotOptimize(copy.data());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add("PercentDecode/" + kind, kOurs, [](benchmark::State& state) {
    const std::string& text = EncodedText();
    for (auto _ : state) {
      TNarrow s(text.c_str(), static_cast<std::int64_t>(text.size()));
      s.PercentDecode();
      benchmark::DoNotOptimize(s.c_str());
    }
    // The size counted is that of the escaped input, which is longer than the plain text.
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add("PercentDecode/" + kind, "std", [](benchmark::State& state) {
    const std::string& text = EncodedText();
    for (auto _ : state) {
      std::string copy(text);
      copy = StdDecode(copy);
      benchmark::DoNotOptimize(copy.data());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}
