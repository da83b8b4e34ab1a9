// Search, comparison and extraction on fuzzed text and patterns (zero bytes
// and malformed UTF-8 included), against plain std::string models.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"

namespace {

using TString = ICString<char, TUniqueStorage>;
constexpr std::size_t npos = std::string::npos;

// The text a forward search from `start` reads: up to the first zero byte at
// or after it.
std::string ForwardRegion(const std::string& text, std::size_t start) {
  // Needs start <= text.size(), which callers ensure by testing the position first. At start ==
  // size the pointer sits on the terminator and the result is empty.
  return std::string(text.c_str() + start);
}

// Turns the standard "not found" value into the -1 that the string class reports.
std::int64_t Index(std::size_t found) {
  return found == npos ? -1 : static_cast<std::int64_t>(found);
}

// Reverse search: candidates at sequence starts at or before end - length.
std::int64_t ModelFindLast(const std::string& text, const std::string& pattern, std::int64_t end) {
  const auto length = static_cast<std::int64_t>(pattern.size());
  const auto size = static_cast<std::int64_t>(text.size());
  if (length == 0 || size < length || end <= 0) return -1;
  // An end beyond the text counts as the text's end: with size 5, length 2 and end 9, the first
  // candidate is 5 - 2 = 3.
  if (end > size) end = size;
  // Keeps the first candidate from being negative.
  if (end < length) return -1;
  // Has no loop condition because offset 0 must be tested too; the exit after that test stops q
  // from reaching -1, which would turn into a huge offset.
  for (std::int64_t q = end - length;; --q) {
    if (fuzz_model::IsStart(text, 0, static_cast<std::size_t>(q)) &&
        text.compare(static_cast<std::size_t>(q), static_cast<std::size_t>(length), pattern) == 0) {
      return q;
    }
    if (q == 0) return -1;
  }
}

}  // namespace

