// Set-driven scans, counting, the matching closing delimiter and the
// whole-word search on fuzzed text, sets, delimiters and words (zero bytes
// and malformed UTF-8 included), against plain models that walk the text by
// the lead-byte rule.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"

namespace {

using TString = ICString<char, TUniqueStorage>;
using fuzz_model::Sequence;

// Membership: a value below 0x80 is searched as a byte of the set text, others
// among the set's decoded sequences; 0 is never a member.
bool Member(const std::string& set, std::uint32_t value) {
  if (value == 0) return false;
  // A byte search looks at each byte of the set alone, even one that the walk below would read as
  // part of a longer sequence.
  if (value < 0x80) return set.find(static_cast<char>(value)) != std::string::npos;
  for (std::size_t i = 0; i < set.size();) {
    const fuzz_model::TSequence s = Sequence(set, i, set.size());
    if (s.length == 0) break;
    if (s.value == value) return true;
    i += s.length;
  }
  return false;
}

// The sequence that ends at `end`, as the forward walk from 0 reads it.
fuzz_model::TSequence SequenceBefore(const std::string& text, std::size_t end) {
  return fuzz_model::SequenceBefore(text, 0, end);
}

std::int64_t ModelFirst(const std::string& text, const std::string& set, std::int64_t start,
                        bool member) {
  // An empty set finds nothing, even when the caller asks for the first non-member.
  if (set.empty() || start > static_cast<std::int64_t>(text.size())) return -1;
  // A negative start means 0. A start inside a sequence is not moved back: decoding begins at that
  // very byte.
  for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start);;) {
    const fuzz_model::TSequence s = Sequence(text, i, text.size());
    if (s.length == 0) return -1;
    // Member is false for 0, so a zero byte never ends a search for a member but does end a search
    // for a non-member.
    if (Member(set, s.value) == member) return static_cast<std::int64_t>(i);
    i += s.length;
  }
}

std::int64_t ModelLast(const std::string& text, const std::string& set, std::int64_t end,
                       bool member) {
  if (set.empty() || end <= 0) return -1;
  // The end is exclusive and clamped to the text. For "abc", set "b" and end 3, the walk reads 'c'
  // at 2, then 'b' at 1, and returns 1.
  auto p = static_cast<std::size_t>(end);
  if (p > text.size()) p = text.size();
  while (p != 0) {
    const fuzz_model::TSequence s = SequenceBefore(text, p);
    p -= s.length;
    if (Member(set, s.value) == member) return static_cast<std::int64_t>(p);
  }
  return -1;
}

std::uint32_t ModelCount(const std::string& text, std::int64_t start, std::uint32_t value) {
  // A value of 0 or one without a UTF-8 form counts as absent before any decoding, so a malformed
  // sequence cannot be counted for it.
  if (start > static_cast<std::int64_t>(text.size()) || value == 0 ||
      !fuzz_model::HasUTF8Form(value)) {
    return 0;
  }
  std::uint32_t count = 0;
  for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start);;) {
    const fuzz_model::TSequence s = Sequence(text, i, text.size());
    if (s.length == 0) return count;
    count += s.value == value;
    i += s.length;
  }
}

// A delimiter's members: the set text's sequences up to one that decodes to 0.
std::vector<std::uint32_t> Members(const std::string& text) {
  std::vector<std::uint32_t> members;
  for (std::size_t i = 0; i < text.size();) {
    const fuzz_model::TSequence s = Sequence(text, i, text.size());
    // A sequence that decodes to 0 ends the list, so the list may be empty even for non-empty
    // text; ModelClose checks for that before it calls Matches.
    if (s.length == 0 || s.value == 0) break;
    members.push_back(s.value);
    i += s.length;
  }
  return members;
}

// Whether `members` stand at `at`, where the first is `first`; `after` moves
// past them.
bool Matches(const std::string& text, const std::vector<std::uint32_t>& members,
             std::uint32_t first, std::size_t& after) {
  // The caller has already decoded the first sequence and set `after` behind it. On failure
  // `after` stays as it was, so the other delimiter can be tried from the same place; members must
  // not be empty.
  if (first != members[0]) return false;
  std::size_t p = after;
  for (std::size_t k = 1; k < members.size(); ++k) {
    const fuzz_model::TSequence s = Sequence(text, p, text.size());
    if (s.length == 0 || s.value != members[k]) return false;
    p += s.length;
  }
  after = p;
  return true;
}

