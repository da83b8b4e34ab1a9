// The facade of the regular-expression engine: compiling through the parser
// and the compiler, and the choice of matcher for each search.
//
//   - Back-references: the backtracker (regex_backtrack.cpp), from the
//     starts where the over-approximation can match (a backward pass).
//   - Lookahead: the backward pass fills the lookahead table, then the Pike
//     VM (regex_pike.cpp) finds the match.
//   - Otherwise the lazy DFA (regex_dfa.cpp): a forward walk in preference
//     order finds where the preferred match ends, and a walk back over the
//     reverse program from there finds the leftmost start (no match begins
//     further left, since the forward walk followed every earlier start).
//     With a required factor (regex_program.h), the search first looks for
//     the factor's places with the factor scan (regex_scan.cpp) and checks
//     each: the prefix back from it, then the rest forward from it. The
//     first place where both hold gives the leftmost start: a match that
//     used a later place and began before this one would have its prefix
//     consume this place's first unit, which the prefix never does. If the
//     forward checks come to read much more than the scan passes over, the
//     search goes on with the plain walk from behind the last place checked.
#include "ic/charsets/regex_engine.h"

#include <bit>
#include <new>
#include <utility>

#include "ic/charsets/regex_compiler.h"
#include "ic/charsets/regex_matchers.h"
#include "ic/charsets/regex_parser.h"

using namespace ic::regex;

namespace {

// kBacktrackWorkPerUnit per unit, at least kBacktrackMinWork, saturated.
template <class TChar>
std::int64_t BacktrackBudget(std::int64_t length) {
  constexpr std::int64_t kPerUnit = ICRegex<TChar>::kBacktrackWorkPerUnit;
  if (length >= INT64_MAX / kPerUnit - 1) return INT64_MAX;
  const std::int64_t work = (length + 1) * kPerUnit;
  return work > ICRegex<TChar>::kBacktrackMinWork ? work : ICRegex<TChar>::kBacktrackMinWork;
}

TRegexStatus ToStatus(TMatch match) {
  return match == TMatch::Found  ? TRegexStatus::Match
         : match == TMatch::None ? TRegexStatus::NoMatch
                                 : TRegexStatus::Limit;
}

}  // namespace

