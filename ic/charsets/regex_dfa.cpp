// The lazy DFA: the states of the Pike VM's thread lists, built when a walk
// first needs them and kept in a cache, so that a step over a unit is one
// table lookup once its state is known.
//
// A state is the list of instructions its threads wait at (before following
// what they reach without consuming) and a few flags: for the forward walk
// whether the unit before is a word unit and whether the position is the
// subject's start; for the backward walk the same of the unit after and of
// the subject's end. Assertions are decided when a step is computed, with
// the unit read then (the unit on the other side of the position): ^ and $
// by the flags and the subject's ends, \b and \B by the two word flags. A
// step's target also says whether a thread reached `match` at the position
// before the unit (a match ends there, or for the backward walk starts
// there) and whether no thread is left.
//
// Forward states keep the threads in preference order and cut what follows
// a match, which gives the end of the match the Pike VM finds; an
// unanchored walk keeps a marker for "a thread starts at every position"
// last in the list, so the cut removes it too once a match is found. The
// backward walk and whole-text matching only ask whether a match exists:
// their states are sorted sets.
//
// The cache holds at most kCacheBytes; when it is full it is emptied and
// the walk goes on from its current state, so a step costs at most one walk
// over the program, and memory stays bounded by the cache and the program.
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "ic/charsets/ascii_runs.h"
#include "ic/charsets/regex_matchers.h"

namespace ic::regex {

namespace {

constexpr std::uint32_t kRestart = 0xFFFFFFFE;
constexpr std::size_t kCacheBytes = std::size_t{2} << 20;

// A transition value: the target's row when it has no tags, else
// ~((row << 3) | tags); -1 while unknown. A walk thus takes a plain step
// with one load and one sign test.
constexpr std::int32_t kTagMatch = 1;
constexpr std::int32_t kTagDead = 2;
constexpr std::int32_t kTagIdle = 4;

// State flags.
constexpr std::uint8_t kFlagWord = 1;  // the unit behind (forward) or ahead (backward) is a word unit
constexpr std::uint8_t kFlagEdge = 2;  // at the subject's start (forward) or end (backward)
constexpr std::uint8_t kFlagMatch = 4;
constexpr std::uint8_t kFlagReverse = 8;  // a state of the backward walk
constexpr std::uint8_t kFlagSet = 16;     // no preference order: nothing is cut

}  // namespace

template <class TChar>
struct TLazyDfa<TChar>::TImpl {
  using TUnit = std::make_unsigned_t<TChar>;

  struct TState {
    std::uint32_t kernelAt;
    std::uint32_t kernelSize;
    std::uint8_t flags;
  };

  const TRegexProgram& program;
  std::uint32_t classes;
  std::uint32_t stride;  // classes + 1: the last column is the subject's edge
  std::vector<std::int32_t> trans;
  std::vector<std::uint32_t> pool;
  std::vector<TState> states;
  std::vector<std::int32_t> table;  // open addressing: state index + 1, 0 empty
  std::vector<std::uint32_t> mark;
  std::uint32_t generation = 0;
  std::vector<std::uint32_t> stack;
  std::vector<std::uint32_t> leaves;
  std::vector<std::uint32_t> kernel;
  std::vector<std::uint64_t> bits;
  std::int64_t reached = 0;

  explicit TImpl(const TRegexProgram& p) : program(p) {
    classes = p.UnitClassCount();
    stride = classes + 1;
  }

  std::size_t Bytes() const {
    return trans.size() * 4 + pool.size() * 4 + states.size() * sizeof(TState) + table.size() * 4;
  }

  static std::uint64_t Hash(const std::uint32_t* pcs, std::uint32_t n, std::uint8_t flags) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ flags;
    for (std::uint32_t i = 0; i < n; ++i) {
      h ^= pcs[i];
      h *= 0xFF51AFD7ED558CCDULL;
      h ^= h >> 29;
    }
    return h;
  }

  void Clear() {
    trans.clear();
    pool.clear();
    states.clear();
    table.clear();
  }