// Returns the start of the delimiter that takes the level from above 0 to 0. In "(a(b)c)" from 0
// at depth 0 the level becomes 1, 2, 1 and then 0 at index 6, which is the result.
std::int64_t ModelClose(const std::string& text, const std::string& openText,
                        const std::string& closeText, std::uint32_t escape, bool noNesting,
                        std::int64_t start, std::int32_t depth) {
  if (start > static_cast<std::int64_t>(text.size())) return -1;
  const std::vector<std::uint32_t> open = Members(openText);
  const std::vector<std::uint32_t> close = Members(closeText);
  if (open.empty() || close.empty()) return -1;
  // Equal delimiters, such as a quote on both sides, cannot nest, so each occurrence switches
  // between outside and inside.
  const bool toggle = open == close;
  // A positive depth lets the scan begin inside open delimiters, so the first close found may
  // already be the answer.
  std::int64_t level = depth < 0 ? 0 : depth;
  if (noNesting && level > 1) level = 1;
  for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start);;) {
    const std::size_t here = i;
    const fuzz_model::TSequence s = Sequence(text, i, text.size());
    if (s.length == 0) return -1;
    i += s.length;
    const std::int64_t old = level;
    // The escape is tested before the delimiters, so it wins if it equals one of them. The
    // sequence after it is skipped unread; at the end of the text that skip adds nothing and the
    // next pass returns -1. An escape of 0 turns this off.
    if (escape != 0 && s.value == escape) {
      i += Sequence(text, i, text.size()).length;
      continue;
    }
    if (Matches(text, open, s.value, i)) {
      if (toggle) {
        // Any level above 0 drops straight to 0, so a starting depth of 3 is closed by the first
        // delimiter.
        level = level == 0 ? 1 : 0;
      } else if (!noNesting || level == 0) {
        ++level;
      }
    } else if (level > 0 && Matches(text, close, s.value, i)) {
      // Reached only if the opening delimiter did not match here, so opening wins where both
      // could. At level 0 a close is not tried and the scan moves on by one sequence.
      --level;
    }
    // The old level is needed because the level is also 0 before anything has opened.
    if (old > 0 && level == 0) return static_cast<std::int64_t>(here);
  }
}