template <class TChar>
TRegexStatus ICRegex<TChar>::Compile(const TChar* pattern, std::int64_t length) {
  if (pattern == nullptr || length < 0) {
    m_Program = TRegexProgram{};
    m_bCompiled = false;
    return TRegexStatus::BadPattern;
  }
  // Everything is built beside the current program, which is replaced only
  // at the end: an exhausted heap leaves the object as it was.
  TRegexTree tree;
  const TParseStatus parsed = ParseRegex(pattern, length, kMaxNesting, tree);
  TRegexStatus status = TRegexStatus::Compiled;
  TRegexProgram program;
  if (parsed != TParseStatus::Ok) {
    status = parsed == TParseStatus::Limit ? TRegexStatus::Limit : TRegexStatus::BadPattern;
  } else {
    constexpr std::uint32_t kMaxUnit = sizeof(TChar) == 1 ? 0xFF : 0xFFFF;
    if (CompileRegex(tree, kMaxUnit, kMaxProgram, program) != TCompileStatus::Ok)
      status = TRegexStatus::Limit;
  }
  if (status != TRegexStatus::Compiled) program = TRegexProgram{};
  m_Program = std::move(program);
  m_bCompiled = status == TRegexStatus::Compiled;
  return status;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::SearchBackrefs(const TChar* text, std::int64_t length,
                                            std::int64_t& begin, std::int64_t& end) const {
  TLookTable table;
  std::vector<std::uint64_t> starts;
  ComputeLookTable(m_Program, text, length, table, &starts);
  TBacktracker<TChar> backtracker(m_Program, text, length, BacktrackBudget<TChar>(length),
                                  kBacktrackMaxStack);
  for (std::size_t word = 0; word < starts.size(); ++word) {
    for (std::uint64_t bits = starts[word]; bits != 0; bits &= bits - 1) {
      const auto start = static_cast<std::int64_t>(word * 64 + std::countr_zero(bits));
      const TMatch found = backtracker.Run(start, false, end);
      if (found == TMatch::None) continue;
      if (found == TMatch::Found) begin = start;
      return ToStatus(found);
    }
  }
  return TRegexStatus::NoMatch;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::SearchDfa(const TChar* text, std::int64_t length, std::int64_t& begin,
                                       std::int64_t* end) const {
  TLazyDfa<TChar> dfa(m_Program);
  const TFactor& factor = m_Program.factor;
  std::int64_t from = 0;
  if (factor.length > 0) {
    const TFactorScanner scanner(factor);
    // The units the forward checks may read beyond the places they check.
    std::int64_t checked = 0;
    for (std::int64_t at = 0;;) {
      const std::int64_t place = scanner.Find(text, length, at);
      if (place < 0) return TRegexStatus::NoMatch;
      at = place + 1;
      const std::int64_t start =
          factor.pre == kNoPc ? place : dfa.Reverse(text, length, place, factor.pre, 0);
      if (start < 0) continue;
      if (dfa.Forward(text, length, place, factor.rest, false, true, true) >= 0) {
        begin = start;
        if (end != nullptr)
          *end = dfa.Forward(text, length, start, m_Program.forward, false, false, true);
        return TRegexStatus::Match;
      }
      checked += dfa.Reached() - place + 1;
      if (checked > 2 * at + 4096) {
        // No match starts at or before `place` (see the top of the file).
        from = at;
        break;
      }
    }
  }
  const std::int64_t last = dfa.Forward(text, length, from, m_Program.forward, true, false, true);
  if (last < 0) return TRegexStatus::NoMatch;
  begin = dfa.Reverse(text, length, last, m_Program.reverse, from);
  if (end != nullptr) *end = last;
  return TRegexStatus::Match;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::SearchCore(const TChar* text, std::int64_t length, std::int64_t& begin,
                                        std::int64_t* end) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  std::int64_t last = 0;
  if (m_Program.backrefs) {
    const TRegexStatus status = SearchBackrefs(text, length, begin, last);
    if (end != nullptr) *end = last;
    return status;
  }
  if (m_Program.looks > 0) {
    TLookTable table;
    ComputeLookTable(m_Program, text, length, table, nullptr);
    const TMatch found = PikeSearch(m_Program, text, length, table, 0, false, begin, last);
    if (end != nullptr) *end = last;
    return ToStatus(found);
  }
  return SearchDfa(text, length, begin, end);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::Search(const TChar* text, std::int64_t length, std::int64_t& begin,
                                    std::int64_t& end) const {
  return SearchCore(text, length, begin, &end);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::Search(const TChar* text, std::int64_t length,
                                    std::int64_t& begin) const {
  return SearchCore(text, length, begin, nullptr);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::MatchWhole(const TChar* text, std::int64_t length) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  if (m_Program.backrefs) {
    TBacktracker<TChar> backtracker(m_Program, text, length, BacktrackBudget<TChar>(length),
                                    kBacktrackMaxStack);
    std::int64_t end = 0;
    return ToStatus(backtracker.Run(0, true, end));
  }
  if (m_Program.looks > 0) {
    TLookTable table;
    ComputeLookTable(m_Program, text, length, table, nullptr);
    return PikeMatchWhole(m_Program, text, length, table) ? TRegexStatus::Match
                                                          : TRegexStatus::NoMatch;
  }
  TLazyDfa<TChar> whole(m_Program);
  return whole.Forward(text, length, 0, m_Program.forward, false, false, false) == length
             ? TRegexStatus::Match
             : TRegexStatus::NoMatch;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::SearchExhaustive(const TChar* text, std::int64_t length,
                                              std::int64_t budget, std::int64_t& begin,
                                              std::int64_t& end) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  TBacktracker<TChar> backtracker(m_Program, text, length, budget, INT64_MAX);
  for (std::int64_t start = 0; start <= length; ++start) {
    const TMatch found = backtracker.Run(start, false, end);
    if (found == TMatch::None) continue;
    if (found == TMatch::Found) begin = start;
    return ToStatus(found);
  }
  return TRegexStatus::NoMatch;
}

template class ICRegex<char>;
template class ICRegex<char16_t>;