  // The row offset of the state (kernel, flags), added when new.
  std::int32_t Find(const std::uint32_t* pcs, std::uint32_t n, std::uint8_t flags) {
    if (table.empty()) table.assign(64, 0);
    const std::size_t mask = table.size() - 1;
    std::size_t slot = static_cast<std::size_t>(Hash(pcs, n, flags)) & mask;
    for (;;) {
      const std::int32_t entry = table[slot];
      if (entry == 0) break;
      const TState& s = states[static_cast<std::size_t>(entry - 1)];
      if (s.flags == flags && s.kernelSize == n &&
          std::equal(pcs, pcs + n, pool.begin() + s.kernelAt))
        return (entry - 1) * static_cast<std::int32_t>(stride);
      slot = (slot + 1) & mask;
    }
    const auto index = static_cast<std::int32_t>(states.size());
    states.push_back({static_cast<std::uint32_t>(pool.size()), n, flags});
    pool.insert(pool.end(), pcs, pcs + n);
    trans.resize(trans.size() + stride, -1);
    table[slot] = index + 1;
    if (states.size() * 2 > table.size()) {
      std::vector<std::int32_t> bigger(table.size() * 2, 0);
      const std::size_t m = bigger.size() - 1;
      for (std::size_t i = 0; i < states.size(); ++i) {
        const TState& s = states[i];
        std::size_t at = static_cast<std::size_t>(Hash(pool.data() + s.kernelAt, s.kernelSize,
                                                       s.flags)) &
                         m;
        while (bigger[at] != 0) at = (at + 1) & m;
        bigger[at] = static_cast<std::int32_t>(i + 1);
      }
      table = std::move(bigger);
    }
    return index * static_cast<std::int32_t>(stride);
  }

  static std::int32_t Tags(std::uint32_t n, const std::uint32_t* pcs, std::uint8_t flags) {
    std::int32_t tags = 0;
    if (flags & kFlagMatch) tags |= kTagMatch;
    if (n == 0) tags |= kTagDead;
    if (n == 1 && pcs[0] == kRestart) tags |= kTagIdle;
    return tags;
  }

  // The value that leads to state (pcs, flags).
  std::int32_t Value(const std::uint32_t* pcs, std::uint32_t n, std::uint8_t flags) {
    const std::int32_t row = Find(pcs, n, flags);
    const std::int32_t tags = Tags(n, pcs, flags);
    return tags == 0 ? row : ~((row << 3) | tags);
  }
  static std::int32_t RowOf(std::int32_t value) { return value >= 0 ? value : ~value >> 3; }
  static std::int32_t TagsOf(std::int32_t value) { return value >= 0 ? 0 : ~value & 7; }

  // The threads of kernel `pcs` at a position where the unit behind is a
  // word unit or not (`before`), the unit ahead too (`after`), at the
  // subject's start or end: the instructions that consume or match, in
  // preference order, into `leaves` (kRestart for the marker).
  void Closure(const std::uint32_t* pcs, std::uint32_t n, bool before, bool after, bool atStart,
               bool atEnd) {
    if (mark.size() != program.Size()) mark.assign(program.Size(), 0);
    ++generation;
    if (generation == 0) {
      std::fill(mark.begin(), mark.end(), 0);
      generation = 1;
    }
    leaves.clear();
    const TInst* insts = program.Insts();
    for (std::uint32_t k = 0; k < n; ++k) {
      const bool restart = pcs[k] == kRestart;
      stack.push_back(restart ? program.forward : pcs[k]);
      while (!stack.empty()) {
        const std::uint32_t pc = stack.back();
        stack.pop_back();
        if (mark[pc] == generation) continue;
        mark[pc] = generation;
        const TInst& inst = insts[pc];
        switch (inst.op) {
          case kOpChar:
          case kOpAny:
          case kOpClass:
          case kOpMatch:
            leaves.push_back(pc);
            break;
          case kOpJmp:
            stack.push_back(inst.a);
            break;
          case kOpSplit:
            stack.push_back(inst.b);
            stack.push_back(inst.a);
            break;
          case kOpSave:
          case kOpReset:
            stack.push_back(pc + 1);
            break;
          case kOpBol:
            if (atStart) stack.push_back(pc + 1);
            break;
          case kOpEol:
            if (atEnd) stack.push_back(pc + 1);
            break;
          case kOpWordB:
            if (before != after) stack.push_back(pc + 1);
            break;
          case kOpNotWordB:
            if (before == after) stack.push_back(pc + 1);
            break;
          default:  // fail (no lookahead or back-reference reaches the DFA)
            break;
        }
      }
      if (restart) leaves.push_back(kRestart);
    }
  }

