// Depth-first matching with captures: the matcher of patterns with
// back-references, and the exhaustive search the tests compare the other
// matchers with. Nothing recurses: choices, capture undos and open
// lookaheads live on a heap stack. Every instruction run, every choice
// taken back and every unit a back-reference compares costs one unit of the
// budget, so a run's time and stack are bounded by the budget it is given.
#include <cstring>
#include <type_traits>

#include "ic/charsets/regex_matchers.h"

namespace ic::regex {

namespace {

enum TFrameKind : std::uint32_t {
  kChoice,  // pc, pos: the alternative to resume
  kUndo,    // pc: capture slot, pos: its old value
  kLook,    // pc: the look instruction, pos: where it stands, extra: the enclosing kLook
};

}  // namespace

template <class TChar>
TBacktracker<TChar>::TBacktracker(const TRegexProgram& program, const TChar* text,
                                  std::int64_t length, std::int64_t budget, std::int64_t maxStack)
    : m_Program(program),
      m_Text(text),
      m_Length(length),
      m_Budget(budget),
      m_MaxStack(static_cast<std::size_t>(maxStack)) {
  m_Slots.assign(program.slots, -1);
}

template <class TChar>
TMatch TBacktracker<TChar>::Run(std::int64_t start, bool whole, std::int64_t& end) {
  using TUnit = std::make_unsigned_t<TChar>;
  const TChar* text = m_Text;
  const std::int64_t length = m_Length;
  auto unitAt = [text](std::int64_t i) {
    return static_cast<std::uint32_t>(static_cast<TUnit>(text[i]));
  };
  auto isWordAt = [&](std::int64_t i) { return i >= 0 && i < length && IsWordUnit(unitAt(i)); };
  const TInst* program = m_Program.Insts();
  std::vector<TFrame>& stack = m_Stack;
  std::vector<std::int64_t>& slots = m_Slots;
  std::int64_t& budget = m_Budget;
  // A failed start leaves the slots as it found them (every change has its
  // undo record), so they are set once per backtracker.
  stack.clear();
  std::int64_t topLook = -1;
  std::uint32_t pc = m_Program.forward;
  std::int64_t pos = start;

  enum TAction { kStep, kBack, kLookReached };
  TAction action = kStep;
  for (;;) {
    if (action == kStep) {
      if (--budget < 0) return TMatch::Limit;
      const TInst& inst = program[pc];
      switch (inst.op) {
        case kOpChar:
        case kOpAny:
        case kOpClass:
          if (pos < length && m_Program.Accepts(inst, unitAt(pos))) {
            ++pos;
            ++pc;
          } else {
            action = kBack;
          }
          break;
        case kOpSplit:
          stack.push_back({kChoice, inst.b, pos, 0});
          pc = inst.a;
          break;
        case kOpJmp:
          pc = inst.a;
          break;
        case kOpSave:
          stack.push_back({kUndo, inst.a, slots[inst.a], 0});
          slots[inst.a] = pos;
          ++pc;
          break;
        case kOpReset:
          for (std::uint32_t s = inst.a; s < inst.b; ++s) {
            if (slots[s] != -1) {
              stack.push_back({kUndo, s, slots[s], 0});
              slots[s] = -1;
            }
          }
          ++pc;
          break;
        case kOpBol:
          if (pos == 0)
            ++pc;
          else
            action = kBack;
          break;
        case kOpEol:
          if (pos == length)
            ++pc;
          else
            action = kBack;
          break;
        case kOpWordB:
        case kOpNotWordB:
          if ((isWordAt(pos - 1) != isWordAt(pos)) == (inst.op == kOpWordB))
            ++pc;
          else
            action = kBack;
          break;
        case kOpBackref: {
          const std::int64_t b = slots[2 * std::size_t{inst.a}];
          const std::int64_t e = slots[2 * std::size_t{inst.a} + 1];
          std::int64_t n = 0;
          if (b >= 0 && e >= b) {
            n = e - b;
            if (n > length - pos) {
              action = kBack;
              break;
            }
            budget -= n;
            if (budget < 0) return TMatch::Limit;
            if (std::memcmp(text + b, text + pos, static_cast<std::size_t>(n) * sizeof(TChar)) !=
                0) {
              action = kBack;
              break;
            }
            pos += n;
          }
          pc = inst.flag && n > 0 ? inst.b : pc + 1;
          break;
        }
        case kOpLook:
          stack.push_back({kLook, pc, pos, topLook});
          topLook = static_cast<std::int64_t>(stack.size() - 1);
          pc = inst.a;
          break;
        case kOpLookEnd:
          action = kLookReached;
          break;
        case kOpFail:
          action = kBack;
          break;
        case kOpMatch:
          if (whole && pos != length) {
            action = kBack;
            break;
          }
          end = pos;
          return TMatch::Found;
      }
      if (stack.size() > m_MaxStack) return TMatch::Limit;
      continue;
    }

    if (action == kLookReached) {
      // The innermost lookahead's body reached its end: its choices go; a
      // positive lookahead keeps its captures, a negative one fails and
      // undoes them.
      const auto at = static_cast<std::size_t>(topLook);
      const TFrame look = stack[at];
      const bool negative = program[look.pc].flag != 0;
      topLook = look.extra;
      if (negative) {
        // Undo in reverse order: an older record must win.
        for (std::size_t i = stack.size(); i-- > at + 1;)
          if (stack[i].kind == kUndo) slots[stack[i].pc] = stack[i].pos;
        stack.resize(at);
        action = kBack;
        continue;
      }
      std::size_t out = at;
      for (std::size_t i = at + 1; i < stack.size(); ++i)
        if (stack[i].kind == kUndo) stack[out++] = stack[i];
      stack.resize(out);
      pos = look.pos;
      pc = program[look.pc].b;
      action = kStep;
      continue;
    }

    // Back to the latest choice.
    if (stack.empty()) return TMatch::None;
    if (--budget < 0) return TMatch::Limit;
    const TFrame frame = stack.back();
    stack.pop_back();
    switch (frame.kind) {
      case kChoice:
        pc = frame.pc;
        pos = frame.pos;
        action = kStep;
        break;
      case kUndo:
        slots[frame.pc] = frame.pos;
        break;
      case kLook:
        // A lookahead's body failed: a negative one holds.
        topLook = frame.extra;
        if (program[frame.pc].flag != 0) {
          pos = frame.pos;
          pc = program[frame.pc].b;
          action = kStep;
        }
        break;
      default:
        break;
    }
  }
}

template class TBacktracker<char>;
template class TBacktracker<char16_t>;

}  // namespace ic::regex
