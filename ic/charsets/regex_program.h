// The compiled form of a regular expression: instructions, unit classes and
// the tables the matchers read, kept in one block.
//
// A program is a list of instructions over code units (bytes for char, UTF-16
// units for char16_t; classes are sets of units up to 0xFFFF):
//
//   char c, any, class k         consume one unit ('any': every unit but a
//                                line terminator)
//   split x y, jmp x             choice (x preferred) and jump
//   save s, reset lo hi          captures (only with back-references)
//   bol, eol, wordb, notwordb    assertions on the position
//   backref n                    the text of group n again (empty if unset)
//   look #k body next            lookahead k: holds when body reaches lookend
//   lookend, fail, match
//
// One program holds up to three entry points: the forward program (the
// pattern in ECMAScript's preference order, every cycle of it consuming a
// unit), the reverse program (the pattern read from its end, for the DFA
// that finds where a match starts), and for patterns with back-references a
// regular over-approximation of the pattern (each back-reference replaced by
// a loop over the units its group can consume), which says where a match
// cannot start. Dump() prints all of it, for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ic::regex {

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoPc = 0xFFFFFFFF;

enum TOp : std::uint8_t {
  kOpChar,
  kOpAny,
  kOpClass,
  kOpSplit,
  kOpJmp,
  kOpSave,
  kOpReset,
  kOpBol,
  kOpEol,
  kOpWordB,
  kOpNotWordB,
  kOpBackref,
  kOpLook,
  kOpLookEnd,
  kOpFail,
  kOpMatch,
};

// One instruction. `look` is the lookahead's number for kOpLook; `flag` is a
// negative lookahead, or for kOpBackref that a non-empty text goes on at b.
struct TInst {
  std::uint8_t op;
  std::uint8_t flag;
  std::uint16_t look;
  std::uint32_t a;
  std::uint32_t b;
};

