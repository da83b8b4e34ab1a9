// Every allocating operation of composition, search, editing, character sets
// and text services, with each allocation of the call failing in turn (scalar
// and array forms alike): the string either holds the complete result or is
// exactly as it was (text, length, capacity, block, borrowed or shared state),
// a second owner and a borrowed source never change, and nothing leaks (the
// sanitized build checks that at exit; the test main checks TNullData).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ic/charsets/codepoint_range_set.h"
#include "ic/charsets/regex_mask.h"
#include "ic/compose/builder.h"
#include "ic/compose/number_format.h"
#include "ic/compose/string_writer.h"
#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/edit/lines.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/textservices/utf8_buffer.h"

using namespace ic::testing;

namespace {

// How the string under test holds its text before the call.
enum class TStart {
  Owned,     // a block of its own, exactly the text's size
  Shared,    // TSharedStorage: the block has a second owner
  Borrowed,  // TLightStorage: the text of a caller's buffer
};

// The name goes into the trace message of RunOne's failures, so a failing row can be told apart by
// how its string held the text.
const char* StartName(TStart start) {
  switch (start) {
    case TStart::Owned: return "owned";
    case TStart::Shared: return "shared";
    case TStart::Borrowed: return "borrowed";
  }
  return "?";
}

// What the ruling compares: the units to the stored length, the block, its
// capacity and, for light strings, whether they own a block.
template <class TString>
struct TState {
  std::basic_string<typename TString::TCharType> text;
  // Compared as an address only, never read through: by the time two states are compared, the
  // block it points to may have been released.
  const typename TString::TCharType* data = nullptr;
  // Stays 0 for a light string that owns no block, because Of reads the capacity there only after
  // IsHeap has said yes.
  std::int64_t capacity = 0;
  bool heap = false;

  static TState Of(const TString& s) {
    TState state;
    state.text.assign(s.c_str(), static_cast<std::size_t>(s.GetLength()));
    state.data = s.c_str();
    if constexpr (TString::kLight) {
      state.heap = TStringProbe<TString>::IsHeap(s);
      if (state.heap) state.capacity = s.GetCapacity();
    } else {
      state.capacity = s.GetCapacity();
    }
    return state;
  }
};

// Holds the harness of the table-driven tests. A test builds rows and passes them to Run, which
// calls RunOne once for each row and start; RunOne first learns the complete result from an
// undisturbed run, then repeats the operation with failing allocations and compares the string
// with its state just before the call.
template <class TString>
class StrongGuaranteeTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  using TText = std::basic_string<TChar>;

  // One operation with the text it starts from. The operation runs many times on freshly prepared
  // strings, so it must give the same result each time and must not use up what it captured; the
  // lambdas therefore capture their texts by value or refer to objects that outlive the run.
  struct TRow {
    std::string name;
    TText text;
    std::function<void(TString&)> operation;
    // The operation's own rules keep what was written before the failed
    // growth: a prefix of the complete text is allowed too.
    bool partial = false;
  };

  // Gives only the starts the string type can represent. TShared and TLight features are asked for
  // at compile time, so a type with neither is tested from an owned block alone.
  static std::vector<TStart> Starts() {
    std::vector<TStart> starts = {TStart::Owned};
    if constexpr (TString::kShared) starts.push_back(TStart::Shared);
    if constexpr (TString::kLight) starts.push_back(TStart::Borrowed);
    return starts;
  }

  // Runs every row from every start.
  static void Run(const std::vector<TRow>& rows) {
    for (const TRow& row : rows) {
      for (const TStart start : Starts()) {
        // The trace must be set inside the inner loop, since it names both the row and the start
        // for every failure reported below it.
        SCOPED_TRACE(row.name + " (" + StartName(start) + ")");
        RunOne(row, start);
      }
    }
  }

