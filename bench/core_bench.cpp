// The storage core: construction, copies, growth of a vector of strings and
// the trivial accessors, against std::string and std::string_view.
#include <absl/strings/cord.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

using TUnique = ICString<char, TUniqueStorage>;
using TShared = ICString<char, TSharedStorage>;
using TLight = ICString<char, TLightStorage>;
// The inline size a caller picks for path-sized text.
using TInline = ICStringInline<char, 260>;

// Against the 260 characters of TInline, the first two sizes fit the inline buffer and the last
// does not.
constexpr std::int64_t kConstructSizes[] = {16, 64, 4096};
constexpr std::int64_t kCopyBytes = 4096;
// The vector case names say "100k" as text, so they have to follow a change here.
constexpr int kVectorElements = 100'000;
constexpr std::int64_t kVectorTextBytes = 16;

// Four plain words: the size of a light string, without its rules.
struct TWords32 {
  std::uintptr_t words[4];
};
static_assert(sizeof(TWords32) == sizeof(TLight));

// Registers three families for each size: an owned copy, a copy into an inline buffer, and a
// borrow. `size` is captured by value because the loop variable is gone when the cases run.
void AddConstruction() {
  for (const std::int64_t size : kConstructSizes) {
    const std::string sizeName = std::to_string(size);

    // A copy of `size` bytes of known length.
    const std::string unique = "Construct/unique/" + sizeName;
    Add(unique, kOurs, [size](benchmark::State& state) {
      // Fetched before the loop, so that generating the text on first use is not timed. An ASCII
      // text has exactly `size` bytes, which is why `size` can serve as its length below.
      const std::string& text = Text(TTextKind::Ascii, size);
      for (auto _ : state) {
        // The string is also destroyed within the turn, so the time includes releasing whatever it
        // holds.
        TUnique s(text.data(), size);
        benchmark::DoNotOptimize(s.c_str());
      }
      SetBytes(state, size);
    });
    Add(unique, "std", [size](benchmark::State& state) {
      const std::string& text = Text(TTextKind::Ascii, size);
      for (auto _ : state) {
        std::string s(text.data(), static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(s.data());
      }
      SetBytes(state, size);
    });
    Add(unique, kFloor, [size](benchmark::State& state) {
      const std::string& text = Text(TTextKind::Ascii, size);
      std::vector<char> target(static_cast<std::size_t>(size) + 1);
      for (auto _ : state) {
        // Reads one byte past the text, which is the terminator that std::string keeps there.
        std::memcpy(target.data(), text.data(), static_cast<std::size_t>(size) + 1);
        benchmark::ClobberMemory();
      }
      SetBytes(state, size);
    });

    // The same text into an object with an inline buffer (4 KiB spills to the
    // heap, as std::string does past its small buffer).
    const std::string inlined = "Construct/inline/" + sizeName;
    Add(inlined, kOurs, [size](benchmark::State& state) {
      const std::string& text = Text(TTextKind::Ascii, size);
      for (auto _ : state) {
        TInline s;
        s.Assign(text.data(), size);
        benchmark::DoNotOptimize(s.c_str());
      }
      SetBytes(state, size);
    });
    // Does the same work as the std side of the unique case. It is registered again because sides
    // are paired by case name.
    Add(inlined, "std", [size](benchmark::State& state) {
      const std::string& text = Text(TTextKind::Ascii, size);
      for (auto _ : state) {
        std::string s(text.data(), static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(s.data());
      }
      SetBytes(state, size);
    });

    // A borrow of a NUL-terminated text and its length: the light string counts
    // on the first GetLength, string_view at construction.
    const std::string light = "Construct/light/" + sizeName;
    Add(light, kOurs, [size](benchmark::State& state) {
      // Keeping the bare pointer is fine because Text() holds its strings for the whole run.
      const char* text = Text(TTextKind::Ascii, size).c_str();
      for (auto _ : state) {
        // Makes the compiler assume that the pointer may have changed, so the length has to be
        // counted again each turn and cannot be worked out once before the loop.
        benchmark::DoNotOptimize(text);
        TLight s(text);
        // Needed for a fair pair: without this call our side would never scan the text, while
        // string_view has done so in its constructor.
        benchmark::DoNotOptimize(s.GetLength());
      }
    });
    Add(light, "string_view", [size](benchmark::State& state) {
      const char* text = Text(TTextKind::Ascii, size).c_str();
      for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        std::string_view s(text);
        benchmark::DoNotOptimize(s.size());
      }
    });
    Add(light, kFloor, [size](benchmark::State& state) {
      const char* text = Text(TTextKind::Ascii, size).c_str();
      for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        // The bound for both sides, as each has to find the terminator.
        benchmark::DoNotOptimize(std::strlen(text));
      }
    });
  }
}

