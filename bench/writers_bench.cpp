// Writers, printf-style formatting and parsing: Format against snprintf and
// fmt::format, the string writer against std::string appends, and the
// integer and floating-point parsers against std::from_chars.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "ic/compose/parse.h"
#include "ic/compose/string_writer.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

// Texts of integers of every magnitude and of doubles in the layouts people
// write, from a fixed seed; one block of NUL-terminated texts each.
struct TNumberTexts {
  // Stored as offsets and not pointers, because chars may move its block while texts are still
  // being appended.
  std::string chars;                // the texts, each with its terminator
  std::vector<std::size_t> starts;  // where each begins
};

// Built on the first call and kept for the whole run, so the integer cases of both sides parse the
// same 1024 texts.
const TNumberTexts& IntegerTexts() {
  static const TNumberTexts texts = [] {
    std::mt19937_64 random(20261226);
    TNumberTexts out;
    for (int i = 0; i < 1024; ++i) {
      // A width from 1 to 63 is drawn first, so short numbers turn up as often as long ones; plain
      // 64-bit draws would nearly all have 18 digits or more. The shift is then 1 to 63, which
      // keeps the value non-negative and its negation in range. With bits = 8 the shift is 56 and
      // v lies in 0 to 255.
      const int bits = static_cast<int>(random() % 63) + 1;
      auto v = static_cast<std::int64_t>(random() >> (64 - bits));
      if (random() & 1) v = -v;
      out.starts.push_back(out.chars.size());
      out.chars += std::to_string(v);
      // Appended as a char; the literal "\0" would count as an empty string and add nothing.
      out.chars += '\0';
    }
    return out;
  }();
  return texts;
}

const TNumberTexts& DoubleTexts() {
  static const TNumberTexts texts = [] {
    std::mt19937_64 random(20261227);
    // The draw is the decimal exponent, which spreads the values evenly over the decades from 1e-8
    // to 1e12. A draw of -3 gives 0.001, which the two-decimal layout writes as 0.00.
    std::uniform_real_distribution<double> magnitude(-8, 12);
    TNumberTexts out;
    char buffer[64];
    for (int i = 0; i < 1024; ++i) {
      const double v = std::pow(10.0, magnitude(random)) * ((random() & 1) ? -1 : 1);
      // Short fixed texts ("1234.56"), and the full 17 digits.
      const int n = (i % 2 == 0) ? std::snprintf(buffer, sizeof buffer, "%.2f", v)
                                 : std::snprintf(buffer, sizeof buffer, "%.17g", v);
      out.starts.push_back(out.chars.size());
      // Both layouts stay well below 64 characters for these magnitudes, so n is the length really
      // written and not that of a cut text.
      out.chars.append(buffer, static_cast<std::size_t>(n));
      out.chars += '\0';
    }
    return out;
  }();
  return texts;
}

void AddFormat() {
  // Varied values so that the result length varies as in real use.
  const char* const words[] = {"uno", "palabra", "configuracion"};
  // The array of pointers is copied into each lambda, which may run after this function has
  // returned; the words themselves are literals and live on. With i = 4 the result is "148 palabra
  // 5.00".
  Add("Format/int-text-double", kOurs, [words](benchmark::State& state) {
    // One string serves all iterations, as the buffer does for snprintf; the fmt case makes a new
    // string each time.
    ICStringA s;
    int i = 0;
    for (auto _ : state) {
      s.Format("%d %s %.2f", i * 37, words[i % 3], i * 1.25);
      benchmark::DoNotOptimize(s.c_str());
      ++i;
    }
  });
  Add("Format/int-text-double", "snprintf", [words](benchmark::State& state) {
    char buffer[1024];
    int i = 0;
    for (auto _ : state) {
      std::snprintf(buffer, sizeof buffer, "%d %s %.2f", i * 37, words[i % 3], i * 1.25);
      benchmark::DoNotOptimize(buffer);
      ++i;
    }
  });
  Add("Format/int-text-double", "fmt", [words](benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
      std::string s = fmt::format("{} {} {:.2f}", i * 37, words[i % 3], i * 1.25);
      benchmark::DoNotOptimize(s.data());
      ++i;
    }
  });
}

