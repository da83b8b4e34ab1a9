// Editing: insertion, range replacement, deletion, grouping and padding
// against the std::string members that do the same work.
#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"
#include "ic/core/string_block.h"

namespace {

using namespace icbench;

// A 4 KiB line of text: edits move its tail, so the size sets the cost.
constexpr std::int64_t kBytes = 4 * 1024;

// The captured reference stays valid for as long as the process runs, since Text hands out an
// entry of a static map that is never erased.
void AddInsertion() {
  const std::string& text = Text(TTextKind::Ascii, kBytes);
  Add("Insert/middle", kOurs, [&text](benchmark::State& state) {
    for (auto _ : state) {
      // A fresh copy is made on each pass because the edit changes it. The copy is therefore part
      // of the measured time, as it is in the std twin.
      ICStringA s(text.c_str(), static_cast<std::int64_t>(text.size()));
      // ASCII text fills the 4096 bytes exactly, so the insertion point is unit 2048 and the 2048
      // bytes behind it move up by the 8 of "inserted".
      s.Insert("inserted", TPosition::CodeUnits(kBytes / 2));
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, kBytes);
  });
  Add("Insert/middle", "std", [&text](benchmark::State& state) {
    for (auto _ : state) {
      std::string s(text);
      s.insert(kBytes / 2, "inserted");
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, kBytes);
  });
  // Codepoint positions walk the UTF-8 text to the insertion point.
  const std::string& spanish = Text(TTextKind::Spanish, kBytes);
  Add("Insert/codepoint-position", kOurs, [&spanish](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(spanish.c_str(), static_cast<std::int64_t>(spanish.size()));
      // Spanish letters take one or two bytes each, so the text has over 2000 codepoints and
      // position 1000 lies inside it. Its byte offset depends on how many accented letters come
      // before, and the inserted mark is itself two bytes long.
      s.Insert(U'\u00BF', TPosition::Codepoints(1000));
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, kBytes);
  });
}

void AddReplacement() {
  const std::string& text = Text(TTextKind::Ascii, kBytes);
  // Both cases replace 10 units at offset 100. "short" has 5 units and pulls the 3986-byte tail
  // back by 5; the longer text has 25 and pushes it forward by 15.
  for (const bool longer : {false, true}) {
    const std::string name = longer ? "ReplaceRange/longer" : "ReplaceRange/shorter";
    const char* replacement = longer ? "a longer replacement text" : "short";
    // The replacement pointer is captured by value because the variable ends with this loop pass;
    // the literal it points to does not.
    Add(name, kOurs, [&text, replacement](benchmark::State& state) {
      for (auto _ : state) {
        ICStringA s(text.c_str(), static_cast<std::int64_t>(text.size()));
        s.ReplaceRange(TPosition::CodeUnits(100), 10, replacement);
        benchmark::DoNotOptimize(s.c_str());
      }
      SetBytes(state, kBytes);
    });
    Add(name, "std", [&text, replacement](benchmark::State& state) {
      for (auto _ : state) {
        std::string s(text);
        s.replace(100, 10, replacement);
        benchmark::DoNotOptimize(s.data());
      }
      SetBytes(state, kBytes);
    });
  }
  Add("Delete/front", kOurs, [&text](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(text.c_str(), static_cast<std::int64_t>(text.size()));
      // Removing the first 16 units leaves 4080 to keep, the largest tail an erase of this length
      // can have.
      s.Delete(TPosition::CodeUnits(0), 16);
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, kBytes);
  });
  Add("Delete/front", "std", [&text](benchmark::State& state) {
    for (auto _ : state) {
      std::string s(text);
      s.erase(0, 16);
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, kBytes);
  });
}

void AddGroupingAndPadding() {
  // Thousands-style grouping of a long run: one pass, one allocation.
  const std::string digits(kBytes, '7');
  // The digits are a local string, so each closure holds its own copy rather than a reference that
  // would dangle once this function returns.
  Add("InsertEvery/3", kOurs, [digits](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(digits.c_str(), static_cast<std::int64_t>(digits.size()));
      s.InsertEvery(3, ",", false);
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, kBytes);
  });
  Add("InsertEvery/3", "std", [digits](benchmark::State& state) {
    for (auto _ : state) {
      std::string out;
      // The 4096 digits form 1365 full groups and one single digit, which takes 1365 commas and
      // 5461 units. The 5462 reserved here cover that, so the appends never reallocate.
      out.reserve(digits.size() + digits.size() / 3 + 1);
      for (std::size_t i = 0; i < digits.size(); i += 3) {
        // The comma goes in front of every group but the first, so none trails the text.
        if (i != 0) out.push_back(',');
        // The append stops at the end of the source: at i = 4095 it takes the one digit left, not
        // three.
        out.append(digits, i, 3);
      }
      benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, kBytes);
  });
  // A 40-digit number brought to 64 digits: both sides start from a heap
  // copy (the text is past std::string's inline room).
  const std::string number(40, '4');
  Add("Pad/front", kOurs, [number](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s(number.c_str(), static_cast<std::int64_t>(number.size()));
      s.Pad(U'0', TPosition::CodeUnits(64), true);
      benchmark::DoNotOptimize(s.c_str());
    }
  });
  // The allocation floor of exact blocks: the copy's block, then the padded
  // text's block written once, the first released before the second.
  Add("Pad/front", kFloor, [number](benchmark::State& state) {
    const std::size_t length = number.size();
    for (auto _ : state) {
      // The block holds the header's bytes, the 40 digits and a terminator. The header bytes are
      // reserved but left unwritten, as only the allocation and the copying are to be counted.
      char* copy = new char[TStringHeader::kShortBytes + length + 1];
      std::memcpy(copy + TStringHeader::kShortBytes, number.data(), length + 1);
      benchmark::DoNotOptimize(copy);
      char* padded = new char[TStringHeader::kShortBytes + 64 + 1];
      // With 40 digits and a target of 64, this writes 24 zeros, and the digits follow at text
      // offset 24.
      std::memset(padded + TStringHeader::kShortBytes, '0', 64 - length);
      // Copying length + 1 bytes brings the terminator along, and it lands at text offset 64, the
      // last byte of the block. The first block must stay alive until this copy is done.
      std::memcpy(padded + TStringHeader::kShortBytes + 64 - length,
                  copy + TStringHeader::kShortBytes, length + 1);
      delete[] copy;
      benchmark::DoNotOptimize(padded);
      delete[] padded;
    }
  });
  Add("Pad/front", "std", [number](benchmark::State& state) {
    for (auto _ : state) {
      std::string s(number);
      // The 24 is 64 minus the 40 digits, written out by hand; it has to change together with
      // either number.
      s.insert(0, 24, '0');
      benchmark::DoNotOptimize(s.data());
    }
  });
  Add("Fill/run", kOurs, [](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s("..");
      s.Fill("..\\", 16, TPosition::CodeUnits(0));
      benchmark::DoNotOptimize(s.c_str());
    }
  });
  Add("Fill/run", "std", [](benchmark::State& state) {
    for (auto _ : state) {
      std::string s("..");
      // Clearing drops the two dots, so the result is the 16 repeats alone: 16 times 3 units, 48
      // in all.
      s.clear();
      for (int i = 0; i < 16; ++i) s.append("..\\");
      benchmark::DoNotOptimize(s.data());
    }
  });
}

}  // namespace

IC_BENCH_CASES(edit) {
  AddInsertion();
  AddReplacement();
  AddGroupingAndPadding();
}
