#include "ic/core/utf8_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ic/core/case_mapping.h"
#include "ic/testing/allocation_counter.h"

namespace {

using namespace ic::testing;

// `text` and its terminator at the start of a heap buffer of exactly `size`
// bytes (at least the text's), so that AddressSanitizer sees any access past
// it. The bytes after the terminator are 0x55.
std::vector<char> Buffer(const std::string& text, std::size_t size) {
  std::vector<char> buffer(std::max(size, text.size() + 1), '\x55');
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string InPlace(const std::string& text, TCodepointMapping mapping) {
  std::vector<char> buffer = Buffer(text, 0);
  MapUTF8InPlace(buffer.data(), mapping);
  return std::string(buffer.data(), text.size());  // the byte length never changes
}

const TCodepointMapping kLower = CodepointToLower;
const TCodepointMapping kUpper = CodepointToUpper;

// The codepoints whose mappings are not each other's inverse or change the
// UTF-8 length, through both rewrites. The in-place form keeps the byte length,
// so a codepoint whose mapped form is longer or shorter keeps its bytes; the
// buffer form rewrites it and grows or shrinks the text. A buffer that has room
// only for the source text is refused with the size the mapped text needs.
TEST(MapUTF8, CasePairsInPlaceAndInABuffer) {
  struct TCase {
    const char* Text;
    TCodepointMapping Mapping;
    const char* InPlace;
    const char* Full;
    bool Temporary;  // the full form needs a temporary array (some codepoint grows)
  };
  const TCase cases[] = {
      {"\u017F", kLower, "\u017F", "\u017F", false},  // long s has no lower mapping
      {"\u017F", kUpper, "\u017F", "S", false},       // ... and uppers to S (2 bytes to 1)
      {"\u0130", kLower, "\u0130", "i", false},       // dotted capital I lowers to i
      {"\u0130", kUpper, "\u0130", "\u0130", false},
      {"\u0131", kUpper, "\u0131", "I", false},  // dotless i uppers to I
      {"\u0131", kLower, "\u0131", "\u0131", false},
      {"\u212A", kLower, "\u212A", "k", false},  // Kelvin sign: 3 bytes to 1
      {"\u212A", kUpper, "\u212A", "\u212A", false},
      {"\u00DF", kLower, "\u00DF", "\u00DF", false},  // sharp s keeps itself both ways
      {"\u00DF", kUpper, "\u00DF", "\u00DF", false},
      {"\u1E9E", kLower, "\u1E9E", "\u00DF", false},  // capital sharp s: 3 bytes to 2
      {"\u1E9E", kUpper, "\u1E9E", "\u1E9E", false},
      {"\u023A", kLower, "\u023A", "\u2C65", true},   // grows: 2 bytes to 3
      {"\u2C65", kUpper, "\u2C65", "\u023A", false},  // shrinks in place: 3 bytes to 2
      {"\u00E9", kUpper, "\u00C9", "\u00C9", false},  // same length: both forms rewrite
      {"Ab\u00E9\u023Az", kLower, "ab\u00E9\u023Az", "ab\u00E9\u2C65z", true},
      {"Ab\u00E9\u023Az", kUpper, "AB\u00C9\u023AZ", "AB\u00C9\u023AZ", false},
      // One codepoint shrinks and one grows: same total, still a temporary.
      {"\u0130\u023A", kLower, "\u0130\u023A", "i\u2C65", true},
      {"\u2C65\u2C65x", kUpper, "\u2C65\u2C65X", "\u023A\u023AX", false},
      {"", kUpper, "", "", false},
  };
  for (const TCase& c : cases) {
    const std::string text = c.Text;
    const std::string full = c.Full;
    SCOPED_TRACE(Hex(text) + (c.Mapping == kLower ? " lower" : " upper"));

    EXPECT_EQ(Hex(InPlace(text, c.Mapping)), Hex(c.InPlace));

    const std::size_t size = std::max(text.size(), full.size()) + 1;
    std::vector<char> buffer = Buffer(text, size);
    TAllocationScope scope;
    EXPECT_EQ(MapUTF8Buffer(buffer.data(), static_cast<std::int64_t>(size), c.Mapping), 0);
    EXPECT_EQ(scope.NewArrays(), c.Temporary ? 1 : 0);
    EXPECT_EQ(scope.DeleteArrays(), scope.NewArrays());
    EXPECT_EQ(Hex(buffer.data()), Hex(full));

    if (full.size() > text.size()) {
      std::vector<char> tight = Buffer(text, text.size() + 1);
      const std::int64_t needed = static_cast<std::int64_t>(full.size()) + 1;
      EXPECT_EQ(MapUTF8Buffer(tight.data(), static_cast<std::int64_t>(tight.size()), c.Mapping),
                needed);
      EXPECT_EQ(Hex(tight.data()), Hex(text)) << "a refused rewrite leaves the text";
    }
  }
}

// The size query as a caller uses it: ask, then rewrite in a buffer of the
// size given.
TEST(MapUTF8, SizeQueryOfAGrowingCodepoint) {
  std::vector<char> three = Buffer("\u023A", 3);
  EXPECT_EQ(ToLowerUTF8Buffer(three.data(), 3), 4);
  EXPECT_EQ(Hex(std::string(three.data(), 3)), "C8 BA 00");

  std::vector<char> four = Buffer("\u023A", 4);
  EXPECT_EQ(ToLowerUTF8Buffer(four.data(), 4), 0);
  EXPECT_EQ(Hex(std::string(four.data(), 4)), "E2 B1 A5 00");
}

// A sequence keeps its source bytes unless it is the well-formed form of a
// value the mapping changes. So the rewrite never replaces bytes by the form of
// a value they merely decode to, and an ASCII letter after a malformed byte is
// a letter of its own; both forms, both directions.
TEST(MapUTF8, MalformedBytesSurvive) {
  struct TCase {
    const char* Text;
    TCodepointMapping Mapping;
    const char* Expected;
  };
  const TCase cases[] = {
      // A lone E9 ends before the blank: it is kept, the 'a' after it maps.
      {"caf\xE9 au", kUpper, "CAF\xE9 AU"},
      {"caf\xE9 au", kLower, "caf\xE9 au"},
      {"\x80"
       "abcD",
       kLower,
       "\x80"
       "abcd"},  // stray continuation: one byte, the letters map
      {"\xC0\x80"
       "A",
       kLower,
       "\xC0\x80"
       "a"},  // overlong zero: not a terminator
      {"\xED\xA0\x80"
       "A",
       kLower,
       "\xED\xA0\x80"
       "a"},  // a surrogate's form: not dropped
      {"\xF4\x90\x80\x80"
       "A",
       kLower,
       "\xF4\x90\x80\x80"
       "a"},                                     // above U+10FFFF: not dropped
      {"\xC1\x81", kLower, "\xC1\x81"},          // overlong 'A': not rewritten to 'a'
      {"\xC3i", kUpper, "\xC3I"},                // a lone lead: the 'i' is a letter of its own
      {"\xE1\x81i", kUpper, "\xE1\x81I"},        // cut short by the 'i'
      {"\xC3\xA9\xA9", kUpper, "\xC3\x89\xA9"},  // the extra continuation byte stays
      {"A\xE1\x81", kLower, "a\xE1\x81"},        // cut at the end, decodes to 'A'
      {"A\xC3", kLower, "a\xC3"},                // cut at the end
  };
  for (const TCase& c : cases) {
    const std::string text = c.Text;
    SCOPED_TRACE(Hex(text) + (c.Mapping == kLower ? " lower" : " upper"));
    EXPECT_EQ(Hex(InPlace(text, c.Mapping)), Hex(c.Expected));
    std::vector<char> buffer = Buffer(text, text.size() + 1);
    EXPECT_EQ(MapUTF8Buffer(buffer.data(), static_cast<std::int64_t>(buffer.size()), c.Mapping), 0);
    EXPECT_EQ(Hex(buffer.data()), Hex(c.Expected));
    EXPECT_EQ(buffer.back(), '\0') << "the byte length is kept";
  }
}

TEST(MapUTF8, RefusesANullBufferAndSizesBelowOne) {
  EXPECT_EQ(ToLowerUTF8Buffer(nullptr, 8), 22);
  for (std::int64_t size : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN}) {
    std::vector<char> buffer = Buffer("AB", 3);
    EXPECT_EQ(ToLowerUTF8Buffer(buffer.data(), size), 22) << size;
    EXPECT_STREQ(buffer.data(), "AB") << size;
  }
  ToLowerUTF8InPlace(nullptr);  // does nothing
  ToUpperUTF8InPlace(nullptr);
}

TEST(CompareUTF8NoCase, FoldsBothSidesDown) {
  struct TCase {
    const char* A;
    const char* B;
    std::int32_t Expected;
  };
  const TCase cases[] = {
      {"Abc", "aBC", 0},
      {"a", "B", -1},
      {"B", "a", 1},
      {"Z", "a", 1},  // 'z' > 'a', although 'Z' < 'a' byte for byte
      {"", "a", -1},
      {"a", "", 1},
      {"", "", 0},
      {"ab", "ABC", -1},
      {"ABC", "ab", 1},
      {"\u00C9t\u00C9", "\u00E9T\u00E9", 0},
      {"\u00E9", "z", 1},               // compared as unsigned values, 0xE9 > 0x7A
      {"\U0001E921", "\U0001E943", 0},  // 4-byte pair of the table
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CompareUTF8NoCase(c.A, c.B), c.Expected) << Hex(c.A) << " / " << Hex(c.B);
  }
}

