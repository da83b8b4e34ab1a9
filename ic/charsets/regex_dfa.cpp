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
#include <memory>
#include <new>
#include <type_traits>

#include "ic/charsets/ascii_runs.h"
#include "ic/charsets/regex_matchers.h"

namespace ic::regex {

namespace {

constexpr std::uint32_t kRestart = 0xFFFFFFFE;
constexpr std::size_t kCacheBytes = std::size_t{2} << 20;

// A transition entry is the address of the target's row with tags in its
// low bits (rows are 16-byte aligned), kUnknown while not computed. A walk
// thus takes a plain step with one load whose address is the entry before.
using TEntry = std::uintptr_t;
constexpr TEntry kTagMatch = 1;
constexpr TEntry kTagDead = 2;
constexpr TEntry kTagIdle = 4;
constexpr TEntry kUnknown = 8;
constexpr TEntry kTagBits = 15;
// Rows live in chunks that never move (a row's address is its state's name).
constexpr std::size_t kChunkEntries = 4096;

// State flags.
constexpr std::uint8_t kFlagWord =
    1;  // the unit behind (forward) or ahead (backward) is a word unit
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
    TEntry* row;
  };

  const TRegexProgram& program;
  std::uint32_t classes;
  // Entries per row: one per unit class, one for the subject's edge (0: no
  // match there, 1: a match, kUnknown), even so that rows stay aligned. In
  // front of each row two entries: its state's index and a spare.
  std::uint32_t stride;
  // Chunks of rows (not zeroed: every row is filled when taken).
  struct TChunkFree {
    void operator()(TEntry* chunk) const { ::operator delete(chunk); }
  };
  std::vector<std::unique_ptr<TEntry, TChunkFree>> chunks;
  std::vector<std::size_t> chunkSizes;
  std::size_t chunk = 0;      // the chunk rows are taken from
  std::size_t chunkUsed = 0;  // entries of it taken
  std::size_t rowBytes = 0;   // bytes of the rows taken since the last clearing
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
    stride = (classes + 2) & ~std::uint32_t{1};
  }

  std::size_t Bytes() const {
    return rowBytes + pool.size() * 4 + states.size() * sizeof(TState) + table.size() * 4;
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
    chunk = 0;
    chunkUsed = 0;
    rowBytes = 0;
    pool.clear();
    states.clear();
    table.clear();
  }

  // A fresh row (every entry unknown) for state `index`.
  TEntry* NewRow(std::size_t index) {
    const std::size_t need = 2 + stride;
    if (chunk < chunks.size() && chunkUsed + need > chunkSizes[chunk]) {
      ++chunk;
      chunkUsed = 0;
    }
    if (chunk == chunks.size()) {
      // Chunks grow from 16 rows to kChunkEntries, so that a short search
      // takes little; one entry more than the rows, to align them on 16 bytes.
      std::size_t rows = std::size_t{16} << (chunk < 8 ? chunk : 8);
      if (rows * need > kChunkEntries) rows = kChunkEntries / need > 16 ? kChunkEntries / need : 16;
      const std::size_t size = rows * need + 1;
      // The chunk is owned before the lists grow (either may throw).
      std::unique_ptr<TEntry, TChunkFree> fresh(
          static_cast<TEntry*>(::operator new(size * sizeof(TEntry))));
      chunkSizes.reserve(chunks.size() + 1);
      chunks.push_back(std::move(fresh));
      chunkSizes.push_back(size);
    }
    if (chunkUsed == 0 && (reinterpret_cast<TEntry>(chunks[chunk].get()) & 15) != 0) chunkUsed = 1;
    TEntry* row = chunks[chunk].get() + chunkUsed + 2;
    chunkUsed += need;
    rowBytes += need * sizeof(TEntry);
    row[-2] = index;
    std::fill(row, row + stride, kUnknown);
    return row;
  }

  // The row of the state (kernel, flags), added when new.
  TEntry* Find(const std::uint32_t* pcs, std::uint32_t n, std::uint8_t flags) {
    if (table.empty()) table.assign(64, 0);
    const std::size_t mask = table.size() - 1;
    std::size_t slot = static_cast<std::size_t>(Hash(pcs, n, flags)) & mask;
    for (;;) {
      const std::int32_t entry = table[slot];
      if (entry == 0) break;
      const TState& s = states[static_cast<std::size_t>(entry - 1)];
      if (s.flags == flags && s.kernelSize == n &&
          std::equal(pcs, pcs + n, pool.begin() + s.kernelAt))
        return s.row;
      slot = (slot + 1) & mask;
    }
    const std::size_t index = states.size();
    TEntry* row = NewRow(index);
    states.push_back({static_cast<std::uint32_t>(pool.size()), n, flags, row});
    pool.insert(pool.end(), pcs, pcs + n);
    table[slot] = static_cast<std::int32_t>(index + 1);
    if (states.size() * 2 > table.size()) {
      std::vector<std::int32_t> bigger(table.size() * 2, 0);
      const std::size_t m = bigger.size() - 1;
      for (std::size_t i = 0; i < states.size(); ++i) {
        const TState& st = states[i];
        std::size_t at =
            static_cast<std::size_t>(Hash(pool.data() + st.kernelAt, st.kernelSize, st.flags)) & m;
        while (bigger[at] != 0) at = (at + 1) & m;
        bigger[at] = static_cast<std::int32_t>(i + 1);
      }
      table = std::move(bigger);
    }
    return row;
  }

  static TEntry Tags(std::uint32_t n, const std::uint32_t* pcs, std::uint8_t flags) {
    TEntry tags = 0;
    if (flags & kFlagMatch) tags |= kTagMatch;
    if (n == 0) tags |= kTagDead;
    if (n == 1 && pcs[0] == kRestart) tags |= kTagIdle;
    return tags;
  }

  // The entry that leads to state (pcs, flags).
  TEntry Value(const std::uint32_t* pcs, std::uint32_t n, std::uint8_t flags) {
    return reinterpret_cast<TEntry>(Find(pcs, n, flags)) | Tags(n, pcs, flags);
  }
  // The row an entry names (the tags are in the low bits of its address).
  static TEntry* RowOf(TEntry value) {
    return reinterpret_cast<TEntry*>(value & ~kTagBits);  // NOLINT(performance-no-int-to-ptr)
  }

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
    const TPlace place{atStart, atEnd, before, after};
    for (std::uint32_t k = 0; k < n; ++k) {
      const bool restart = pcs[k] == kRestart;
      FollowEmpty(
          program, restart ? program.forward : pcs[k], place, stack,
          [&](std::uint32_t pc) {
            if (mark[pc] == generation) return false;
            mark[pc] = generation;
            const std::uint8_t op = insts[pc].op;
            if (op == kOpChar || op == kOpAny || op == kOpClass || op == kOpMatch)
              leaves.push_back(pc);
            return true;
          },
          // No lookahead reaches the DFA.
          [](const TInst&) { return false; });
      if (restart) leaves.push_back(kRestart);
    }
  }

  // The transition of the state of `row` on unit class `cls` (classes: the
  // subject's edge, whose entry says whether a match ends or starts
  // there), stored and returned.
  TEntry Compute(TEntry* row, std::uint32_t cls) {
    const TState s = states[static_cast<std::size_t>(row[-2])];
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
      row[cls] = matched ? 1 : 0;
      return row[cls];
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
    const TEntry value = Value(kernel.data(), static_cast<std::uint32_t>(kernel.size()), flags);
    if (!cleared) row[cls] = value;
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
    TEntry value = Value(&first, 1, flagsAt(at));
    TEntry* row = RowOf(value);
    TEntry tags = value & kTagBits;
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
            row = RowOf(Value(&first, 1, flagsAt(p)));
          }
        }
      }
      // Plain steps: one load per unit, two units a round for bytes.
      std::uint32_t cls = 0;
      bool stopped = false;  // at a tagged or unknown entry: unit p, class cls
      if constexpr (sizeof(TChar) == 1) {
        while (p + 2 <= length) {
          cls = map[static_cast<unsigned char>(text[p])];
          const std::uint32_t second = map[static_cast<unsigned char>(text[p + 1])];
          value = row[cls];
          if ((value & kTagBits) != 0) {
            stopped = true;
            break;
          }
          row = reinterpret_cast<TEntry*>(value);  // NOLINT(performance-no-int-to-ptr): no tags
          ++p;
          cls = second;
          value = row[cls];
          if ((value & kTagBits) != 0) {
            stopped = true;
            break;
          }
          row = reinterpret_cast<TEntry*>(value);  // NOLINT(performance-no-int-to-ptr): no tags
          ++p;
        }
      }
      while (!stopped && p < length) {
        cls = ClassAt(text, p);
        value = row[cls];
        if ((value & kTagBits) != 0) {
          stopped = true;
          break;
        }
        row = reinterpret_cast<TEntry*>(value);  // NOLINT(performance-no-int-to-ptr): no tags
        ++p;
      }
      if (!stopped) {
        TEntry edge = row[classes];
        if (edge == kUnknown) edge = Compute(row, classes);
        if (edge == 1) lastEnd = length;
        break;
      }
      if (value == kUnknown) value = Compute(row, cls);
      row = RowOf(value);
      tags = value & kTagBits;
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
    TEntry value = Value(&entry, 1, flags);
    TEntry* row = RowOf(value);
    std::int64_t best = -1;
    std::int64_t p = at;
    const std::uint16_t* map = program.UnitClassLow();
    // A match that starts at a position is the common tag here (every
    // place a match can start at): it is taken without leaving the loop.
    constexpr TEntry kStop = kTagBits & ~kTagMatch;
    while (p > low) {
      std::uint32_t cls;
      if constexpr (sizeof(TChar) == 1)
        cls = map[static_cast<unsigned char>(text[p - 1])];
      else
        cls = ClassAt(text, p - 1);
      value = row[cls];
      if ((value & kStop) != 0) {
        if (value == kUnknown) value = Compute(row, cls);
        if ((value & kTagDead) != 0) return (value & kTagMatch) != 0 ? p : best;
      }
      best = (value & kTagMatch) != 0 ? p : best;
      row = RowOf(value);
      --p;
    }
    // Does a match start at `low` itself?
    if (low == 0) {
      TEntry edge = row[classes];
      if (edge == kUnknown) edge = Compute(row, classes);
      if (edge == 1) best = 0;
    } else {
      const std::uint32_t cls = ClassAt(text, low - 1);
      value = row[cls];
      if (value == kUnknown) value = Compute(row, cls);
      if ((value & kTagMatch) != 0) best = low;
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
