// The regular-expression compiler and matcher over fuzzed patterns and
// subjects, for both unit types: the input's first byte picks the unit type
// and where the pattern ends, the rest is the pattern and then the subject
// (bytes, or pairs of bytes as UTF-16 units). Every call must end (a limit is
// an answer, and only patterns with back-references may give one), results
// must lie inside the subject, a whole match must be a match found at 0, the
// search must find the match that plain backtracking over the same program
// finds (where that ends within its budget), and the ICString operations
// must agree with the engine. Then the subject's first units, repeated up to
// a length of up to 1 MiB and followed by the subject's last units, are
// searched again: the match start must be the one the exhaustive search
// finds where that answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/charsets/regex_engine.h"
#include "ic/charsets/regex_mask.h"
#include "ic/core/string.h"

namespace {

template <class TChar>
std::basic_string<TChar> TakeUnits(FuzzedDataProvider& data, std::size_t units) {
  std::basic_string<TChar> out;
  while (out.size() < units && data.remaining_bytes() >= sizeof(TChar)) {
    if constexpr (sizeof(TChar) == 1) {
      out.push_back(static_cast<TChar>(data.ConsumeIntegral<std::uint8_t>()));
    } else {
      out.push_back(static_cast<TChar>(data.ConsumeIntegral<std::uint16_t>()));
    }
  }
  return out;
}

// A long subject for one input in four, shaped by `shape`: the first 1-8
// units of `subject` repeated to 2^k units (k from 10 to 20; at most 16 with
// back-references, whose budget grows with the length), then the last 0-7
// units of `subject`.
template <class TChar>
void RunLong(const ICRegex<TChar>& regex, bool backrefs, const std::basic_string<TChar>& subject,
             std::uint8_t shape) {
  if (subject.empty() || (shape & 3) != 0) return;
  const std::size_t seedUnits = std::min<std::size_t>(subject.size(), 1 + ((shape >> 2) & 7));
  const std::size_t tailUnits = std::min<std::size_t>(subject.size(), (shape >> 5) & 7);
  const int power = 10 + ((shape >> 2) % (backrefs ? 7 : 11));
  const std::basic_string<TChar> seed = subject.substr(0, seedUnits);
  std::basic_string<TChar> text;
  text.reserve((std::size_t{1} << power) + 8);
  while (text.size() < (std::size_t{1} << power)) text += seed;
  text += subject.substr(subject.size() - tailUnits);
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t begin = -1;
  std::int64_t end = -1;
  const TRegexStatus found = regex.Search(text.data(), length, begin, end);
  FUZZ_CHECK(found == TRegexStatus::Match || found == TRegexStatus::NoMatch ||
             (found == TRegexStatus::Limit && backrefs));
  if (found == TRegexStatus::Match) FUZZ_CHECK(0 <= begin && begin <= end && end <= length);
  std::int64_t plainBegin = -1;
  std::int64_t plainEnd = -1;
  const TRegexStatus plain =
      regex.SearchExhaustive(text.data(), length, std::int64_t{1} << 20, plainBegin, plainEnd);
  if (plain != TRegexStatus::Limit && found != TRegexStatus::Limit) {
    FUZZ_CHECK(plain == found);
    if (found == TRegexStatus::Match) FUZZ_CHECK(plainBegin == begin);
  }
}

template <class TChar>
void Run(FuzzedDataProvider& data, std::size_t patternUnits) {
  const std::basic_string<TChar> pattern = TakeUnits<TChar>(data, patternUnits);
  const auto shape = data.ConsumeIntegral<std::uint8_t>();
  const std::basic_string<TChar> subject = TakeUnits<TChar>(data, 1 << 12);
  const auto length = static_cast<std::int64_t>(subject.size());

  ICRegex<TChar> regex;
  const TRegexStatus compiled =
      regex.Compile(pattern.data(), static_cast<std::int64_t>(pattern.size()));
  if (compiled != TRegexStatus::Compiled) return;
  const bool backrefs = regex.Dump().find(" backref ") != std::string::npos;
  std::int64_t begin = -1;
  std::int64_t end = -1;
  const TRegexStatus found = regex.Search(subject.data(), length, begin, end);
  FUZZ_CHECK(found != TRegexStatus::BadPattern);
  FUZZ_CHECK(found != TRegexStatus::Limit || backrefs);
  if (found == TRegexStatus::Match) FUZZ_CHECK(0 <= begin && begin <= end && end <= length);
  std::int64_t plainBegin = -1;
  std::int64_t plainEnd = -1;
  const TRegexStatus plain =
      regex.SearchExhaustive(subject.data(), length, std::int64_t{1} << 18, plainBegin, plainEnd);
  if (plain != TRegexStatus::Limit && found != TRegexStatus::Limit) {
    FUZZ_CHECK(plain == found);
    if (found == TRegexStatus::Match) FUZZ_CHECK(plainBegin == begin && plainEnd == end);
  }
  const TRegexStatus whole = regex.MatchWhole(subject.data(), length);
  // Search at 0 runs the same program in the same order and stops earlier.
  if (whole == TRegexStatus::Match) FUZZ_CHECK(found == TRegexStatus::Match && begin == 0);
  std::int64_t startOnly = -1;
  FUZZ_CHECK(regex.Search(subject.data(), length, startOnly) == found);
  if (found == TRegexStatus::Match) FUZZ_CHECK(startOnly == begin);

  RunLong(regex, backrefs, subject, shape);

  // The string operations refuse an empty pattern and search up to the first
  // zero unit; otherwise they give the engine's answers.
  if (pattern.empty()) return;
  if (pattern.find(TChar(0)) != std::basic_string<TChar>::npos) return;
  if (subject.find(TChar(0)) != std::basic_string<TChar>::npos) return;
  const ICString<TChar, TUniqueStorage> s(subject.c_str(), length);
  TRegexMask<TChar> mask;
  const std::int64_t index = s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), mask);
  FUZZ_CHECK(index == (found == TRegexStatus::Match ? begin : -1));
  FUZZ_CHECK(s.MatchesRegex(pattern.c_str(), mask) == (whole == TRegexStatus::Match));
  if (!subject.empty()) {
    const TChar pair[] = {subject[0], TChar('#'), 0};
    mask.Set(subject[subject.size() - 1], pair);
    const std::int64_t masked = s.FindRegex(pattern.c_str(), TPosition::CodeUnits(0), mask);
    FUZZ_CHECK(masked >= -1 && masked <= length);
    FUZZ_CHECK(std::basic_string<TChar>(s.c_str()) == subject);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto head = data.ConsumeIntegral<std::uint8_t>();
  const std::size_t patternUnits = head & 0x3F;
  if (head & 0x80) {
    Run<char16_t>(data, patternUnits);
  } else {
    Run<char>(data, patternUnits);
  }
  return 0;
}
