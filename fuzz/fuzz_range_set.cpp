// ICCodepointRangeSet under fuzzed ranges: Add (with and without case
// closure), Complement, Subtract and the two queries, checked against a model
// over the segments the ranges' ends cut 0..0x10FFFF into.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/charsets/codepoint_range_set.h"

namespace {

// The exclusive end kMax + 1 is 0x110000, the last cut of the model below.
constexpr std::uint32_t kMax = 0x10FFFF;
constexpr std::uint32_t kNo = ICCodepointRangeSet::kNoCodepoint;

// Ascending, apart, within 0..0x10FFFF.
bool IsNormal(const ICCodepointRangeSet& set) {
  const auto r = set.Ranges();
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i].first > r[i].last || r[i].last > kMax) return false;
    // The test rejects touching ranges as well as overlapping ones: {0, 4} followed by {5, 9}
    // fails because 4 + 1 >= 5, so the set must hold them as {0, 9}.
    if (i > 0 && std::uint64_t{r[i - 1].last} + 1 >= r[i].first) return false;
  }
  return true;
}

// A set of codepoints as flags over segments [cut[i], cut[i + 1]).
struct TModel {
  // The model does not own the cuts. They must outlive it and stay unchanged, and a copied model
  // shares them, so equal indexes mean the same segment in both.
  const std::vector<std::uint32_t>* cuts;  // ascending, from 0 to 0x110000
  std::vector<bool> in;

  explicit TModel(const std::vector<std::uint32_t>& c) : cuts(&c), in(c.size() - 1, false) {}

  // Flags a segment only if it lies wholly inside first..last. This is exact because the cuts hold
  // both ends of each added range, so no segment straddles an end: with cuts 0, 5, 10, 0x110000
  // the range {5, 9} sets segment 1 alone.
  void Set(std::uint32_t first, std::uint32_t last, bool value) {
    for (std::size_t i = 0; i + 1 < cuts->size(); ++i) {
      if ((*cuts)[i] >= first && (*cuts)[i + 1] - 1 <= last) in[i] = value;
    }
  }
  void Add(const TCodepointRange& r) {
    // A reversed range, or one that starts past kMax, adds nothing; a range that only ends past
    // kMax is clamped.
    if (r.first > r.last || r.first > kMax) return;
    Set(r.first, std::min(r.last, kMax), true);
  }
  std::vector<TCodepointRange> Runs() const {
    std::vector<TCodepointRange> runs;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (!in[i]) continue;
      const std::uint32_t first = (*cuts)[i];
      const std::uint32_t last = (*cuts)[i + 1] - 1;
      // Set segments that touch become one run, which undoes splits made by cuts from other ranges
      // and gives the merged form that IsNormal demands.
      if (!runs.empty() && runs.back().last + 1 == first) {
        runs.back().last = last;
      } else {
        runs.push_back({first, last});
      }
    }
    return runs;
  }
};

bool Same(const ICCodepointRangeSet& set, const TModel& model) {
  const std::vector<TCodepointRange> runs = model.Runs();
  return std::equal(set.Ranges().begin(), set.Ranges().end(), runs.begin(), runs.end());
}