TEST(CompareUTF8NoCase, CountedFormsStopAfterNCodepoints) {
  struct TCase {
    const char* A;
    const char* B;
    std::int64_t N;
    std::int32_t Folded;  // CompareUTF8NoCaseN, and CompareUTF8Codepoints with fold
    std::int32_t Exact;   // CompareUTF8Codepoints without fold
  };
  const TCase cases[] = {
      {"abX", "ABy", 2, 0, 1}, {"abX", "ABy", 3, -1, 1},        {"ab", "AB", 0, 0, 0},
      {"ab", "AB", -5, 0, 0},  {"ab", "abc", 5, -1, -1},        {"abc", "AB", 5, 1, 1},
      {"abc", "AB", 2, 0, 1},  {"\u00E9x", "\u00C9y", 1, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.A << " / " << c.B << " n=" << c.N);
    EXPECT_EQ(CompareUTF8NoCaseN(c.A, c.B, c.N), c.Folded);
    EXPECT_EQ(CompareUTF8Codepoints(c.A, c.B, c.N, true), c.Folded);
    EXPECT_EQ(CompareUTF8Codepoints(c.A, c.B, c.N, false), c.Exact);
  }
}

// Texts for comparing the table rewrites with the rewrite through a mapping
// function: ASCII runs long enough for the 8-byte paths, codepoints whose case
// forms are longer or shorter (U+023A, U+2C65, U+0130, U+1E9E, Kelvin sign),
// letters without case, and malformed bytes (stray, cut, overlong forms of
// ASCII letters, a surrogate), in a deterministic mix.
std::vector<std::string> CaseTexts() {
  static const char* const kPieces[] = {
      "abcdefgh",
      "ABCDEFGH",
      "Hello, W",
      "\xC3\xA9",
      "\xC3\x89",
      "\xC3\x91\xC3\xB1",
      "\xC4\xB0",
      "\xC4\xB1",
      "\xC5\xBF",
      "\xC8\xBA",
      "\xC8\xBE",
      "\xE2\xB1\xA5",
      "\xC9\x90",
      "\xE1\xBA\x9E",
      "\xE2\x84\xAA",
      "\xE2\x84\xA6",
      "\xCE\xA3\xCF\x82",
      "\xE6\x97\xA5",
      "\xF0\x9F\x98\x80",
      "\xF0\x9E\xA4\x80",
      "\x80",
      "\xC3",
      "\xE2\x84",
      "\xC1\x81",
      "\xE0\x81\x81",
      "\xED\xA0\x80",
      "\xFF",
      "z",
  };
  std::vector<std::string> texts = {""};
  std::uint32_t state = 4711;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };
  for (int t = 0; t < 400; ++t) {
    std::string text;
    for (std::uint32_t i = 0, pieces = next(30); i < pieces; ++i) {
      text += kPieces[next(std::size(kPieces))];
    }
    texts.push_back(text);
  }
  return texts;
}

