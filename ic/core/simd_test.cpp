#include "ic/core/simd.h"

#include <gtest/gtest.h>

namespace {

using ic::simd::TLevel;

// Puts back, at the end of a test, the level the run started with (a run
// per level has a cap of its own).
class SimdLevels : public ::testing::Test {
 protected:
  void TearDown() override { ic::simd::CapLevel(m_Start); }
  const TLevel m_Start = ic::simd::Level();
};

TEST_F(SimdLevels, TheMachineRunsNoLevelTheBuildLacks) {
  EXPECT_LE(ic::simd::MachineLevel(), ic::simd::kBuiltLevel);
  EXPECT_LE(ic::simd::Level(), ic::simd::MachineLevel());
#if defined(IC_SIMD_SCALAR)
  EXPECT_EQ(ic::simd::kBuiltLevel, TLevel::Scalar);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  // The build itself targets SSE2.
  EXPECT_GE(ic::simd::MachineLevel(), TLevel::SSE2);
#endif
}

TEST_F(SimdLevels, ACapLowersTheLevelAndNeverRaisesIt) {
  for (const TLevel cap : {TLevel::Scalar, TLevel::SSE2, TLevel::SSSE3, TLevel::AVX2}) {
    ic::simd::CapLevel(cap);
    const TLevel expected = cap < ic::simd::MachineLevel() ? cap : ic::simd::MachineLevel();
    EXPECT_EQ(ic::simd::Level(), expected) << ic::simd::LevelName(cap);
    for (const TLevel level : {TLevel::Scalar, TLevel::SSE2, TLevel::SSSE3, TLevel::AVX2}) {
      EXPECT_EQ(ic::simd::Runs(level), level <= expected)
          << ic::simd::LevelName(cap) << " " << ic::simd::LevelName(level);
    }
  }
}

TEST_F(SimdLevels, CapReturnsTheLevelBefore) {
  ic::simd::CapLevel(TLevel::AVX2);
  EXPECT_EQ(ic::simd::CapLevel(TLevel::Scalar), ic::simd::MachineLevel());
  EXPECT_EQ(ic::simd::CapLevel(TLevel::AVX2), TLevel::Scalar);
}

TEST(SimdLevelNames, NamesRoundTripAndOtherTextsAreRefused) {
  for (const TLevel level : {TLevel::Scalar, TLevel::SSE2, TLevel::SSSE3, TLevel::AVX2}) {
    TLevel parsed = level == TLevel::Scalar ? TLevel::AVX2 : TLevel::Scalar;
    ASSERT_TRUE(ic::simd::ParseLevel(ic::simd::LevelName(level), parsed));
    EXPECT_EQ(parsed, level);
  }
  EXPECT_STREQ(ic::simd::LevelName(TLevel::SSSE3), "ssse3");
  for (const char* other : {"", "AVX2", "sse", "avx2 ", "avx512"}) {
    TLevel level = TLevel::SSE2;
    EXPECT_FALSE(ic::simd::ParseLevel(other, level)) << other;
    EXPECT_EQ(level, TLevel::SSE2) << other;
  }
}

}  // namespace
