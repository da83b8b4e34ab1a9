// The main of every test executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ic/core/simd.h"
#include "ic/core/string.h"

namespace {

bool NullDataIsZero() {
  return TNullData<char>::IsAllZero() && TNullData<char16_t>::IsAllZero();
}

// Nothing may ever write the shared empty blocks. After every test both must
// still be all zero; a test that wrote them is named, and the blocks are put
// back to zero so that the tests after it are checked on their own.
class TNullDataListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (NullDataIsZero()) return;
    m_Writers.push_back(std::string(test.test_suite_name()) + "." + test.name());
    std::memset(&TNullData<char>::Block, 0, sizeof TNullData<char>::Block);
    std::memset(&TNullData<char16_t>::Block, 0, sizeof TNullData<char16_t>::Block);
  }
  const std::vector<std::string>& Writers() const { return m_Writers; }

 private:
  std::vector<std::string> m_Writers;
};

// Fails the run after the last test when any test wrote an empty block, or
// when an empty string left TNullData.
class TNullDataEnvironment : public ::testing::Environment {
 public:
  explicit TNullDataEnvironment(const TNullDataListener* listener) : m_Listener(listener) {}
  void TearDown() override {
    for (const std::string& name : m_Listener->Writers()) {
      ADD_FAILURE() << name << " wrote TNullData";
    }
    EXPECT_TRUE(TNullData<char>::IsAllZero()) << "the narrow empty block was written";
    EXPECT_TRUE(TNullData<char16_t>::IsAllZero()) << "the wide empty block was written";
    EXPECT_TRUE((ICString<char, TUniqueStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char, TSharedStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char16_t, TUniqueStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char16_t, TSharedStorage>::EmptyString._IsNullData()));
  }

 private:
  const TNullDataListener* m_Listener;
};

// Exit status of a run that is left out (CTest's SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // --ic-simd=LEVEL (scalar, sse2, ssse3, avx2): the kernels run at LEVEL, so
  // that a run per level checks every form below the processor's best on it.
  // A level the processor does not run below its best gives nothing that the
  // run without the flag does not: that run is left out (exit status 77).
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kFlag = "--ic-simd=";
    if (arg.substr(0, kFlag.size()) != kFlag) continue;
    ic::simd::TLevel level = ic::simd::TLevel::Scalar;
    if (!ic::simd::ParseLevel(arg.substr(kFlag.size()), level)) {
      std::fprintf(stderr, "unknown level in %s (scalar, sse2, ssse3 or avx2)\n", argv[i]);
      return 2;
    }
    const ic::simd::TLevel best = ic::simd::MachineLevel();
    if (level >= best) {
      std::printf(
          "--ic-simd=%s: this build and processor run at most %s, as the run without "
          "the flag does: left out\n",
          ic::simd::LevelName(level), ic::simd::LevelName(best));
      return kSkipped;
    }
    ic::simd::CapLevel(level);
    std::printf("SIMD level: %s (the processor's best: %s)\n", ic::simd::LevelName(level),
                ic::simd::LevelName(best));
  }
  auto* listener = new TNullDataListener;  // owned by GoogleTest
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  ::testing::AddGlobalTestEnvironment(new TNullDataEnvironment(listener));
  return RUN_ALL_TESTS();
}
