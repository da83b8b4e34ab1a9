// ICRegex: a regular-expression engine over code units, linear in text x program.
//
// The grammar is ECMAScript's as the standard library's ECMAScript mode reads
// it: alternation, capturing and non-capturing groups, lookahead (positive and
// negative), greedy and lazy quantifiers (* + ? {n} {n,} {n,m}), bracket
// classes with ranges, class escapes and the POSIX items [:name:] (alnum,
// alpha, blank, cntrl, d, digit, graph, lower, print, punct, s, space, upper,
// w, xdigit; ASCII members as in the "C" locale; an unknown name is a bad
// pattern), [.name.] and [=name=] (one ASCII unit by its POSIX name: a
// letter names itself, '-' is "hyphen", ' ' "space"; [=x=] of a letter also
// takes the other case, as the standard library reads it; a collating element
// may open a range), the anchors ^ and $, \b and \B, and back-references.
// A loop pass that consumes nothing fails, as ECMAScript says (the standard
// library's engine lets one such pass through, which can change where a
// match ends, never where one starts nor whether a whole text matches).
// Matching is case-sensitive and locale-free:
//
//   \d  '0'-'9'            \w  '0'-'9', 'A'-'Z', '_', 'a'-'z'
//   \s  EcmaSpace (TRegexClassSets); for char only its ASCII members 9-D, 20
//   .   every unit but LF and CR (and U+2028, U+2029 for char16_t)
//
// The engine matches code units, not codepoints: bytes for char (a UTF-8
// sequence is several units), UTF-16 units for char16_t (a surrogate pair is
// two units, never one). Offsets are unit offsets into the subject.
//
//   ICRegex<char> regex;
//   if (regex.Compile("b+", 2) == TRegexStatus::Match) {
//     std::int64_t begin, end;
//     regex.Search("abbc", 4, begin, end);   // Match, begin 1, end 3
//   }
//
// Bounds. Nothing here recurses while matching: the search's state lives on
// a heap stack. Compiling caps the nesting of groups (kMaxNesting) and the
// size of the program (kMaxProgram, which bounds counted repetition of
// groups). A pattern without back-references is searched with a memo of the
// states explored (one bit per join point of the program and position, at
// most kMaxMemoBits), so no state is explored twice, over all start positions
// and lookahead bodies together: the time of a whole search is bounded by
// text length x program size, a single-unit repeat {n,m} weighing n (m when
// bounded), and there is no step budget. Patterns with back-references are
// searched by plain backtracking under a budget of kStepsPerUnit steps per
// subject unit, at least kMinSteps, per call; so is a pattern whose memo
// would pass kMaxMemoBits (thousands of join points over a text of MiB). The
// backtrack stack holds at most kMaxStack entries. Exceeding a bound ends the
// call with TRegexStatus::Limit. The subject is a range [text, text +
// length): '^' matches only at its start, '$' only at its end, and \b treats
// the units outside the range as non-word units.
#pragma once

#include <cstdint>
#include <vector>

// The outcome of compiling or matching.
enum class TRegexStatus : std::uint8_t {
  Match,       // compiled, or a match was found
  NoMatch,     // the subject holds no match
  BadPattern,  // the pattern is not valid (or Search before a successful Compile)
  Limit,       // a nesting, size, step or stack bound was reached
};

template <class TChar>
class ICRegex {
 public:
  // Deepest nesting of groups and lookaheads a pattern may have.
  static constexpr int kMaxNesting = 200;
  // Most instructions a compiled program may hold (counted repetition of a
  // group is expanded, so "(ab){1000}" takes 2000 of them; "a{1000}" is
  // one repeat instruction).
  static constexpr std::int64_t kMaxProgram = 1 << 16;
  // Backtracking steps granted per unit of the subject, for patterns with
  // back-references ...
  static constexpr std::int64_t kStepsPerUnit = 1024;
  // ... and at least this many per search.
  static constexpr std::int64_t kMinSteps = std::int64_t{1} << 22;
  // Most entries the backtrack stack may hold.
  static constexpr std::int64_t kMaxStack = std::int64_t{1} << 22;
  // Most bits the memo of explored states may take (64 MiB).
  static constexpr std::int64_t kMaxMemoBits = std::int64_t{1} << 29;

