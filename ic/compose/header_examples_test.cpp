// The usage examples in the comments of ic/compose's headers, compiled and
// run: each test holds one header's example as its comment shows it, with
// checks of what the comment says it does. Change the two together.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ic/compose/builder.h"
#include "ic/compose/number_format.h"
#include "ic/compose/parse.h"
#include "ic/compose/string_writer.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"

namespace {

using ic::testing::TAllocationScope;

TEST(HeaderExamples, Builder) {
  const ICStringA directory("/tmp");
  const ICStringA name("notes");
  ICStringA label("notes");
  TAllocationScope scope;
  // builder.h:
  ICStringA path = directory + '/' + name + ".txt";  // one allocation
  EXPECT_EQ(scope.NewArrays(), 1);
  label.Append(" (" + name + ")");  // a text piece, the string, a text piece
  EXPECT_STREQ(path.c_str(), "/tmp/notes.txt");
  EXPECT_STREQ(label.c_str(), "notes (notes)");
}

TEST(HeaderExamples, NumberFormat) {
  const int value = -1234;
  bool written = false;
  // number_format.h:
  char buffer[24];
  if (FormatDecimal(buffer, sizeof buffer, value, TDecimalFormat<char>::Default) != 0) {
    FAIL() << "24 bytes hold any int";
  } else {
    written = true;
  }
  EXPECT_TRUE(written);
  EXPECT_STREQ(buffer, "-1234");
  // The size query: text and terminator.
  EXPECT_EQ(FormatDecimal(static_cast<char*>(nullptr), 0, value, TDecimalFormat<char>::Default), 6);
}

TEST(HeaderExamples, Parse) {
  // parse.h:
  TParseOptions options = {true, 0, 0, true};  // skip blanks, allow "0x"
  int value;
  ParseInteger("  0x1F", &value, options);  // 31
  std::int8_t small;
  ParseInteger("300", &small, options);  // 127
  EXPECT_EQ(value, 31);
  EXPECT_EQ(small, 127);
}

TEST(HeaderExamples, StringWriter) {
  const ICStringA value("42");
  {
    // string_writer.h:
    ICStringA text;
    ICStringWriter<char, TUniqueStorage> writer(text, 0);
    writer << "key=" << value << ';';
    EXPECT_STREQ(text.c_str(), "key=42;");
  }
  const ICStringA a("alpha"), b("-"), c("omega");
  ICStringA text;
  ICStringWriter<char, TUniqueStorage> writer(text, 0);
  TAllocationScope scope;
  // string_writer.h, two passes:
  while (writer.NextPass()) writer << a << b << c;
  EXPECT_EQ(scope.NewArrays(), 1) << "two passes allocate exactly once";
  EXPECT_STREQ(text.c_str(), "alpha-omega");
}

}  // namespace
