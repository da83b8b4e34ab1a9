// Zero units inside a text are data: every operation that grows, moves,
// copies, converts or reallocates a string whose length is known keeps that
// length and every unit after a zero unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// The string's units over its length, and the terminator after them.
template <class TString>
::testing::AssertionResult HoldsUnits(const TString& s,
                                      const std::basic_string<typename TString::TCharType>& units) {
  const std::int64_t length = s.GetLength();
  // The length is compared first, since the next check reads units.size() units from c_str() and a
  // shorter string would be read past its end.
  if (length != static_cast<std::int64_t>(units.size())) {
    return ::testing::AssertionFailure() << "length " << length << ", expected " << units.size();
  }
  // Building from pointer and count compares the units behind a zero unit too; building from the
  // pointer alone would compare "a" with "a\0bC".
  if (std::basic_string<typename TString::TCharType>(s.c_str(), units.size()) != units) {
    return ::testing::AssertionFailure() << "the units differ";
  }
  // The terminator is looked up at the reported length, so for "a\0bC" it is the zero at index 4
  // that counts, not the one at index 1.
  if (s.c_str()[length] != 0) return ::testing::AssertionFailure() << "no terminator";
  return ::testing::AssertionSuccess();
}

// A row of the table below: the operation gets the string (holding the start
// text), an empty slot to copy or move it into, and a string it may make a
// second owner of the block; it returns the string to check.
template <class TString>
struct TZeroUnitRow {
  using TOut = std::optional<TString>;
  const char* name;
  // The result is a reference to `s` or to the string inside `out`, both of which outlive the call
  // in RunRows. The lambdas therefore spell out their return type: a deduced one would be a value,
  // and the reference would refer to a temporary copy that is already gone.
  std::function<const TString&(TString& s, TOut& out, TString& owner)> operation;
  std::basic_string<typename TString::TCharType> expected;
};

// Runs each row on fresh strings, so what one operation leaves behind cannot reach the next. The
// result and, where a row filled it, the second owner are both compared over their full length.
template <class TString>
void RunRows(const std::vector<TZeroUnitRow<TString>>& rows,
             const std::basic_string<typename TString::TCharType>& text) {
  using TOut = std::optional<TString>;
  for (const TZeroUnitRow<TString>& row : rows) {
    SCOPED_TRACE(row.name);
    TString s;
    SetText(s, text);
    // Confirms the start text before the operation, so a failure further down belongs to the
    // operation. A failed ASSERT leaves this function, and the remaining rows do not run.
    ASSERT_TRUE(HoldsUnits(s, text));
    TOut out;
    TString owner;
    const TString& result = row.operation(s, out, owner);
    EXPECT_TRUE(HoldsUnits(result, row.expected));
    // A second owner of the block keeps the text as it was.
    if (!owner._IsNullData()) {
      EXPECT_TRUE(HoldsUnits(owner, text));
    }
  }
}

template <class TString>
class ZeroUnitsTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  static std::basic_string<TChar> T(const char* text, std::size_t count) {
    return Units<TChar>(text, count);
  }
};
TYPED_TEST_SUITE(ZeroUnitsTest, ic::testing::TAllStringTypes);

