// The Pike VM: every thread of the forward program advances one unit at a
// time, in preference order, at most one thread per instruction (a later
// thread that reaches an instruction already taken at this position has the
// same future and a lower preference, so it is dropped). Since every cycle
// of the program consumes a unit, this order is the order in which
// backtracking would try the same states, and the first thread to reach
// `match` is the match backtracking finds. Time: O(subject x program);
// memory: two thread lists of the program's size.
//
// Lookahead is an assertion on the position here, read from a table that
// one backward pass fills before the search: walking from the end of the
// subject to its start, it keeps for every instruction of every lookahead
// body whether the body's end can be reached from it at the position (a
// unit test from the next position's answers, everything else from the
// same position's, in an order the compiler gave so that nothing is read
// before it is known). The table takes one bit per lookahead and position.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "ic/charsets/regex_matchers.h"

namespace ic::regex {

void TLookTable::Reset(std::uint32_t looks, std::int64_t length) {
  m_Stride = (length + 1 + 63) / 64;
  m_Bits.assign(static_cast<std::size_t>(m_Stride) * looks, 0);
}

template <class TChar>
void ComputeLookTable(const TRegexProgram& program, const TChar* text, std::int64_t length,
                      TLookTable& table, std::vector<std::uint64_t>* starts) {
  using TUnit = std::make_unsigned_t<TChar>;
  const TInst* insts = program.Insts();
  const std::uint32_t* order = program.LookOrder();
  const std::uint32_t count = program.LookOrderSize();
  const std::uint32_t looks = program.looks - program.lookFirst;
  const std::uint32_t* bodies = program.LookBodies();
  table.first = program.lookFirst;
  table.Reset(looks, length);
  if (starts != nullptr) starts->assign(static_cast<std::size_t>((length + 1 + 63) / 64), 0);
  std::vector<std::uint8_t> current(program.Size() + 1, 0);
  std::vector<std::uint8_t> next(program.Size() + 1, 0);
  auto isWordAt = [&](std::int64_t i) {
    return i >= 0 && i < length && IsWordUnit(static_cast<TUnit>(text[i]));
  };
  for (std::int64_t p = length; p >= 0; --p) {
    const std::uint32_t u =
        p < length ? static_cast<std::uint32_t>(static_cast<TUnit>(text[p])) : 0;
    std::uint8_t* reach = current.data();
    const std::uint8_t* ahead = next.data();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t pc = order[i];
      const TInst& inst = insts[pc];
      bool r = false;
      switch (inst.op) {
        case kOpChar:
        case kOpAny:
        case kOpClass:
          r = p < length && ahead[pc + 1] != 0 && program.Accepts(inst, u);
          break;
        case kOpSplit:
          r = reach[inst.a] != 0 || reach[inst.b] != 0;
          break;
        case kOpJmp:
          r = reach[inst.a] != 0;
          break;
        case kOpSave:
        case kOpReset:
          r = reach[pc + 1] != 0;
          break;
        case kOpBol:
          r = p == 0 && reach[pc + 1] != 0;
          break;
        case kOpEol:
          r = p == length && reach[pc + 1] != 0;
          break;
        case kOpWordB:
        case kOpNotWordB:
          r = ((isWordAt(p - 1) != isWordAt(p)) == (inst.op == kOpWordB)) && reach[pc + 1] != 0;
          break;
        case kOpLook:
          r = (reach[inst.a] != 0) != (inst.flag != 0) && reach[inst.b] != 0;
          break;
        case kOpLookEnd:
        case kOpMatch:
          r = true;
          break;
        default:  // fail
          break;
      }
      reach[pc] = r ? 1 : 0;
    }
    for (std::uint32_t k = 0; k < looks; ++k)
      if (reach[bodies[k]] != 0) table.Set(k, p);
    if (starts != nullptr && reach[program.approx] != 0)
      (*starts)[static_cast<std::size_t>(p >> 6)] |= std::uint64_t{1} << (p & 63);
    std::swap(current, next);
  }
}

namespace {

// A list of threads: one entry per instruction at most, in preference order.
struct TThreadList {
  std::vector<std::uint32_t> sparse;
  std::vector<std::uint32_t> pcs;
  std::vector<std::int64_t> starts;
  std::uint32_t size = 0;

  explicit TThreadList(std::uint32_t n) : sparse(n), pcs(n), starts(n) {}
  bool Has(std::uint32_t pc) const {
    const std::uint32_t i = sparse[pc];
    return i < size && pcs[i] == pc;
  }
  void Insert(std::uint32_t pc, std::int64_t start) {
    sparse[pc] = size;
    pcs[size] = pc;
    starts[size] = start;
    ++size;
  }
};

template <class TChar>
class TPike {
 public:
  using TUnit = std::make_unsigned_t<TChar>;

  TPike(const TRegexProgram& program, const TChar* text, std::int64_t length,
        const TLookTable& table)
      : m_Program(program), m_Text(text), m_Length(length), m_Table(table) {}

