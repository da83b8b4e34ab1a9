#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(LinesTest);

// ---- LeftLines ----

TYPED_TEST(LinesTest, LeftLinesTable) {
  using S = TypeParam;
  struct TRow {
    const char* text;
    std::int64_t count;
    bool skipEmpty;
    bool trim;
    const char* suffix;  // null: none
    const char* expected;
  };
  // The suffix shows up only when the dropped lines hold something other than blanks: "a\n  \n"
  // cut to one line gives plain "a". Kept lines retain their own breaks, but the break before the
  // cut goes. Skipping applies after trimming, so with both flags the line " " vanishes, while
  // without trim it stays and counts as a line.
  const std::vector<TRow> rows{
      {"a\nb\r\nc", 2, false, false, "...", "a\nb..."},
      {"a\nb\r\nc", 3, false, false, "...", "a\nb\r\nc"},
      {"a\nb\r\nc", 1, false, false, "...", "a..."},
      {"a\nb\r\nc", 9, false, false, "...", "a\nb\r\nc"},
      {"a\nb\r\nc", 0, false, false, "...", "..."},
      {"a\nb\r\nc", -1, false, false, "...", "..."},
      {"a\nb\r\nc", INT64_MIN, false, false, "...", "..."},
      {"a\nb\r\nc", INT64_MAX, false, false, "...", "a\nb\r\nc"},
      {" \n\r\n \t", 0, false, false, "...", ""},
      {"a\nb", 1, false, false, nullptr, "a"},
      {"a\nb", 1, false, false, "", "a"},
      {"a\n\n \nb", 2, true, true, "", "a\nb"},
      {"a\n\n \nb", 9, true, true, "", "a\nb"},
      {"a\n\n \nb", 3, true, false, "+", "a\n \nb"},
      {"a\n\n \nb", 2, true, false, "+", "a\n +"},
      {"a\n", 2, false, false, "+", "a\n"},
      {"a\n", 1, false, false, "+", "a"},
      {"a\n", 2, true, false, "+", "a"},
      {"a\n  \n", 1, false, false, "+", "a"},
      {" a b\t", 1, false, true, "", "a b"},
      {" a \r b ", 2, false, true, "", "a\rb"},
      {"a\rb", 2, false, false, "+", "a\rb"},
      {"", 1, false, false, "+", ""},
      {"", 1, true, false, "+", ""},
      {"\n\nx", 1, true, false, "+", "x"},
  };
  for (const auto& row : rows) {
    S s;
    SetText(s, U<S>(row.text));
    // Null and empty suffixes must both add nothing; the units are held in a local so that the
    // pointer stays valid during the call.
    const auto suffix = row.suffix ? U<S>(row.suffix) : TUnits<S>();
    const S result =
        s.LeftLines(row.count, row.skipEmpty, row.trim, row.suffix ? suffix.c_str() : nullptr);
    EXPECT_EQ(All(result), U<S>(row.expected))
        << "row #" << (&row - rows.data()) << ": " << row.text;
  }
}

// The result never borrows or shares the receiver's text.
TYPED_TEST(LinesTest, LeftLinesResultOwnsItsBlock) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("one\ntwo"), state);
    const S result = subject.s.LeftLines(5, false, false, nullptr);
    EXPECT_EQ(All(result), U<S>("one\ntwo"));
    EXPECT_NE(result.c_str(), subject.s.c_str()) << StateName(state);
    EXPECT_GE(result.GetCapacity(), result.GetLength()) << StateName(state);
    subject.ExpectOthersIntact(StateName(state));
  }
}

// ---- OffsetToLineColumn and LineColumnToOffset ----

TYPED_TEST(LinesTest, OffsetToLineColumnTable) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("ab\r\ncd\re\nf"));
  // Offsets: a0 b1 CR2 LF3 c4 d5 CR6 e7 LF8 f9, end 10.
  struct TRow {
    std::uint64_t offset;
    std::uint64_t line, column;
    bool exact;
  };
  const std::vector<TRow> rows{
      {0, 0, 0, true},  {1, 0, 1, true},   {2, 0, 2, true},           {3, 1, 0, false},
      {4, 1, 0, true},  {5, 1, 1, true},   {7, 2, 0, true},           {9, 3, 0, true},
      {10, 3, 1, true}, {11, 3, 1, false}, {UINT64_MAX, 3, 1, false},
  };
  for (const auto& row : rows) {
    // The 99s would show up if a call returned false without setting its outputs.
    std::uint64_t line = 99, column = 99;
    EXPECT_EQ(s.OffsetToLineColumn(row.offset, line, column), row.exact) << row.offset;
    EXPECT_EQ(line, row.line) << row.offset;
    EXPECT_EQ(column, row.column) << row.offset;
  }
  S pair;
  SetText(pair, U<S>("ab\r\ncd"));
  std::uint64_t line = 0, column = 0;
  EXPECT_TRUE(pair.OffsetToLineColumn(5, line, column));
  EXPECT_EQ(line, 1u);
  EXPECT_EQ(column, 1u);
  EXPECT_FALSE(pair.OffsetToLineColumn(9, line, column));
  EXPECT_EQ(line, 1u);
  EXPECT_EQ(column, 2u);
}

TYPED_TEST(LinesTest, LineColumnToOffsetTable) {
  using S = TypeParam;
  S s;
  SetText(s, U<S>("ab\r\ncd"));
  struct TRow {
    std::int64_t line;
    std::uint64_t column;
    std::uint64_t offset;
    bool ok;
  };
  std::uint64_t offset = 0;
  const std::vector<TRow> rows{
      {1, 1, 5, true},          {0, 5, 2, false},          {4, 0, 6, true},
      {1, 9, 6, true},          {0, 0, 0, true},           {0, 2, 2, true},
      {-1, 1, 1, true},         {INT64_MIN, 0, 0, true},   {INT64_MAX, 0, 6, true},
      {1, UINT64_MAX, 6, true}, {0, UINT64_MAX, 2, false},
  };
  for (const auto& row : rows) {
    offset = 99;
    EXPECT_EQ(s.LineColumnToOffset(row.line, row.column, offset), row.ok)
        << row.line << "/" << row.column;
    EXPECT_EQ(offset, row.offset) << row.line << "/" << row.column;
  }
  // A zero unit inside the text is a unit like any other.
  S zero;
  SetText(zero, U<S>("a\0\nb", 4));
  EXPECT_TRUE(zero.LineColumnToOffset(1, 1, offset));
  EXPECT_EQ(offset, 4u);
  EXPECT_EQ(All(zero.LeftLines(1, false, false, nullptr)), U<S>("a\0", 2));
  // Lone CR and LF each end a line.
  S mixed;
  SetText(mixed, U<S>("a\rb\nc"));
  EXPECT_TRUE(mixed.LineColumnToOffset(2, 0, offset));
  EXPECT_EQ(offset, 4u);
  EXPECT_TRUE(mixed.LineColumnToOffset(1, 1, offset));
  EXPECT_EQ(offset, 3u);
}

}  // namespace
