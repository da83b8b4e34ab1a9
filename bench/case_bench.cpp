// Case: whole-string upper and lower case, the quick ASCII form, and the
// case-insensitive comparison, against ICU and the C library.
//
// Our conversions work in place, so each turn first copies the source into the
// string (an Assign, which reuses the block) and then converts it; the peers
// write from the source into a separate buffer. The floor is the copy alone.
// Ours maps codepoints one to one (simple mappings), ICU fully (ß gives SS); the
// generated texts hold no codepoint where the two differ.
#include <unicode/ucasemap.h>
#include <unicode/ustring.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "ic/core/string.h"
#include "ic/core/utf8_case.h"

namespace {

using namespace icbench;

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

// Size asked of Text() and UpperText() for the comparisons. The case names spell it out as a
// literal "/4096", so the two have to change together.
constexpr std::int64_t kCompareBytes = 4096;

// An ICU case map for the root locale.
struct TCaseMap {
  TCaseMap() {
    // ICU functions return without working when handed a code that already holds a failure, so it
    // has to start at U_ZERO_ERROR.
    UErrorCode error = U_ZERO_ERROR;
    map = ucasemap_open("", 0, &error);
  }
  ~TCaseMap() { ucasemap_close(map); }
  UCaseMap* map = nullptr;
};

// Registers the three sides of one direction and text. The lambdas run after this function has
// returned, so they capture `kind` and `lower` by value; the floor needs no `lower`, because a
// copy is the same work either way.
void AddFullCase(TTextKind kind, bool lower) {
  const std::string name =
      std::string(lower ? "ConvertToLower" : "ConvertToUpper") + "/" + KindName(kind);
  Add(name, kOurs, [kind, lower](benchmark::State& state) {
    const std::string& text = Text(kind);
    const auto length = static_cast<std::int64_t>(text.size());
    TNarrow s;
    for (auto _ : state) {
      // Without a fresh copy, every turn after the first would convert text that is already in the
      // target case.
      s.Assign(text.data(), length);
      if (lower) {
        // false asks for the full conversion; AddQuickUpper passes true for the quick one.
        s.ConvertToLower(false);
      } else {
        s.ConvertToUpper(false);
      }
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, length);
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind, lower](benchmark::State& state) {
    const std::string& text = Text(kind);
    const auto length = static_cast<std::int32_t>(text.size());
    // Opened before the loop and closed after it, so the timing covers the conversions alone.
    const TCaseMap caseMap;
    // Full mappings can lengthen a text, so there are three bytes for each source byte and one for
    // the terminator: 65536 bytes of ASCII text get a buffer of 196609.
    std::vector<char> target(text.size() * 3 + 1);
    const auto capacity = static_cast<std::int32_t>(target.size());
    for (auto _ : state) {
      // Set anew each turn, so that the status of one call does not carry over into the next.
      UErrorCode error = U_ZERO_ERROR;
      const std::int32_t written = lower
                                       ? ucasemap_utf8ToLower(caseMap.map, target.data(), capacity,
                                                              text.data(), length, &error)
                                       : ucasemap_utf8ToUpper(caseMap.map, target.data(), capacity,
                                                              text.data(), length, &error);
      benchmark::DoNotOptimize(written);
      if (U_FAILURE(error)) state.SkipWithError(u_errorName(error));
    }
    SetBytes(state, length);
  })->Unit(benchmark::kMicrosecond);
  Add(name, kFloor, [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    std::vector<char> target(text.size() + 1);
    for (auto _ : state) {
      std::memcpy(target.data(), text.c_str(), text.size() + 1);
      // A compiler barrier for memory, placed here because nothing reads the copied bytes.
      benchmark::ClobberMemory();
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// The quick form on ASCII text, against a copy and a toupper loop.
void AddQuickUpper() {
  const std::string name = "ConvertToUpperQuick/ascii";
  Add(name, kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    const auto length = static_cast<std::int64_t>(text.size());
    TNarrow s;
    for (auto _ : state) {
      s.Assign(text.data(), length);
      s.ConvertToUpper(true);
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, length);
  })->Unit(benchmark::kMicrosecond);
  Add(name, "toupper", [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    std::vector<char> target(text.size() + 1);
    for (auto _ : state) {
      // The extra byte brings the terminator along, and the loop below stops on it. Copying each
      // turn also gives toupper the original mixed-case text again.
      std::memcpy(target.data(), text.c_str(), text.size() + 1);
      // Runs up to the first zero byte. The cast to unsigned char matters because toupper is
      // undefined for negative values other than EOF, which a signed char can hold.
      for (char* p = target.data(); *p != 0; ++p) {
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      }
      benchmark::DoNotOptimize(target.data());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, kFloor, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    std::vector<char> target(text.size() + 1);
    for (auto _ : state) {
      std::memcpy(target.data(), text.c_str(), text.size() + 1);
      benchmark::ClobberMemory();
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// Two separate 4 KiB texts, equal or differing only in case. ICU compares the
// same texts in UTF-16, converted before the timing.
void AddCompareNoCase(TTextKind kind, bool differing) {
  // The equal Spanish pair, for example, becomes "CompareUTF8NoCase/equal/spanish/4096", to which
  // Add puts the prefix and the side.
  const std::string name = std::string("CompareUTF8NoCase/") +
                           (differing ? "case-differing/" : "equal/") + KindName(kind) + "/4096";
  // Makes the right-hand text when a benchmark runs, not at registration. The deduced return type
  // drops the reference, so callers get their own copy and the two sides of an equal pair never
  // share a buffer.
  const auto second = [kind, differing] {
    return differing ? UpperText(kind, kCompareBytes) : Text(kind, kCompareBytes);
  };
  Add(name, kOurs, [kind, second](benchmark::State& state) {
    const std::string a = Text(kind, kCompareBytes);
    const std::string b = second();
    // Checked once, outside the timing. A skip raised before the loop keeps its body from running,
    // so a wrong result gives an error in place of a time.
    if (CompareUTF8NoCase(a.c_str(), b.c_str()) != 0) state.SkipWithError("texts compare unequal");
    for (auto _ : state) {
      // Makes the compiler treat the text as possibly changed, so that it compares again each turn
      // and does not reuse the last result.
      benchmark::DoNotOptimize(a.data());
      benchmark::DoNotOptimize(CompareUTF8NoCase(a.c_str(), b.c_str()));
    }
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind, second](benchmark::State& state) {
    const auto toUTF16 = [](const std::string& text) {
      // One UTF-16 unit per UTF-8 byte is always enough: sequences of one to three bytes take one
      // unit, and a four-byte emoji takes two.
      std::u16string out(text.size(), u'\0');
      std::int32_t length = 0;
      UErrorCode error = U_ZERO_ERROR;
      u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<std::int32_t>(out.size()),
                    &length, text.data(), static_cast<std::int32_t>(text.size()), &error);
      // Cuts off the unused zero units, which would otherwise take part in the comparison, since
      // that goes by explicit length.
      out.resize(static_cast<std::size_t>(length));
      return out;
    };
    const std::u16string a = toUTF16(Text(kind, kCompareBytes));
    const std::u16string b = toUTF16(second());
    // Shared by the check and the timed loop, so both make the same call, each time with a fresh
    // error code.
    const auto compare = [&] {
      UErrorCode error = U_ZERO_ERROR;
      return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()),
                              static_cast<std::int32_t>(a.size()),
                              reinterpret_cast<const UChar*>(b.data()),
                              static_cast<std::int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &error);
    };
    if (compare() != 0) state.SkipWithError("texts compare unequal");
    for (auto _ : state) {
      benchmark::DoNotOptimize(a.data());
      benchmark::DoNotOptimize(compare());
    }
  })->Unit(benchmark::kMicrosecond);
  // memcmp may stop at the first differing byte, so on texts that differ in case it would not
  // bound a comparison that reads to the end.
  if (!differing) {
    Add(name, kFloor, [kind](benchmark::State& state) {
      const std::string a = Text(kind, kCompareBytes);
      // A second buffer, so that memcmp reads two separate blocks as the other sides do.
      const std::string b = a;
      for (auto _ : state) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
      }
    })->Unit(benchmark::kMicrosecond);
  }
}

// Wide full upper case, against ICU's u_strToUpper. Ours follows the C
// runtime's locale ("C" here: ASCII letters only), ICU maps all of Unicode.
void AddWideUpper(TTextKind kind) {
  const std::string name = "WideConvertToUpper/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const std::u16string& text = WideText(kind);
    const auto length = static_cast<std::int64_t>(text.size());
    TWide s;
    for (auto _ : state) {
      s.Assign(text.data(), length);
      s.ConvertToUpper(false);
      benchmark::DoNotOptimize(s.c_str());
    }
    // The length counts UTF-16 units of two bytes each: 65536 units of ASCII text are reported as
    // 131072 bytes per turn.
    SetBytes(state, length * 2);
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind](benchmark::State& state) {
    const std::u16string& text = WideText(kind);
    // Two units for each source unit, as room for mappings that lengthen the text, and one for the
    // terminator.
    std::vector<UChar> target(text.size() * 2 + 1);
    for (auto _ : state) {
      UErrorCode error = U_ZERO_ERROR;
      benchmark::DoNotOptimize(u_strToUpper(target.data(), static_cast<std::int32_t>(target.size()),
                                            reinterpret_cast<const UChar*>(text.data()),
                                            static_cast<std::int32_t>(text.size()), "", &error));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()) * 2);
  })->Unit(benchmark::kMicrosecond);
  Add(name, kFloor, [kind](benchmark::State& state) {
    const std::u16string& text = WideText(kind);
    std::vector<char16_t> target(text.size() + 1);
    for (auto _ : state) {
      // memcpy counts bytes, so the units, terminator included, are doubled.
      std::memcpy(target.data(), text.c_str(), (text.size() + 1) * 2);
      benchmark::ClobberMemory();
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()) * 2);
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(casing) {
  for (const TTextKind kind : kAllKinds) AddFullCase(kind, false);
  for (const TTextKind kind : kAllKinds) AddFullCase(kind, true);
  AddQuickUpper();
  // Gives four comparison cases, the equal pairs first. ASCII text is left out here, though the
  // conversions above and below do use it.
  for (const bool differing : {false, true}) {
    for (const TTextKind kind : {TTextKind::Spanish, TTextKind::Mixed}) {
      AddCompareNoCase(kind, differing);
    }
  }
  for (const TTextKind kind : kAllKinds) AddWideUpper(kind);
}