// Draws all input first, then computes each expected result from the same bytes with standard
// strings. The order of the draws decides how a saved input maps to values, so changing it changes
// what that input reproduces.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRandomLengthString(256);
  // Cut at the first zero byte, because the pattern is handed over as a C string and the models
  // must use the same length.
  const std::string pattern = std::string(provider.ConsumeRandomLengthString(8).c_str());
  // Reaches below zero and past the longest text of 256 bytes, so both out-of-range sides get
  // exercised.
  const std::int64_t position = provider.ConsumeIntegralInRange<std::int64_t>(-2, 260);
  const char unit = provider.ConsumeIntegral<char>();

  const TString s(text.data(), static_cast<std::int64_t>(text.size()));
  const auto length = static_cast<std::int64_t>(text.size());
  const TPosition at = TPosition::CodeUnits(position);
  // Negative positions search from 0. This may still exceed the text size, so test position before
  // using it as an offset.
  const std::size_t start = position < 0 ? 0 : static_cast<std::size_t>(position);

  // Forward search of a text and of a byte.
  std::int64_t expected = -1;
  if (!pattern.empty() && position <= length) {
    const std::size_t found = ForwardRegion(text, start).find(pattern);
    // The hit is relative to the region: for "abcabc", pattern "bc" and position 2, the region
    // "cabc" matches at 2, giving 4.
    expected = found == npos ? -1 : static_cast<std::int64_t>(start + found);
  }
  FUZZ_CHECK(s.Find(pattern.c_str(), at) == expected);
  // Bytes from 0x80 up are not whole codepoints in UTF-8, so they are left out.
  if (static_cast<unsigned char>(unit) < 0x80) {
    expected = -1;
    if (position <= length) {
      const std::string region = ForwardRegion(text, start);
      // The region holds no zero, so a search for zero must yield its end: "ab" from 1 gives 1 + 1
      // = 2, the terminator's index.
      const std::size_t found = unit == 0 ? region.size() : region.find(unit);
      expected = found == npos ? -1 : static_cast<std::int64_t>(start + found);
    }
    FUZZ_CHECK(s.Find(unit, at) == expected);
  }

  // Reverse search from the stored length, zero bytes included.
  FUZZ_CHECK(s.FindLast(pattern.c_str(), at) == ModelFindLast(text, pattern, position));

  // Comparisons up to the first zero byte.
  FUZZ_CHECK(s.Equals(pattern.c_str(), true) == (std::strcmp(text.c_str(), pattern.c_str()) == 0));
  // On ASCII bytes the codepoint-wise prefix and suffix tests are byte tests.
  const auto ascii = [](const std::string& t) {
    for (const char c : t) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  };
  if (ascii(text) && ascii(pattern)) {
    // The prefix test sees only the text before the first zero, while the suffix test uses the
    // full stored length.
    const std::string head(text.c_str());
    FUZZ_CHECK(s.StartsWith(pattern.c_str(), TPosition::CodeUnits(0)) ==
               (!pattern.empty() && head.compare(0, pattern.size(), pattern) == 0));
    // The size comparison comes first so that the subtraction cannot wrap.
    FUZZ_CHECK(s.EndsWith(pattern.c_str()) ==
               (!pattern.empty() && text.size() >= pattern.size() &&
                text.compare(text.size() - pattern.size(), npos, pattern) == 0));
  }

  // Extraction by code units.
  const std::string left = position <= 0        ? std::string()
                           : position >= length ? text
                                                : text.substr(0, start);
  // Zero bytes inside the prefix are kept: "ab\0cd" at 4 gives "ab\0c".
  const TString l = s.Left(at);
  FUZZ_CHECK(std::string(l.c_str(), static_cast<std::size_t>(l.GetLength())) == left);
  const TString m = s.Mid(at);
  const std::string mid = position <= 0       ? text
                          : position > length ? std::string()
                                              : ForwardRegion(text, start);
  FUZZ_CHECK(std::string(m.c_str(), static_cast<std::size_t>(m.GetLength())) == mid);
  const TString r = s.Right(at);
  // For "ab\0cd" at 4 the tail starts at 5 - 4 = 1 and stops at the zero, giving "b".
  const std::string right = position < 0         ? std::string()
                            : position >= length ? text
                                                 : ForwardRegion(text, text.size() - start);
  FUZZ_CHECK(std::string(r.c_str(), static_cast<std::size_t>(r.GetLength())) == right);

  // Wide text: the same bytes taken two at a time as units.
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    // Low byte first: 0x34, 0x12 becomes 0x1234. The unsigned casts prevent sign extension, and an
    // odd last byte is dropped.
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                         (static_cast<unsigned char>(text[i + 1]) << 8)));
  }
  std::u16string widePattern;
  for (const char c : pattern) widePattern.push_back(static_cast<char16_t>(c & 0x7F));
  // Masking turns 0x80 into zero, so the pattern has to be cut again.
  widePattern = std::u16string(widePattern.c_str());
  const ICString<char16_t, TSharedStorage> w(wide.data(), static_cast<std::int64_t>(wide.size()));
  const auto wideLength = static_cast<std::int64_t>(wide.size());
  expected = -1;
  if (!widePattern.empty() && position <= wideLength) {
    const std::size_t found = std::u16string(wide.c_str() + start).find(widePattern);
    expected = found == npos ? -1 : static_cast<std::int64_t>(start + found);
  }
  FUZZ_CHECK(w.Find(widePattern.c_str(), at) == expected);
  // A unit taken from the text makes a hit likely; it may be zero.
  const char16_t wideUnit = wide.empty() ? u'a' : wide[wide.size() / 2];
  expected = -1;
  if (position <= wideLength) {
    const std::u16string region(wide.c_str() + start);
    const std::size_t found = wideUnit == 0 ? region.size() : region.find(wideUnit);
    expected = found == npos ? -1 : static_cast<std::int64_t>(start + found);
  }
  FUZZ_CHECK(w.Find(wideUnit, at) == expected);
  expected = -1;
  if (!widePattern.empty() && position > 0) {
    const std::size_t end = std::min<std::size_t>(start, wide.size());
    // Without this test the subtraction would wrap and rfind would accept matches ending past the
    // limit.
    if (end >= widePattern.size())
      expected = Index(wide.rfind(widePattern, end - widePattern.size()));
  }
  FUZZ_CHECK(w.FindLast(widePattern.c_str(), at) == expected);

  // Codepoint walks on the same bytes stay inside the text (the sanitizers
  // check the reads; the results are only consumed).
  const TPosition cp = TPosition::Codepoints(position);
  (void)s.Find(pattern.c_str(), cp);
  (void)s.FindNoCase(pattern.c_str(), cp);
  (void)s.FindLast(pattern.c_str(), cp);
  (void)s.StartsWith(pattern.c_str(), cp, true);
  (void)s.EndsWithNoCase(pattern.c_str());
  (void)s.Right(cp);
  (void)s.Left(cp);
  (void)s.Mid(cp, position);
  TString k(s);
  k.KeepRight(cp);
  // Restores the full text, since KeepRight has changed k in place.
  k = s;
  k.KeepMid(cp, position);
  return 0;
}