  // The reference run and the failing runs both prepare their string through `make`, so the
  // complete text and the state before the call come from the same kind of start.
  static void RunOne(const TRow& row, TStart start) {
    // Declared before the strings, so it is destroyed after them: a borrowing string may read it
    // for as long as that string lives.
    TText buffer;  // what a borrowing string reads
    TString owner;
    // Prepares s for one run. The previous owner is dropped first, and the caller must already
    // have emptied s, because writing `buffer` anew would change the text under a string that
    // still borrows it.
    auto make = [&](TString& s) {
      owner = TString();
      buffer = row.text;
      if (start == TStart::Borrowed) {
        // Borrow is compiled for light strings only. For other types the branch is empty and is
        // not reached, because Starts leaves Borrowed out for them.
        if constexpr (TString::kLight) {
          TStringProbe<TString>::Borrow(s, buffer.c_str(),
                                        static_cast<std::int64_t>(buffer.size()));
        }
        return;
      }
      SetText(s, row.text);
      // Copying the string gives the block its second owner. That copy is what the check reads
      // later to see that the operation did not write through the shared block.
      if (start == TStart::Shared) owner = s;
    };
    TString reference;
    make(reference);
    row.operation(reference);
    // The result is copied into a plain standard string, so it no longer depends on the reference
    // string, which is emptied next and so lets go of `buffer` before `make` writes it again.
    const TText complete(reference.c_str(), static_cast<std::size_t>(reference.GetLength()));
    reference = TString();

    TString s;
    // Filled by the first callback and read by the last one. It has to be taken again for each
    // failing allocation, because every run prepares a new block that may lie at another address.
    TState<TString> before;
    // The three callbacks prepare the string, run the operation and judge the outcome. The last
    // one receives the number of the allocation that failed and whether the call threw.
    ForEachFailingAllocation(
        [&] {
          // Emptied before `make`, so that s neither borrows `buffer` nor shares the old block
          // while those are replaced.
          s = TString();
          make(s);
          before = TState<TString>::Of(s);
        },
        [&] { row.operation(s); },
        [&](std::int64_t n, bool threw) {
          SCOPED_TRACE("allocation " + std::to_string(n) + (threw ? " threw" : " swallowed"));
          const TState<TString> after = TState<TString>::Of(s);
          // Equal text is not enough: a string that moved the old text to a new block, or changed
          // its capacity on the way, counts as changed.
          const bool unchanged = after.text == before.text && after.data == before.data &&
                                 after.capacity == before.capacity && after.heap == before.heap;
          // The complete text is accepted here only when the call returned normally. A call that
          // throws must have left the old state, unless its row allows a prefix.
          const bool done = !threw && after.text == complete;
          // Compares the text with as many leading units of the complete one. The empty text and
          // the complete text pass too, while a text longer than the complete one fails, because
          // compare then sees two different lengths.
          const bool prefix = row.partial && complete.compare(0, after.text.size(), after.text) == 0;
          EXPECT_TRUE(unchanged || done || prefix)
              << "left " << ::testing::PrintToString(after.text) << " from "
              << ::testing::PrintToString(before.text) << ", complete "
              << ::testing::PrintToString(complete);
          if (start == TStart::Shared) {
            // Compared over the stored length, so a zero unit written into the owner's text, or a
            // changed length, shows up as well.
            EXPECT_EQ(TText(owner.c_str(), static_cast<std::size_t>(owner.GetLength())), row.text);
          }
          if (start == TStart::Borrowed) {
            EXPECT_EQ(buffer, row.text);
          }
        });
    s = TString();
  }
};
// Each TYPED_TEST below is compiled once per string type in this list. Operations that only some
// types have must therefore sit behind `if constexpr` and not in the common table.
TYPED_TEST_SUITE(StrongGuaranteeTest, ic::testing::TAllStringTypes);

// Units of TChar: ASCII as it stands, other bytes unit for byte.
template <class TString>
auto T(const char* text) {
  return U<TString>(text);
}

// Elements for Join in the string's character type.
template <class TString>
std::vector<ICString<typename TString::TCharType, TUniqueStorage>> Elements() {
  using TElement = ICString<typename TString::TCharType, TUniqueStorage>;
  // The elements use TUniqueStorage whatever the string under test uses, so Join is tested with
  // elements whose type may differ from that of its target.
  std::vector<TElement> elements;
  // The empty piece covers an element that contributes no units, and the last one makes the joined
  // text much longer than the 8 units of "old text".
  for (const char* piece : {"alpha", "", "beta", "a much longer element than the rest"}) {
    const auto units = U<TString>(piece);
    elements.emplace_back(units.c_str(), static_cast<std::int64_t>(units.size()));
  }
  return elements;
}

TYPED_TEST(StrongGuaranteeTest, CompositionLeavesTheStringUnchangedOrComplete) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  using TRow = typename TestFixture::TRow;
  const auto word = T<TString>("-appended text that grows the block-");
  const auto sample = T<TString>("sample text");
  std::vector<TRow> rows = {
      {"Append(text)", sample, [word](TString& s) { s.Append(word.c_str()); }},
      {"Append(text, count)", sample,
       [word](TString& s) { s.Append(word.c_str(), std::int64_t{10}); }},
      {"Append(char)", sample, [](TString& s) { s.Append('!'); }},
      {"AppendCodepoint(U+1F600)", sample, [](TString& s) { s.AppendCodepoint(U'\U0001F600'); }},
      {"Append(int)", sample, [](TString& s) { s.Append(-1234567); }},
      {"Append(long long)", sample, [](TString& s) { s.Append(9223372036854775807LL); }},
      {"Append(float)", sample, [](TString& s) { s.Append(3.25f); }},
      {"AppendHex", sample, [](TString& s) { s.AppendHex(0xDEADBEEFu); }},
      {"Assign(int)", sample, [](TString& s) { s.Assign(-42); }},
      {"Assign(unsigned long long)", T<TString>("x"),
       [](TString& s) { s.Assign(18446744073709551615ULL); }},
      {"Assign(int, format)", sample,
       [](TString& s) {
         TDecimalFormat<TChar> format = TDecimalFormat<TChar>::Default;
         format.MinWidth = 30;
         s.Assign(7, format);
       }},
      {"Assign(float)", T<TString>("x"), [](TString& s) { s.Assign(1.5f); }},
      {"AssignHex", T<TString>("x"), [](TString& s) { s.AssignHex(0x1234567890ABCDEFull); }},
      {"AssignAlphabetic", T<TString>("x"), [](TString& s) { s.AssignAlphabetic(12345, true); }},
      {"AssignRoman", T<TString>("x"), [](TString& s) { s.AssignRoman(3888, false); }},
      {"Assign(builder)", sample,
       [word](TString& s) { s.Assign(word.c_str() + s + U'\u00E9'); }},
      {"Append(builder)", sample, [word](TString& s) { s.Append(s + word.c_str()); }},
      {"Assign(pieces)", sample,
       [word](TString& s) {
         s.Assign(TPiece<TChar>::From(word.c_str()), TPiece<TChar>::From(s.c_str()));
       }},
      {"Append(piece)", sample,
       [word](TString& s) { s.Append(TPiece<TChar>::From(word.c_str())); }},
      {"WriteAt(text)", sample,
       [word](TString& s) {
         std::int64_t cursor = s.GetLength();
         s.WriteAt(word.c_str(), cursor, 0, -1);
         Probe(s).EndWriteAt(cursor);
       }},
      {"writer, two passes", sample,
       [word](TString& s) {
         ICStringWriter<TChar, typename TString::TStorageType> writer(s, 0);
         while (writer.NextPass()) writer << word.c_str() << 'x' << word.c_str();
       }},
  };
  if constexpr (TString::kUnique) {
    const auto format = T<TString>("%s=%d %08.3f");
    rows.push_back({"Format", sample, [format, word](TString& s) {
                      s.Format(format.c_str(), word.c_str(), 42, 2.5);
                    }});
    rows.push_back({"AssignDouble", sample, [](TString& s) {
                      s.AssignDouble(12345.678, 3, true, 0.0, true, false, true);
                    }});
  }
  TestFixture::Run(rows);
}

