#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(TitleCaseTest);

TYPED_TEST(TitleCaseTest, WordsAreSeparatedByBlanksOnly) {
  using S = TypeParam;
  const auto title = [](S& s) { s.ConvertToTitleCase(); };
  RunRows<S>({
      {"two words", U<S>("hello wORLD"), title, U<S>("Hello World")},
      {"blanks stay", U<S>("  two\twords\n"), title, U<S>("  Two\tWords\n")},
      {"punctuation", U<S>("o'neil-smith"), title, U<S>("O'neil-smith")},
      {"blanks only", U<S>("   "), title, U<S>("   ")},
      {"empty", U<S>(""), title, std::nullopt},
      {"zero unit inside", U<S>("ab\0cd", 5), title, U<S>("Ab\0cd", 5)},
  });
}

TYPED_TEST(TitleCaseTest, UnicodeFirstLetters) {
  using S = TypeParam;
  const auto title = [](S& s) { s.ConvertToTitleCase(); };
  if constexpr (kNarrow<S>) {
    RunRows<S>({
        {"same length in place", std::string("\xC3\xA9lan"), title, std::string("\xC3\x89lan")},
        {"dotless i shrinks", std::string("\xC4\xB1tem"), title, std::string("Item")},
        {"later word rebuilds",
         std::string("a \xC4\xB1"
                     "b"),
         title, std::string("A Ib")},
        {"words after the rebuild", std::string("\xC4\xB1x \xC3\xA9y z"), title,
         std::string("Ix \xC3\x89y Z")},
        {"surrogate form survives", std::string("\xC4\xB1 \xED\xA0\x80x"), title,
         std::string("I \xED\xA0\x80x")},
        {"cut sequence at the end", std::string("\xC4\xB1 \xE2\x82"), title,
         std::string("I \xE2\x82")},
    });
    // The rebuild leaves a capacity of four times the new length.
    S s;
    SetText(s, std::string("\xC4\xB1tem"));
    s.ConvertToTitleCase();
    EXPECT_EQ(s.GetCapacity(), 16);
  } else {
    // The C locale maps ASCII only.
    RunRows<S>({{"C locale keeps e-acute", std::u16string(u"\u00E9lan"), title,
                 std::u16string(u"\u00E9lan")}});
  }
}

TYPED_TEST(TitleCaseTest, SharedStringOwnsItsBlockAfterwards) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    S s;
    SetText(s, U<S>("Ab"));
    S other(s);
    s.ConvertToTitleCase();
    EXPECT_FALSE(Probe(s).IsShared());
    EXPECT_EQ(All(s), U<S>("Ab"));
    EXPECT_EQ(All(other), U<S>("Ab"));
  }
}

}  // namespace
