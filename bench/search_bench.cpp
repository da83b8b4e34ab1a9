// Case: forward, character, reverse and case-insensitive search, and equality
// ignoring case, against the standard library, memmem, memchr and ICU.
//
// Every side searches the same 64 KiB text for the same pattern and finds the
// same match. The text patterns are 16 bytes (or units) taken from near the
// far end of the text, so a search reads nearly all of it; the character is a
// byte that occurs only at the far end.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

constexpr std::size_t kPatternUnits = 16;
constexpr std::int64_t kCompareBytes = 4096;

// The pattern: 16 units that start 64 units before the end (the first
// occurrence may lie earlier; every side finds the same one).
template <class TText>
TText FarPattern(const TText& text) {
  return text.substr(text.size() - 64, kPatternUnits);
}

// A pattern from near the start, for the reverse search.
template <class TText>
TText NearPattern(const TText& text) {
  return text.substr(48, kPatternUnits);
}

void AddFind(TTextKind kind) {
  const std::string name = "Find/16/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const TNarrow s(Text(kind).c_str());
    const std::string pattern = FarPattern(Text(kind));
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.Find(pattern.c_str(), TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [kind](benchmark::State& state) {
    const std::string_view text = Text(kind);
    const std::string pattern = FarPattern(Text(kind));
    for (auto _ : state) benchmark::DoNotOptimize(text.find(pattern));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "memmem", [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    const std::string pattern = FarPattern(text);
    for (auto _ : state) {
      benchmark::DoNotOptimize(memmem(text.data(), text.size(), pattern.data(), pattern.size()));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

void AddFindWide(TTextKind kind) {
  const std::string name = "FindWide/16/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const TWide s(WideText(kind).c_str());
    const std::u16string pattern = FarPattern(WideText(kind));
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.Find(pattern.c_str(), TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength() * 2);
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [kind](benchmark::State& state) {
    const std::u16string_view text = WideText(kind);
    const std::u16string pattern = FarPattern(WideText(kind));
    for (auto _ : state) benchmark::DoNotOptimize(text.find(pattern));
    SetBytes(state, static_cast<std::int64_t>(text.size()) * 2);
  })->Unit(benchmark::kMicrosecond);
}

// The text with its last byte replaced by a byte that occurs nowhere else.
const std::string& TextEndingInMark() {
  static const std::string text = [] {
    std::string t = Text(TTextKind::Ascii);
    t.back() = '\x01';
    return t;
  }();
  return text;
}

void AddFindChar() {
  const std::string name = "FindChar/ascii";
  Add(name, kOurs, [](benchmark::State& state) {
    const TNarrow s(TextEndingInMark().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(s.Find('\x01', TPosition::CodeUnits(0)));
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "memchr", [](benchmark::State& state) {
    const std::string& text = TextEndingInMark();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), 1, text.size()));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

void AddFindLast(TTextKind kind) {
  const std::string name = "FindLast/16/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const TNarrow s(Text(kind).c_str());
    const std::string pattern = NearPattern(Text(kind));
    for (auto _ : state) benchmark::DoNotOptimize(s.FindLast(pattern.c_str(), TPosition::End()));
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [kind](benchmark::State& state) {
    const std::string_view text = Text(kind);
    const std::string pattern = NearPattern(Text(kind));
    for (auto _ : state) benchmark::DoNotOptimize(text.rfind(pattern));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// Case-insensitive search of the upper-cased pattern. The baseline lowers the
// text and the pattern (ASCII tolower, into a buffer) and then finds.
void AddFindNoCase() {
  const std::string name = "FindNoCase/16/ascii";
  Add(name, kOurs, [](benchmark::State& state) {
    const TNarrow s(Text(TTextKind::Ascii).c_str());
    const std::string pattern = FarPattern(UpperText(TTextKind::Ascii));
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.FindNoCase(pattern.c_str(), TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "lower+find", [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    const std::string pattern = FarPattern(UpperText(TTextKind::Ascii));
    std::string lowered(text.size(), '\0');
    std::string loweredPattern(pattern.size(), '\0');
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (auto _ : state) {
      std::transform(text.begin(), text.end(), lowered.begin(), lower);
      std::transform(pattern.begin(), pattern.end(), loweredPattern.begin(), lower);
      benchmark::DoNotOptimize(std::string_view(lowered).find(loweredPattern));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// Two 4 KiB texts that differ only in case. ICU compares them in UTF-16,
// converted before the timing.
void AddEqualsNoCase(TTextKind kind) {
  const std::string name = "EqualsNoCase/" + KindName(kind) + "/4096";
  Add(name, kOurs, [kind](benchmark::State& state) {
    const TNarrow a(Text(kind, kCompareBytes).c_str());
    const std::string b = UpperText(kind, kCompareBytes);
    if (!a.Equals(b.c_str(), false)) state.SkipWithError("texts compare unequal");
    for (auto _ : state) benchmark::DoNotOptimize(a.Equals(b.c_str(), false));
    SetBytes(state, a.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind](benchmark::State& state) {
    const auto toUTF16 = [](const std::string& text) {
      std::u16string out(text.size(), u'\0');
      std::int32_t length = 0;
      UErrorCode error = U_ZERO_ERROR;
      u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<std::int32_t>(out.size()),
                    &length, text.data(), static_cast<std::int32_t>(text.size()), &error);
      out.resize(static_cast<std::size_t>(length));
      return out;
    };
    const std::u16string a = toUTF16(Text(kind, kCompareBytes));
    const std::u16string b = toUTF16(UpperText(kind, kCompareBytes));
    for (auto _ : state) {
      UErrorCode error = U_ZERO_ERROR;
      benchmark::DoNotOptimize(u_strCaseCompare(
          reinterpret_cast<const UChar*>(a.data()), static_cast<std::int32_t>(a.size()),
          reinterpret_cast<const UChar*>(b.data()), static_cast<std::int32_t>(b.size()),
          U_FOLD_CASE_DEFAULT, &error));
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind, kCompareBytes).size()));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(search) {
  for (const TTextKind kind : {TTextKind::Ascii, TTextKind::Mixed}) {
    AddFind(kind);
    AddFindWide(kind);
    AddFindLast(kind);
    AddEqualsNoCase(kind);
  }
  AddFindChar();
  AddFindNoCase();
}
