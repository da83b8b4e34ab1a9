// Composition: the concatenation builder against absl::StrCat, decimal and hex
// formatting against std::to_chars and fmt::format_int, and many small appends
// against std::string::operator+=.
#include <absl/strings/str_cat.h>
#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "ic/compose/builder.h"
#include "ic/compose/number_format.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

// Values of every magnitude, from a fixed seed: the digit counts vary as they
// do in real text.
const std::vector<std::int64_t>& Values() {
  // Built on the first call and then shared, so every side formats the same 1024 numbers. The
  // timed loops call this function on each turn, but only the first call ever generates.
  static const std::vector<std::int64_t> values = [] {
    // The standard fixes the output of mt19937_64 for a given seed, so the values are the same
    // with every standard library.
    std::mt19937_64 random(20261226);
    std::vector<std::int64_t> out(1024);
    for (auto& v : out) {
      // From 1 to 63, which keeps the shift below between 1 and 63 too; a shift by 64 would be
      // undefined. With 1 bit the value is 0 or 1, with 63 bits it reaches at most 2^63 - 1.
      const int bits = static_cast<int>(random() % 63) + 1;
      v = static_cast<std::int64_t>(random() >> (64 - bits));
      // Cannot overflow, because the value before it is at most 2^63 - 1.
      if (random() & 1) v = -v;
    }
    return out;
  }();
  return values;
}

void AddBuilder() {
  // Four pieces: a directory, a separator, a name and an extension.
  const std::string directory = "C:\\Users\\usuario\\Documentos\\proyectos";
  const std::string name = "informe-anual-2026";
  // The strings are captured by copy, since the locals of this function are gone when the
  // benchmark runs.
  Add("Concat4", kOurs, [directory, name](benchmark::State& state) {
    // Both operands are built before the loop; a turn covers only joining the pieces and freeing
    // the 60-character result.
    const ICStringA dir(directory.c_str());
    const ICStringA file(name.c_str());
    for (auto _ : state) {
      ICStringA path = dir + '\\' + file + ".xml";
      benchmark::DoNotOptimize(path.c_str());
    }
  });
  Add("Concat4", "absl", [directory, name](benchmark::State& state) {
    for (auto _ : state) {
      std::string path = absl::StrCat(directory, "\\", name, ".xml");
      benchmark::DoNotOptimize(path.data());
    }
  });
}

void AddFormatting() {
  Add("FormatDecimal/int64", kOurs, [](benchmark::State& state) {
    // The longest int64 takes 20 characters with its sign, so 24 leaves room for the terminator.
    char buffer[24];
    for (auto _ : state) {
      for (const std::int64_t v : Values()) {
        benchmark::DoNotOptimize(
            FormatDecimal(buffer, sizeof buffer, v, TDecimalFormat<char>::Default));
      }
    }
    // Counts each number as one item, 1024 per turn, so the rate is in numbers formatted per
    // second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
  });
  Add("FormatDecimal/int64", "to_chars", [](benchmark::State& state) {
    char buffer[24];
    for (auto _ : state) {
      for (const std::int64_t v : Values()) {
        // to_chars writes no terminator. The last byte is held back from it, so that the zero
        // stored at `end` stays inside the buffer.
        auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, v).ptr;
        *end = 0;
        benchmark::DoNotOptimize(end);
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
  });
  Add("FormatDecimal/int64", "fmt", [](benchmark::State& state) {
    for (auto _ : state) {
      for (const std::int64_t v : Values()) {
        // Holds its own character buffer, so this side needs none outside the loop.
        const fmt::format_int text(v);
        benchmark::DoNotOptimize(text.c_str());
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
  });
  Add("FormatHex/uint64", kOurs, [](benchmark::State& state) {
    char buffer[24];
    const THexFormat<char> plain = {false, nullptr, 0, 0};
    for (auto _ : state) {
      for (const std::int64_t v : Values()) {
        // The cast turns a negative value into its two's complement, so it always has 16 hex
        // digits: -1 becomes ffffffffffffffff.
        benchmark::DoNotOptimize(
            FormatHex(buffer, sizeof buffer, static_cast<std::uint64_t>(v), 8, plain));
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
  });
  Add("FormatHex/uint64", "to_chars", [](benchmark::State& state) {
    char buffer[24];
    for (auto _ : state) {
      for (const std::int64_t v : Values()) {
        auto end =
            std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<std::uint64_t>(v), 16)
                .ptr;
        *end = 0;
        benchmark::DoNotOptimize(end);
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
  });
}

void AddAppends() {
  // 1000 appends of a short word each to an empty string. Appends grow the
  // block to exactly the new length (the library's rule), std::string doubles.
  constexpr int kAppends = 1000;
  Add("Append1000", kOurs, [](benchmark::State& state) {
    for (auto _ : state) {
      // Starts empty on each turn, so the whole growth from 0 to 5000 characters is timed again,
      // as is the release at the end.
      ICStringA s;
      for (int i = 0; i < kAppends; ++i) s.Append("word ", 5);
      benchmark::DoNotOptimize(s.c_str());
    }
  });
  Add("Append1000", "std", [](benchmark::State& state) {
    for (auto _ : state) {
      std::string s;
      for (int i = 0; i < kAppends; ++i) s += "word ";
      benchmark::DoNotOptimize(s.data());
    }
  });
}

}  // namespace

IC_BENCH_CASES(compose) {
  AddBuilder();
  AddFormatting();
  AddAppends();
}
