// The main of every test executable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/core/utf8_blocks.h"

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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // --ic-no-avx2: the kernels chosen at run time take their SSE2 and scalar
  // forms, so a second run checks those on a processor with AVX2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ic-no-avx2") == 0) ic::detail::gAVX2Allowed = false;
  }
  auto* listener = new TNullDataListener;  // owned by GoogleTest
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  ::testing::AddGlobalTestEnvironment(new TNullDataEnvironment(listener));
  return RUN_ALL_TESTS();
}
