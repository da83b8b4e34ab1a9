// The matchers of the regular-expression engine, each in a file of its own:
//
//   regex_backtrack.cpp  depth-first over the forward program with captures:
//                        back-references, and the exhaustive search tests
//                        compare with; a work budget bounds it
//   regex_pike.cpp       the Pike VM (threads in preference order, one list
//                        entry per instruction) for patterns with lookahead,
//                        and the backward pass that tells for every position
//                        whether each lookahead body matches there
//   regex_dfa.cpp        the lazy DFA over the forward and reverse programs,
//                        for patterns without lookahead or back-references
//   regex_scan.cpp       the search for a required factor
//
// regex_engine.cpp chooses between them.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "ic/charsets/regex_program.h"

namespace ic::regex {

enum class TMatch : std::uint8_t { Found, None, Limit };

// What the assertions see at a position: the subject's ends and whether the
// units on either side are word units.
struct TPlace {
  bool atStart;
  bool atEnd;
  bool wordBefore;
  bool wordAfter;
};

// Follows, from `pc`, every instruction reached without consuming a unit at
// `place`, in preference order (depth first, a split's first branch first).
// `visit(pc)` is called once per instruction reached and returns false for
// one visited before (which is not followed again); `look(inst)` says
// whether a lookahead holds there. The unit tests and `match` end the walk
// of their branch.
template <class TVisit, class TLook>
void FollowEmpty(const TRegexProgram& program, std::uint32_t pc, const TPlace& place,
                 std::vector<std::uint32_t>& stack, TVisit&& visit, TLook&& look) {
  const TInst* insts = program.Insts();
  stack.push_back(pc);
  while (!stack.empty()) {
    const std::uint32_t at = stack.back();
    stack.pop_back();
    if (!visit(at)) continue;
    const TInst& inst = insts[at];
    switch (inst.op) {
      case kOpJmp:
        stack.push_back(inst.a);
        break;
      case kOpSplit:
        stack.push_back(inst.b);
        stack.push_back(inst.a);
        break;
      case kOpSave:
      case kOpReset:
        stack.push_back(at + 1);
        break;
      case kOpBol:
        if (place.atStart) stack.push_back(at + 1);
        break;
      case kOpEol:
        if (place.atEnd) stack.push_back(at + 1);
        break;
      case kOpWordB:
        if (place.wordBefore != place.wordAfter) stack.push_back(at + 1);
        break;
      case kOpNotWordB:
        if (place.wordBefore == place.wordAfter) stack.push_back(at + 1);
        break;
      case kOpLook:
        if (look(inst)) stack.push_back(inst.b);
        break;
      default:  // unit tests, match, lookend, fail
        break;
    }
  }
}

// ---- Backtracking ----

template <class TChar>
class TBacktracker {
 public:
  // Over `program` and the subject [text, text + length), with `budget`
  // units of work (an instruction run, a choice taken back and a unit
  // compared by a back-reference cost one each) and at most `maxStack`
  // entries on the stack.
  TBacktracker(const TRegexProgram& program, const TChar* text, std::int64_t length,
               std::int64_t budget, std::int64_t maxStack);

  // A match from `start` (reaching the end of the subject when `whole`):
  // Found with `end` set, None, or Limit when the budget ran out.
  TMatch Run(std::int64_t start, bool whole, std::int64_t& end);