// Covers taking a part of the string, either in place or through a new string assigned back. In
// the second form the result is made first and assigned afterwards, so a failure while it is made
// must leave s alone.
TYPED_TEST(StrongGuaranteeTest, ExtractionLeavesTheStringUnchangedOrComplete) {
  using TString = TypeParam;
  using TRow = typename TestFixture::TRow;
  // The equals signs stand at 5 and 10. KeepLeft(5) therefore leaves "alpha", KeepMid(6, 4)
  // "beta", KeepRight(5) "gamma", and the pointer c_str() + 6 starts at "beta=gamma".
  const auto text = T<TString>("alpha=beta=gamma");
  const auto equals = T<TString>("=");
  std::vector<TRow> rows = {
      {"KeepLeft", text, [](TString& s) { s.KeepLeft(TPosition::CodeUnits(5)); }},
      {"KeepMid", text, [](TString& s) { s.KeepMid(TPosition::CodeUnits(6), 4); }},
      {"KeepRight", text, [](TString& s) { s.KeepRight(TPosition::CodeUnits(5)); }},
      {"KeepFrom", text, [](TString& s) { s.KeepFrom(s.c_str() + 6); }},
      {"Left into itself", text, [](TString& s) { s = s.Left(TPosition::CodeUnits(5)); }},
      {"Mid(out)", text,
       [](TString& s) {
         // The result goes to a local string, while the harness looks only at s. The complete text
         // of this row is thus the starting text itself.
         TString out;
         s.Mid(out, TPosition::CodeUnits(6));
       }},
      {"BeforeLast", text,
       [equals](TString& s) { s = s.BeforeLast(equals.c_str(), nullptr); }},
      {"AfterFirst", text,
       [equals](TString& s) { s = s.AfterFirst(equals.c_str(), nullptr); }},
  };
  TestFixture::Run(rows);
}

