// The SIMD levels of the block kernels, and the one place that decides which
// level runs.
//
// Levels, each including the ones before it:
//   Scalar  portable C++, in every build and on every processor
//   SSE2    16-byte blocks (the x86-64 baseline)
//   SSSE3   16-byte blocks with byte shuffles (pshufb) and popcnt
//   AVX2    32-byte blocks, with popcnt
//
// At compile time IC_SIMD_HAS_SSE2, IC_SIMD_HAS_SSSE3 and IC_SIMD_HAS_AVX2
// are defined (as 1) when the build compiles kernels of that level; the scalar
// level needs no macro. SSE2 kernels are compiled where the compiler targets
// SSE2; SSSE3 and AVX2 kernels on x86-64 with GCC or clang, whose target
// attributes (IC_SIMD_TARGET_SSSE3, IC_SIMD_TARGET_AVX2) compile a function for
// a level above the build's own. Building with IC_SIMD_SCALAR defined (the
// CMake option IC_SIMD_SCALAR) leaves all three out: every kernel runs its
// scalar form, as on a processor without any of them.
//
// At run time the processor is asked once; a kernel asks Runs(level) at each
// call and takes its best form that runs, always in the same shape:
//
//   #if defined(IC_SIMD_HAS_AVX2)
//     if (ic::simd::Runs(ic::simd::TLevel::AVX2)) return WalkAVX2(p, end);
//   #endif
//   #if defined(IC_SIMD_HAS_SSE2)
//     if (ic::simd::Runs(ic::simd::TLevel::SSE2)) return Walk<ic::simd::TBytes16>(p, end);
//   #endif
//     return WalkScalar(p, end);
//
// The block types and the operations the kernels share are in
// ic/core/simd_blocks.h; each algorithm stays beside its caller.
//
// Tests cap the level (CapLevel; the test programs' --ic-simd=LEVEL flag), so
// that every form below the processor's best also runs on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#if !defined(IC_SIMD_SCALAR)
#if defined(__SSE2__) || defined(_M_X64)
#define IC_SIMD_HAS_SSE2 1
#endif
#if defined(IC_SIMD_HAS_SSE2) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define IC_SIMD_HAS_SSSE3 1
#define IC_SIMD_HAS_AVX2 1
// A function compiled for the level (only called where Runs says it runs).
#define IC_SIMD_TARGET_SSSE3 __attribute__((target("ssse3,popcnt")))
#define IC_SIMD_TARGET_AVX2 __attribute__((target("avx2,popcnt")))
// A kernel's entry at the level: compiled for it, with every call inside it
// inlined, so that a walk templated on the block type becomes one loop of the
// level's instructions. It starts a cache line, so that where its loops fall
// against the processor's fetch boundaries (which can halve a short loop's
// speed) depends on its own code only, not on what the linker put before it.
#define IC_SIMD_KERNEL_SSSE3 __attribute__((target("ssse3,popcnt"), flatten, aligned(64)))
#define IC_SIMD_KERNEL_AVX2 __attribute__((target("avx2,popcnt"), flatten, aligned(64)))
#endif
#endif

namespace ic::simd {

enum class TLevel : std::uint8_t { Scalar, SSE2, SSSE3, AVX2 };

// The best level this build compiles kernels for.
inline constexpr TLevel kBuiltLevel =
#if defined(IC_SIMD_HAS_AVX2)
    TLevel::AVX2;
#elif defined(IC_SIMD_HAS_SSSE3)
    TLevel::SSSE3;
#elif defined(IC_SIMD_HAS_SSE2)
    TLevel::SSE2;
#else
    TLevel::Scalar;
#endif

// The best level of this build that the processor runs (asked once).
TLevel MachineLevel();

namespace detail {
// The level the kernels run at, or -1 before the first question.
inline std::atomic<int> gLevel{-1};
TLevel FirstLevel();
}  // namespace detail

// The level the kernels run at: MachineLevel(), or the cap when one is lower.
inline TLevel Level() {
  if constexpr (kBuiltLevel == TLevel::Scalar) {
    return TLevel::Scalar;
  } else {
    const int level = detail::gLevel.load(std::memory_order_relaxed);
    return level >= 0 ? static_cast<TLevel>(level) : detail::FirstLevel();
  }
}

// Whether kernels of `level` run: the build has them, the processor runs them
// and no cap is below them.
inline bool Runs(TLevel level) {
  return level <= kBuiltLevel && Level() >= level;
}

// Caps the level the kernels run at: from now on they run at `cap`, or at
// MachineLevel() when that is lower (CapLevel(TLevel::AVX2) lifts any cap).
// Returns the level before. For tests; a kernel already running keeps its
// form.
TLevel CapLevel(TLevel cap);

// "scalar", "sse2", "ssse3" or "avx2".
const char* LevelName(TLevel level);

// The level of one of those names; false, leaving `level`, for any other text.
bool ParseLevel(std::string_view name, TLevel& level);

}  // namespace ic::simd
