// Regular-expression search: FindRegex (compile and search per call) beside
// RE2, PCRE2 with its JIT and std::regex (ECMAScript), each compiling the
// pattern per call too, over 64 KiB; and the long-subject cases over 1 MiB.
// Every side must report the same match start (a case whose sides disagree
// ends with an error).
#include <re2/re2.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "bench/bench.h"
#include "ic/charsets/regex_mask.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

// The match start of each engine, -1 for none, -2 for an engine error.
std::int64_t OursStart(const ICStringA& s, const char* pattern) {
  TRegexMask<char> mask;
  return s.FindRegex(pattern, TPosition::CodeUnits(0), mask);
}

std::int64_t Re2Start(const std::string& text, const char* pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  const RE2 re(pattern, options);
  if (!re.ok()) return -2;
  re2::StringPiece match;
  if (!re.Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) return -1;
  return match.data() - text.data();
}

std::int64_t PcreStart(const std::string& text, const char* pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                                   &error, &offset, nullptr);
  if (code == nullptr) return -2;
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                             data, nullptr);
  std::int64_t start = rc > 0 ? static_cast<std::int64_t>(pcre2_get_ovector_pointer(data)[0])
                       : rc == PCRE2_ERROR_NOMATCH ? -1
                                                   : -2;
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return start;
}

std::int64_t StdStart(const std::string& text, const char* pattern) {
  const std::regex regex(pattern, std::regex_constants::ECMAScript);
  std::smatch match;
  if (!std::regex_search(text, match, regex)) return -1;
  return match.position(0);
}

using TStartFn = std::function<std::int64_t(const char*)>;

// Registers one side: it runs `start` per iteration and checks its answer
// against `expected` once.
void AddSide(const std::string& name, std::string_view side, const std::string* text,
             const char* pattern, std::int64_t expected,
             std::function<std::int64_t(const std::string&, const char*)> start) {
  Add(name, side, [=](benchmark::State& state) {
    const std::int64_t found = start(*text, pattern);
    if (found != expected) {
      state.SkipWithError(
          ("match start " + std::to_string(found) + ", expected " + std::to_string(expected))
              .c_str());
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(start(*text, pattern));
    SetBytes(state, static_cast<std::int64_t>(text->size()));
  })->Unit(benchmark::kMicrosecond);
}

struct TPeers {
  bool re2 = true;
  bool pcre = true;
  bool std = true;
};

void AddCase(const std::string& name, const std::string* text, const char* pattern,
             std::int64_t expected, TPeers peers) {
  const std::string full = "FindRegex/" + name;
  // The subject string is made once; each call compiles and searches.
  const auto* subject = new ICStringA(text->c_str());
  AddSide(full, kOurs, text, pattern, expected,
          [subject](const std::string&, const char* p) { return OursStart(*subject, p); });
  if (peers.re2) AddSide(full, "re2", text, pattern, expected, Re2Start);
  if (peers.pcre) AddSide(full, "pcre2-jit", text, pattern, expected, PcreStart);
  if (peers.std) AddSide(full, "std", text, pattern, expected, StdStart);
}

// The ASCII text of 64 KiB with its last bytes replaced by `tail`.
const std::string* TextEndingWith(const char* tail) {
  auto* text = new std::string(Text(TTextKind::Ascii));
  const std::size_t n = std::strlen(tail);
  text->replace(text->size() - n, n, tail);
  return text;
}

// 64 KiB of runs of 127 'a' each ended by 'b', the last one by 'c': a star
// loop before a literal, matched only by the last run (a plain backtracker's
// work is quadratic in the run length); the floor is one memchr for the 'c'.
const std::string& RunsText() {
  static const std::string text = [] {
    std::string out;
    while (out.size() < 64 * 1024) out += std::string(127, 'a') + "b";
    out.back() = 'c';
    return out;
  }();
  return text;
}

// 1 MiB of `unit` ending in `tail`.
const std::string* Filled(char unit, const char* tail) {
  const std::size_t n = std::strlen(tail);
  auto* text = new std::string(std::size_t{1} << 20, unit);
  text->replace(text->size() - n, n, tail);
  return text;
}

// 1 MiB of `piece` repeated, ending in `tail`.
const std::string* Repeated(const char* piece, const char* tail) {
  auto* text = new std::string;
  const std::size_t n = std::strlen(tail);
  while (text->size() + n < (std::size_t{1} << 20)) *text += piece;
  *text += tail;
  return text;
}

}  // namespace

IC_BENCH_CASES(regex) {
  const std::string* ascii = &Text(TTextKind::Ascii);
  const auto size = static_cast<std::int64_t>(ascii->size());
  // A literal prefix, no match.
  AddCase("literal", ascii, "needle[0-9]+", -1, {});
  // Letters then two digits, no match (the text holds no digit).
  AddCase("classes", ascii, "[A-Za-z]+[0-9][0-9]", -1, {});
  // A star loop before a literal: the match begins the last run.
  AddCase("star_then_literal", &RunsText(), "a*c", 64 * 1024 - 128, {});
  Add("FindRegex/star_then_literal", kFloor, [](benchmark::State& state) {
    const std::string& text = RunsText();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), 'c', text.size()));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  // Matches at the end of the text.
  AddCase("email_at_end", TextEndingWith(" user@example.com"), "\\w+@\\w+\\.com", size - 16, {});
  AddCase("digits_px_at_end", TextEndingWith(" 1024px"), "\\d+px", size - 6, {});
  AddCase("alternation_at_end", TextEndingWith(" wombats"), "(zebra|yak|wombat)s?", size - 7, {});
  AddCase("word_at_end", TextEndingWith(" jumped."), "\\bjumped\\b", size - 7, {});

  // Long subjects (1 MiB) whose match lies at the end. std::regex takes
  // minutes or overflows its stack on them, PCRE2's JIT runs out of its
  // stack on the loops and reaches its match limit on the nested counts, and
  // RE2 refuses the nested counts (too large a program) and has no
  // back-references: those sides are left out.
  const std::int64_t mib = std::int64_t{1} << 20;
  AddCase("1MiB/alternation_loop", Filled('a', "c"), "(?:a|a){40}c", mib - 41,
          {true, false, false});
  AddCase("1MiB/nested_counts", Filled('a', "b"), "(a{1,100}){1,100}b", mib - 10001,
          {false, false, false});
  AddCase("1MiB/group_loop", Repeated("abcd", "e"), "(ab|cd)*e", 0, {true, false, false});
  AddCase("1MiB/word_loop", Repeated("lorem ipsum dolor ", "end"), "(?:[a-z]+ )*end", 0,
          {true, false, false});
  // A back-reference: runs of 'a' between spaces, the text ending in "aab".
  const std::string* runs = Repeated("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ", "aab");
  AddCase("1MiB/backreference", runs, "(a+)\\1b", static_cast<std::int64_t>(runs->size()) - 3,
          {false, true, false});
}