// Covers edits that grow, shrink or keep the size of the text. The growing ones need room beyond a
// block of exactly the text's size; the others still have to cope with a block that is shared or
// only borrowed.
TYPED_TEST(StrongGuaranteeTest, EditingLeavesTheStringUnchangedOrComplete) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  using TRow = typename TestFixture::TRow;
  // 39 units, so inserting it into the 6 of "abcdef" needs 45.
  const auto ins = T<TString>("<inserted text, longer than the string>");
  // A zero unit inside the text and a UTF-8 sequence cut short at the end.
  TChar zeroUnits[] = {'a', 'b', 0, 'c', 'd', 0};
  // The count of 5 keeps the units a, b, 0, c, d and leaves out the closing zero; without it the
  // text would end after "ab". The insertion at position 2 then falls exactly on the inner zero.
  const auto withZero = std::basic_string<TChar>(zeroUnits, 5);
  // E2 announces a three-byte sequence of which only two bytes are present, so a narrow string
  // ends in the middle of a codepoint.
  const auto cutShort = T<TString>("ab \xE2\x82");
  const auto padded = T<TString>("  \t some   padded    text \r\n ");
  // Mixes CRLF, lone LF and lone CR. Turning a lone break into CRLF adds a unit and turning CRLF
  // into LF removes one, so the rows using it cover both directions.
  const auto lines = T<TString>("one\r\ntwo\nthree\rfour\n");
  const auto title = T<TString>("the quick brown fox \xC3\xA9t\xC3\xA9");
  const auto sep = T<TString>(", ");
  const auto blanks = T<TString>(" \t");
  const auto dash = T<TString>("-");
  // Occurs three times in "abcbdb". Replacing all of them with nothing leaves the 3 units "acd";
  // replacing them with the 22 units of `longer` gives 3 + 3 * 22 = 69.
  const auto pat = T<TString>("b");
  const auto nothing = T<TString>("");
  const auto longer = T<TString>("[a longer replacement]");
  const auto crlf = T<TString>("\r\n");
  const auto foreign = T<TString>("first\nsecond\nthird\n");
  const auto elements = Elements<TString>();
  std::vector<TRow> rows = {
      {"Insert(text)", T<TString>("abcdef"),
       [ins](TString& s) { s.Insert(ins.c_str(), TPosition::CodeUnits(3)); }},
      {"Insert(text) at a zero unit", withZero,
       [ins](TString& s) { s.Insert(ins.c_str(), TPosition::CodeUnits(2)); }},
      {"Insert(codepoint)", T<TString>("abcdef"),
       [](TString& s) { s.Insert(U'\U0001F600', TPosition::CodeUnits(1)); }},
      {"Insert(own text)", T<TString>("abcdef"),
       [](TString& s) { s.Insert(s.c_str() + 1, TPosition::CodeUnits(0)); }},
      {"InsertEvery", T<TString>("abcdefghijkl"),
       [dash](TString& s) { s.InsertEvery(3, dash.c_str(), false); }},
      {"Pad", T<TString>("abc"), [](TString& s) { s.Pad(U'*', TPosition::CodeUnits(40), true); }},
      {"Overwrite past the end", T<TString>("abcdef"),
       [ins](TString& s) { s.Overwrite(TPosition::CodeUnits(4), ins.c_str()); }},
      {"Overwrite inside", T<TString>("abcdef"),
       [dash](TString& s) { s.Overwrite(TPosition::CodeUnits(1), dash.c_str()); }},
      {"Fill", T<TString>("abcdef"),
       [dash](TString& s) { s.Fill(dash.c_str(), 1, 50, TPosition::CodeUnits(2)); }},
      {"ReplaceRange growing", T<TString>("abcdef"),
       [ins](TString& s) { s.ReplaceRange(TPosition::CodeUnits(1), 2, ins.c_str()); }},
      {"ReplaceRange shrinking", T<TString>("abcdef"),
       [dash](TString& s) { s.ReplaceRange(TPosition::CodeUnits(1), 3, dash.c_str()); }},
      {"Delete", T<TString>("abcdef"), [](TString& s) { s.Delete(TPosition::CodeUnits(1), 2); }},
      {"Delete in a cut-short text", cutShort,
       [](TString& s) { s.Delete(TPosition::CodeUnits(0), 1); }},
      {"Replace growing", T<TString>("abcbdb"),
       [pat, longer](TString& s) { s.Replace(pat.c_str(), longer.c_str()); }},
      {"Replace shrinking", T<TString>("abcbdb"),
       [pat, nothing](TString& s) { s.Replace(pat.c_str(), nothing.c_str()); }},
      {"Replace counted", T<TString>("abcbdb"),
       [pat, longer](TString& s) { s.Replace(pat.c_str(), longer.c_str(), 2); }},
      {"ReplaceCodepoint growing", T<TString>("a/b/c"),
       [](TString& s) { s.ReplaceCodepoint(U'/', U'\U0001F600'); }},
      {"ReplaceCodepoint same size", T<TString>("a/b/c"),
       [](TString& s) { s.ReplaceCodepoint(U'/', U'\\'); }},
      {"ReplaceExtraSpaces", padded,
       [blanks](TString& s) { s.ReplaceExtraSpaces(blanks.c_str()); }},
      {"Trim", padded, [](TString& s) { s.Trim(); }},
      {"TrimLeft", padded, [](TString& s) { s.TrimLeft(); }},
      {"TrimRight", padded, [](TString& s) { s.TrimRight(); }},
      {"Trim(set)", padded, [blanks](TString& s) { s.Trim(blanks.c_str()); }},
      {"CollapseRuns", padded,
       [blanks](TString& s) { s.CollapseRuns(blanks.c_str(), TChar('_'), nullptr); }},
      {"CollapseRunsAndTrim", padded,
       [blanks](TString& s) { s.CollapseRunsAndTrim(blanks.c_str(), TChar('_'), nullptr); }},
      {"ConvertToTitleCase", title, [](TString& s) { s.ConvertToTitleCase(); }},
      {"ConvertLineEndings(own, CRLF)", lines,
       [crlf](TString& s) { s.ConvertLineEndings(crlf.c_str()); }},
      {"ConvertLineEndingsToLF(own)", lines,
       [](TString& s) { s.ConvertLineEndingsToLF(s.c_str()); }},
      {"ConvertLineEndings(foreign, CRLF)", T<TString>("abc"),
       [foreign, crlf](TString& s) { s.ConvertLineEndings(foreign.c_str(), crlf.c_str()); }},
      {"Join(text)", T<TString>("old text"),
       [elements, sep](TString& s) { s.Join(elements, sep.c_str()); }},
      {"Join(codepoint)", T<TString>("old text"),
       [elements](TString& s) { s.Join(elements, U'\u00E9'); }},
      {"Join(nothing)", T<TString>("old text"),
       [](TString& s) { s.Join({}, U','); }},
      {"KeepBeforeColon", T<TString>("prefix:rest"), [](TString& s) { s.KeepBeforeColon(); }},
  };
  if constexpr (!TString::kLight) {  // a light result borrows the source's text
    rows.push_back({"AssignMid", T<TString>("abcdef"), [](TString& s) {
                      // Made inside the operation, so an allocation of this copy takes its turn in
                      // failing too; a throw here leaves s before AssignMid has begun.
                      const TString source(s);
                      s.AssignMid(source, TPosition::CodeUnits(2));
                    }});
  }
  TestFixture::Run(rows);
}

