// Line endings, line walks, split and join under each policy and character
// type on fuzzed text: conversions against a std::basic_string model (8-bit
// sequences copied whole by the lead-byte rule), 8-bit pieces against a model
// of the cuts, split then join giving the text back, and the offset and
// line/column walks undoing each other.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/edit/lines.h"

namespace {

template <class TChar>
using TText = std::basic_string<TChar>;

// The model of a conversion: breaks become `ending`; in 8-bit text a lead
// byte's sequence is copied whole, cut at the end.
template <class TChar>
TText<TChar> Converted(const TText<TChar>& in, const TText<TChar>& ending) {
  TText<TChar> out;
  for (std::size_t i = 0; i < in.size();) {
    const TChar c = in[i];
    if (c == TChar('\r') || c == TChar('\n')) {
      i += c == TChar('\r') && i + 1 < in.size() && in[i + 1] == TChar('\n') ? 2 : 1;
      out += ending;
      continue;
    }
    std::size_t n = 1;
    if constexpr (sizeof(TChar) == 1) {
      if (static_cast<unsigned char>(c) >= 0x80) n = fuzz_model::Sequence(in, i, in.size()).length;
    }
    out.append(in, i, n);
    i += n;
  }
  return out;
}

template <class TString>
void Run(FuzzedDataProvider& provider) {
  using TChar = typename TString::TCharType;
  TText<TChar> text;
  const std::string bytes = provider.ConsumeRandomLengthString(200);
  for (const char b : bytes) {
    if (b == 0) continue;  // NUL-terminated sources
    text.push_back(sizeof(TChar) == 1 ? static_cast<TChar>(b)
                                      : static_cast<TChar>(static_cast<unsigned char>(b)));
  }
  static const char* const kEndings[] = {"\n", "\r", "\r\n", "\r\r", "\n\n", "x\n"};
  const char* const pick = kEndings[provider.ConsumeIntegralInRange<int>(0, 5)];
  const TText<TChar> ending(pick, pick + std::char_traits<char>::length(pick));

  // Foreign source and own text give the model's result, at its length.
  const TText<TChar> expected = Converted(text, ending);
  TString s;
  s.ConvertLineEndings(text.c_str(), ending.c_str());
  FUZZ_CHECK(TText<TChar>(s.c_str(), static_cast<std::size_t>(s.GetLength())) == expected);
  TString own(text.c_str(), static_cast<std::int64_t>(text.size()));
  const TString other(own);
  own.ConvertLineEndings(ending.c_str());
  FUZZ_CHECK(TText<TChar>(own.c_str(), static_cast<std::size_t>(own.GetLength())) == expected);
  FUZZ_CHECK(own.c_str()[own.GetLength()] == 0);
  if constexpr (sizeof(TChar) == 2) {
    if (ending[0] != TChar('x'))
      FUZZ_CHECK(FindDifferentLineEnding(own.c_str(), ending.c_str()) == nullptr);
  }
  FUZZ_CHECK(TText<TChar>(other.c_str(), static_cast<std::size_t>(other.GetLength())) == text);

  // Split at one unit and join with it again: the text comes back.
  const auto separator = static_cast<TChar>(provider.ConsumeIntegralInRange<int>(1, 0x7F));
  const TChar setText[2] = {separator, 0};
  const ICCharSet<TChar> set(setText);
  std::vector<ICString<TChar, TUniqueStorage>> pieces;
  SplitText(text.c_str(), pieces, set, false, false, false);
  if constexpr (sizeof(TChar) == 1) {
    // 8-bit text against the model: a cut wherever a sequence (by the lead-byte
    // rule) decodes to the separator (an overlong form decodes to no value).
    std::vector<TText<TChar>> model;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
      const fuzz_model::TSequence sequence = fuzz_model::Sequence(text, i, text.size());
      if (sequence.value == static_cast<std::uint32_t>(separator)) {
        model.push_back(text.substr(start, i - start));
        start = i + sequence.length;
      }
      i += sequence.length;
    }
    model.push_back(text.substr(start));
    FUZZ_CHECK(pieces.size() == model.size());
    for (std::size_t i = 0; i < pieces.size() && i < model.size(); ++i) {
      FUZZ_CHECK(TText<TChar>(pieces[i].c_str(), static_cast<std::size_t>(pieces[i].GetLength())) ==
                 model[i]);
    }
  }
  TString joined;
  joined.Join(pieces, setText);
  FUZZ_CHECK(TText<TChar>(joined.c_str(), static_cast<std::size_t>(joined.GetLength())) == text);

  // All lines, untrimmed: the text itself.
  const TString lines(text.c_str(), static_cast<std::int64_t>(text.size()));
  const TString all = lines.LeftLines(INT64_MAX, false, false, nullptr);
  FUZZ_CHECK(TText<TChar>(all.c_str(), static_cast<std::size_t>(all.GetLength())) == text);

  // Every offset reached exactly maps back to itself.
  for (std::uint64_t offset = 0; offset <= text.size() + 1; ++offset) {
    std::uint64_t line = 0, column = 0, back = 0;
    if (lines.OffsetToLineColumn(offset, line, column)) {
      FUZZ_CHECK(lines.LineColumnToOffset(static_cast<std::int64_t>(line), column, back));
      FUZZ_CHECK(back == offset);
    }
    FUZZ_CHECK(
        lines.IsLineBreakAt(TPosition::CodeUnits(static_cast<std::int64_t>(offset))) ==
        (offset < text.size() && (text[offset] == TChar('\r') || text[offset] == TChar('\n'))));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  switch (provider.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
      Run<ICString<char, TUniqueStorage>>(provider);
      break;
    case 1:
      Run<ICString<char, TSharedStorage>>(provider);
      break;
    case 2:
      Run<ICString<char, TLightStorage>>(provider);
      break;
    case 3:
      Run<ICString<char16_t, TUniqueStorage>>(provider);
      break;
    case 4:
      Run<ICString<char16_t, TSharedStorage>>(provider);
      break;
    default:
      Run<ICString<char16_t, TLightStorage>>(provider);
      break;
  }
  return 0;
}