// One table over the six variants. Each row starts from "a\0bC" (length 4,
// stored) and returns the string to check: the string itself, or the one it
// was copied or moved into (`out`).
TYPED_TEST(ZeroUnitsTest, GrowMoveConvertAndReallocateKeepTheLength) {
  using TString = TypeParam;
  using TOut = std::optional<TString>;
  using TRow = TZeroUnitRow<TString>;
  const auto text = this->T("a\0bC", 4);
  std::vector<TRow> rows = {
      {"_Reserve(64)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s._Reserve(64);
         return s;
       },
       text},
      {"_Reserve(64) while shared",
       [](TString& s, TOut&, TString& owner) -> const TString& {
         owner = s;
         s._Reserve(64);
         return s;
       },
       text},
      {"_Reserve(2) while shared",
       [](TString& s, TOut&, TString& owner) -> const TString& {
         owner = s;
         s._Reserve(2);
         return s;
       },
       text},
      {"PrepareAppend(64)",
       [](TString& s, TOut&, TString&) -> const TString& {
         Probe(s).PrepareAppend(64);
         return s;
       },
       text},
      {"PrepareAppend(4) while shared",
       [](TString& s, TOut&, TString& owner) -> const TString& {
         owner = s;
         Probe(s).PrepareAppend(4);
         return s;
       },
       text},
      {"PrepareWriter(4, 64)",
       [](TString& s, TOut&, TString&) -> const TString& {
         Probe(s).PrepareWriter(4, 64);
         return s;
       },
       text},
      {"PrepareWriter(4, 64) while shared",
       [](TString& s, TOut&, TString& owner) -> const TString& {
         owner = s;
         Probe(s).PrepareWriter(4, 64);
         return s;
       },
       text},
      {"_MakeWritable while shared",
       [](TString& s, TOut&, TString& owner) -> const TString& {
         owner = s;
         s._MakeWritable();
         return s;
       },
       text},
      {"copy construction",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace(s);
         return *out;
       },
       text},
      {"copy assignment",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace();
         *out = s;
         return *out;
       },
       text},
      {"move construction",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace(std::move(s));
         return *out;
       },
       text},
      {"move assignment",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace();
         *out = std::move(s);
         return *out;
       },
       text},
      {"move of a shared block",
       [](TString& s, TOut& out, TString& owner) -> const TString& {
         owner = s;
         out.emplace();
         *out = std::move(s);
         return *out;
       },
       text},
      {"Swap",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace();
         out->Swap(s);
         return *out;
       },
       text},
      {"construction from text and length",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace(s.c_str(), std::int64_t{4});
         return *out;
       },
       text},
      {"Assign(text, length)",
       [](TString& s, TOut& out, TString&) -> const TString& {
         out.emplace();
         out->Assign(s.c_str(), std::int64_t{4});
         return *out;
       },
       text},
      {"Reverse(end)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s.Reverse(TPosition::End());
         return s;
       },
       this->T("Cb\0a", 4)},
  };
  if constexpr (TString::kUnique) {
    rows.push_back({"Reserve(64)",
                    [](TString& s, TOut&, TString&) -> const TString& {
                      s.Reserve(TPosition::CodeUnits(64));
                      return s;
                    },
                    text});
    rows.push_back({"SetCapacity(64)",
                    [](TString& s, TOut&, TString&) -> const TString& {
                      s.SetCapacity(TPosition::CodeUnits(64));
                      return s;
                    },
                    text});
    // Cut at the size: the length is the size, the zero unit inside stays.
    rows.push_back({"SetCapacity(2)",
                    [](TString& s, TOut&, TString&) -> const TString& {
                      s.SetCapacity(TPosition::CodeUnits(2));
                      return s;
                    },
                    this->T("a\0", 2)});
    rows.push_back({"Compact after Reserve(64)",
                    [](TString& s, TOut&, TString&) -> const TString& {
                      s.Reserve(TPosition::CodeUnits(64));
                      s.Compact();
                      return s;
                    },
                    text});
    rows.push_back({"Clone",
                    [](TString& s, TOut& out, TString&) -> const TString& {
                      out.emplace(std::move(*s.Clone()));
                      return *out;
                    },
                    text});
  }
  RunRows(rows, text);
}

