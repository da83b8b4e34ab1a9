// UTF-8 walks: counting codepoints and turning a codepoint count into a
// pointer, against utfcpp and ICU.
#include <unicode/utf8.h>
#include <utf8/unchecked.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"

namespace {

using namespace icbench;

using TUnique = ICString<char, TUniqueStorage>;

// The reference count: bytes that are not continuation bytes (0x80-0xBF),
// eight at a time. The same result as a walk by the lead-byte rule on valid
// text.
std::int64_t CountLeadBytesEightAtATime(const char* text, std::size_t size) {
  std::int64_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    // A continuation byte has bit 7 set and bit 6 clear; the multiplication
    // adds the eight 0/1 bytes into the top byte.
    const std::uint64_t continuation = (word & ~(word << 1) & 0x8080808080808080ULL) >> 7;
    count += 8 - static_cast<std::int64_t>((continuation * 0x0101010101010101ULL) >> 56);
  }
  for (; i < size; ++i) count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return count;
}

void AddCount(TTextKind kind) {
  const std::string name = "CountCodepoints/" + KindName(kind);
  Add(name, kOurs, [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    for (auto _ : state) benchmark::DoNotOptimize(CountUTF8Codepoints(text.c_str()));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "utfcpp", [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    for (auto _ : state) {
      benchmark::DoNotOptimize(utf8::unchecked::distance(text.data(), text.data() + text.size()));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "swar", [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    for (auto _ : state) {
      benchmark::DoNotOptimize(text.data());
      benchmark::DoNotOptimize(CountLeadBytesEightAtATime(text.data(), text.size()));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, kFloor, [kind](benchmark::State& state) {
    const std::string& text = Text(kind);
    for (auto _ : state) {
      benchmark::DoNotOptimize(text.data());
      benchmark::DoNotOptimize(std::strlen(text.c_str()));
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// The Spanish text with malformed bytes spread over it: a lone 0xC3 before an
// ASCII letter and a stray 0x80 after one, every 64 bytes or so, so that most
// 8-byte words are well formed and some are not. ICU's checked walk ends a
// malformed sequence at the same bytes here, so both count the same.
const std::string& MalformedText() {
  static const std::string text = [] {
    const std::string& clean = Text(TTextKind::Spanish);
    std::string out;
    out.reserve(clean.size() + clean.size() / 32);
    for (std::size_t i = 0; i < clean.size(); ++i) {
      const auto b = static_cast<unsigned char>(clean[i]);
      const bool letter = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
      if (letter && i % 128 == 0) out += '\xC3';
      out += clean[i];
      if (letter && i % 128 == 64) out += '\x80';
    }
    return out;
  }();
  return text;
}

// Codepoints by ICU's checked walk (an ill-formed sequence counts as one).
std::int64_t CountWithICU(const std::string& text) {
  const auto length = static_cast<std::int32_t>(text.size());
  std::int64_t count = 0;
  for (std::int32_t i = 0; i < length; ++count) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    benchmark::DoNotOptimize(c);
  }
  return count;
}

void AddCountMalformed() {
  const std::string name = "CountCodepoints/malformed";
  Add(name, kOurs, [](benchmark::State& state) {
    const std::string& text = MalformedText();
    if (CountUTF8Codepoints(text.c_str()) != CountWithICU(text)) {
      state.SkipWithError("the counts differ");
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CountUTF8Codepoints(text.c_str()));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "icu", [](benchmark::State& state) {
    const std::string& text = MalformedText();
    for (auto _ : state) benchmark::DoNotOptimize(CountWithICU(text));
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

// The pointer after half the codepoints of the text.
void AddCodepointToPointer(TTextKind kind) {
  const auto half = [](const std::string& text) {
    return utf8::unchecked::distance(text.data(), text.data() + text.size()) / 2;
  };
  const auto icu = [kind, half](benchmark::State& state) {
    const std::string& text = Text(kind);
    const auto n = static_cast<std::int32_t>(half(text));
    const auto length = static_cast<std::int32_t>(text.size());
    for (auto _ : state) {
      std::int32_t i = 0;
      U8_FWD_N(text.data(), i, length, n);
      benchmark::DoNotOptimize(text.data() + i);
    }
  };

  const std::string pointerAt = "CodepointToPointer/GetPointerAt/" + KindName(kind);
  Add(pointerAt, kOurs, [kind, half](benchmark::State& state) {
    const std::string& text = Text(kind);
    const TUnique s(text.data(), static_cast<std::int64_t>(text.size()));
    const TPosition position = TPosition::Codepoints(half(text));
    for (auto _ : state) benchmark::DoNotOptimize(s.GetPointerAt(position));
  })->Unit(benchmark::kMicrosecond);
  Add(pointerAt, "icu", icu)->Unit(benchmark::kMicrosecond);

  const std::string toBytes = "CodepointToPointer/UTF8CodepointsToBytes/" + KindName(kind);
  Add(toBytes, kOurs, [kind, half](benchmark::State& state) {
    const std::string& text = Text(kind);
    const std::int64_t n = half(text);
    for (auto _ : state) {
      benchmark::DoNotOptimize(text.c_str() + UTF8CodepointsToBytes(text.c_str(), n));
    }
  })->Unit(benchmark::kMicrosecond);
  Add(toBytes, "icu", icu)->Unit(benchmark::kMicrosecond);
}

}  // namespace

IC_BENCH_CASES(utf8) {
  for (const TTextKind kind : kAllKinds) AddCount(kind);
  AddCountMalformed();
  for (const TTextKind kind : kAllKinds) AddCodepointToPointer(kind);
}
