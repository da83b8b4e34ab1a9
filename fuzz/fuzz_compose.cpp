// Appends, assigns and concatenations of fuzzed texts and numbers under each
// policy, self-references included (s = s + t, s.Append(s + t), a piece chain
// over the string's own text, a range of its own text), each step checked
// against a std::basic_string model built with the standard library's own
// formatting.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/compose/builder.h"
#include "ic/core/string.h"

namespace {

template <class TChar>
using TText = std::basic_string<TChar>;

// Only for the ASCII output of the number formatters, where one char is one unit in either width.
template <class TChar>
TText<TChar> Widen(const std::string& ascii) {
  return TText<TChar>(ascii.begin(), ascii.end());
}

// The UTF-8 or UTF-16 form of a codepoint, empty without one.
template <class TChar>
TText<TChar> Encoded(char32_t c) {
  if constexpr (sizeof(TChar) == 1) {
    if (!fuzz_model::HasUTF8Form(c)) return {};
    return fuzz_model::EncodeUTF8(c);
  } else {
    if (c > 0x10FFFF) return {};
    return fuzz_model::EncodeUTF16(c);
  }
}

template <class TString>
void Check(const TString& s, const TText<typename TString::TCharType>& model) {
  FUZZ_CHECK(s.GetLength() == static_cast<std::int64_t>(model.size()));
  FUZZ_CHECK(TText<typename TString::TCharType>(s.c_str(), model.size()) == model);
  FUZZ_CHECK(s.c_str()[model.size()] == 0);
}

// Each step makes one edit on the string and the same on the model, then compares them, so a wrong
// result shows at the step that caused it. The string carries over between steps, so later edits
// meet whatever storage state the earlier ones left.
template <class TString>
void Run(FuzzedDataProvider& data) {
  using TChar = typename TString::TCharType;
  TString s;
  TText<TChar> model;
  for (int step = 0; step < 24 && data.remaining_bytes() > 0; ++step) {
    const int op = data.ConsumeIntegralInRange(0, 9);
    const std::string bytes = data.ConsumeRandomLengthString(40);
    TText<TChar> text(bytes.begin(), bytes.end());  // zero units and all
    if constexpr (sizeof(TChar) == 2) {
      // 'A' (0x41) becomes 0x4141, so the high byte is used as well; a zero stays zero.
      for (auto& unit : text) unit = static_cast<TChar>(unit * 257);  // whole units
    }
    switch (op) {
      case 0:
        s.Append(text.c_str(), static_cast<std::int64_t>(text.size()));
        model += text;
        break;
      case 1: {
        // Goes up to 0x11FFFF, so values past 0x10FFFF, which have no encoded form, are tried too.
        const auto c = data.ConsumeIntegral<std::uint32_t>() % 0x120000;
        s.AppendCodepoint(c);
        // Encoded(0) would give one zero unit, but appending codepoint 0 must add nothing.
        if (c != 0) model += Encoded<TChar>(c);
        break;
      }
      case 2: {
        const auto v = data.ConsumeIntegral<long long>();
        s.Append(v);
        model += Widen<TChar>(std::to_string(v));
        break;
      }
      case 3: {
        const auto v = data.ConsumeIntegral<std::uint64_t>();
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(v));
        s.AppendHex(v);
        model += Widen<TChar>(hex);
        break;
      }
      case 4: {
        const auto v = data.ConsumeIntegral<int>();
        s.Assign(v);
        model = Widen<TChar>(std::to_string(v));
        break;
      }
      case 5: {
        // The builder's left piece is the string's own text.
        const TText<TChar> terminated(text.c_str());
        s = s + terminated.c_str();
        model += terminated;
        break;
      }
      case 6: {
        const TText<TChar> terminated(text.c_str());
        // The pieces read the very text that Append is growing, so the old text must stay readable
        // until they are copied. With "ab" in the string and "c" as the new text, the result is
        // "ababcab".
        s.Append(s + terminated.c_str() + s);
        model = model + model + terminated + model;
        break;
      }
      case 7: {
        auto own = TPiece<TChar>::From(s);
        // With 0 to 40 bytes this gives -20 to 20, so both signs and one or two digits occur.
        auto number = TPiece<TChar>::FromInt64(static_cast<std::int64_t>(bytes.size()) - 20);
        s.Append(own, number);
        model =
            model + model + Widen<TChar>(std::to_string(static_cast<long long>(bytes.size()) - 20));
        break;
      }
      case 8: {
        const float v = data.ConsumeFloatingPoint<float>();
        char fixed[100];
        // At least ten characters wide: 1.5 becomes six spaces and 1.50. The largest float has 39
        // digits before the point, so 100 characters are enough.
        std::snprintf(fixed, sizeof fixed, "%10.2f", static_cast<double>(v));
        s.Append(v);
        model += Widen<TChar>(fixed);
        break;
      }
      default: {
        const std::size_t from =
            model.empty() ? 0 : data.ConsumeIntegralInRange<std::size_t>(0, model.size());
        const std::size_t to = data.ConsumeIntegralInRange<std::size_t>(from, model.size());
        // The range lies in the string's own text, so the source may overlap the place it is moved
        // to.
        s.Assign(s.c_str() + from, s.c_str() + to);
        model = model.substr(from, to - from);
        break;
      }
    }
    Check(s, model);
    // Case 6 at least triples the text, so 24 steps without this limit could exhaust memory.
    if (model.size() > 4096) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // One policy and character type per input, so the rest of the bytes drive a single run.
  switch (data.ConsumeIntegralInRange(0, 5)) {
    case 0:
      Run<ICString<char, TUniqueStorage>>(data);
      break;
    case 1:
      Run<ICString<char, TSharedStorage>>(data);
      break;
    case 2:
      Run<ICString<char, TLightStorage>>(data);
      break;
    case 3:
      Run<ICString<char16_t, TUniqueStorage>>(data);
      break;
    case 4:
      Run<ICString<char16_t, TSharedStorage>>(data);
      break;
    default:
      Run<ICString<char16_t, TLightStorage>>(data);
      break;
  }
  return 0;
}