  // The transition of the state at `row` on unit class `cls` (classes: the
  // subject's edge), stored and returned.
  std::int32_t Compute(std::int32_t row, std::uint32_t cls) {
    const TState s = states[static_cast<std::size_t>(row) / stride];
    const bool reverse = (s.flags & kFlagReverse) != 0;
    const bool cut = (s.flags & kFlagSet) == 0;
    const bool edge = cls == classes;
    const bool unitWord = !edge && program.UnitClassIsWord(cls);
    const bool stateWord = (s.flags & kFlagWord) != 0;
    const bool stateEdge = (s.flags & kFlagEdge) != 0;
    kernel.assign(pool.begin() + s.kernelAt, pool.begin() + s.kernelAt + s.kernelSize);
    if (reverse)
      Closure(kernel.data(), s.kernelSize, unitWord, stateWord, edge, stateEdge);
    else
      Closure(kernel.data(), s.kernelSize, stateWord, unitWord, stateEdge, edge);
    bool matched = false;
    std::vector<std::uint32_t>& next = stack;  // empty after the closure
    const TInst* insts = program.Insts();
    const std::uint32_t sample = edge ? 0 : program.UnitClassSample(cls);
    for (const std::uint32_t pc : leaves) {
      if (pc == kRestart) {
        next.push_back(kRestart);
        continue;
      }
      const TInst& inst = insts[pc];
      if (inst.op == kOpMatch) {
        matched = true;
        if (cut) break;
        continue;
      }
      if (!edge && program.Accepts(inst, sample)) next.push_back(pc + 1);
    }
    if (edge) {
      next.clear();
      trans[static_cast<std::size_t>(row) + cls] = matched ? 1 : 0;
      return matched ? 1 : 0;
    }
    if (!cut) {
      // A set: sorted, through a bitmap of the program's size.
      if (bits.size() * 64 < program.Size()) bits.assign(program.Size() / 64 + 1, 0);
      for (const std::uint32_t pc : next) bits[pc >> 6] |= std::uint64_t{1} << (pc & 63);
      next.clear();
      for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
          next.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(word)));
        bits[w] = 0;
      }
    }
    auto flags = static_cast<std::uint8_t>((s.flags & (kFlagReverse | kFlagSet)) |
                                           (matched ? kFlagMatch : 0));
    if (unitWord && program.wordAssertions) flags |= kFlagWord;
    kernel.assign(next.begin(), next.end());
    next.clear();
    // A full cache is emptied: the walk goes on from the new state alone.
    const bool cleared = Bytes() > kCacheBytes;
    if (cleared) Clear();
    const std::int32_t value = Value(kernel.data(), static_cast<std::uint32_t>(kernel.size()), flags);
    if (!cleared) trans[static_cast<std::size_t>(row) + cls] = value;
    return value;
  }

  std::uint32_t UnitAt(const TChar* text, std::int64_t i) const {
    return static_cast<std::uint32_t>(static_cast<TUnit>(text[i]));
  }
  std::uint32_t ClassAt(const TChar* text, std::int64_t i) const {
    return program.UnitClassOf(UnitAt(text, i));
  }
  bool WordAt(const TChar* text, std::int64_t length, std::int64_t i) const {
    return program.wordAssertions && i >= 0 && i < length && IsWordUnit(UnitAt(text, i));
  }

  // The first position >= p where a match may begin (the walk is idle).
  std::int64_t SkipIdle(const TChar* text, std::int64_t length, std::int64_t p) const {
    if (!program.firstKnown) return p;
    const std::uint64_t* first = program.firstLow;
    if constexpr (sizeof(TChar) == 1) {
      const int count = program.firstCount;
      if (count == 1) {
        const void* hit =
            std::memchr(text + p, program.firstBytes[0], static_cast<std::size_t>(length - p));
        return hit == nullptr ? length : static_cast<const char*>(hit) - text;
      }
      if (count > 1 && count <= 16) {
        const char* at =
            ic::charsets::SkipToAnyByte(text + p, text + length, program.firstBytes, count);
        p = at - text;
      }
    }
    while (p < length) {
      const std::uint32_t u = UnitAt(text, p);
      if (u < 256 ? ((first[u >> 6] >> (u & 63)) & 1) != 0 : program.firstHigh) break;
      ++p;
    }
    return p;
  }

  std::int64_t Forward(const TChar* text, std::int64_t length, std::int64_t at, std::uint32_t entry,
                       bool unanchored, bool stopAtFirst, bool cut) {
    const std::uint8_t mode = cut ? 0 : kFlagSet;
    auto flagsAt = [&](std::int64_t p) {
      std::uint8_t flags = mode;
      if (WordAt(text, length, p - 1)) flags |= kFlagWord;
      if (p == 0) flags |= kFlagEdge;
      return flags;
    };
    std::uint32_t first = unanchored ? kRestart : entry;
    std::int32_t value = Value(&first, 1, flagsAt(at));
    std::int32_t row = RowOf(value);
    std::int32_t tags = TagsOf(value);
    std::int64_t lastEnd = -1;
    std::int64_t p = at;
    const bool skip = unanchored && program.firstKnown && !program.anchored;
    const std::uint16_t* map = program.UnitClassLow();
    for (;;) {
      if ((tags & kTagIdle) != 0) {
        if (program.anchored && p > 0) break;
        if (skip) {
          const std::int64_t q = SkipIdle(text, length, p);
          if (q >= length) break;  // every match consumes a unit first
          if (q != p) {
            p = q;
            value = Value(&first, 1, flagsAt(p));
            row = RowOf(value);
          }
        }
      }
      // Plain steps: one load per unit.
      std::uint32_t cls = 0;
      for (;;) {
        if (p >= length) break;
        if constexpr (sizeof(TChar) == 1)
          cls = map[static_cast<unsigned char>(text[p])];
        else
          cls = ClassAt(text, p);
        value = trans[static_cast<std::size_t>(row) + cls];
        if (value < 0) break;
        row = value;
        ++p;
      }
      if (p >= length) {
        std::int32_t edge = trans[static_cast<std::size_t>(row) + classes];
        if (edge < 0) edge = Compute(row, classes);
        if (edge == 1) lastEnd = length;
        break;
      }
      if (value == -1) value = Compute(row, cls);
      row = RowOf(value);
      tags = TagsOf(value);
      if ((tags & kTagMatch) != 0) {
        lastEnd = p;
        if (stopAtFirst) {
          reached = p;
          return p;
        }
      }
      if ((tags & kTagDead) != 0) break;
      ++p;
    }
    reached = p;
    return lastEnd;
  }

  std::int64_t Reverse(const TChar* text, std::int64_t length, std::int64_t at, std::uint32_t entry,
                       std::int64_t low) {
    std::uint8_t flags = kFlagReverse | kFlagSet;
    if (WordAt(text, length, at)) flags |= kFlagWord;
    if (at == length) flags |= kFlagEdge;
    std::int32_t value = Value(&entry, 1, flags);
    std::int32_t row = RowOf(value);
    std::int64_t best = -1;
    std::int64_t p = at;
    const std::uint16_t* map = program.UnitClassLow();
    while (p > low) {
      std::uint32_t cls;
      if constexpr (sizeof(TChar) == 1)
        cls = map[static_cast<unsigned char>(text[p - 1])];
      else
        cls = ClassAt(text, p - 1);
      value = trans[static_cast<std::size_t>(row) + cls];
      if (value < 0) {
        if (value == -1) value = Compute(row, cls);
        const std::int32_t tags = TagsOf(value);
        if ((tags & kTagMatch) != 0) best = p;
        if ((tags & kTagDead) != 0) return best;
      }
      row = RowOf(value);
      --p;
    }
    // Does a match start at `low` itself?
    if (low == 0) {
      std::int32_t edge = trans[static_cast<std::size_t>(row) + classes];
      if (edge < 0) edge = Compute(row, classes);
      if (edge == 1) best = 0;
    } else {
      value = trans[static_cast<std::size_t>(row) + ClassAt(text, low - 1)];
      if (value == -1) value = Compute(row, ClassAt(text, low - 1));
      if ((TagsOf(value) & kTagMatch) != 0) best = low;
    }
    return best;
  }
};

template <class TChar>
TLazyDfa<TChar>::TLazyDfa(const TRegexProgram& program) : m_Impl(new TImpl(program)) {}

template <class TChar>
TLazyDfa<TChar>::~TLazyDfa() {
  delete m_Impl;
}

template <class TChar>
std::int64_t TLazyDfa<TChar>::Forward(const TChar* text, std::int64_t length, std::int64_t at,
                                      std::uint32_t entry, bool unanchored, bool stopAtFirst,
                                      bool cut) {
  return m_Impl->Forward(text, length, at, entry, unanchored, stopAtFirst, cut);
}

template <class TChar>
std::int64_t TLazyDfa<TChar>::Reached() const {
  return m_Impl->reached;
}

template <class TChar>
std::int64_t TLazyDfa<TChar>::Reverse(const TChar* text, std::int64_t length, std::int64_t at,
                                      std::uint32_t entry, std::int64_t low) {
  return m_Impl->Reverse(text, length, at, entry, low);
}

template class TLazyDfa<char>;
template class TLazyDfa<char16_t>;

}  // namespace ic::regex