 private:
  struct TFrame {
    std::uint32_t kind;
    std::uint32_t pc;
    std::int64_t pos;
    std::int64_t extra;
  };
  const TRegexProgram& m_Program;
  const TChar* m_Text;
  std::int64_t m_Length;
  std::int64_t m_Budget;
  std::size_t m_MaxStack;
  std::vector<TFrame> m_Stack;
  std::vector<std::int64_t> m_Slots;
};

// ---- Lookahead ----

// One bit per lookahead (numbered from the program's first evaluated one)
// and subject position [0, length]: whether its body matches there.
class TLookTable {
 public:
  void Reset(std::uint32_t looks, std::int64_t length);
  bool Get(std::uint32_t look, std::int64_t pos) const {
    const auto bit = static_cast<std::uint64_t>(look * m_Stride * 64 + pos);
    return ((m_Bits[bit >> 6] >> (bit & 63)) & 1) != 0;
  }
  void Set(std::uint32_t look, std::int64_t pos) {
    const auto bit = static_cast<std::uint64_t>(look * m_Stride * 64 + pos);
    m_Bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  std::uint32_t first = 0;  // the number of the first lookahead held

 private:
  std::vector<std::uint64_t> m_Bits;
  std::int64_t m_Stride = 0;  // words per lookahead
};

// Fills `table` for the lookaheads the program's backward pass evaluates,
// from the end of the subject to its start. With `starts`, also one bit per
// position [0, length]: the over-approximation can match from there.
template <class TChar>
void ComputeLookTable(const TRegexProgram& program, const TChar* text, std::int64_t length,
                      TLookTable& table, std::vector<std::uint64_t>* starts);

// ---- Pike VM ----

// The leftmost match at or after `from` in preference order (anchored:
// only at `from`), lookaheads read from `table`: Found with [begin, end).
template <class TChar>
TMatch PikeSearch(const TRegexProgram& program, const TChar* text, std::int64_t length,
                  const TLookTable& table, std::int64_t from, bool anchored, std::int64_t& begin,
                  std::int64_t& end);

// Whether the whole subject matches.
template <class TChar>
bool PikeMatchWhole(const TRegexProgram& program, const TChar* text, std::int64_t length,
                    const TLookTable& table);

// ---- Lazy DFA ----

// A DFA built on demand over one of the program's entries, its states kept
// in a cache of bounded size (cleared when full, so each step costs at most
// one walk over the program).
template <class TChar>
class TLazyDfa {
 public:
  // One cache serves both walks (their states are told apart by a flag).
  explicit TLazyDfa(const TRegexProgram& program);
  ~TLazyDfa();
  TLazyDfa(const TLazyDfa&) = delete;
  TLazyDfa& operator=(const TLazyDfa&) = delete;

  // Forward from `at` with threads starting at `entry` (and, when
  // `unanchored`, at every later position until a match is found): the end
  // of the preferred match, or -1. With `stopAtFirst`, the first end met.
  // `cut`: states keep preference order and drop what follows a match
  // (leftmost-first ends); otherwise they are sets and the walk goes on to
  // the last end.
  std::int64_t Forward(const TChar* text, std::int64_t length, std::int64_t at, std::uint32_t entry,
                       bool unanchored, bool stopAtFirst, bool cut);
  // Where the last Forward walk stopped.
  std::int64_t Reached() const;

  // Backward from `at` over the reverse program from `entry` (states are
  // sets): the smallest
  // position >= `low` where a match of it starts (reading from `at` to the
  // left), or -1.
  std::int64_t Reverse(const TChar* text, std::int64_t length, std::int64_t at, std::uint32_t entry,
                       std::int64_t low);

 private:
  struct TImpl;
  TImpl* m_Impl;
};

// ---- Factor scan ----

// Finds the places where a required factor may stand: positions f with
// text[f + i] in factor.sets[i] for every i (units above 0x7F are tested as
// one: a set holding any byte above 0x7F takes them all, which only adds
// places to look at). 32 bytes at a time with AVX2, else unit by unit.
class TFactorScanner {
 public:
  explicit TFactorScanner(const TFactor& factor);

  // The first such position >= from, or -1.
  std::int64_t Find(const char* text, std::int64_t length, std::int64_t from) const;
  std::int64_t Find(const char16_t* text, std::int64_t length, std::int64_t from) const;

  const TFactor& factor;

  // Whether the factor stands at `at` (at + length <= the subject's length).
  template <class TChar>
  bool Matches(const TChar* text, std::int64_t at) const {
    for (int i = 0; i < factor.length; ++i)
      if (!Has(i, static_cast<std::make_unsigned_t<TChar>>(text[at + i]))) return false;
    return true;
  }

 private:
  bool Has(int i, std::uint32_t u) const {
    if (u >= 256) return factor.high[i];
    if (u >= 0x80) return factor.highAll[i];
    return ((factor.sets[i][u >> 6] >> (u & 63)) & 1) != 0;
  }
};

}  // namespace ic::regex
