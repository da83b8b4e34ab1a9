// Tokenizing and set-driven removal: a NextToken loop over 64 KiB beside
// absl::StrSplit with absl::ByAnyChar, and RemoveChars beside std::erase_if on
// a std::string.
#include <absl/strings/str_split.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

// Both sides sum the token lengths, so that the work on each token has a result the benchmark can
// keep. Our loop has no token count to go by: it calls NextToken with the same position until the
// call sets atEnd.
void AddTokens(TTextKind kind) {
  const std::string name = "NextToken/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const ICString<char, TUniqueStorage> s(Text(kind).c_str());
    for (auto _ : state) {
      // Position and flag start afresh in each iteration; left outside the loop, atEnd would still
      // be true and later passes would read nothing.
      std::int64_t position = 0;
      bool atEnd = false;
      std::int64_t total = 0;
      while (!atEnd) total += s.NextToken(" ,.", position, nullptr, false, 0, &atEnd).GetLength();
      benchmark::DoNotOptimize(total);
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind).size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "absl", [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    for (auto _ : state) {
      std::int64_t total = 0;
      // StrSplit also yields an empty piece between adjacent separators: "a, b" gives "a", "" and
      // "b". Empty pieces add 0 to the total.
      for (const absl::string_view view : absl::StrSplit(text, absl::ByAnyChar(" ,."))) {
        const std::string piece(view);  // a string per token, as NextToken gives
        total += static_cast<std::int64_t>(piece.size());
      }
      benchmark::DoNotOptimize(total);
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

void AddRemove(TTextKind kind) {
  const std::string name = "RemoveChars/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    for (auto _ : state) {
      // The string is built inside the timed loop because RemoveChars edits it in place, and a
      // second pass over the same string would have nothing left to remove. The std side copies
      // its text for the same reason, so both times include a copy.
      ICString<char, TUniqueStorage> s(Text(kind).c_str());
      s.RemoveChars(" ,.");
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind).size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [kind](benchmark::State& state) {
    for (auto _ : state) {
      std::string s = Text(kind);
      std::erase_if(s, [](char c) { return c == ' ' || c == ',' || c == '.'; });
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind).size()));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(tokens) {
  for (TTextKind kind : kAllKinds) {
    AddTokens(kind);
    AddRemove(kind);
  }
}
