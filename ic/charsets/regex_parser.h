// The first stage of the regular-expression engine: a pattern becomes a tree.
//
// ParseRegex reads the ECMAScript grammar described in regex_engine.h into a
// TRegexTree: a flat array of nodes whose children are linked lists (first
// child, next sibling), and the pattern's classes as unit sets. Nothing in it
// recurses deeper than kMaxNesting groups. The compiler (regex_compiler.h)
// turns the tree into a program.
#pragma once

#include <cstdint>
#include <vector>

#include "ic/charsets/regex_program.h"

namespace ic::regex {

// One node of the tree.
struct TNode {
  enum TKind : std::uint8_t {
    kEmpty,
    kChar,      // value: the unit
    kAny,       // '.'
    kClass,     // value: the class index in TRegexTree::classes
    kConcat,    // children in order
    kAlt,       // children: the alternatives in order
    kGroup,     // value: the group number (capturing), one child
    kRepeat,    // min, max (kInfinite), flag: greedy; one child
    kBol,       // ^
    kEol,       // $
    kWordB,     // \b
    kNotWordB,  // \B
    kBackref,   // value: the group number
    kLook,      // flag: negative; one child (the body)
  };
  TKind kind = kEmpty;
  bool flag = false;
  std::uint32_t value = 0;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  // The capturing groups [groupLo, groupHi) inside this node.
  std::uint32_t groupLo = 0;
  std::uint32_t groupHi = 0;
  // The first child and the next sibling (-1: none).
  std::int32_t first = -1;
  std::int32_t next = -1;
};

// The parsed pattern.
struct TRegexTree {
  std::vector<TNode> nodes;
  std::vector<TUnitSet> classes;
  std::int32_t root = -1;
  std::uint32_t groups = 0;
  bool backrefs = false;
  std::uint32_t looks = 0;
};

enum class TParseStatus : std::uint8_t { Ok, BadPattern, Limit };

// Parses the `length` units at `pattern` into `tree` (cleared first).
// Limit when groups and lookaheads nest deeper than `maxNesting`.
template <class TChar>
TParseStatus ParseRegex(const TChar* pattern, std::int64_t length, int maxNesting,
                        TRegexTree& tree);

}  // namespace ic::regex
