// Replacing, trimming and collapsing runs: replace-all over 64 KiB, growing
// and shrinking, against absl::StrReplaceAll; Trim and CollapseRuns against
// plain std::string loops doing the same work.
#include <absl/strings/str_replace.h>

#include <cstdint>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

constexpr std::int64_t kBytes = 64 * 1024;

void AddReplaceAll() {
  const std::string& text = Text(TTextKind::Ascii, kBytes);
  // " " occurs about once a word: many hits, each moving a piece once.
  struct TCase {
    const char* name;
    const char* pattern;
    const char* replacement;
  };
  // One blank becomes two units, none or one, so the text grows by a unit per hit, shrinks by a
  // unit per hit or keeps its length.
  for (const TCase& c : {TCase{"Replace/grow", " ", "__"}, TCase{"Replace/shrink", " ", ""},
                         TCase{"Replace/same", " ", "_"}}) {
    // The case is captured by value because the list it comes from is gone after the loop; its
    // pointers refer to literals and stay valid.
    Add(c.name, kOurs, [&text, c](benchmark::State& state) {
      for (auto _ : state) {
        ICStringA s(text.c_str(), static_cast<std::int64_t>(text.size()));
        s.Replace(c.pattern, c.replacement);
        benchmark::DoNotOptimize(s.c_str());
      }
      SetBytes(state, kBytes);
    });
    Add(c.name, "absl", [&text, c](benchmark::State& state) {
      for (auto _ : state) {
        std::string s(text);
        absl::StrReplaceAll({{c.pattern, c.replacement}}, &s);
        benchmark::DoNotOptimize(s.data());
      }
      SetBytes(state, kBytes);
    });
  }
}

// These are the same four characters that CollapseRunsAndTrim is given below; the two sets must
// agree for the pair to do equal work.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void AddTrimAndCollapse() {
  const std::string core = Text(TTextKind::Ascii, 4 * 1024);
  // The padding adds 128 bytes to the 4096 of text. A blank at the end of the text itself would be
  // trimmed along with the tabs.
  const std::string padded = std::string(64, ' ') + core + std::string(64, '\t');
  Add("Trim/both", kOurs, [padded](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(padded.c_str(), static_cast<std::int64_t>(padded.size()));
      s.Trim();
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(padded.size()));
  });
  Add("Trim/both", "std", [padded](benchmark::State& state) {
    for (auto _ : state) {
      std::string s(padded);
      // The end is cut first, so the erase at the front has fewer bytes to move. The end > 0 test
      // stops the scan on a string of blanks only.
      std::size_t end = s.size();
      while (end > 0 && IsBlank(s[end - 1])) --end;
      s.erase(end);
      std::size_t begin = 0;
      while (begin < s.size() && IsBlank(s[begin])) ++begin;
      s.erase(0, begin);
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, static_cast<std::int64_t>(padded.size()));
  });
  // Doubled spaces everywhere: every word ends in a run.
  const std::string& text = Text(TTextKind::Ascii, kBytes);
  // Each space turns into three blanks, while a line break stays a run of one.
  const std::string spaced = absl::StrReplaceAll(text, {{" ", "  \t"}});
  Add("CollapseRuns/blanks", kOurs, [spaced](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(spaced.c_str(), static_cast<std::int64_t>(spaced.size()));
      s.CollapseRunsAndTrim(" \t\r\n", ' ', nullptr);
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(spaced.size()));
  });
  Add("CollapseRuns/blanks", "std", [spaced](benchmark::State& state) {
    for (auto _ : state) {
      std::string s(spaced);
      // The write index never passes the read position, since a run writes at most one space for
      // the blanks it consumed, so the string can be rewritten while it is being read.
      std::size_t w = 0;
      bool inRun = false;
      for (const char c : s) {
        if (IsBlank(c)) {
          inRun = true;
          continue;
        }
        // The space is held back until the next non-blank arrives. A trailing run thus writes
        // nothing, and w != 0 drops a leading one: "  a  b " becomes "a b".
        if (inRun && w != 0) s[w++] = ' ';
        inRun = false;
        s[w++] = c;
      }
      s.resize(w);
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, static_cast<std::int64_t>(spaced.size()));
  });
}

}  // namespace

IC_BENCH_CASES(replace) {
  AddReplaceAll();
  AddTrimAndCollapse();
}