// Covers rewriting by character sets, then tokenizing and regex calls. The latter only read the
// string, so for them the complete text equals the starting text and s must come out untouched.
TYPED_TEST(StrongGuaranteeTest, SetRewritesLeaveTheStringUnchangedOrComplete) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  using TRow = typename TestFixture::TRow;
  const auto text = T<TString>("Hello, (quoted) World! [x] 123");
  // Six of the 30 units of `text` are in this set. Replacing each with U+1F600, four units in
  // UTF-8 and two in UTF-16, gives 48 units in a narrow string and 36 in a wide one.
  const auto vowels = T<TString>("aeiou");
  // Paired by index with `upper`: l becomes L and o becomes O, which keeps the size. The row with
  // U+20AC is the widening one in narrow strings, where one unit becomes three.
  const auto letters = T<TString>("lo");
  const auto upper = T<TString>("LO");
  const auto open = T<TString>("([");
  const auto close = T<TString>(")]");
  const auto delimiters = T<TString>(" ,");
  const auto pattern = T<TString>("[A-Z][a-z]+");
  std::vector<TRow> rows = {
      {"RemoveChars(text)", text, [vowels](TString& s) { s.RemoveChars(vowels.c_str()); }},
      {"RemoveChars(codepoint)", text, [](TString& s) { s.RemoveChars(std::int32_t{'l'}); }},
      {"KeepChars", text, [vowels](TString& s) { s.KeepChars(vowels.c_str()); }},
      {"ReplaceChars", text,
       [vowels](TString& s) { s.ReplaceChars(vowels.c_str(), std::int32_t{0x1F600}); }},
      {"RemoveSections", text,
       [open, close](TString& s) { s.RemoveSections(open.c_str(), close.c_str(), false); }},
      {"Translate", text,
       [letters, upper](TString& s) { s.Translate(letters.c_str(), upper.c_str()); }},
      {"Translate to a wider codepoint", text,
       [](TString& s) { s.Translate(std::int32_t{'o'}, std::int32_t{0x20AC}); }},
      {"NextToken", text,
       [delimiters](TString& s) {
         // Local to the run, so each call starts at the beginning of the text, whatever a failed
         // call before it did.
         std::int64_t position = 0;
         const TString token = s.NextToken(delimiters.c_str(), position);
         (void)token;
       }},
      {"NextTokenByString", text,
       [delimiters](TString& s) {
         std::int64_t position = 0;
         const TString token = s.NextTokenByString(delimiters.c_str(), position);
         (void)token;
       }},
      {"FindRegex", text,
       [pattern](TString& s) {
         // A new mask for each run, so nothing left in it by a failed call can reach the next one.
         TRegexMask<TChar> mask;
         (void)s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), mask);
       }},
      {"MatchesRegex", text,
       [pattern](TString& s) {
         TRegexMask<TChar> mask;
         (void)s.MatchesRegex(pattern.c_str(), mask);
       }},
  };
  TestFixture::Run(rows);
}