// Whole-string case conversion over a text with a zero unit inside: both forms
// convert every unit and keep the length.
TYPED_TEST(ZeroUnitsTest, CaseConversionKeepsTheLength) {
  using TString = TypeParam;
  using TOut = std::optional<TString>;
  const auto text = this->T("a\0bC", 4);
  // Letters stand on both sides of the zero unit, so a conversion that stopped there would show:
  // upper case would give "A\0bC", and lower case would leave the C unchanged. The text is ASCII,
  // so the quick and the full form are expected to agree.
  const std::vector<TZeroUnitRow<TString>> rows = {
      {"ConvertToUpper(quick)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s.ConvertToUpper(true);
         return s;
       },
       this->T("A\0BC", 4)},
      {"ConvertToLower(quick)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s.ConvertToLower(true);
         return s;
       },
       this->T("a\0bc", 4)},
      {"ConvertToUpper(full)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s.ConvertToUpper(false);
         return s;
       },
       this->T("A\0BC", 4)},
      {"ConvertToLower(full)",
       [](TString& s, TOut&, TString&) -> const TString& {
         s.ConvertToLower(false);
         return s;
       },
       this->T("a\0bc", 4)},
  };
  RunRows(rows, text);
}

template <class TChar>
class ZeroUnitsAcrossPoliciesTest : public ::testing::Test {};
TYPED_TEST_SUITE(ZeroUnitsAcrossPoliciesTest, TCharTypes);

// Moves between policies and through ICStringInline keep texts that start
// with a zero unit or hold one inside.
TYPED_TEST(ZeroUnitsAcrossPoliciesTest, MovesAndInlineBuffersKeepTheLength) {
  using TChar = TypeParam;
  using TUnique = ICString<TChar, TUniqueStorage>;
  using TShared = ICString<TChar, TSharedStorage>;
  using TLight = ICString<TChar, TLightStorage>;
  const auto zeroFirst = Units<TChar>("\0abc", 4);
  const auto inside = Units<TChar>("x\0y", 3);
  const auto longer = Units<TChar>("0123456789\0abcdef", 17);

  for (const auto& text : {zeroFirst, inside}) {
    {
      SCOPED_TRACE("unique from shared");
      TShared source(text.data(), static_cast<std::int64_t>(text.size()));
      TUnique target;
      target = std::move(source);
      EXPECT_TRUE(HoldsUnits(target, text));
    }
    {
      SCOPED_TRACE("unique from a shared block with a second owner");
      TShared source(text.data(), static_cast<std::int64_t>(text.size()));
      const TShared owner(source);
      TUnique target;
      target = std::move(source);
      EXPECT_TRUE(HoldsUnits(target, text));
      EXPECT_TRUE(HoldsUnits(owner, text));
    }
    {
      SCOPED_TRACE("shared from unique");
      TUnique source(text.data(), static_cast<std::int64_t>(text.size()));
      TShared target;
      target = std::move(source);
      EXPECT_TRUE(HoldsUnits(target, text));
    }
    {
      SCOPED_TRACE("light from unique");
      TUnique source(text.data(), static_cast<std::int64_t>(text.size()));
      TLight target;
      target = std::move(source);
      EXPECT_TRUE(HoldsUnits(target, text));
    }
    {
      SCOPED_TRACE("ICStringInline assigned, moved from and swapped");
      ICStringInline<TChar, 8> small;
      small.Assign(text.data(), static_cast<std::int64_t>(text.size()));
      EXPECT_TRUE(HoldsUnits(small, text));
      TUnique moved;
      moved = std::move(small);
      EXPECT_TRUE(HoldsUnits(moved, text));
      TUnique other(longer.data(), static_cast<std::int64_t>(longer.size()));
      small.Swap(other);
      EXPECT_TRUE(HoldsUnits(small, longer));
      EXPECT_TRUE(HoldsUnits(other, text));
    }
  }
  {
    SCOPED_TRACE("ICStringInline grown past its buffer and back");
    ICStringInline<TChar, 8> s;
    s.Assign(inside.data(), static_cast<std::int64_t>(inside.size()));
    s.Reserve(TPosition::CodeUnits(40));
    EXPECT_TRUE(HoldsUnits(s, inside));
    s.SetCapacity(TPosition::CodeUnits(8));
    EXPECT_TRUE(HoldsUnits(s, inside));
    s.Assign(longer.data(), static_cast<std::int64_t>(longer.size()));
    s.SetCapacity(TPosition::CodeUnits(8));
    EXPECT_TRUE(HoldsUnits(s, longer.substr(0, 8)));
  }
}

}  // namespace
