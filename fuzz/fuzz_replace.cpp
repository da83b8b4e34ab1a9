// Replacement, trimming, collapsing runs and title case on fuzzed text (zero
// bytes and malformed UTF-8 included), under every policy, against plain
// std::string models where the result has a simple model, and otherwise
// against the invariants that must hold (never longer, nothing read or
// written outside the text).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/edit/collapse_runs.h"

namespace {

// Replace's model: non-overlapping hits, left to right, before the first
// zero byte; at most `count` of them (0: all; negative: none).
std::string ModelReplace(const std::string& text, const std::string& pattern,
                         const std::string& replacement, std::int64_t count) {
  if (pattern.empty() || count < 0) return text;
  // The length up to the first zero byte; a hit must end within it, while the text after it is
  // still copied. With "ab", a zero byte and "ab" again, replacing "ab" by "x" changes the first
  // pair only, because the second hit would end at 5, past region 2.
  const std::size_t region = std::string(text.c_str()).size();
  std::string out;
  std::size_t at = 0;
  std::int64_t done = 0;
  while (count == 0 || done < count) {
    const std::size_t hit = text.find(pattern, at);
    if (hit == std::string::npos || hit + pattern.size() > region) break;
    out.append(text, at, hit - at).append(replacement);
    // The search resumes behind the hit in the source text, so inserted text is never searched
    // again: "aaa" with "aa" replaced by "a" gives "aa", not "a".
    at = hit + pattern.size();
    ++done;
  }
  return out.append(text, at, std::string::npos);
}

// A zero byte is not blank, so it stops a trim from either side.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Blank trims work by unit, so the model is plain.
std::string ModelTrim(const std::string& text, bool left, bool right) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (left) {
    while (begin < end && IsBlank(text[begin])) ++begin;
  }
  // The right trim stops at begin, so text made only of blanks ends as an empty string instead of
  // a negative length.
  if (right) {
    while (end > begin && IsBlank(text[end - 1])) --end;
  }
  return text.substr(begin, end - begin);
}

template <class S>
std::string TextOf(const S& s) {
  return std::string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The value of form matters only where S::kShared holds; other policies build the same string for
// 0 and 1.
template <class S>
S Make(const std::string& text, int form) {
  S s(text.data(), static_cast<std::int64_t>(text.size()));
  if constexpr (S::kShared) {
    if (form == 1) {
      S other(s);
      return other;  // the block keeps a second owner while `s` lives
    }
  }
  return s;
}

template <class S>
void RunNarrow(const std::string& text, const std::string& pattern, const std::string& replacement,
               std::int64_t count, char32_t codepoint, const std::string& set, int form) {
  {
    S s = Make<S>(text, form);
    s.Replace(pattern.c_str(), static_cast<std::int64_t>(pattern.size()), replacement.data(),
              static_cast<std::int64_t>(replacement.size()), count);
    FUZZ_CHECK(TextOf(s) == ModelReplace(text, pattern, replacement, count));
  }
  {
    S s = Make<S>(text, form);
    s.ReplaceCodepoint(codepoint, U'x');
    FUZZ_CHECK(s.GetLength() <= static_cast<std::int64_t>(text.size()));
    s.ReplaceExtraSpaces(set.c_str());
  }
  {
    S left = Make<S>(text, form);
    S right = Make<S>(text, form);
    S both = Make<S>(text, form);
    left.TrimLeft();
    right.TrimRight();
    both.Trim();
    FUZZ_CHECK(TextOf(left) == ModelTrim(text, true, false));
    FUZZ_CHECK(TextOf(right) == ModelTrim(text, false, true));
    FUZZ_CHECK(TextOf(both) == ModelTrim(text, true, true));
    // Trim stops at a leading zero byte like TrimLeft.
    S set1 = Make<S>(text, form);
    set1.Trim(set.c_str());
    FUZZ_CHECK(set1.GetLength() <= static_cast<std::int64_t>(text.size()));
    S cp = Make<S>(text, form);
    cp.Trim(codepoint);
    FUZZ_CHECK(cp.GetLength() <= static_cast<std::int64_t>(text.size()));
  }
  {
    S s = Make<S>(text, form);
    s.CollapseRunsAndTrim(set.c_str(), ' ', "'");
    FUZZ_CHECK(s.GetLength() <= static_cast<std::int64_t>(text.size()));
    bool asciiSet = true;
    for (const char c : set) asciiSet = asciiSet && static_cast<unsigned char>(c) < 0x80;
    if (asciiSet && fuzz_model::AllWellFormed(text)) {
      FUZZ_CHECK(TextOf(s) == fuzz_model::CollapseAscii(text, set, ' ', "'", true));
      S kept = Make<S>(text, form);
      kept.CollapseRuns(set.c_str(), '_', "\"");
      FUZZ_CHECK(TextOf(kept) == fuzz_model::CollapseAscii(text, set, '_', "\"", false));
    }
    S none = Make<S>(text, form);
    none.CollapseRuns(nullptr, ' ', nullptr);
    FUZZ_CHECK(TextOf(none) == text);  // unchanged characters keep their bytes
  }
  {
    S s = Make<S>(text, form);
    s.ConvertToTitleCase();
    FUZZ_CHECK(s.GetLength() <= 4 * static_cast<std::int64_t>(text.size()) + 4);
  }
}

// Joins byte pairs low byte first, so "ab" becomes the unit 0x6261, and drops an odd last byte.
// Unpaired surrogates can result. Without the unsigned casts a negative char would fill the high
// byte with ones.
std::u16string Widen(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                        (static_cast<unsigned char>(text[i + 1]) << 8)));
  }
  return out;
}