void AddWriter() {
  // A 64 KiB text from pieces of 1 to 16 bytes.
  const std::string& text = Text(TTextKind::Ascii);
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  // A fixed seed, and the pieces are cut before the timing, so both sides append the same sequence
  // in every run.
  std::mt19937 random(7);
  for (std::size_t at = 0; at < text.size();) {
    // The last piece is clipped to what remains: with 5 bytes left and a draw of 12 it takes 5.
    // The lengths therefore add up to the text's size, and the loop ends exactly there.
    const std::size_t n = std::min<std::size_t>(1 + random() % 16, text.size() - at);
    pieces.emplace_back(at, n);
    at += n;
  }
  // The pieces are copied into the lambda, but the text is held by reference, so the string that
  // Text returns must outlive the registered case.
  Add("Writer64K", kOurs, [&text, pieces](benchmark::State& state) {
    for (auto _ : state) {
      // A new empty string per iteration, so the growth of its storage is timed along with the
      // appends. It is declared before the writer attached to it and so is destroyed after it.
      ICStringA s;
      ICStringWriter<char, TUniqueStorage> writer(s, 0);
      for (const auto& [at, n] : pieces)
        writer.Append(text.data() + at, static_cast<std::int64_t>(n));
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  });
  Add("Writer64K", "std", [&text, pieces](benchmark::State& state) {
    for (auto _ : state) {
      std::string s;
      for (const auto& [at, n] : pieces) s.append(text.data() + at, n);
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  });
}

void AddParsers() {
  // Static, so that the lambdas below can use it without capturing it.
  static constexpr TParseOptions kOptions = {false, 0, 0, false};
  Add("ParseInteger/int64", kOurs, [](benchmark::State& state) {
    const auto& texts = IntegerTexts();
    for (auto _ : state) {
      for (const std::size_t start : texts.starts) {
        long long value = 0;
        ParseInteger(texts.chars.data() + start, &value, kOptions);
        benchmark::DoNotOptimize(value);
      }
    }
    // The rate is in numbers and not in bytes: each iteration parses all 1024 texts.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.starts.size()));
  });
  Add("ParseInteger/int64", "from_chars", [](benchmark::State& state) {
    const auto& texts = IntegerTexts();
    for (auto _ : state) {
      for (const std::size_t start : texts.starts) {
        const char* text = texts.chars.data() + start;
        long long value = 0;
        // from_chars needs the end; a parser of NUL-terminated text finds it
        // as it goes, so the measure of the text is part of the work.
        std::from_chars(text, text + std::char_traits<char>::length(text), value);
        benchmark::DoNotOptimize(value);
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.starts.size()));
  });
  Add("ToInt", kOurs, [](benchmark::State& state) {
    // The strings are made before the timed loop, which leaves only the parsing in the
    // measurement.
    std::vector<ICStringA> strings;
    for (const std::size_t start : IntegerTexts().starts) {
      strings.emplace_back(IntegerTexts().chars.data() + start);
    }
    for (auto _ : state) {
      for (const ICStringA& s : strings) benchmark::DoNotOptimize(s.ToInt());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * strings.size()));
  });
  Add("ToInt", "from_chars", [](benchmark::State& state) {
    std::vector<ICStringA> strings;
    for (const std::size_t start : IntegerTexts().starts) {
      strings.emplace_back(IntegerTexts().chars.data() + start);
    }
    for (auto _ : state) {
      for (const ICStringA& s : strings) {
        // Many of the texts exceed the range of int. For those from_chars reads all the digits,
        // reports the range error and leaves value as it was, so 5000000000 ends as 0 here.
        int value = 0;
        std::from_chars(s.c_str(), s.c_str() + s.GetLength(), value);
        benchmark::DoNotOptimize(value);
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * strings.size()));
  });
  Add("ParseDouble", kOurs, [](benchmark::State& state) {
    const auto& texts = DoubleTexts();
    for (auto _ : state) {
      for (const std::size_t start : texts.starts) {
        const char* cursor = texts.chars.data() + start;
        benchmark::DoNotOptimize(ParseDouble(cursor, '.', '\0'));
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.starts.size()));
  });
  Add("ParseDouble", "from_chars", [](benchmark::State& state) {
    const auto& texts = DoubleTexts();
    for (auto _ : state) {
      for (const std::size_t start : texts.starts) {
        const char* text = texts.chars.data() + start;
        double value = 0;
        // The default format takes both fixed and exponent notation, which the 17-digit texts
        // need: small magnitudes come out like 1.2e-05.
        std::from_chars(text, text + std::char_traits<char>::length(text), value);
        benchmark::DoNotOptimize(value);
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.starts.size()));
  });
}

}  // namespace

IC_BENCH_CASES(writers) {
  AddFormat();
  AddWriter();
  AddParsers();
}
