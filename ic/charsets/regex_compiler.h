// The second stage of the regular-expression engine: a tree becomes a program.
//
// CompileRegex emits the forward program in ECMAScript's preference order
// (a loop pass that consumes nothing fails: an optional pass of a child that
// can match empty first runs a copy of the child's code in the state
// "nothing consumed yet", whose every way of consuming jumps into the
// ordinary code and whose end fails, so every cycle of the program consumes),
// and beside it what the matchers need:
//
//   - without lookahead or back-references, the reverse program (the same
//     pattern read from its end, for the DFA that finds where a match
//     starts), the DFA's unit classes, the units a match can begin with and a
//     required factor (regex_program.h, TFactor);
//   - with lookahead, the order the backward pass evaluates the bodies in;
//   - with back-references, captures and the over-approximation that tells
//     where a match cannot start.
#pragma once

#include <cstdint>

#include "ic/charsets/regex_parser.h"
#include "ic/charsets/regex_program.h"

namespace ic::regex {

enum class TCompileStatus : std::uint8_t { Ok, Limit };

// Compiles `tree` into `program` (taking the tree's classes). `maxUnit` is 0xFF for char, 0xFFFF
// for char16_t; Limit when the forward program would hold more than `maxProgram` instructions.
TCompileStatus CompileRegex(TRegexTree& tree, std::uint32_t maxUnit, std::int64_t maxProgram,
                            TRegexProgram& program);

}  // namespace ic::regex