std::uint32_t ToUpperByPointer(std::uint32_t c) {
  return CodepointToUpper(c);
}
std::uint32_t ToLowerByPointer(std::uint32_t c) {
  return CodepointToLower(c);
}

// The table rewrites (8-byte ASCII words, direct lookups, in place unless the
// text grows) give byte for byte what the rewrite through a mapping function
// gives, with the same results for every buffer size.
TEST(MapUTF8, TableRewritesMatchTheRewriteThroughAMapping) {
  for (const std::string& text : CaseTexts()) {
    SCOPED_TRACE(Hex(text));
    for (const bool lower : {false, true}) {
      const TCodepointMapping mapping = lower ? ToLowerByPointer : ToUpperByPointer;
      std::vector<char> fast = Buffer(text, 0);
      std::vector<char> slow = Buffer(text, 0);
      lower ? ToLowerUTF8InPlace(fast.data()) : ToUpperUTF8InPlace(fast.data());
      MapUTF8InPlace(slow.data(), mapping);
      ASSERT_EQ(Hex(fast.data()), Hex(slow.data())) << "in place, lower " << lower;

      for (std::size_t size : {text.size() + 1, text.size() + 2, 3 * text.size() + 1}) {
        std::vector<char> fastBuffer = Buffer(text, size);
        std::vector<char> slowBuffer = Buffer(text, size);
        const auto ssize = static_cast<std::int64_t>(size);
        const std::int64_t fastResult = lower ? ToLowerUTF8Buffer(fastBuffer.data(), ssize)
                                              : ToUpperUTF8Buffer(fastBuffer.data(), ssize);
        ASSERT_EQ(fastResult, MapUTF8Buffer(slowBuffer.data(), ssize, mapping)) << size;
        ASSERT_EQ(fastBuffer, slowBuffer) << "buffer of " << size << ", lower " << lower;
      }
    }
  }
}

