// The usage examples in the comments of ic/edit's headers, compiled and run:
// each test holds one header's example as its comment shows it, with checks
// of what the comment says it does. Change the two together.
#include <gtest/gtest.h>

#include <cstdint>

#include "ic/core/string.h"
#include "ic/edit/collapse_runs.h"
#include "ic/edit/edit_text.h"

namespace {

TEST(HeaderExamples, CollapseRuns) {
  // collapse_runs.h:
  char text[] = "  a \t b  'x   y'  ";
  const std::int64_t length = CollapseRuns(text, " \t", ' ', "'", true);  // "a b 'x   y'", 11
  EXPECT_STREQ(text, "a b 'x   y'");
  EXPECT_EQ(length, 11);
}

// The member that edit_text.h sketches, written as a member of a string type.
struct TEditingString : ICStringA {
  using ICStringA::ICStringA;
  TEditingString& InsertText(const char* text, std::int64_t length, TPosition position) {
    using TChar = char;
    // edit_text.h:
    const std::int64_t offset = EditOffset(position);  // refusals first
    if (offset < 0) return *this;
    const ic::edit::TEditText<TChar> source(this, text, length);  // copy-first
    source.CopyTo(_OpenGap(source.GetLength(), offset));
    return *this;
  }
};

TEST(HeaderExamples, EditText) {
  TEditingString s("abef");
  s.InsertText("cd", 2, TPosition::CodeUnits(2));
  EXPECT_STREQ(s.c_str(), "abcdef");
  // Text from the string's own block is read as it stood before the call.
  s.InsertText(s.c_str(), 2, TPosition::CodeUnits(6));
  EXPECT_STREQ(s.c_str(), "abcdefab");
  s.InsertText("x", 1, TPosition::End());  // kEnd is refused unless it is the length
  EXPECT_STREQ(s.c_str(), "abcdefab");
  s.InsertText("x", 1, TPosition::CodeUnits(-1));  // refused
  EXPECT_STREQ(s.c_str(), "abcdefab");
}

}  // namespace
