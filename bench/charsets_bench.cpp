// Codepoint range sets and the property tables: case closure, subtraction and
// category membership of every codepoint of a text, against ICU's UnicodeSet
// (C API) and character types.
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "ic/charsets/codepoint_range_set.h"
#include "ic/charsets/unicode_property.h"

namespace {

using namespace icbench;

// The codepoints of a generated text.
std::vector<std::uint32_t> Codepoints(TTextKind kind) {
  const std::string& text = Text(kind);
  std::vector<std::uint32_t> codepoints;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) {
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
    codepoints.push_back(static_cast<std::uint32_t>(c < 0 ? 0xFFFD : c));
  }
  return codepoints;
}

// Latin, Greek and Cyrillic letters with their case variants.
constexpr TCodepointRange kClosureRanges[] = {
    {0x41, 0x5A}, {0xC0, 0x24F}, {0x370, 0x3FF}, {0x400, 0x52F}};

void AddClosure() {
  Add("RangeSet/AddCaseClosure", kOurs, [](benchmark::State& state) {
    for (auto _ : state) {
      ICCodepointRangeSet set;
      for (const TCodepointRange& r : kClosureRanges) set.Add(r, true);
      benchmark::DoNotOptimize(set.GetCount());
    }
  })->Unit(benchmark::kMicrosecond);
  Add("RangeSet/AddCaseClosure", "icu", [](benchmark::State& state) {
    for (auto _ : state) {
      USet* set = uset_openEmpty();
      for (const TCodepointRange& r : kClosureRanges) {
        uset_addRange(set, static_cast<UChar32>(r.first), static_cast<UChar32>(r.last));
      }
      uset_closeOver(set, USET_CASE_INSENSITIVE);
      benchmark::DoNotOptimize(uset_getItemCount(set));
      uset_close(set);
    }
  })->Unit(benchmark::kMicrosecond);
}

// Letters minus cased letters: two large sets in one pass.
void AddSubtract() {
  Add("RangeSet/Subtract", kOurs, [](benchmark::State& state) {
    const ICCodepointRangeSet& letters = UnicodeCategoryTable.Find("L")->ranges;
    const ICCodepointRangeSet& cased = UnicodeCategoryTable.Find("LC")->ranges;
    for (auto _ : state) {
      ICCodepointRangeSet set = letters;
      set.Subtract(cased);
      benchmark::DoNotOptimize(set.GetCount());
    }
  })->Unit(benchmark::kMicrosecond);
  Add("RangeSet/Subtract", "icu", [](benchmark::State& state) {
    UErrorCode error = U_ZERO_ERROR;
    USet* letters = uset_openPattern(u"[:L:]", -1, &error);
    USet* cased = uset_openPattern(u"[:LC:]", -1, &error);
    for (auto _ : state) {
      USet* set = uset_clone(letters);
      uset_removeAll(set, cased);
      benchmark::DoNotOptimize(uset_getItemCount(set));
      uset_close(set);
    }
    uset_close(cased);
    uset_close(letters);
  })->Unit(benchmark::kMicrosecond);
}

// Is each codepoint of the text a letter? Ours asks the direct-index
// category table, ICU its character-type trie.
void AddContains(TTextKind kind) {
  const std::string name = "CategoryContains/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const std::vector<std::uint32_t> codepoints = Codepoints(kind);
    const auto letters =
        static_cast<std::size_t>(UnicodeCategoryTable.Find("L") - UnicodeCategoryTable.begin());
    for (auto _ : state) {
      std::int64_t count = 0;
      for (const std::uint32_t c : codepoints) count += UnicodeCategoryContains(letters, c) ? 1 : 0;
      benchmark::DoNotOptimize(count);
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind).size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind](benchmark::State& state) {
    const std::vector<std::uint32_t> codepoints = Codepoints(kind);
    for (auto _ : state) {
      std::int64_t count = 0;
      for (const std::uint32_t c : codepoints) {
        count += (U_MASK(u_charType(static_cast<UChar32>(c))) & U_GC_L_MASK) != 0 ? 1 : 0;
      }
      benchmark::DoNotOptimize(count);
    }
    SetBytes(state, static_cast<std::int64_t>(Text(kind).size()));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(charsets) {
  // The binary links the static library, whose load sequence is only linked
  // in when something uses it; the tables are built here (a table that is
  // built already is left as it is).
  BuildUnicodeBlockTable();
  BuildUnicodeCategoryTable();
  BuildUnicodeScriptTable();
  BuildUnicodeScriptExtensionTable();
  AddClosure();
  AddSubtract();
  for (TTextKind kind : kAllKinds) AddContains(kind);
}
