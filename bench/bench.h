// Shared helpers of the benchmark binary: case registration, generated inputs
// and the allocation count.
//
// Every case is a pair (or more): our code and a peer library doing the same
// work on the same input, registered under one case name with a side after the
// last slash:
//
//   BM_<case>/ours     the toolkit
//   BM_<case>/<peer>   a peer: std, icu, utfcpp, absl, toupper, swar, ...
//   BM_<case>/floor    memcpy, memcmp or strlen over the same bytes, where one
//                      bounds the work from below
//
// bench/report runs the binary and pairs the sides of each case into one table
// row per peer. Adding a pair takes a few lines in the file of its subject:
//
//   IC_BENCH_CASES(search) {
//     for (TTextKind kind : kAllKinds) {
//       const std::string name = "Find/" + KindName(kind);
//       Add(name, kOurs, [kind](benchmark::State& state) { ... });
//       Add(name, "std", [kind](benchmark::State& state) { ... });
//     }
//   }
//
// Inputs come from Text() and friends: generated once, from a fixed seed, so
// every run and both sides of a pair see the same bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace icbench {

// The side names the report knows; any other side is a peer.
inline constexpr std::string_view kOurs = "ours";
inline constexpr std::string_view kFloor = "floor";

// Registers `fn` (callable with benchmark::State&) as "BM_<name>/<side>".
// Returns the benchmark, for ->Unit(), ->Arg() and the like.
template <class TFn>
benchmark::internal::Benchmark* Add(std::string_view name, std::string_view side, TFn&& fn) {
  std::string full = "BM_";
  full.append(name).append("/").append(side);
  return benchmark::RegisterBenchmark(full.c_str(), std::forward<TFn>(fn));
}

// The generated texts.
enum class TTextKind {
  Ascii,    // English words, capitals, punctuation and line breaks
  Spanish,  // Spanish words with accented letters, ñ, ¿ and ¡ (2-byte sequences)
  Mixed,    // CJK and kana runs, emoji (4-byte sequences), Latin and Cyrillic words
};
inline constexpr TTextKind kAllKinds[] = {TTextKind::Ascii, TTextKind::Spanish, TTextKind::Mixed};

// "ascii", "spanish" or "mixed": the part of a case name that names the input.
std::string KindName(TTextKind kind);

// The default size of a generated text: 64 KiB.
inline constexpr std::int64_t kDefaultBytes = 64 * 1024;

// A generated text of `kind`, cut at the last whole UTF-8 sequence that fits in
// `bytes` (so ASCII texts have exactly that many bytes). Built on first use and
// kept for the run; the std::string keeps its terminator, so c_str() is a
// NUL-terminated text of the same bytes.
const std::string& Text(TTextKind kind, std::int64_t bytes = kDefaultBytes);

// The same codepoints as Text(kind, bytes) in UTF-16.
const std::u16string& WideText(TTextKind kind, std::int64_t bytes = kDefaultBytes);

// Text(kind, bytes) with every codepoint replaced by its simple upper-case
// mapping (same number of codepoints): a text that differs from the original
// only in case.
const std::string& UpperText(TTextKind kind, std::int64_t bytes = kDefaultBytes);

// The number of operator new and new[] calls this thread has made so far.
std::int64_t AllocationCount();

// Sets the byte throughput of `state` to `bytes` per iteration.
inline void SetBytes(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

}  // namespace icbench

// Opens a block of registrations that runs once at start-up, before main:
//
//   IC_BENCH_CASES(core) { Add(...); ... }
//
// `group` must be unique within the binary; one block per file is the rule.
#define IC_BENCH_CASES(group)                                     \
  static void IcBenchRegister_##group();                          \
  [[maybe_unused]] static const bool kIcBenchRegistered_##group = \
      (IcBenchRegister_##group(), true);                          \
  static void IcBenchRegister_##group()
