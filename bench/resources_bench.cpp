// The shared library as a host uses it: load, walk every key and text of every
// module, unload. No peer library does this work, so the case has our side only
// (its goal is a time of its own).
#include <cstdint>
#include <string>

#include "bench/bench.h"
#include "ic/resources/resource_library.h"
#include "tools/icres/library_loader.h"

namespace {

using namespace icbench;

// Units of every key and text of the chain, read the way a host reads them.
std::int64_t WalkChain(const ResourceStringLibrary* first) {
  std::int64_t units = 0;
  for (const ResourceStringLibrary* m = first; m != nullptr; m = m->Next) {
    for (std::int32_t i = 0; i < m->Count; ++i) {
      for (const char16_t* key = m->GetKey(m, static_cast<std::uint32_t>(i)); key && *key; ++key) {
        ++units;
      }
      for (const char16_t* text = m->GetText(m, static_cast<std::uint32_t>(i)); text && *text;
           ++text) {
        ++units;
      }
    }
  }
  return units;
}

}  // namespace

IC_BENCH_CASES(resources) {
  Add("LoadWalkUnload", kOurs, [](benchmark::State& state) {
    const std::string path = icres::ExecutableFolder() + icres::kLibraryFile;
    std::int64_t units = 0;
    for (auto _ : state) {
      icres::TLoadedLibrary library(path);
      const TGetFirstResourceStringLibrary first = library.Export();
      if (first == nullptr) {
        state.SkipWithError(("cannot load " + path + ": " + library.Error()).c_str());
        break;
      }
      units = WalkChain(first());
      benchmark::DoNotOptimize(units);
    }
    state.counters["units"] = static_cast<double>(units);
  })->Unit(benchmark::kMillisecond);
}
