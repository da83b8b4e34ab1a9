// The string types the typed tests run over, and the one macro that declares
// a typed suite over all six:
//
//   IC_STRING_TYPED_TEST_SUITE(TrimTest);
//   TYPED_TEST(TrimTest, TrimsBlanks) { using S = TypeParam; ... }
//
// A suite whose fixture has members, or that runs over fewer types, declares
// its fixture itself and names one of the lists below in TYPED_TEST_SUITE.
#pragma once

#include <gtest/gtest.h>

#include "ic/core/string.h"

namespace ic::testing {

// Six combinations of character type and storage policy.
using TAllStringTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char, TSharedStorage>,
                     ICString<char, TLightStorage>, ICString<char16_t, TUniqueStorage>,
                     ICString<char16_t, TSharedStorage>, ICString<char16_t, TLightStorage>>;

// The three policies of one character type.
using TWideStringTypes =
    ::testing::Types<ICString<char16_t, TUniqueStorage>, ICString<char16_t, TSharedStorage>,
                     ICString<char16_t, TLightStorage>>;

// The two character types, for the functions over plain text.
using TCharTypes = ::testing::Types<char, char16_t>;

}  // namespace ic::testing

// Declares the typed suite `Suite` (an empty fixture) over TAllStringTypes.
#define IC_STRING_TYPED_TEST_SUITE(Suite)  \
  template <class S>                       \
  class Suite : public ::testing::Test {}; \
  TYPED_TEST_SUITE(Suite, ::ic::testing::TAllStringTypes)