// The calls run in sequence on one string, so each works on what the previous one left. There is
// no model here, only the check that the length stays non-negative.
template <class S>
void RunWide(const std::u16string& text, const std::u16string& set) {
  S a(text.data(), static_cast<std::int64_t>(text.size()));
  a.Trim(set.c_str());
  a.CollapseRunsAndTrim(set.c_str(), u' ', u"'");
  a.ConvertToTitleCase();
  a.ReplaceExtraSpaces(set.c_str());
  a.Replace(set.c_str(), static_cast<std::int64_t>(set.size()), text.data(),
            static_cast<std::int64_t>(text.size()), 0);
  FUZZ_CHECK(a.GetLength() >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRandomLengthString(256);
  // Going through c_str() cuts the pattern at its first zero byte, as is done for the set below;
  // the text and the replacement keep theirs.
  const std::string pattern = std::string(provider.ConsumeRandomLengthString(6).c_str());
  const std::string replacement = provider.ConsumeRandomLengthString(6);
  const std::string set = std::string(provider.ConsumeRandomLengthString(6).c_str());
  // Covers no replacement (-1), all hits (0) and limits of 1 to 4.
  const std::int64_t count = provider.ConsumeIntegralInRange<std::int64_t>(-1, 4);
  // The range includes surrogates and 0x110000, one past the last codepoint, so values that are no
  // valid character are passed too.
  const auto codepoint = provider.ConsumeIntegralInRange<char32_t>(0, 0x110000);
  const int form = provider.ConsumeIntegralInRange<int>(0, 1);

  RunNarrow<ICString<char, TUniqueStorage>>(text, pattern, replacement, count, codepoint, set,
                                            form);
  RunNarrow<ICString<char, TSharedStorage>>(text, pattern, replacement, count, codepoint, set,
                                            form);
  RunNarrow<ICString<char, TLightStorage>>(text, pattern, replacement, count, codepoint, set, form);

  const std::u16string wide = Widen(text);
  std::u16string wideSet;
  // Each set byte becomes one unit. The cast keeps 0xE9 as 0x00E9 where a signed char would give
  // 0xFFE9.
  for (char c : set) wideSet.push_back(static_cast<unsigned char>(c));
  RunWide<ICString<char16_t, TUniqueStorage>>(wide, wideSet);
  RunWide<ICString<char16_t, TSharedStorage>>(wide, wideSet);
  RunWide<ICString<char16_t, TLightStorage>>(wide, wideSet);
  return 0;
}