// Covers escaping, URL and path operations. The static functions return a new string that is
// assigned to s, so a failure while they work must leave the old "x" in place.
TYPED_TEST(StrongGuaranteeTest, TextServicesLeaveTheStringUnchangedOrComplete) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  using TRow = typename TestFixture::TRow;
  // Contains all five characters that XML has predefined entities for, along with a blank, a line
  // break and bytes from 0x80 on, so one text serves the XML, HTML, percent and quoted-printable
  // rows.
  const auto markup = T<TString>("a < b && \"c\" > 'd' \xC3\xA9\n");
  const auto refs = T<TString>("&lt;&#x1F600;&amp;&#233;&eacute;");
  const auto path = T<TString>("C:\\Program Files\\My App\\a.txt");
  const auto unc = T<TString>("\\\\server\\share\\a b");
  const auto url = T<TString>("file:///C:/Program%20Files/My%20App/a.txt");
  // %C3%A9 is one codepoint spread over two escapes, and %2F is an escaped slash.
  const auto percent = T<TString>("a%20b%C3%A9%2Fc");
  const auto base = T<TString>("C:\\Program Files\\Other\\");
  // Names a file in C:\Program Files, so `path` lies below its directory as My App\a.txt. Seen
  // from `base`, one directory deeper, the same path starts by going up: ..\My App\a.txt.
  const auto baseFile = T<TString>("C:\\Program Files\\report.doc");
  const auto messy = T<TString>("C:/a/./b/../c//d.txt");
  // Taken from `base`, the two dots cancel "Other", which leads to C:\Program Files\docs\x.txt.
  const auto relative = T<TString>("..\\docs\\x.txt");
  // The closing `true` in the EscapeHtml and AssignHtml rows sets `partial`. The other rows leave
  // it false and must hold either the old state or the whole result.
  std::vector<TRow> rows = {
      {"EscapeXml", markup, [](TString& s) { s.EscapeXml(true, nullptr); }},
      {"DecodeCharacterReferences", refs,
       [](TString& s) { s.DecodeCharacterReferences(true, true); }},
      {"EscapeHtml", markup, [](TString& s) { s.EscapeHtml(true); }, true},
      {"AssignHtml", T<TString>("x"),
       [markup](TString& s) { s.AssignHtml(markup.c_str(), true); }, true},
      {"PercentEncode(0)", path, [](TString& s) { s.PercentEncode(0); }},
      {"PercentEncode(2)", markup, [](TString& s) { s.PercentEncode(2); }},
      {"PercentDecode", percent, [](TString& s) { s.PercentDecode(); }},
      {"ConvertPathToFileUrl(drive)", path, [](TString& s) { s.ConvertPathToFileUrl(); }},
      {"ConvertPathToFileUrl(UNC)", unc, [](TString& s) { s.ConvertPathToFileUrl(); }},
      {"ConvertPathToFileUrl(URL)", url, [](TString& s) { s.ConvertPathToFileUrl(); }},
      {"ConvertPathToFileUrl(relative)", relative, [](TString& s) { s.ConvertPathToFileUrl(); }},
      {"ConvertFileUrlToPath", url, [](TString& s) { s.ConvertFileUrlToPath(); }},
      {"ConvertFileUrlToPath(leading blanks)", T<TString>("  file://server/a%20b"),
       [](TString& s) { s.ConvertFileUrlToPath(); }},
      {"EnsureTrailingSeparator", T<TString>("C:\\dir  "),
       [](TString& s) { s.EnsureTrailingSeparator(); }},
      {"KeepDirectory", path, [](TString& s) { s.KeepDirectory(true); }},
      {"KeepFileName", path, [](TString& s) { s.KeepFileName(); }},
      {"StripDriveOrScheme", path, [](TString& s) { s.StripDriveOrScheme(); }},
      {"RemoveExtension", path, [](TString& s) { s.RemoveExtension(); }},
      {"NormalizePath", messy, [](TString& s) { s.NormalizePath(true, true); }},
      {"NormalizeAbsolutePath", messy, [](TString& s) { s.NormalizeAbsolutePath(); }},
      {"CanonicalizePath", messy, [](TString& s) { s.CanonicalizePath(true); }},
      {"ResolvePath", relative,
       [base](TString& s) { s.ResolvePath(base.c_str(), nullptr, true, true); }},
      {"MakeRelativePath(inside)", path,
       [baseFile](TString& s) { s.MakeRelativePath(baseFile.c_str(), nullptr, true, false); }},
      {"MakeRelativePath(up)", path,
       [base](TString& s) { s.MakeRelativePath(nullptr, base.c_str(), true, false); }},
      {"GetRelativePath", path,
       [base](TString& s) {
         const TString relativePath = s.GetRelativePath(nullptr, base.c_str(), true, false);
         (void)relativePath;
       }},
      {"PathToFileUrl", T<TString>("x"),
       [path](TString& s) { s = TString::PathToFileUrl(path.c_str()); }},
      {"FileUrlToPath", T<TString>("x"),
       [url](TString& s) { s = TString::FileUrlToPath(url.c_str()); }},
      {"MakeHtml", T<TString>("x"),
       [markup](TString& s) { s = TString::MakeHtml(markup.c_str(), false); }},
      {"EscapeXml(static)", T<TString>("x"),
       [markup](TString& s) { s = TString::EscapeXml(markup.c_str(), false, nullptr); }},
      {"ConvertFromUTF8String(buffer)", T<TString>("x"),
       [](TString& s) {
         // Built inside the operation, so an allocation for the buffer can be the one that fails,
         // before s is touched at all.
         const TUTF8Buffer buffer(u"caf\u00E9 \U0001F600 text");
         s.ConvertFromUTF8String(buffer);
       }},
  };
  if constexpr (sizeof(TChar) == 2) {
    rows.push_back({"ConvertFromUTF8String(text)", T<TString>("x"), [](TString& s) {
                      // The ten UTF-8 bytes stand for six codepoints, which take seven UTF-16
                      // units because the last one needs a surrogate pair.
                      s.ConvertFromUTF8String("caf\xC3\xA9 \xF0\x9F\x98\x80", -1);
                    }});
    // U+00E9 is one unit here and two as UTF-8, so the text grows from 9 units to 10.
    rows.push_back({"_ConvertToUTF8Units", T<TString>("caf\xE9 text"),
                    [](TString& s) { s._ConvertToUTF8Units(); }});
    rows.push_back({"ToUTF8", markup, [](TString& s) { (void)s.ToUTF8(); }});
  }
  if constexpr (TString::kUnique && sizeof(TChar) == 2) {
    rows.push_back({"EncodeQuotedPrintable", markup,
                    [](TString& s) { s.EncodeQuotedPrintable(); }});
  }
  TestFixture::Run(rows);
}

