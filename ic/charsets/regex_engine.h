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
//   if (regex.Compile("b+", 2) == TRegexStatus::Compiled) {
//     std::int64_t begin, end;
//     regex.Search("abbc", 4, begin, end);   // Match, begin 1, end 3
//   }
//
// The engine works in stages, each in files of its own: the parser
// (regex_parser.h: pattern to tree), the compiler (regex_compiler.h: tree to
// program, with the analyses the matchers need), the program
// (regex_program.h: instructions, classes, Dump) and the matchers
// (regex_matchers.h: a lazy DFA, a Pike VM, a backtracker, a factor scan).
//
// Bounds. The subject is a range [text, text + length): '^' matches only at
// its start, '$' only at its end, and \b treats the units outside the range
// as non-word units. Let n be the subject's length and m the size of the
// compiled program (GetProgramSize; a repeat {i,j} takes j copies of what it
// repeats).
//   - Compile takes time and memory linear in the pattern and the program,
//     and ends in Limit when groups nest deeper than kMaxNesting or the
//     program would pass kMaxProgram instructions.
//   - Without back-references, Search and MatchWhole take O(n x m) time and
//     O(m) memory besides the subject (a DFA cache that is emptied when it
//     passes 2 MiB, thread lists of the program's size); a pattern with
//     lookahead also takes one bit per lookahead and subject position. They
//     never end in Limit: their answer is always Match or NoMatch.
//   - With back-references, Search and MatchWhole backtrack under a budget
//     of max(kBacktrackWorkPerUnit x (n + 1), kBacktrackMinWork) units of work
//     per call (an instruction run, a choice taken back and a unit compared
//     by a back-reference cost one each), with at most kBacktrackMaxStack entries
//     on the backtrack stack, and end in Limit when either runs out: these
//     are the only calls that can end in Limit. Search first marks, in one
//     backward pass of O(n x m) time and one bit per position, where a
//     regular over-approximation of the pattern (each back-reference read as
//     any run of its group's units) can match, and backtracks only from there.
// Memory that runs out raises std::bad_alloc; Compile then leaves the object
// as it was.
#pragma once

#include <cstdint>
#include <string>

#include "ic/charsets/regex_program.h"

// The outcome of compiling or matching.
enum class TRegexStatus : std::uint8_t {
  Compiled,    // Compile: the program is ready
  Match,       // a match was found
  NoMatch,     // the subject holds no match
  BadPattern,  // the pattern is not valid (or Search before a successful Compile)
  Limit,       // a nesting or size bound (Compile), or a backtracking bound, was reached
};

template <class TChar>
class ICRegex {
 public:
  // Deepest nesting of groups and lookaheads a pattern may have.
  static constexpr int kMaxNesting = 200;
  // Most instructions the forward program may hold (counted repetition is
  // expanded: "(ab){1000}" takes 2000 of them, "a{1000}" 1000).
  static constexpr std::int64_t kMaxProgram = 1 << 16;
  // The backtracking budget of patterns with back-references: units of work
  // per subject unit ...
  static constexpr std::int64_t kBacktrackWorkPerUnit = 1024;
  // ... and at least this many per call.
  static constexpr std::int64_t kBacktrackMinWork = std::int64_t{1} << 24;
  // Most entries the backtrack stack may hold.
  static constexpr std::int64_t kBacktrackMaxStack = std::int64_t{1} << 22;

  ICRegex() = default;
  ICRegex(const ICRegex&) = default;
  ICRegex(ICRegex&&) noexcept = default;
  ICRegex& operator=(const ICRegex&) = default;
  ICRegex& operator=(ICRegex&&) noexcept = default;
  ~ICRegex() = default;

  // Compiles the `length` units at `pattern` (zero units included). Returns
  // Compiled when the program is ready, BadPattern for an invalid pattern,
  // Limit when the nesting or program bound is passed; on those two the
  // object holds no program. Raises std::bad_alloc when memory runs out,
  // leaving the object as it was (an earlier program stays usable).
  TRegexStatus Compile(const TChar* pattern, std::int64_t length);

  // Finds the leftmost match in the `length` units at `text`, preferring at
  // that start what backtracking tries first (ECMAScript's order). On Match
  // sets [begin, end) to its unit offsets; otherwise NoMatch, Limit (only
  // with back-references, see Bounds), or BadPattern when nothing is
  // compiled. Raises std::bad_alloc when memory runs out.
  TRegexStatus Search(const TChar* text, std::int64_t length, std::int64_t& begin,
                      std::int64_t& end) const;
  // The same, where only the match's start is wanted (it may then skip the
  // walk that finds the end).
  TRegexStatus Search(const TChar* text, std::int64_t length, std::int64_t& begin) const;

  // Match when the whole range [text, text + length) matches, else
  // NoMatch, Limit or BadPattern as for Search.
  TRegexStatus MatchWhole(const TChar* text, std::int64_t length) const;

  // The exhaustive search Search must agree with, for tests: plain
  // backtracking over the forward program from every start in turn, under
  // a budget of `budget` units of work (Limit when it runs out).
  TRegexStatus SearchExhaustive(const TChar* text, std::int64_t length, std::int64_t budget,
                                std::int64_t& begin, std::int64_t& end) const;

  // The number of capturing groups of the compiled pattern.
  int GetGroupCount() const noexcept { return static_cast<int>(m_Program.groups); }
  // The number of instructions of the compiled program (all its entries).
  std::int64_t GetProgramSize() const noexcept { return m_Program.Size(); }
  // The compiled program as text (regex_program.h), for tests; empty when
  // nothing is compiled.
  std::string Dump() const { return m_bCompiled ? m_Program.Dump() : std::string(); }

 private:
  TRegexStatus SearchCore(const TChar* text, std::int64_t length, std::int64_t& begin,
                          std::int64_t* end) const;
  TRegexStatus SearchDfa(const TChar* text, std::int64_t length, std::int64_t& begin,
                         std::int64_t* end) const;
  TRegexStatus SearchBackrefs(const TChar* text, std::int64_t length, std::int64_t& begin,
                              std::int64_t& end) const;

  ic::regex::TRegexProgram m_Program;
  bool m_bCompiled = false;
};

extern template class ICRegex<char>;
extern template class ICRegex<char16_t>;