  // Adds the thread at `pc0` (begun at `start`) and every instruction it
  // reaches without consuming at position `pos`, in preference order.
  void Add(TThreadList& list, std::uint32_t pc0, std::int64_t start, std::int64_t pos) {
    const TPlace place{pos == 0, pos == m_Length, IsWordAt(pos - 1), IsWordAt(pos)};
    FollowEmpty(
        m_Program, pc0, place, m_Stack,
        [&](std::uint32_t pc) {
          if (list.Has(pc)) return false;
          list.Insert(pc, start);
          return true;
        },
        [&](const TInst& inst) {
          return m_Table.Get(inst.look - m_Table.first, pos) != (inst.flag != 0);
        });
  }

  TMatch Search(std::int64_t from, bool anchored, std::int64_t& begin, std::int64_t& end) {
    const std::uint32_t n = m_Program.Size();
    TThreadList current(n);
    TThreadList next(n);
    const TInst* insts = m_Program.Insts();
    const bool skip = m_Program.firstKnown && !anchored;
    bool matched = false;
    for (std::int64_t p = from;; ++p) {
      if (!matched && (!anchored || p == from)) {
        if (current.size == 0 && skip) {
          while (p < m_Length && !MayBegin(UnitAt(p))) ++p;
          if (p >= m_Length) break;
        }
        if (!m_Program.anchored || p == 0) Add(current, m_Program.forward, p, p);
      }
      if (current.size == 0) break;
      const bool atEnd = p >= m_Length;
      const std::uint32_t u = atEnd ? 0 : UnitAt(p);
      next.size = 0;
      for (std::uint32_t i = 0; i < current.size; ++i) {
        const std::uint32_t pc = current.pcs[i];
        const TInst& inst = insts[pc];
        if (inst.op == kOpMatch) {
          // Everything after this thread is less preferred.
          begin = current.starts[i];
          end = p;
          matched = true;
          break;
        }
        if (!atEnd && (inst.op == kOpChar || inst.op == kOpAny || inst.op == kOpClass) &&
            m_Program.Accepts(inst, u))
          Add(next, pc + 1, current.starts[i], p + 1);
      }
      if (atEnd) break;
      std::swap(current, next);
    }
    return matched ? TMatch::Found : TMatch::None;
  }

  bool MatchWhole() {
    const std::uint32_t n = m_Program.Size();
    TThreadList current(n);
    TThreadList next(n);
    const TInst* insts = m_Program.Insts();
    Add(current, m_Program.forward, 0, 0);
    for (std::int64_t p = 0; p < m_Length; ++p) {
      if (current.size == 0) return false;
      const std::uint32_t u = UnitAt(p);
      next.size = 0;
      for (std::uint32_t i = 0; i < current.size; ++i) {
        const TInst& inst = insts[current.pcs[i]];
        if ((inst.op == kOpChar || inst.op == kOpAny || inst.op == kOpClass) &&
            m_Program.Accepts(inst, u))
          Add(next, current.pcs[i] + 1, 0, p + 1);
      }
      std::swap(current, next);
    }
    for (std::uint32_t i = 0; i < current.size; ++i)
      if (insts[current.pcs[i]].op == kOpMatch) return true;
    return false;
  }

 private:
  std::uint32_t UnitAt(std::int64_t i) const {
    return static_cast<std::uint32_t>(static_cast<TUnit>(m_Text[i]));
  }
  bool IsWordAt(std::int64_t i) const { return i >= 0 && i < m_Length && IsWordUnit(UnitAt(i)); }
  bool MayBegin(std::uint32_t u) const {
    if (u >= 256) return m_Program.firstHigh;
    return ((m_Program.firstLow[u >> 6] >> (u & 63)) & 1) != 0;
  }

  const TRegexProgram& m_Program;
  const TChar* m_Text;
  std::int64_t m_Length;
  const TLookTable& m_Table;
  std::vector<std::uint32_t> m_Stack;
};

}  // namespace

template <class TChar>
TMatch PikeSearch(const TRegexProgram& program, const TChar* text, std::int64_t length,
                  const TLookTable& table, std::int64_t from, bool anchored, std::int64_t& begin,
                  std::int64_t& end) {
  return TPike<TChar>(program, text, length, table).Search(from, anchored, begin, end);
}

template <class TChar>
bool PikeMatchWhole(const TRegexProgram& program, const TChar* text, std::int64_t length,
                    const TLookTable& table) {
  return TPike<TChar>(program, text, length, table).MatchWhole();
}

template void ComputeLookTable<char>(const TRegexProgram&, const char*, std::int64_t, TLookTable&,
                                     std::vector<std::uint64_t>*);
template void ComputeLookTable<char16_t>(const TRegexProgram&, const char16_t*, std::int64_t,
                                         TLookTable&, std::vector<std::uint64_t>*);
template TMatch PikeSearch<char>(const TRegexProgram&, const char*, std::int64_t, const TLookTable&,
                                 std::int64_t, bool, std::int64_t&, std::int64_t&);
template TMatch PikeSearch<char16_t>(const TRegexProgram&, const char16_t*, std::int64_t,
                                     const TLookTable&, std::int64_t, bool, std::int64_t&,
                                     std::int64_t&);
template bool PikeMatchWhole<char>(const TRegexProgram&, const char*, std::int64_t,
                                   const TLookTable&);
template bool PikeMatchWhole<char16_t>(const TRegexProgram&, const char16_t*, std::int64_t,
                                       const TLookTable&);

}  // namespace ic::regex