// The partial texts a failed EscapeHtml leaves, one per failing allocation
// that left neither the old text nor the complete one.
template <class TString>
std::vector<std::basic_string<typename TString::TCharType>> EscapeHtmlPartials(bool shared) {
  using TText = std::basic_string<typename TString::TCharType>;
  const TText text = U<TString>("x < y && \"quoted\" > 'z', and a tail long enough to grow");
  std::vector<TText> partials;
  TString s;
  TString owner;
  ForEachFailingAllocation(
      [&] {
        // Both strings let go of the old block before the text is set, so every run starts from a
        // new block with one owner, or with two when `shared` is set.
        owner = TString();
        s = TString();
        SetText(s, text);
        if (shared) owner = s;
      },
      [&] { s.EscapeHtml(false); },
      [&](std::int64_t, bool threw) {
        EXPECT_TRUE(threw);
        const TText now(s.c_str());
        // A failure before anything was written leaves the old text and adds no entry. The lists
        // for a shared and a private block can therefore be equal even if one of the runs makes
        // more allocations.
        if (now != text) partials.push_back(now);
      });
  return partials;
}

// EscapeHtml keeps what it wrote before the failed growth; on a block with a
// second owner it keeps the same text as on a private block, not nothing.
template <class TString>
void ExpectTheSamePartialsWhenShared() {
  const auto alone = EscapeHtmlPartials<TString>(false);
  const auto shared = EscapeHtmlPartials<TString>(true);
  // Without this check two empty lists would compare equal, and the test would pass without having
  // seen a single partial text.
  ASSERT_FALSE(alone.empty());
  EXPECT_FALSE(alone.front().empty());
  // Compares number, order and content of the partial texts, so a shared block must give the same
  // ones at the same steps of growth.
  EXPECT_EQ(shared, alone);
}

TEST(EscapeHtmlFailureTest, KeepsTheSamePartialTextOnASharedBlock) {
  ExpectTheSamePartialsWhenShared<ICString<char, TSharedStorage>>();
  ExpectTheSamePartialsWhenShared<ICString<char16_t, TSharedStorage>>();
}

// The vector SplitText fills holds the old elements and nothing else, or all
// the pieces, whichever allocation fails.
TYPED_TEST(StrongGuaranteeTest, SplitTextLeavesTheVectorUnchangedOrComplete) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  using TElement = ICString<TChar, TUniqueStorage>;
  // Has blanks around some separators and an empty piece between two commas.
  const auto text = T<TString>("alpha, beta,,gamma , delta");
  const auto comma = T<TString>(",");
  // Built once outside the failing calls, so its own allocations are not among those that fail.
  const ICCharSet<TChar> separators(comma.c_str());
  // Copies the elements out as plain text, so the comparison concerns their content and not the
  // blocks that hold it.
  auto texts = [](const std::vector<TElement>& elements) {
    std::vector<std::basic_string<TChar>> out;
    for (const TElement& e : elements) out.emplace_back(e.c_str());
    return out;
  };
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "replace");
    std::vector<TElement> elements;
    auto reset = [&] {
      elements.clear();
      // The one old element, a comma. With `append` it must still stand in front of the pieces
      // after success; without it, it must be gone then but present after a failure.
      elements.emplace_back(comma.c_str());
    };
    reset();
    SplitText(text.c_str(), elements, separators, true, false, append);
    const auto complete = texts(elements);
    reset();
    const auto before = texts(elements);
    ForEachFailingAllocation(
        reset, [&] { SplitText(text.c_str(), elements, separators, true, false, append); },
        [&](std::int64_t, bool threw) {
          // A failure must reach the caller. A call that returned normally with the old vector
          // would otherwise pass the check below as unchanged.
          EXPECT_TRUE(threw);
          const auto now = texts(elements);
          EXPECT_TRUE(now == before || now == complete) << now.size() << " elements";
        });
  }
}