TCodepointRange FuzzedRange(FuzzedDataProvider& data) {
  // Mostly small values near each other or the ends; sometimes any 32 bits.
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      // The two values are independent, so the range may be reversed or lie beyond kMax.
      return {data.ConsumeIntegral<std::uint32_t>(), data.ConsumeIntegral<std::uint32_t>()};
    case 1: {
      const std::uint32_t first = kMax - data.ConsumeIntegralInRange<std::uint32_t>(0, 64);
      // The end can pass kMax by up to 128, which reaches the clamping in Add.
      return {first, first + data.ConsumeIntegralInRange<std::uint32_t>(0, 128)};
    }
    default: {
      const std::uint32_t first = data.ConsumeIntegralInRange<std::uint32_t>(0, 0x400);
      return {first, first + data.ConsumeIntegralInRange<std::uint32_t>(0, 64)};
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::vector<TCodepointRange> rangesA;
  std::vector<TCodepointRange> rangesB;
  const int countA = data.ConsumeIntegralInRange<int>(0, 24);
  const int countB = data.ConsumeIntegralInRange<int>(0, 24);
  for (int i = 0; i < countA; ++i) rangesA.push_back(FuzzedRange(data));
  for (int i = 0; i < countB; ++i) rangesB.push_back(FuzzedRange(data));
  const bool closure = data.ConsumeBool();
  const std::uint64_t n = data.ConsumeIntegral<std::uint64_t>();

  // The model's segments: every end of every range, clamped.
  std::vector<std::uint32_t> cuts = {0, kMax + 1};
  for (const auto* list : {&rangesA, &rangesB}) {
    for (const TCodepointRange& r : *list) {
      // An end outside 0..kMax adds no cut. The strict test on last also keeps 0xFFFFFFFF + 1 from
      // wrapping to 0; for last == kMax the cut is already present.
      if (r.first <= kMax) cuts.push_back(r.first);
      if (r.last < kMax) cuts.push_back(r.last + 1);
    }
  }
  // Sorting must come first, since unique drops only neighbouring duplicates. A duplicate left in
  // would make an empty segment whose last codepoint is below its first.
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  ICCodepointRangeSet a;
  ICCodepointRangeSet b;
  TModel modelA(cuts);
  TModel modelB(cuts);
  for (const TCodepointRange& r : rangesA) {
    a.Add(r);
    modelA.Add(r);
  }
  for (const TCodepointRange& r : rangesB) {
    b.Add(r);
    modelB.Add(r);
  }
  FUZZ_CHECK(IsNormal(a) && IsNormal(b));
  FUZZ_CHECK(Same(a, modelA) && Same(b, modelB));

  // The queries: the first segment in both models, and a pick inside both.
  std::uint32_t first = kNo;
  // Both models use the same ascending cuts, so the start of the first shared segment is the
  // smallest common codepoint.
  for (std::size_t i = 0; i < modelA.in.size(); ++i) {
    if (modelA.in[i] && modelB.in[i]) {
      first = cuts[i];
      break;
    }
  }
  FUZZ_CHECK(a.FirstCommon(b) == first);
  const std::uint32_t picked = a.PickCommon(b, n);
  // No pick is allowed only when nothing is common; otherwise the pick may be any codepoint both
  // sets contain, whatever n is.
  FUZZ_CHECK(picked == kNo ? first == kNo : a.Contains(picked) && b.Contains(picked));

  ICCodepointRangeSet difference = a;
  difference.Subtract(b);
  TModel modelDifference = modelA;
  for (std::size_t i = 0; i < modelB.in.size(); ++i) {
    if (modelB.in[i]) modelDifference.in[i] = false;
  }
  FUZZ_CHECK(IsNormal(difference) && Same(difference, modelDifference));

  ICCodepointRangeSet complement = a;
  complement.Complement();
  TModel modelComplement = modelA;
  // Flipping the flags is a full complement because the segments cover 0..kMax without gaps.
  modelComplement.in.flip();
  FUZZ_CHECK(IsNormal(complement) && Same(complement, modelComplement));
  complement.Complement();
  FUZZ_CHECK(complement == a);

  // Case closure keeps the set normal and holds at least the plain set.
  if (closure) {
    ICCodepointRangeSet closed;
    for (const TCodepointRange& r : rangesA) closed.Add(r, true);
    FUZZ_CHECK(IsNormal(closed));
    ICCodepointRangeSet rest = a;
    // Nothing may remain of the plain set once the closed one is taken away. What the closure adds
    // beyond the plain set is not compared.
    rest.Subtract(closed);
    FUZZ_CHECK(rest.IsEmpty());
  }
  return 0;
}
