// Lines and pieces: splitting comma-separated text and joining the pieces
// beside Abseil's StrSplit and StrJoin, and line-ending conversion beside a
// plain std::string loop.
#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "ic/core/char_set.h"
#include "ic/core/string.h"
#include "ic/core/string_block.h"
#include "ic/edit/lines.h"

namespace {

using namespace icbench;

// 64 KiB of short comma-separated fields: the ASCII text with its spaces and
// line breaks turned into commas.
const std::string& CommaText() {
  // Built on the first call and kept until exit, so the cases can hold a reference to it and no
  // pass pays for making it.
  static const std::string text = [] {
    std::string t = Text(TTextKind::Ascii);
    for (char& c : t) {
      // Each byte is swapped for one byte, so the size stays the same. A comma followed by a space
      // becomes two commas, which gives the splitters empty fields to handle as well.
      if (c == ' ' || c == '\n' || c == '\r') c = ',';
    }
    return t;
  }();
  return text;
}

// 64 KiB of text whose lines end in LF.
const std::string& LfText() {
  static const std::string text = [] {
    std::string t = Text(TTextKind::Ascii);
    for (char& c : t) {
      if (c == '\r') c = ' ';
    }
    return t;
  }();
  return text;
}

void AddSplitAndJoin() {
  const std::string& text = CommaText();
  const auto bytes = static_cast<std::int64_t>(text.size());
  Add("SplitText/comma", kOurs, [&text, bytes](benchmark::State& state) {
    // The set and the vector are made outside the loop, so building the set is not timed and the
    // vector is reused from pass to pass.
    const ICCharSet<char> comma(",");
    std::vector<ICStringA> pieces;
    for (auto _ : state) {
      SplitText(text.c_str(), pieces, comma, false, false, false);
      benchmark::DoNotOptimize(pieces.data());
    }
    SetBytes(state, bytes);
  });
  // The allocation floor of the pieces: each owns a block of exactly its
  // length (header, units, terminator), made and filled per pass and freed on
  // the next, as SplitText's pieces are.
  Add("SplitText/comma", kFloor, [&text, bytes](benchmark::State& state) {
    // The piece bounds are found before timing starts; the loop below then measures only freeing,
    // allocating and copying.
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // offset, length
    // The loop ends after the piece that no comma follows, so there is one piece more than there
    // are commas. For "a,,b" it records (0,1), (2,0) and (3,1), empty piece included.
    for (std::size_t start = 0;;) {
      const std::size_t comma = text.find(',', start);
      const std::size_t end = comma == std::string::npos ? text.size() : comma;
      pieces.emplace_back(start, end - start);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The null pointers let the first pass run the same delete[] as later ones, since deleting
    // null does nothing.
    std::vector<char*> blocks(pieces.size(), nullptr);
    for (auto _ : state) {
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The old block goes just before its successor of the same size is requested, so the
        // allocator can hand the same memory back.
        delete[] blocks[i];
        const auto [offset, length] = pieces[i];
        char* block = new char[TStringHeader::kShortBytes + length + 1];
        std::memcpy(block + TStringHeader::kShortBytes, text.data() + offset, length);
        block[TStringHeader::kShortBytes + length] = 0;
        blocks[i] = block;
      }
      benchmark::DoNotOptimize(blocks.data());
    }
    // Each pass frees only its predecessor's blocks, so those of the last pass are still owned
    // here.
    for (char* block : blocks) delete[] block;
    SetBytes(state, bytes);
  });
  Add("SplitText/comma", "absl", [&text, bytes](benchmark::State& state) {
    std::vector<std::string> pieces;
    for (auto _ : state) {
      // No predicate is given, so empty fields are kept as empty strings.
      pieces = absl::StrSplit(text, ',');
      benchmark::DoNotOptimize(pieces.data());
    }
    SetBytes(state, bytes);
  });

  Add("Join/comma", kOurs, [&text, bytes](benchmark::State& state) {
    const ICCharSet<char> comma(",");
    std::vector<ICStringA> pieces;
    // Splitting happens once, before the loop, so that only the joining is timed.
    SplitText(text.c_str(), pieces, comma, false, false, false);
    for (auto _ : state) {
      ICStringA joined;
      joined.Join(pieces, ",");
      benchmark::DoNotOptimize(joined.c_str());
    }
    SetBytes(state, bytes);
  });
  Add("Join/comma", "absl", [&text, bytes](benchmark::State& state) {
    const std::vector<std::string> pieces = absl::StrSplit(text, ',');
    for (auto _ : state) {
      // Joining with the separator that was split on rebuilds the input, so the byte count
      // reported below is also the output's length.
      std::string joined = absl::StrJoin(pieces, ",");
      benchmark::DoNotOptimize(joined.data());
    }
    SetBytes(state, bytes);
  });
}

void AddLineEndings() {
  const std::string& text = LfText();
  const auto bytes = static_cast<std::int64_t>(text.size());
  Add("ConvertLineEndingsToCRLF/lf", kOurs, [&text, bytes](benchmark::State& state) {
    for (auto _ : state) {
      ICStringA s;
      // Only a pointer is passed, so the end of the text is known from its terminator, unlike the
      // std loop, which has the size at hand.
      s.ConvertLineEndingsToCRLF(text.c_str());
      benchmark::DoNotOptimize(s.c_str());
    }
    SetBytes(state, bytes);
  });
  Add("ConvertLineEndingsToCRLF/lf", "std", [&text, bytes](benchmark::State& state) {
    for (auto _ : state) {
      std::string s;
      // The longest result comes from text that is all line breaks, where every byte becomes two.
      // Reserving double therefore rules out growth inside the loop.
      s.reserve(text.size() * 2);
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone CR and a CRLF pair both become one CRLF; skipping the LF of a pair keeps it from
        // being converted a second time. LfText holds no CR, so here the branch costs just its
        // test.
        if (c == '\r') {
          s += "\r\n";
          if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
          s += "\r\n";
        } else {
          s += c;
        }
      }
      benchmark::DoNotOptimize(s.data());
    }
    SetBytes(state, bytes);
  });
}

}  // namespace

IC_BENCH_CASES(lines) {
  AddSplitAndJoin();
  AddLineEndings();
}
