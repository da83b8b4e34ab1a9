// Regular-expression search over 64 KiB: FindRegex (compile and search per
// call) beside std::regex (ECMAScript, compiled per call too).
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "bench/bench.h"
#include "ic/charsets/regex_mask.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

// The pattern runs over the whole text: none of them matches the ASCII input,
// so both engines try every start their scans allow.
void AddFindRegex(const char* name, const char* pattern) {
  const std::string full = std::string("FindRegex/") + name;
  Add(full, kOurs, [pattern](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    const ICStringA s(text.c_str());
    TRegexMask<char> mask;
    for (auto _ : state)
      benchmark::DoNotOptimize(s.FindRegex(pattern, TPosition::CodeUnits(0), mask));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(full, "std", [pattern](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Ascii);
    for (auto _ : state) {
      const std::regex regex(pattern, std::regex_constants::ECMAScript);
      std::smatch match;
      benchmark::DoNotOptimize(std::regex_search(text, match, regex));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// 64 KiB of runs of 127 'a' each ended by 'b', the last one by 'c': a star
// loop before a literal, matched only by the last run. Every run start begins
// a loop over the rest of its run (a plain backtracker's work is quadratic in
// the run length); the floor is one pass over the text for the 'c'.
const std::string& RunsText() {
  static const std::string text = [] {
    std::string out;
    while (out.size() < 64 * 1024) out += std::string(127, 'a') + "b";
    out.back() = 'c';
    return out;
  }();
  return text;
}

void AddStarThenLiteral() {
  const std::string name = "FindRegex/star_then_literal";
  Add(name, kOurs, [](benchmark::State& state) {
    const std::string& text = RunsText();
    const ICStringA s(text.c_str());
    TRegexMask<char> mask;
    for (auto _ : state)
      benchmark::DoNotOptimize(s.FindRegex("a*c", TPosition::CodeUnits(0), mask));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [](benchmark::State& state) {
    const std::string& text = RunsText();
    for (auto _ : state) {
      const std::regex regex("a*c", std::regex_constants::ECMAScript);
      std::smatch match;
      benchmark::DoNotOptimize(std::regex_search(text, match, regex));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, kFloor, [](benchmark::State& state) {
    const std::string& text = RunsText();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), 'c', text.size()));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(regex) {
  // A literal prefix: candidates are found by a run search for its first unit.
  AddFindRegex("literal", "needle[0-9]+");
  // A class loop: every letter starts a run that is given back unit by unit.
  AddFindRegex("classes", "[A-Za-z]+[0-9]");
  // A star loop before a literal, the match at the end of the text.
  AddStarThenLiteral();
}
