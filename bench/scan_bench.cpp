// Case: set-driven scans and counting a codepoint, against the standard
// library and the C runtime.
//
// The set scan looks for the first member of a six-character set in 64 KiB of
// ASCII text from which the set's characters were removed, with one member
// placed 16 bytes before the end, so every side reads nearly all of it. The
// count counts one letter over the whole ASCII text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/bench.h"
#include "ic/core/string.h"
#include "ic/search/scan.h"

namespace {

using namespace icbench;

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

constexpr char kSet[] = "#$%&@^";

// The ASCII input without the set's characters, and one '@' 16 bytes before
// the end.
const std::string& SetText() {
  static const std::string text = [] {
    std::string t = Text(TTextKind::Ascii);
    for (char& c : t) {
      if (std::strchr(kSet, c) != nullptr) c = 'x';
    }
    t[t.size() - 16] = '@';
    return t;
  }();
  return text;
}

void AddSetScan() {
  const std::string name = "FindFirstOf/6/ascii";
  Add(name, kOurs, [](benchmark::State& state) {
    const TNarrow s(SetText().c_str());
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.FindFirstOf(kSet, TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [](benchmark::State& state) {
    const std::string_view text = SetText();
    for (auto _ : state) benchmark::DoNotOptimize(text.find_first_of(kSet));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "strcspn", [](benchmark::State& state) {
    const std::string& text = SetText();
    for (auto _ : state) benchmark::DoNotOptimize(std::strcspn(text.c_str(), kSet));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

void AddCount() {
  const std::string name = "CountOccurrences/ascii";
  Add(name, kOurs, [](benchmark::State& state) {
    const TNarrow s(Text(TTextKind::Ascii).c_str());
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.CountOccurrences('e', TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength());
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), 'e'));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);

  const std::string wideName = "CountOccurrences/wide/ascii";
  Add(wideName, kOurs, [](benchmark::State& state) {
    const TWide s(WideText(TTextKind::Ascii).c_str());
    for (auto _ : state) {
      benchmark::DoNotOptimize(s.CountOccurrences(u'e', TPosition::CodeUnits(0)));
    }
    SetBytes(state, s.GetLength() * 2);
  })->Unit(benchmark::kMicrosecond);
  Add(wideName, "std", [](benchmark::State& state) {
    const std::u16string& text = WideText(TTextKind::Ascii);
    for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), u'e'));
    SetBytes(state, static_cast<std::int64_t>(text.size()) * 2);
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(scan) {
  AddSetScan();
  AddCount();
}