// The whole-text forms keep a zero byte inside the text as data: each piece
// between zero bytes is rewritten as a text of its own would be, and the
// length comes back (or -1 and an untouched text when some sequence grows,
// even where others shrink more).
TEST(MapUTF8, KnownLengthFormsRewriteAcrossZeroBytes) {
  const std::vector<std::string> texts = CaseTexts();
  for (std::size_t t = 0; t + 2 < texts.size(); t += 3) {
    std::string text = texts[t] + '\0' + texts[t + 1] + '\0' + texts[t + 2];
    SCOPED_TRACE(Hex(text));
    for (const bool lower : {false, true}) {
      // Piece by piece through the terminated forms.
      std::string expectedQuick;
      std::string expectedFull;
      std::size_t start = 0;
      for (;;) {
        const std::size_t zero = std::min(text.find('\0', start), text.size());
        std::vector<char> quick = Buffer(text.substr(start, zero - start), 0);
        lower ? ToLowerUTF8InPlace(quick.data()) : ToUpperUTF8InPlace(quick.data());
        expectedQuick += quick.data();
        std::vector<char> full = Buffer(text.substr(start, zero - start), 4 * (zero - start) + 1);
        lower ? ToLowerUTF8Buffer(full.data(), static_cast<std::int64_t>(full.size()))
              : ToUpperUTF8Buffer(full.data(), static_cast<std::int64_t>(full.size()));
        expectedFull += full.data();
        if (zero == text.size()) break;
        expectedQuick += '\0';
        expectedFull += '\0';
        start = zero + 1;
      }
      std::string quick = text;
      MapUTF8CaseInPlace(quick.data(), static_cast<std::int64_t>(quick.size()), lower);
      ASSERT_EQ(Hex(quick), Hex(expectedQuick)) << "quick, lower " << lower;

      std::vector<char> inPlace(text.begin(), text.end());
      inPlace.push_back('\0');
      const auto length = static_cast<std::int64_t>(text.size());
      const std::int64_t mapped = MapUTF8CaseFull(inPlace.data(), length, lower);
      std::int64_t grownLength = length;
      const std::unique_ptr<char[]> grown = MapUTF8CaseGrown(text.data(), grownLength, lower);
      ASSERT_EQ(Hex(std::string(grown.get(), static_cast<std::size_t>(grownLength))),
                Hex(expectedFull));
      EXPECT_EQ(grown[static_cast<std::size_t>(grownLength)], 0);
      if (mapped < 0) {
        EXPECT_EQ(std::string(inPlace.data(), text.size()), text) << "untouched when it grows";
      } else {
        ASSERT_EQ(Hex(std::string(inPlace.data(), static_cast<std::size_t>(mapped))),
                  Hex(expectedFull));
        EXPECT_EQ(inPlace[static_cast<std::size_t>(mapped)], 0);
      }
    }
  }
}

// The comparison that skips equal bytes gives what the codepoint walk gives:
// on equal texts, on case variants, on texts that differ anywhere, and on
// prefixes that cut a sequence.
TEST(CompareUTF8NoCase, SkippingEqualBytesMatchesTheCodepointWalk) {
  const std::vector<std::string> texts = CaseTexts();
  const auto check = [](const std::string& a, const std::string& b) {
    const std::vector<char> left = Buffer(a, 0);
    const std::vector<char> right = Buffer(b, 0);
    ASSERT_EQ(CompareUTF8NoCase(left.data(), right.data()),
              CompareUTF8NoCaseN(left.data(), right.data(), INT64_MAX))
        << Hex(a) << " / " << Hex(b);
  };
  for (std::size_t t = 0; t + 1 < texts.size(); ++t) {
    const std::string& text = texts[t];
    std::vector<char> upper = Buffer(text, 4 * text.size() + 1);
    ToUpperUTF8Buffer(upper.data(), static_cast<std::int64_t>(upper.size()));
    check(text, text);
    check(text, upper.data());
    check(upper.data(), text);
    check(text, texts[t + 1]);
    check(text + texts[t + 1], text + texts[t]);
    for (std::size_t cut = 0; cut < text.size(); cut += 5) {
      check(text.substr(0, cut), text);
      check(text, text.substr(0, cut) + "\xC3\xA9");
    }
  }
}

}  // namespace