  ICRegex() = default;
  ICRegex(const ICRegex&) = default;
  ICRegex(ICRegex&&) noexcept = default;
  ICRegex& operator=(const ICRegex&) = default;
  ICRegex& operator=(ICRegex&&) noexcept = default;
  ~ICRegex() = default;

  // Compiles the `length` units at `pattern` (zero units included). Returns
  // Match when the program is ready, BadPattern for an invalid pattern, Limit
  // when the nesting or program bound is passed. Raises std::bad_alloc when
  // memory runs out.
  TRegexStatus Compile(const TChar* pattern, std::int64_t length);

  // Finds the leftmost match in the `length` units at `text`, preferring at
  // that start what backtracking tries first (ECMAScript's order). On Match
  // sets [begin, end) to its unit offsets; otherwise NoMatch, Limit, or
  // BadPattern when nothing is compiled. Raises std::bad_alloc when memory
  // runs out.
  TRegexStatus Search(const TChar* text, std::int64_t length, std::int64_t& begin,
                      std::int64_t& end) const;

  // Search by plain backtracking over the same program, without the memo,
  // under a budget of `budget` steps (Limit when it runs out): the
  // exhaustive search that Search must agree with, for tests.
  TRegexStatus SearchUnmemoized(const TChar* text, std::int64_t length, std::int64_t budget,
                                std::int64_t& begin, std::int64_t& end) const;

  // Match when the whole range [text, text + length) matches, else
  // NoMatch, Limit or BadPattern as for Search.
  TRegexStatus MatchWhole(const TChar* text, std::int64_t length) const;

  // The number of capturing groups of the compiled pattern.
  int GetGroupCount() const noexcept { return m_nGroups; }

  // One instruction of the compiled program (public for the compiler's
  // helpers; not an interface).
  struct TInst {
    std::uint8_t op;
    std::uint8_t flag;
    std::uint32_t a;
    std::uint32_t b;
  };
  // A class over units: a bitmap of 0-255 and, for char16_t, sorted disjoint
  // ranges of units above 0xFF.
  struct TClass {
    std::uint64_t low[4] = {};
    std::vector<std::uint32_t> high;  // pairs first, last
  };

 private:
  // The remembered states of an instruction: bit slots (-1: none) for
  // "explored" and, inside a lookahead body, "reaches the body's end". A
  // Repeat's matcher entry holds those of its loop heads.
  struct TMemo {
    std::int32_t visit = -1;
    std::int32_t reach = -1;
  };
  // The backtrack stack, captures, memo and budget of one search.
  struct TMachine;
  // Runs the program from `start`; on Match sets `end`.
  TRegexStatus _Run(TMachine& machine, const TChar* text, std::int64_t length, std::int64_t start,
                    bool whole, std::int64_t& end) const;
  // Every start position in order, the first-unit scan skipping ahead.
  TRegexStatus _Search(TMachine& machine, const TChar* text, std::int64_t length,
                       std::int64_t& begin, std::int64_t& end) const;
  void _Prepare(TMachine& machine, std::int64_t length, bool memo, std::int64_t budget) const;
  void _AssignMemo(const std::vector<std::int32_t>& owner);
  void _ComputeFirstSet();

  std::vector<TInst> m_Program;
  std::vector<TClass> m_Classes;
  std::vector<TMemo> m_Memo;
  std::int32_t m_nMemoSlots = 0;
  // No back-references: the search runs with the memo.
  bool m_bMemo = false;
  int m_nGroups = 0;
  int m_nSlots = 0;
  // Units a match can begin with: filled when every match consumes a unit
  // first (m_bFirstKnown).
  std::uint64_t m_FirstLow[4] = {};
  bool m_bFirstHigh = false;
  bool m_bFirstKnown = false;
  // Every match begins at the subject's start (the pattern opens with '^').
  bool m_bAnchored = false;
  bool m_bCompiled = false;
};

extern template class ICRegex<char>;
extern template class ICRegex<char16_t>;