// Whole-word search: candidates by plain search (forwards up to the next
// zero byte; backwards at sequence starts within the whole length), a
// separator or the text's edge on both sides, one character further on a
// failed candidate.
std::int64_t ModelWholeWord(const std::string& text, const std::string& pattern,
                            const std::string& separators, std::int64_t start, bool backward) {
  if (pattern.empty() || separators.empty()) return -1;
  const auto size = static_cast<std::int64_t>(text.size());
  const auto length = static_cast<std::int64_t>(pattern.size());
  std::int64_t p = 0;
  if (backward) {
    if (start < 0) return -1;
    // Going backwards, p bounds the end of the match, not its start: a candidate may start no
    // later than p - length.
    p = start > size ? size : start;
  } else {
    if (start > size) return -1;
    p = start < 0 ? 0 : start;
  }
  for (;;) {
    std::int64_t at = -1;
    // When p is below the pattern's length no candidate fits; at stays -1 and the search ends.
    if (backward && p >= length) {
      // Reverse search: candidates at sequence starts at or before p -
      // length.
      for (std::int64_t q = p - length;; --q) {
        if (fuzz_model::IsStart(text, 0, static_cast<std::size_t>(q)) &&
            text.compare(static_cast<std::size_t>(q), pattern.size(), pattern) == 0) {
          at = q;
          break;
        }
        // Leaving at 0 before the decrement keeps q from reaching -1, which would become a huge
        // index when cast.
        if (q == 0) break;
      }
    } else if (!backward) {
      // strstr from p: up to the first zero byte at or after it.
      const std::string region(text.c_str() + p);
      const std::size_t found = region.find(pattern);
      // The hit is relative to the region, so p is added to get an index into the text.
      at = found == std::string::npos ? -1 : p + static_cast<std::int64_t>(found);
    }
    if (at < 0) return -1;
    bool whole = true;
    if (at > 0)
      whole = Member(separators, SequenceBefore(text, static_cast<std::size_t>(at)).value);
    // A match that reaches the text's end needs no separator there. A zero byte behind the match
    // is no separator, because Member rejects 0.
    if (whole && at + length < size) {
      whole = Member(separators,
                     Sequence(text, static_cast<std::size_t>(at + length), text.size()).value);
    }
    if (whole) return at;
    if (backward) {
      if (at == 0) return -1;
      p = static_cast<std::int64_t>(fuzz_model::LastStart(text, 0, static_cast<std::size_t>(at)));
    } else {
      // Moves on by one sequence, not by the pattern's length, so overlapping candidates are
      // tried. In "xab ab" with pattern "ab" and separator ' ', the hit at 1 fails because of the
      // 'x', the search resumes at 2 and returns 4.
      p = at + static_cast<std::int64_t>(
                   Sequence(text, static_cast<std::size_t>(at), text.size()).length);
    }
    if (p >= size) return -1;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRandomLengthString(256);
  // The set and the closing text are cut at their first zero byte because the string's methods
  // take them as C text.
  const std::string set = std::string(provider.ConsumeRandomLengthString(12).c_str());
  const std::string close = std::string(provider.ConsumeRandomLengthString(6).c_str());
  // The text has at most 256 bytes, so positions before its start and past its end both occur.
  const std::int64_t position = provider.ConsumeIntegralInRange<std::int64_t>(-2, 260);
  const auto depth = provider.ConsumeIntegralInRange<std::int32_t>(-2, 3);
  const bool noNesting = provider.ConsumeBool();
  const auto value = provider.ConsumeIntegralInRange<std::uint32_t>(0, 0x110001);
  // The drawn value may be 0, in which case the scan has no escape.
  const std::uint32_t escape = provider.ConsumeBool() ? '\\' : value;

  const TString s(text.data(), static_cast<std::int64_t>(text.size()));
  const TPosition at = TPosition::CodeUnits(position);

  FUZZ_CHECK(s.FindFirstOf(set.c_str(), at) == ModelFirst(text, set, position, true));
  FUZZ_CHECK(s.FindFirstNotOf(set.c_str(), at) == ModelFirst(text, set, position, false));
  FUZZ_CHECK(s.FindLastOf(set.c_str(), at) == ModelLast(text, set, position, true));
  FUZZ_CHECK(s.FindLastNotOf(set.c_str(), at) == ModelLast(text, set, position, false));
  FUZZ_CHECK(s.CountOccurrences(static_cast<char32_t>(value), at) ==
             ModelCount(text, position, value));
  // This form takes no escape, so the model gets 0.
  FUZZ_CHECK(s.FindMatchingClose(set.c_str(), close.c_str(), noNesting, at, depth) ==
             ModelClose(text, set, close, 0, noNesting, position, depth));
  // The single-codepoint form needs a first sequence from each text. The model gets just the bytes
  // of those sequences, so both sides look for the same delimiters.
  if (!set.empty() && !close.empty()) {
    const fuzz_model::TSequence o = Sequence(set, 0, set.size());
    const fuzz_model::TSequence c = Sequence(close, 0, close.size());
    FUZZ_CHECK(s.FindMatchingClose(o.value, c.value, escape, noNesting, at, depth) ==
               ModelClose(text, set.substr(0, o.length), close.substr(0, c.length), escape,
                          noNesting, position, depth));
  }
  // The closing text serves again as the word and the set as its separators, so both directions
  // run on inputs already drawn.
  const std::string pattern = close;
  const bool backward = provider.ConsumeBool();
  FUZZ_CHECK(s.FindWholeWord(pattern.c_str(), set.c_str(), at, backward) ==
             ModelWholeWord(text, pattern, set, position, backward));
  return 0;
}