constexpr bool IsWordUnit(std::uint32_t u) {
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

constexpr bool IsLineTerminator(std::uint32_t u) {
  return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

// Whether `u` lies in one of the `pairs` sorted, disjoint ranges at `ranges`
// (first, last, first, last, ...).
inline bool RangesHave(const std::uint32_t* ranges, std::size_t pairs, std::uint32_t u) {
  std::size_t lo = 0;
  std::size_t hi = pairs;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (u < ranges[2 * mid])
      hi = mid;
    else if (u > ranges[2 * mid + 1])
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

// A set of units: a bitmap of 0-255 and sorted, disjoint, non-adjacent ranges
// of units above 255 (pairs first, last).
struct TUnitSet {
  std::uint64_t low[4] = {};
  std::vector<std::uint32_t> high;

  bool Has(std::uint32_t u) const;
  void AddRange(std::uint32_t first, std::uint32_t last);
  // Sorts and merges the high ranges.
  void Normalize();
  // The units 0..maxUnit not in the set.
  void Complement(std::uint32_t maxUnit);
  void Union(const TUnitSet& other);
  bool Intersects(const TUnitSet& other) const;
};

// The units of a pattern split into classes that every instruction (and, with
// word assertions, the word test) treats alike: the DFA's alphabet.
struct TUnitClasses {
  std::uint16_t count = 0;
  std::uint16_t low[256] = {};
  // Units >= 256: interval starts (sorted, the first is 256) and their class.
  std::vector<std::uint32_t> highStart;
  std::vector<std::uint16_t> highClass;
  // One unit of each class, and whether the class's units are word units.
  std::vector<std::uint32_t> sample;
  std::vector<std::uint8_t> word;
};

// A required factor: every match, after a prefix `pre` whose units never
// include one of sets[0], goes on with `length` units drawn from sets[0..]
// in order. The search finds such places first (see regex_engine.cpp).
struct TFactor {
  int length = 0;  // 0: none
  std::uint64_t sets[4][4] = {};
  // A set of units < 256 holding a single unit, or -1.
  int single[4] = {-1, -1, -1, -1};
  // The set holds every unit above 255 (else none of them).
  bool high[4] = {};
  // The two positions whose sets are rarest in text, tested first.
  int filter[2] = {0, 0};
  // Nibble tables per position: byte b < 0x80 is in set i when
  // low[i][b & 15] & highNibble[i][b >> 4] is not 0; bytes above 0x7F are
  // all in it when highAll[i] (the compiler makes the sets so).
  alignas(16) unsigned char low[4][16] = {};
  alignas(16) unsigned char highNibble[4][16] = {};
  bool highAll[4] = {};
  // The forward entry of what follows the prefix, and the reverse entry of
  // the prefix (kNoPc when the prefix is empty).
  std::uint32_t rest = kNoPc;
  std::uint32_t pre = kNoPc;
};

class TRegexProgram {
 public:
  // Builds the block from the compiler's parts.
  void Assemble(const std::vector<TInst>& insts, const std::vector<TUnitSet>& classes,
                const TUnitClasses& unitClasses, const std::vector<std::uint32_t>& lookOrder,
                const std::vector<std::uint32_t>& lookBodies);

  std::uint32_t Size() const { return m_nInsts; }
  const TInst* Insts() const { return reinterpret_cast<const TInst*>(m_Block.data()); }

  // Whether the unit test `inst` (char, any, class) accepts `u`.
  bool Accepts(const TInst& inst, std::uint32_t u) const {
    if (inst.op == kOpChar) return u == inst.a;
    if (inst.op == kOpAny) return !IsLineTerminator(u);
    return ClassHas(inst.a, u);
  }
  bool ClassHas(std::uint32_t k, std::uint32_t u) const;
  const std::uint64_t* ClassLow(std::uint32_t k) const {
    return reinterpret_cast<const std::uint64_t*>(m_Block.data() + m_ClassLowAt) +
           4 * std::size_t{k};
  }

  // The DFA's alphabet.
  std::uint32_t UnitClassCount() const { return m_nUnitClasses; }
  std::uint32_t UnitClassOf(std::uint32_t u) const {
    if (u < 256) return UnitClassLow()[u];
    return HighUnitClass(u);
  }
  const std::uint16_t* UnitClassLow() const {
    return reinterpret_cast<const std::uint16_t*>(m_Block.data() + m_UnitLowAt);
  }
  std::uint32_t UnitClassSample(std::uint32_t k) const {
    return reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_SampleAt)[k];
  }
  bool UnitClassIsWord(std::uint32_t k) const {
    return reinterpret_cast<const std::uint8_t*>(m_Block.data() + m_WordAt)[k] != 0;
  }

  // The backward pass: the instructions it evaluates (every lookahead body,
  // and with back-references the over-approximation too), each after the
  // ones it reaches without consuming, and the first instruction of each
  // lookahead body it evaluates, from lookFirst on.
  std::uint32_t LookOrderSize() const { return m_nLookOrder; }
  const std::uint32_t* LookOrder() const {
    return reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_LookOrderAt);
  }
  const std::uint32_t* LookBodies() const {
    return reinterpret_cast<const std::uint32_t*>(m_Block.data() + m_LookBodiesAt);
  }

  // The instructions, classes and analyses as text, one item a line.
  std::string Dump() const;

  // Analyses (filled by the compiler).
  std::uint32_t forward = 0;      // entry of the forward program
  std::uint32_t reverse = kNoPc;  // entry of the reverse program
  std::uint32_t approx = kNoPc;   // entry of the over-approximation
  // The first lookahead the backward pass evaluates: 0, or with
  // back-references the first of the over-approximation's.
  std::uint32_t lookFirst = 0;
  std::uint32_t groups = 0;
  std::uint32_t slots = 0;  // capture slots (with back-references)
  std::uint32_t looks = 0;  // lookaheads (over all entries)
  bool backrefs = false;
  bool wordAssertions = false;
  bool anchored = false;  // every match begins at the start
  // Units a match can begin with, when every match consumes one first.
  bool firstKnown = false;
  bool firstHigh = false;
  std::uint64_t firstLow[4] = {};
  // The same units as bytes when there are at most 16 of them (count; more:
  // 17).
  unsigned char firstBytes[16] = {};
  int firstCount = 0;
  TFactor factor;

 private:
  std::uint32_t HighUnitClass(std::uint32_t u) const;

  std::vector<std::byte> m_Block;
  std::uint32_t m_nInsts = 0;
  std::uint32_t m_nClasses = 0;
  std::uint32_t m_nUnitClasses = 0;
  std::uint32_t m_nHighIntervals = 0;
  std::uint32_t m_nLookOrder = 0;
  std::size_t m_ClassLowAt = 0;
  std::size_t m_RangeIndexAt = 0;  // nClasses + 1 offsets into the ranges
  std::size_t m_RangesAt = 0;
  std::size_t m_UnitLowAt = 0;
  std::size_t m_HighStartAt = 0;
  std::size_t m_HighClassAt = 0;
  std::size_t m_SampleAt = 0;
  std::size_t m_WordAt = 0;
  std::size_t m_LookOrderAt = 0;
  std::size_t m_LookBodiesAt = 0;
};

}  // namespace ic::regex