// Each source is built before its loop, so a turn is one copy and its destruction. Lengths come
// from text.size() and not from kCopyBytes: a mixed text is cut at a whole sequence and can end up
// to three bytes short of 4096.
void AddCopies() {
  const std::string bytes = std::to_string(kCopyBytes);

  const std::string unique = "Copy/unique/" + bytes;
  Add(unique, kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed, kCopyBytes);
    const TUnique source(text.data(), static_cast<std::int64_t>(text.size()));
    for (auto _ : state) {
      TUnique copy(source);
      benchmark::DoNotOptimize(copy.c_str());
    }
  });
  Add(unique, "std", [](benchmark::State& state) {
    const std::string source = Text(TTextKind::Mixed, kCopyBytes);
    for (auto _ : state) {
      std::string copy(source);
      benchmark::DoNotOptimize(copy.data());
    }
  });
  Add(unique, kFloor, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed, kCopyBytes);
    std::vector<char> target(text.size() + 1);
    for (auto _ : state) {
      std::memcpy(target.data(), text.c_str(), text.size() + 1);
      benchmark::ClobberMemory();
    }
  });

  // Copy-on-write: a copy shares the block and counts one more owner.
  const std::string shared = "Copy/shared/" + bytes;
  Add(shared, kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed, kCopyBytes);
    const TShared source(text.data(), static_cast<std::int64_t>(text.size()));
    for (auto _ : state) {
      TShared copy(source);
      benchmark::DoNotOptimize(copy.c_str());
    }
  });
  Add(shared, "absl", [](benchmark::State& state) {
    // A cord of this size keeps its bytes in a reference-counted block, so copying it shares them,
    // which makes it the peer of a copy-on-write string.
    const absl::Cord source(Text(TTextKind::Mixed, kCopyBytes));
    for (auto _ : state) {
      absl::Cord copy(source);
      // Takes the cord itself, since a cord has no single data pointer to hand over.
      benchmark::DoNotOptimize(copy);
    }
  });

  // A light string that borrows copies the borrow.
  const std::string light = "Copy/light/" + bytes;
  Add(light, kOurs, [](benchmark::State& state) {
    const TLight source(Text(TTextKind::Mixed, kCopyBytes).c_str());
    for (auto _ : state) {
      TLight copy(source);
      benchmark::DoNotOptimize(copy.c_str());
    }
  });
  Add(light, "string_view", [](benchmark::State& state) {
    // Built from a std::string, so it takes the stored length and scans nothing.
    const std::string_view source(Text(TTextKind::Mixed, kCopyBytes));
    for (auto _ : state) {
      std::string_view copy(source);
      benchmark::DoNotOptimize(copy.data());
    }
  });
}

// 100k push_back of a temporary into a vector that grows by itself: the cost of
// growth depends on whether the element's move is noexcept (std::vector copies
// otherwise). Reports the allocations per element.
template <class TString, class TMake>
void VectorGrowth(benchmark::State& state, TMake make) {
  // Fetched before the first count, so the allocations made while generating the text are not
  // charged to the vector.
  const std::string& text = Text(TTextKind::Ascii, kVectorTextBytes);
  std::int64_t allocations = 0;
  for (auto _ : state) {
    // The counter runs on for the whole thread, so each turn adds only the difference between its
    // end and its start.
    const std::int64_t before = AllocationCount();
    // Starts each turn without capacity and gets no reserve, so every regrowth is part of the
    // time.
    std::vector<TString> strings;
    for (int i = 0; i < kVectorElements; ++i) strings.push_back(make(text));
    benchmark::DoNotOptimize(strings.data());
    allocations += AllocationCount() - before;
  }
  // Averages over turns, then over elements. If each string took one allocation and the vector
  // doubled from 1 to 131072 slots in 18 blocks, the result would be 100018 / 100000, about
  // 1.00018.
  state.counters["allocs/elem"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations()) / kVectorElements;
}

