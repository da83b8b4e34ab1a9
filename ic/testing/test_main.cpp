// The main of every test executable.
#include <gtest/gtest.h>

#include "ic/core/string.h"

namespace {

// Nothing may ever write the shared empty blocks: after the last test both
// must still be all zero.
class TNullDataEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_TRUE(TNullData<char>::IsAllZero()) << "the narrow empty block was written";
    EXPECT_TRUE(TNullData<char16_t>::IsAllZero()) << "the wide empty block was written";
    EXPECT_TRUE((ICString<char, TUniqueStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char, TSharedStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char16_t, TUniqueStorage>::EmptyString._IsNullData()));
    EXPECT_TRUE((ICString<char16_t, TSharedStorage>::EmptyString._IsNullData()));
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TNullDataEnvironment);
  return RUN_ALL_TESTS();
}
