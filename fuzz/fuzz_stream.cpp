// Stream extraction of whitespace-delimited words into narrow and wide
// strings, from narrow and wide streams, against a model of the bounded word
// extraction.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <locale>
#include <sstream>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/core/string_stream.h"

namespace {

template <class TStreamChar>
struct TModelWord {
  std::basic_string<TStreamChar> word;
  bool fail = false;
  bool eof = false;
};

// One extraction from `input` at `at` (advanced), as the standard bounded
// extraction of a character array of 1024 units does.
template <class TStreamChar>
TModelWord<TStreamChar> ModelRead(const std::basic_string<TStreamChar>& input, std::size_t& at,
                                  bool skip, std::streamsize width) {
  const auto& ctype = std::use_facet<std::ctype<TStreamChar>>(std::locale::classic());
  TModelWord<TStreamChar> out;
  if (skip) {
    while (at < input.size() && ctype.is(std::ctype_base::space, input[at])) ++at;
  }
  std::streamsize limit = 1023;
  if (width > 0 && width - 1 < limit) limit = width - 1;
  while (static_cast<std::streamsize>(out.word.size()) < limit) {
    if (at == input.size()) break;
    const TStreamChar c = input[at];
    if (c == 0 || ctype.is(std::ctype_base::space, c)) break;
    out.word.push_back(c);
    ++at;
  }
  // The extraction looks at the next character before it stops.
  out.eof = at == input.size();
  out.fail = out.word.empty();
  return out;
}

// The units a wide string holds for one stream character.
std::u16string Widen(char c) {
  return std::u16string(1, static_cast<char16_t>(static_cast<unsigned char>(c)));
}
std::u16string Widen(wchar_t c) {
  const auto v = static_cast<std::uint32_t>(c);
  if (v > 0x10FFFF) return u"\uFFFD";
  return fuzz_model::EncodeUTF16(v);
}

template <class TString, class TStreamChar>
void CheckReads(const std::basic_string<TStreamChar>& input, FuzzedDataProvider& provider) {
  std::basic_istringstream<TStreamChar> in(input);
  const bool skip = provider.ConsumeBool();
  if (!skip) in >> std::noskipws;
  std::size_t at = 0;
  for (int i = 0; i < 64; ++i) {
    const std::streamsize width =
        provider.ConsumeBool() ? provider.ConsumeIntegralInRange(0, 40) : 0;
    in.width(width);
    const TModelWord<TStreamChar> want = ModelRead(input, at, skip, width);
    using TChar = typename TString::TCharType;
    TString target;
    if constexpr (sizeof(TChar) == 1) {
      target = TString("old");
    } else {
      target = TString(u"old");
    }
    in >> target;
    std::basic_string<TChar> expected;
    for (const TStreamChar c : want.word) {
      if constexpr (sizeof(TChar) == 1) {
        expected.push_back(c);
      } else {
        expected += Widen(c);
      }
    }
    FUZZ_CHECK(target.GetLength() == static_cast<std::int64_t>(expected.size()));
    FUZZ_CHECK(std::basic_string<TChar>(target.c_str()) == expected);
    FUZZ_CHECK(in.fail() == want.fail);
    FUZZ_CHECK(in.eof() == want.eof);
    // The width is reset by an extraction that got past the stream's sentry.
    if (!want.fail) FUZZ_CHECK(in.width() == 0);
    if (in.fail()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string narrow = provider.ConsumeRandomLengthString(4096);
  CheckReads<ICString<char, TUniqueStorage>>(narrow, provider);
  CheckReads<ICString<char16_t, TUniqueStorage>>(narrow, provider);
  std::wstring wide;
  for (std::size_t i = 0; i + 2 < narrow.size(); i += 3) {
    std::uint32_t v =
        static_cast<unsigned char>(narrow[i]) | (static_cast<unsigned char>(narrow[i + 1]) << 8);
    // Now and then a value beyond 16 bits, and beyond the last codepoint.
    if (narrow[i + 2] & 1)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(narrow[i + 2])) << 15;
    wide.push_back(static_cast<wchar_t>(v));
  }
  CheckReads<ICString<char16_t, TUniqueStorage>>(wide, provider);
  return 0;
}