void AddVectorGrowth() {
  const std::string unique = "VectorPushBack/unique/100k";
  Add(unique, kOurs, [](benchmark::State& state) {
    VectorGrowth<TUnique>(state, [](const std::string& text) {
      return TUnique(text.data(), static_cast<std::int64_t>(text.size()));
    });
  })->Unit(benchmark::kMillisecond);
  Add(unique, "std", [](benchmark::State& state) {
    VectorGrowth<std::string>(state, [](const std::string& text) { return std::string(text); });
  })->Unit(benchmark::kMillisecond);

  const std::string light = "VectorPushBack/light/100k";
  Add(light, kOurs, [](benchmark::State& state) {
    VectorGrowth<TLight>(state, [](const std::string& text) { return TLight(text.c_str()); });
  })->Unit(benchmark::kMillisecond);
  Add(light, "string_view", [](benchmark::State& state) {
    VectorGrowth<std::string_view>(
        state, [](const std::string& text) { return std::string_view(text.c_str()); });
  })->Unit(benchmark::kMillisecond);
  // The memory a light vector moves: 32 bytes an element, trivially copied
  // (the vector relocates them with memmove and destroys nothing).
  Add(light, kFloor, [](benchmark::State& state) {
    VectorGrowth<TWords32>(state, [](const std::string& text) {
      return TWords32{{reinterpret_cast<std::uintptr_t>(text.c_str()), 0, ~std::uintptr_t{0}, 0}};
    });
  })->Unit(benchmark::kMillisecond);
}

// Accessors on a string whose length is stored: the call a loop makes per turn.
void AddAccessors() {
  Add("GetLength/unique", kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed, kCopyBytes);
    TUnique s(text.data(), static_cast<std::int64_t>(text.size()));
    for (auto _ : state) {
      // `s` is deliberately not const: the compiler then has to assume that the object was
      // modified, and it reads the length again each turn.
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(s.GetLength());
    }
  });
  Add("GetLength/unique", "std", [](benchmark::State& state) {
    std::string s = Text(TTextKind::Mixed, kCopyBytes);
    for (auto _ : state) {
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(s.size());
    }
  });

  Add("c_str/unique", kOurs, [](benchmark::State& state) {
    const std::string& text = Text(TTextKind::Mixed, kCopyBytes);
    TUnique s(text.data(), static_cast<std::int64_t>(text.size()));
    for (auto _ : state) {
      benchmark::DoNotOptimize(s);
      // The pointer itself is the result being measured; the characters behind it are not read.
      benchmark::DoNotOptimize(s.c_str());
    }
  });
  Add("c_str/unique", "std", [](benchmark::State& state) {
    std::string s = Text(TTextKind::Mixed, kCopyBytes);
    for (auto _ : state) {
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(s.c_str());
    }
  });

  // A light string that has counted its borrowed text once.
  Add("GetLength/light", kOurs, [](benchmark::State& state) {
    TLight s(Text(TTextKind::Mixed, kCopyBytes).c_str());
    // Called for its effect on `s` alone: the scan happens here, before the timing, and the loop
    // then measures only reading the stored length.
    s.GetLength();
    for (auto _ : state) {
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(s.GetLength());
    }
  });
  Add("GetLength/light", "string_view", [](benchmark::State& state) {
    std::string_view s(Text(TTextKind::Mixed, kCopyBytes));
    for (auto _ : state) {
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(s.size());
    }
  });
}

}  // namespace

// Only registers the cases; the texts are generated later, when a benchmark first asks for them.
IC_BENCH_CASES(core) {
  AddConstruction();
  AddCopies();
  AddVectorGrowth();
  AddAccessors();
}
