#include "ic/core/simd.h"

namespace ic::simd {

TLevel MachineLevel() {
  static const TLevel level = [] {
    TLevel best = TLevel::Scalar;
#if defined(IC_SIMD_HAS_SSE2)
    best = TLevel::SSE2;  // the build itself targets it
#endif
#if defined(IC_SIMD_HAS_SSSE3) || defined(IC_SIMD_HAS_AVX2)
    // Safe to ask before the runtime's own constructors have run.
    __builtin_cpu_init();
    const bool popcnt = __builtin_cpu_supports("popcnt");
#endif
#if defined(IC_SIMD_HAS_SSSE3)
    if (popcnt && __builtin_cpu_supports("ssse3")) best = TLevel::SSSE3;
#endif
#if defined(IC_SIMD_HAS_AVX2)
    // (The test includes the system's support of the 32-byte registers.)
    if (best == TLevel::SSSE3 && __builtin_cpu_supports("avx2")) best = TLevel::AVX2;
#endif
    return best;
  }();
  return level;
}

namespace detail {

TLevel FirstLevel() {
  int expected = -1;
  gLevel.compare_exchange_strong(expected, static_cast<int>(MachineLevel()),
                                 std::memory_order_relaxed);
  return static_cast<TLevel>(gLevel.load(std::memory_order_relaxed));
}

}  // namespace detail

TLevel CapLevel(TLevel cap) {
  const TLevel before = Level();
  const TLevel machine = MachineLevel();
  detail::gLevel.store(static_cast<int>(cap < machine ? cap : machine), std::memory_order_relaxed);
  return before;
}

namespace {
constexpr const char* kNames[] = {"scalar", "sse2", "ssse3", "avx2"};
}  // namespace

const char* LevelName(TLevel level) {
  return kNames[static_cast<int>(level)];
}

bool ParseLevel(std::string_view name, TLevel& level) {
  for (int i = 0; i < 4; ++i) {
    if (name == kNames[i]) {
      level = static_cast<TLevel>(i);
      return true;
    }
  }
  return false;
}

}  // namespace ic::simd