// A token whose block cannot be made leaves the caller's tokenizing loop
// where it was: `position` and `atEnd` keep their values, so the call can be
// made again and no token is lost. Every form: ASCII sets (object and text
// form), a set with a member from 0x80 on, a codepoint, a delimiter string.
TYPED_TEST(StrongGuaranteeTest, FailedTokenLeavesThePositionAndEndFlag) {
  using TString = TypeParam;
  using TChar = typename TString::TCharType;
  // The commas stand at 5 and 16 and the blank at 10. From position 6 a set with the blank gives
  // "beta", a comma alone gives "beta gamma", and the delimiter string "ta", found at 8, gives
  // "be".
  const auto text = T<TString>("alpha,beta gamma,delta");
  const TString s(text.c_str());
  const auto blanks = T<TString>(", ");
  // The bytes from 0x80 on occur nowhere in `text`. They only change the kind of set, so the comma
  // is still what ends the token.
  const auto high = T<TString>(",\xC3\xA9");
  const auto word = T<TString>("ta");
  // Counts the terminating zero as well: 22 units of text and 1.
  const auto count = static_cast<std::int64_t>(text.size()) + 1;
  struct TRow {
    const char* name;
    std::function<TString(std::int64_t&, bool*)> call;
    const char* token;
  };
  const TRow rows[] = {
      {"ASCII set",
       [&](std::int64_t& p, bool* e) {
         return s.NextToken(blanks.c_str(), p, nullptr, false, 0, e);
       },
       "beta"},
      {"ASCII set, text form",
       [&](std::int64_t& p, bool* e) {
         return TString::NextToken(text.c_str(), count, blanks.c_str(), p, nullptr, false, 0, e);
       },
       "beta"},
      {"set from 0x80",
       [&](std::int64_t& p, bool* e) { return s.NextToken(high.c_str(), p, nullptr, false, 0, e); },
       "beta gamma"},
      {"codepoint",
       [&](std::int64_t& p, bool* e) {
         return s.NextToken(std::int32_t{','}, p, nullptr, false, 0, e);
       },
       "beta gamma"},
      {"string",
       [&](std::int64_t& p, bool* e) {
         return s.NextTokenByString(word.c_str(), p, nullptr, false, 0, e);
       },
       "be"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::int64_t position = 6;
    // Starts as true although the token lies in the middle of the text. Success sets it to false,
    // so an untouched flag can be told from a written one.
    bool atEnd = true;
    const TString complete = row.call(position, &atEnd);
    ASSERT_EQ(std::basic_string<TChar>(complete.c_str()), T<TString>(row.token));
    // The position after an undisturbed call. A call that returns normally despite a failed
    // allocation must arrive at the same place.
    const std::int64_t after = position;
    ASSERT_FALSE(atEnd);
    ForEachFailingAllocation(
        [&] {
          position = 6;
          atEnd = true;
        },
        [&] { (void)row.call(position, &atEnd); },
        [&](std::int64_t, bool threw) {
          // A throw must leave both values as they were set before the call. A normal return means
          // the token was delivered, so both must have moved on.
          if (threw) {
            EXPECT_EQ(position, 6);
            EXPECT_TRUE(atEnd);
          } else {
            EXPECT_EQ(position, after);
            EXPECT_FALSE(atEnd);
          }
        });
  }
}

// Range sets: Add (with and without the case closure), Complement and
// Subtract leave the set as it was or complete, and Contains agrees with the
// ranges on every ASCII codepoint either way.
TEST(RangeSetStrongGuaranteeTest, FailedGrowthLeavesTheSetUnchangedOrComplete) {
  struct TRow {
    const char* name;
    std::function<void(ICCodepointRangeSet&)> operation;
  };
  ICCodepointRangeSet other;
  // Ranges of three codepoints with gaps of four, [0x20, 0x22], [0x27, 0x29] and so on. They cut
  // across the ranges `make` builds, so Subtract has many pieces to work out.
  for (std::uint32_t c = 0x20; c < 0x3000; c += 7) other.Add({c, c + 2});
  const TRow rows[] = {
      {"Add", [](ICCodepointRangeSet& set) { set.Add({0x4000, 0x4010}); }},
      {"Add(case closure)", [](ICCodepointRangeSet& set) { set.Add({0x41, 0x7A}, true); }},
      // k widens [0x6C, 0x7F] in place, then K and the Kelvin sign need room.
      {"Add(case closure, k)", [](ICCodepointRangeSet& set) { set.Add({0x6B, 0x6B}, true); }},
      {"Add(case closure, Greek)",
       [](ICCodepointRangeSet& set) { set.Add({0x391, 0x3C9}, true); }},
      {"Complement", [](ICCodepointRangeSet& set) { set.Complement(); }},
      {"Subtract", [&other](ICCodepointRangeSet& set) { set.Subtract(other); }},
  };
  auto make = [] {
    ICCodepointRangeSet set;
    set.Add({0x30, 0x39});
    set.Add({0x6C, 0x7F});
    // Ranges of five codepoints with gaps of six. They do not touch, so they stay separate and the
    // set holds 722 of them besides the two ASCII ones; the last ends at 0x1FFF, below the range
    // that the plain Add row adds.
    for (std::uint32_t c = 0x100; c < 0x2000; c += 11) set.Add({c, c + 4});
    return set;
  };
  // Compares Contains with a plain search through Ranges for each codepoint below 0x80. An
  // operation that updated one of the two answers and then failed on the other would be caught
  // here, even if the ranges alone look right.
  auto asciiAgrees = [](const ICCodepointRangeSet& set) {
    for (std::uint32_t c = 0; c < 0x80; ++c) {
      bool inRanges = false;
      for (const TCodepointRange& r : set.Ranges()) inRanges = inRanges || (r.first <= c && c <= r.last);
      if (set.Contains(c) != inRanges) return false;
    }
    return true;
  };
  // A copy holds its ranges in an array of exactly their number, so the
  // first range an operation adds needs a new array.
  const ICCodepointRangeSet before = make();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    ICCodepointRangeSet complete(before);
    row.operation(complete);
    // Emplacing destroys the old set and copies `before` anew. Assigning to an existing set could
    // keep an array that had already grown, and the operation might then need no allocation.
    std::optional<ICCodepointRangeSet> set;
    ForEachFailingAllocation([&] { set.emplace(before); }, [&] { row.operation(*set); },
                       [&](std::int64_t n, bool threw) {
                         SCOPED_TRACE("allocation " + std::to_string(n));
                         EXPECT_TRUE(threw);
                         // Some operations take several steps, such as the case closure of k,
                         // which widens one range before it adds others. A failure between the
                         // steps must not leave the first of them behind.
                         EXPECT_TRUE(*set == before || *set == complete);
                         EXPECT_TRUE(asciiAgrees(*set));
                       });
  }
}

}  // namespace
