// UTF-8 and UTF-16 conversion of strings, against ICU's converters: UTF-8 into
// a wide string (ConvertFromUTF8String, reusing the string's block, as ICU
// reuses its buffer) and UTF-16 into a new UTF-8 string (MakeUTF8: measure,
// allocate exactly, encode; ICU measures and converts into a new buffer too).
#include <unicode/ustring.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

void AddFromUtf8(TTextKind kind) {
  const std::string name = "ConvertFromUTF8String/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    ICString<char16_t, TUniqueStorage> wide;
    for (auto _ : state) {
      wide.ConvertFromUTF8String(text.data(), static_cast<std::int32_t>(text.size()));
      benchmark::DoNotOptimize(wide.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    std::unique_ptr<UChar[]> buffer;
    std::int32_t capacity = 0;
    for (auto _ : state) {
      // Measure, then convert into a buffer kept while it is large enough.
      UErrorCode status = U_ZERO_ERROR;
      std::int32_t units = 0;
      u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()),
                    &status);
      if (units > capacity) {
        buffer.reset(new UChar[static_cast<std::size_t>(units) + 1]);
        capacity = units;
      }
      status = U_ZERO_ERROR;
      u_strFromUTF8(buffer.get(), capacity + 1, &units, text.data(),
                    static_cast<std::int32_t>(text.size()), &status);
      benchmark::DoNotOptimize(buffer.get());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

void AddMakeUtf8(TTextKind kind) {
  const std::string name = "MakeUTF8/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const std::u16string& text = WideText(kind);
    for (auto _ : state) {
      auto utf8 = ICString<char16_t, TUniqueStorage>::MakeUTF8(
          text.data(), static_cast<std::int64_t>(text.size()));
      benchmark::DoNotOptimize(utf8.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size() * 2));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [kind](benchmark::State& state) {
    const std::u16string& text = WideText(kind);
    const auto* units = reinterpret_cast<const UChar*>(text.data());
    const auto count = static_cast<std::int32_t>(text.size());
    for (auto _ : state) {
      UErrorCode status = U_ZERO_ERROR;
      std::int32_t bytes = 0;
      u_strToUTF8(nullptr, 0, &bytes, units, count, &status);
      std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(bytes) + 1]);
      status = U_ZERO_ERROR;
      u_strToUTF8(buffer.get(), bytes + 1, &bytes, units, count, &status);
      benchmark::DoNotOptimize(buffer.get());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size() * 2));
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(textservices) {
  for (TTextKind kind : kAllKinds) {
    AddFromUtf8(kind);
    AddMakeUtf8(kind);
  }
}
