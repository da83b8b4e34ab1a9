#include "ic/charsets/regex_compiler.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace ic::regex {
namespace {

constexpr std::uint32_t kUnbound = 0xFFFFFFFF;

// Rough frequencies of bytes in text (per 10000), for choosing the factor a
// search looks for first: letters as in English prose, capitals, digits and
// bytes above 0x7F rarer, space and common punctuation frequent.
double ByteFrequencyOf(std::uint32_t u) {
  static const double kLetters[26] = {820, 150, 280, 430, 1270, 220, 200, 610, 700,
                                      15,  77,  400, 240, 670,  750, 190, 10,  600,
                                      630, 910, 280, 98,  240,  15,  200, 7};
  double perTenThousand = 5;
  if (u >= 'a' && u <= 'z')
    perTenThousand = kLetters[u - 'a'] * 0.8;
  else if (u >= 'A' && u <= 'Z')
    perTenThousand = kLetters[u - 'A'] * 0.08 + 2;
  else if (u >= '0' && u <= '9')
    perTenThousand = 30;
  else if (u == ' ')
    perTenThousand = 1500;
  else if (u == '\n' || u == ',' || u == '.')
    perTenThousand = 150;
  else if (u >= 0x80)
    perTenThousand = 40;
  return perTenThousand / 10000.0;
}

double ByteFrequency(std::uint32_t u) {
  static const auto table = [] {
    std::vector<double> out(256);
    for (std::uint32_t b = 0; b < 256; ++b) out[b] = ByteFrequencyOf(b);
    return out;
  }();
  return table[u];
}

class TCompiler {
 public:
  TCompiler(TRegexTree& tree, std::uint32_t maxUnit, std::int64_t maxProgram)
      : m_Tree(tree), m_MaxUnit(maxUnit), m_MaxProgram(maxProgram) {}

  TCompileStatus Run(TRegexProgram& program) {
    const bool backrefs = m_Tree.backrefs;
    const bool looks = m_Tree.looks > 0;
    const std::size_t nodes = m_Tree.nodes.size();
    m_NodeStart.assign(nodes, kUnbound);
    m_Classes = std::move(m_Tree.classes);

    // The forward program: captures only for back-references, the one thing
    // that reads them.
    m_bCaptures = backrefs;
    const int main = NewBuf(kForward);
    Gen(m_Tree.root, main);
    Emit(main, {kOpMatch, 0, 0, 0, 0});
    if (TooBig()) return TCompileStatus::Limit;
    const std::uint32_t forwardLooks = m_nLooks;

    int reverse = -1;
    int approx = -1;
    if (!backrefs && !looks) {
      m_RevStart.assign(nodes, kUnbound);
      PrepareSiblings();
      reverse = NewBuf(kReverse);
      GenReverse(m_Tree.root, reverse);
      Emit(reverse, {kOpMatch, 0, 0, 0, 0});
    } else if (backrefs) {
      PrepareGroupUnits();
      m_bCaptures = false;
      m_bApprox = true;
      approx = NewBuf(kApprox);
      Gen(m_Tree.root, approx);
      Emit(approx, {kOpMatch, 0, 0, 0, 0});
    }
    if (m_nEmitted > 3 * m_MaxProgram) return TCompileStatus::Limit;

    Layout();
    program.forward = m_Base[static_cast<std::size_t>(main)];
    program.reverse = reverse >= 0 ? m_Base[static_cast<std::size_t>(reverse)] : kNoPc;
    program.approx = approx >= 0 ? m_Base[static_cast<std::size_t>(approx)] : kNoPc;
    program.groups = m_Tree.groups;
    program.slots = backrefs ? 2 * (m_Tree.groups + 1) : 0;
    program.looks = m_nLooks;
    program.backrefs = backrefs;
    program.wordAssertions = m_bWord;

    // The lookahead bodies the backward pass evaluates: the forward
    // program's, or with back-references the over-approximation's and the
    // over-approximation itself.
    const std::uint32_t lookFirst = backrefs ? forwardLooks : 0;
    const std::uint32_t lookEnd = backrefs ? m_nLooks : forwardLooks;
    program.lookFirst = lookFirst;
    std::vector<std::uint32_t> bodies;
    for (std::uint32_t k = lookFirst; k < lookEnd; ++k) bodies.push_back(Resolve(m_LookBody[k]));
    std::vector<std::uint32_t> order;
    LookOrder(lookFirst, lookEnd, backrefs, order);

    TUnitClasses unitClasses;
    if (reverse >= 0) UnitClasses(unitClasses);
    program.Assemble(m_Program, m_Classes, unitClasses, order, bodies);
    FirstSet(program);
    if (reverse >= 0) Factor(program);
    return TCompileStatus::Ok;
  }

 private:
  enum TBufKind : std::uint8_t { kForward, kReverse, kApprox };

  // What a generated instance of a node leaves for the "nothing consumed
  // yet" blocks: its start label and the labels a later block jumps to.
  struct TRec {
    std::int32_t node = 0;
    std::uint32_t start = 0;       // label of the instance's first instruction
    std::uint32_t after = 0;       // back-reference: label behind it (or its loop)
    std::uint32_t afterFirst = 0;  // unit repeat: behind its first optional unit
    std::uint32_t entry = 0;       // group repeat: entry of its first optional pass
    std::uint32_t body = 0;        // lookahead: label of its body
    std::uint16_t look = 0;        // lookahead: its number
    std::int32_t firstChild = -1;
    std::int32_t lastChild = -1;
    std::int32_t nextSibling = -1;
  };

  const TNode& NodeAt(std::int32_t index) const {
    return m_Tree.nodes[static_cast<std::size_t>(index)];
  }
  static bool IsUnit(TNode::TKind kind) {
    return kind == TNode::kChar || kind == TNode::kAny || kind == TNode::kClass;
  }
  static TInst Matcher(const TNode& node) {
    const std::uint8_t op = node.kind == TNode::kChar  ? kOpChar
                            : node.kind == TNode::kAny ? kOpAny
                                                       : kOpClass;
    return {op, 0, 0, node.value, 0};
  }

  // ---- Buffers and labels ----
  //
  // Code goes into buffers (the main program, each lookahead body, each
  // "nothing consumed yet" block, the reverse program) whose jump fields
  // hold label numbers; Layout puts the buffers one after another and
  // resolves the labels.

  std::uint32_t Label() {
    m_Labels.push_back({kUnbound, 0});
    return static_cast<std::uint32_t>(m_Labels.size() - 1);
  }
  void Bind(std::uint32_t label, int buf) {
    m_Labels[label] = {static_cast<std::uint32_t>(buf),
                       static_cast<std::uint32_t>(m_Bufs[static_cast<std::size_t>(buf)].size())};
  }
  std::uint32_t LabelHere(int buf) {
    const std::uint32_t label = Label();
    Bind(label, buf);
    return label;
  }
  int NewBuf(TBufKind kind) {
    m_Bufs.emplace_back();
    m_BufOwner.push_back(m_CurLook);
    m_BufKind.push_back(kind);
    return static_cast<int>(m_Bufs.size() - 1);
  }
  std::size_t Emit(int buf, const TInst& inst) {
    ++m_nEmitted;
    auto& code = m_Bufs[static_cast<std::size_t>(buf)];
    code.push_back(inst);
    return code.size() - 1;
  }
  TInst& InstAt(int buf, std::size_t index) { return m_Bufs[static_cast<std::size_t>(buf)][index]; }
  bool TooBig() const { return m_nEmitted > m_MaxProgram; }
  std::uint32_t Resolve(std::uint32_t label) const {
    const auto& [buf, offset] = m_Labels[label];
    return m_Base[buf] + offset;
  }

  void Layout() {
    m_Base.assign(m_Bufs.size(), 0);
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < m_Bufs.size(); ++i) {
      m_Base[i] = size;
      size += static_cast<std::uint32_t>(m_Bufs[i].size());
    }
    m_Program.clear();
    m_Program.reserve(size);
    m_PcOwner.clear();
    m_PcOwner.reserve(size);
    m_PcKind.clear();
    m_PcKind.reserve(size);
    for (std::size_t i = 0; i < m_Bufs.size(); ++i) {
      for (TInst inst : m_Bufs[i]) {
        switch (inst.op) {
          case kOpSplit:
          case kOpLook:
            inst.a = Resolve(inst.a);
            inst.b = Resolve(inst.b);
            break;
          case kOpJmp:
            inst.a = Resolve(inst.a);
            break;
          case kOpBackref:
            if (inst.flag) inst.b = Resolve(inst.b);
            break;
          default:
            break;
        }
        m_Program.push_back(inst);
        m_PcOwner.push_back(m_BufOwner[i]);
        m_PcKind.push_back(m_BufKind[i]);
      }
    }
  }

  // ---- Analyses of the tree ----

  bool MatchesEmpty(std::int32_t index) const {
    const TNode& node = NodeAt(index);
    switch (node.kind) {
      case TNode::kChar:
      case TNode::kAny:
      case TNode::kClass:
        return false;
      case TNode::kConcat:
        for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next)
          if (!MatchesEmpty(c)) return false;
        return true;
      case TNode::kAlt:
        for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next)
          if (MatchesEmpty(c)) return true;
        return false;
      case TNode::kGroup:
        return MatchesEmpty(node.first);
      case TNode::kRepeat:
        return node.min == 0 || node.max == 0 || MatchesEmpty(node.first);
      default:  // empty, assertions, lookahead, back-reference
        return true;
    }
  }

  // Adds the units `index` can consume to `set` (a back-reference: those of
  // its group). `inLoop`: only units under a repeat of more than one pass.
  void AddUnits(std::int32_t index, TUnitSet& set, bool loopsOnly, bool inLoop, int depth) const {
    if (depth > 400) {
      TUnitSet all;
      all.AddRange(0, m_MaxUnit);
      set.Union(all);
      return;
    }
    const TNode& node = NodeAt(index);
    switch (node.kind) {
      case TNode::kChar:
      case TNode::kAny:
      case TNode::kClass:
        if (!loopsOnly || inLoop) set.Union(UnitSet(node));
        return;
      case TNode::kBackref:
        if (!loopsOnly || inLoop) set.Union(m_GroupUnits[node.value]);
        return;
      case TNode::kRepeat:
        AddUnits(node.first, set, loopsOnly, inLoop || node.max > 1, depth + 1);
        return;
      default:
        for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next)
          AddUnits(c, set, loopsOnly, inLoop, depth + 1);
        return;
    }
  }

  TUnitSet UnitSet(const TNode& node) const {
    const std::uint8_t op = node.kind == TNode::kChar  ? kOpChar
                            : node.kind == TNode::kAny ? kOpAny
                                                       : kOpClass;
    return InstSet(op, node.value);
  }

  // The units a unit test accepts.
  TUnitSet InstSet(std::uint8_t op, std::uint32_t value) const {
    TUnitSet set;
    if (op == kOpChar) {
      set.AddRange(value, value);
    } else if (op == kOpAny) {
      set.AddRange('\n', '\n');
      set.AddRange('\r', '\r');
      if (m_MaxUnit > 0xFF) set.AddRange(0x2028, 0x2029);
      set.Complement(m_MaxUnit);
    } else {
      set = m_Classes[value];
    }
    return set;
  }

  // The units each group can consume, for the over-approximation.
  void PrepareGroupUnits() {
    m_GroupUnits.assign(m_Tree.groups + 1, TUnitSet{});
    m_GroupClass.assign(m_Tree.groups + 1, 0);
    // Groups in order of their closing: a group refers only to groups
    // closed before the reference, so an inner group is done first.
    std::vector<std::int32_t> groupNode(m_Tree.groups + 1, -1);
    for (std::size_t i = 0; i < m_Tree.nodes.size(); ++i)
      if (m_Tree.nodes[i].kind == TNode::kGroup)
        groupNode[m_Tree.nodes[i].value] = static_cast<std::int32_t>(i);
    // Node indices grow as the parser closes nodes, so sorting the groups by
    // node index puts every group after the groups it can refer to.
    std::vector<std::uint32_t> byClose;
    for (std::uint32_t g = 1; g <= m_Tree.groups; ++g) byClose.push_back(g);
    std::sort(byClose.begin(), byClose.end(),
              [&](std::uint32_t x, std::uint32_t y) { return groupNode[x] < groupNode[y]; });
    for (std::uint32_t g : byClose) {
      if (groupNode[g] < 0) continue;
      TUnitSet set;
      AddUnits(groupNode[g], set, false, false, 0);
      m_GroupUnits[g] = set;
      m_GroupClass[g] = static_cast<std::uint32_t>(m_Classes.size());
      m_Classes.push_back(std::move(set));
    }
  }

  // ---- The forward program ----

  std::int32_t NewRec(std::int32_t node) {
    m_Recs.emplace_back();
    m_Recs.back().node = node;
    return static_cast<std::int32_t>(m_Recs.size() - 1);
  }
  TRec& Rec(std::int32_t index) { return m_Recs[static_cast<std::size_t>(index)]; }
  void AddChildRec(std::int32_t parent, std::int32_t child) {
    TRec& p = Rec(parent);
    if (p.lastChild < 0)
      p.firstChild = child;
    else
      Rec(p.lastChild).nextSibling = child;
    Rec(parent).lastChild = child;
  }

  void EmitReset(int buf, const TNode& node) {
    if (m_bCaptures && node.groupHi > node.groupLo)
      Emit(buf, {kOpReset, 0, 0, 2 * node.groupLo, 2 * node.groupHi});
  }

  void EmitAssertion(const TNode& node, int buf) {
    const TOp op = node.kind == TNode::kBol     ? kOpBol
                   : node.kind == TNode::kEol   ? kOpEol
                   : node.kind == TNode::kWordB ? kOpWordB
                                                : kOpNotWordB;
    if (op == kOpWordB || op == kOpNotWordB) m_bWord = true;
    Emit(buf, {op, 0, 0, 0, 0});
  }

  // An alternation: a split before each alternative but the last, which
  // goes on to the next one; every alternative but the last jumps to the
  // end. `alternative(child)` emits one.
  template <class TAlternative>
  void GenAlt(const TNode& node, int buf, TAlternative&& alternative) {
    const std::uint32_t end = Label();
    for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next) {
      if (NodeAt(c).next < 0) {
        alternative(c);
        break;
      }
      const std::uint32_t next = Label();
      const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, next});
      InstAt(buf, split).a = LabelHere(buf);
      alternative(c);
      Emit(buf, {kOpJmp, 0, 0, end, 0});
      Bind(next, buf);
    }
    Bind(end, buf);
  }

  // The ordinary code of `index` into `buf`; returns the instance's record.
  std::int32_t Gen(std::int32_t index, int buf) {
    const std::int32_t rec = NewRec(index);
    const std::uint32_t start = LabelHere(buf);
    Rec(rec).start = start;
    if (m_NodeStart[static_cast<std::size_t>(index)] == kUnbound && !m_bApprox)
      m_NodeStart[static_cast<std::size_t>(index)] = start;
    if (TooBig()) return rec;
    const TNode& node = NodeAt(index);
    switch (node.kind) {
      case TNode::kEmpty:
        break;
      case TNode::kChar:
      case TNode::kAny:
      case TNode::kClass:
        Emit(buf, Matcher(node));
        break;
      case TNode::kConcat:
        for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next) AddChildRec(rec, Gen(c, buf));
        break;
      case TNode::kAlt:
        GenAlt(node, buf, [&](std::int32_t c) { AddChildRec(rec, Gen(c, buf)); });
        break;
      case TNode::kGroup:
        if (m_bCaptures) Emit(buf, {kOpSave, 0, 0, 2 * node.value, 0});
        AddChildRec(rec, Gen(node.first, buf));
        if (m_bCaptures) Emit(buf, {kOpSave, 0, 0, 2 * node.value + 1, 0});
        break;
      case TNode::kBol:
      case TNode::kEol:
      case TNode::kWordB:
      case TNode::kNotWordB:
        EmitAssertion(node, buf);
        break;
      case TNode::kBackref:
        if (m_bApprox) {
          // Any run of the group's units.
          const std::uint32_t loop = LabelHere(buf);
          const std::uint32_t exit = Label();
          const std::uint32_t body = Label();
          Emit(buf, {kOpSplit, 0, 0, body, exit});
          Bind(body, buf);
          Emit(buf, {kOpClass, 0, 0, m_GroupClass[node.value], 0});
          Emit(buf, {kOpJmp, 0, 0, loop, 0});
          Bind(exit, buf);
          Rec(rec).after = loop;
        } else {
          Emit(buf, {kOpBackref, 0, 0, node.value, 0});
          Rec(rec).after = LabelHere(buf);
        }
        break;
      case TNode::kLook: {
        // A negative lookahead holds in the over-approximation always.
        if (m_bApprox && node.flag) break;
        const int saved = m_CurLook;
        const auto number = static_cast<std::uint16_t>(m_nLooks++);
        m_CurLook = number;
        const int body = NewBuf(m_bApprox ? kApprox : kForward);
        const std::uint32_t bodyLabel = LabelHere(body);
        m_LookBody.push_back(bodyLabel);
        Gen(node.first, body);
        Emit(body, {kOpLookEnd, 0, 0, 0, 0});
        m_CurLook = saved;
        const std::uint32_t next = Label();
        Emit(buf, {kOpLook, static_cast<std::uint8_t>(node.flag), number, bodyLabel, next});
        Bind(next, buf);
        Rec(rec).body = bodyLabel;
        Rec(rec).look = number;
        break;
      }
      case TNode::kRepeat:
        GenRepeat(node, buf, rec);
        break;
    }
    return rec;
  }

  // The block of an optional pass: the child's code in the state "nothing
  // consumed yet"; consuming jumps into the ordinary code of the child
  // instance `childRec`, reaching the block's end fails. Returns its entry.
  std::uint32_t Iteration(const TNode& node, std::int32_t childRec) {
    const int block = NewBuf(m_bApprox ? kApprox : kForward);
    const std::uint32_t entry = LabelHere(block);
    EmitReset(block, node);
    GenUnconsumed(childRec, block);
    Emit(block, {kOpFail, 0, 0, 0, 0});
    return entry;
  }

  void SetSplit(int buf, std::size_t split, bool greedy, std::uint32_t body, std::uint32_t exit) {
    InstAt(buf, split).a = greedy ? body : exit;
    InstAt(buf, split).b = greedy ? exit : body;
  }

  void GenRepeat(const TNode& node, int buf, std::int32_t rec) {
    const std::int32_t child = node.first;
    if (node.max == 0) return;
    // A unit never matches empty: its passes need no check.
    const bool unit = IsUnit(NodeAt(child).kind);
    const TInst matcher = unit ? Matcher(NodeAt(child)) : TInst{kOpFail, 0, 0, 0, 0};
    // The mandatory passes are not checked for consuming nothing.
    for (std::uint32_t i = 0; i < node.min; ++i) {
      if (TooBig()) return;
      if (unit) {
        Emit(buf, matcher);
      } else {
        EmitReset(buf, node);
        AddChildRec(rec, Gen(child, buf));
      }
    }
    if (node.max == node.min) return;
    // An optional pass that consumes nothing fails: a nullable child runs
    // through its "nothing consumed yet" block first.
    const bool nullable = !unit && MatchesEmpty(child);
    // One optional pass; returns the entry its split takes.
    auto pass = [&]() {
      const std::uint32_t ordinary = LabelHere(buf);
      if (unit) {
        Emit(buf, matcher);
        return ordinary;
      }
      if (!nullable) EmitReset(buf, node);
      const std::int32_t r = Gen(child, buf);
      return nullable ? Iteration(node, r) : ordinary;
    };
    if (node.max == kInfinite) {
      const std::uint32_t loop = LabelHere(buf);
      const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, 0});
      const std::uint32_t entry = pass();
      Emit(buf, {kOpJmp, 0, 0, loop, 0});
      const std::uint32_t exit = LabelHere(buf);
      SetSplit(buf, split, node.flag, entry, exit);
      Rec(rec).entry = entry;
      Rec(rec).afterFirst = loop;
      return;
    }
    const std::uint32_t exit = Label();
    for (std::uint32_t i = node.min; i < node.max; ++i) {
      if (TooBig()) return;
      const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, 0});
      const std::uint32_t entry = pass();
      SetSplit(buf, split, node.flag, entry, exit);
      if (i == node.min) {
        Rec(rec).entry = entry;
        Rec(rec).afterFirst = LabelHere(buf);
      }
    }
    Bind(exit, buf);
  }

  // The code of record `recIndex` in the state "nothing consumed yet" into
  // `buf`, falling through when the instance matched without consuming.
  // A node that always consumes is a jump into its ordinary code.
  void GenUnconsumed(std::int32_t recIndex, int buf) {
    if (TooBig()) return;
    const TRec rec = Rec(recIndex);
    const TNode& node = NodeAt(rec.node);
    if (!MatchesEmpty(rec.node)) {
      Emit(buf, {kOpJmp, 0, 0, rec.start, 0});
      return;
    }
    switch (node.kind) {
      case TNode::kEmpty:
        return;
      case TNode::kBol:
      case TNode::kEol:
      case TNode::kWordB:
      case TNode::kNotWordB:
        EmitAssertion(node, buf);
        return;
      case TNode::kLook: {
        if (m_bApprox && node.flag) return;
        const std::uint32_t next = Label();
        Emit(buf, {kOpLook, static_cast<std::uint8_t>(node.flag), rec.look, rec.body, next});
        Bind(next, buf);
        return;
      }
      case TNode::kBackref:
        if (m_bApprox) {
          // At least one unit, then on in the ordinary loop; or none.
          const std::uint32_t end = Label();
          const std::uint32_t some = Label();
          Emit(buf, {kOpSplit, 0, 0, some, end});
          Bind(some, buf);
          Emit(buf, {kOpClass, 0, 0, m_GroupClass[node.value], 0});
          Emit(buf, {kOpJmp, 0, 0, rec.after, 0});
          Bind(end, buf);
        } else {
          // A non-empty match has consumed: on into the ordinary code.
          Emit(buf, {kOpBackref, 1, 0, node.value, rec.after});
        }
        return;
      case TNode::kConcat:
        for (std::int32_t c = rec.firstChild; c >= 0; c = Rec(c).nextSibling)
          GenUnconsumed(c, buf);
        return;
      case TNode::kGroup:
        if (m_bCaptures) Emit(buf, {kOpSave, 0, 0, 2 * node.value, 0});
        GenUnconsumed(rec.firstChild, buf);
        if (m_bCaptures) Emit(buf, {kOpSave, 0, 0, 2 * node.value + 1, 0});
        return;
      case TNode::kAlt: {
        const std::uint32_t end = Label();
        for (std::int32_t c = rec.firstChild; c >= 0; c = Rec(c).nextSibling) {
          const TRec childRec = Rec(c);
          const bool nullable = MatchesEmpty(childRec.node);
          if (childRec.nextSibling >= 0) {
            const std::uint32_t next = Label();
            const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, next});
            if (nullable) {
              InstAt(buf, split).a = LabelHere(buf);
              GenUnconsumed(c, buf);
              Emit(buf, {kOpJmp, 0, 0, end, 0});
            } else {
              InstAt(buf, split).a = childRec.start;
            }
            Bind(next, buf);
          } else if (nullable) {
            GenUnconsumed(c, buf);
          } else {
            Emit(buf, {kOpJmp, 0, 0, childRec.start, 0});
          }
        }
        Bind(end, buf);
        return;
      }
      case TNode::kRepeat: {
        if (node.max == 0) return;
        const TNode& child = NodeAt(node.first);
        const std::uint32_t end = Label();
        if (IsUnit(child.kind)) {
          // min is 0 here: one unit, then the ordinary code behind the first
          // optional unit; or none, and on in this state.
          const std::uint32_t some = Label();
          Emit(buf,
               node.flag ? TInst{kOpSplit, 0, 0, some, end} : TInst{kOpSplit, 0, 0, end, some});
          Bind(some, buf);
          Emit(buf, Matcher(child));
          Emit(buf, {kOpJmp, 0, 0, rec.afterFirst, 0});
          Bind(end, buf);
          return;
        }
        for (std::int32_t c = rec.firstChild; c >= 0; c = Rec(c).nextSibling) {
          EmitReset(buf, node);
          GenUnconsumed(c, buf);
        }
        if (node.max != node.min) {
          Emit(buf, node.flag ? TInst{kOpSplit, 0, 0, rec.entry, end}
                              : TInst{kOpSplit, 0, 0, end, rec.entry});
        }
        Bind(end, buf);
        return;
      }
      default:
        return;
    }
  }

  // ---- The reverse program ----
  //
  // The same language read backwards, for the DFA that walks from a match's
  // end to its start. Order does not matter there (it only asks whether a
  // match can start at a place), so loops are plain: a pass may be empty.

  void PrepareSiblings() {
    m_Prev.assign(m_Tree.nodes.size(), -1);
    m_Last.assign(m_Tree.nodes.size(), -1);
    for (std::size_t i = 0; i < m_Tree.nodes.size(); ++i) {
      std::int32_t prev = -1;
      for (std::int32_t c = m_Tree.nodes[i].first; c >= 0; c = NodeAt(c).next) {
        m_Prev[static_cast<std::size_t>(c)] = prev;
        prev = c;
      }
      m_Last[i] = prev;
    }
  }

  void GenReverse(std::int32_t index, int buf) {
    const std::uint32_t start = LabelHere(buf);
    if (m_RevStart[static_cast<std::size_t>(index)] == kUnbound)
      m_RevStart[static_cast<std::size_t>(index)] = start;
    if (m_nEmitted > 3 * m_MaxProgram) return;
    const TNode& node = NodeAt(index);
    switch (node.kind) {
      case TNode::kChar:
      case TNode::kAny:
      case TNode::kClass:
        Emit(buf, Matcher(node));
        return;
      case TNode::kConcat:
        for (std::int32_t c = m_Last[static_cast<std::size_t>(index)]; c >= 0;
             c = m_Prev[static_cast<std::size_t>(c)])
          GenReverse(c, buf);
        return;
      case TNode::kAlt:
        GenAlt(node, buf, [&](std::int32_t c) { GenReverse(c, buf); });
        return;
      case TNode::kGroup:
        GenReverse(node.first, buf);
        return;
      case TNode::kBol:
      case TNode::kEol:
      case TNode::kWordB:
      case TNode::kNotWordB:
        EmitAssertion(node, buf);
        return;
      case TNode::kRepeat: {
        if (node.max == 0) return;
        for (std::uint32_t i = 0; i < node.min; ++i) {
          if (m_nEmitted > 3 * m_MaxProgram) return;
          GenReverse(node.first, buf);
        }
        if (node.max == node.min) return;
        if (node.max == kInfinite) {
          const std::uint32_t loop = LabelHere(buf);
          const std::uint32_t exit = Label();
          const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, exit});
          InstAt(buf, split).a = LabelHere(buf);
          GenReverse(node.first, buf);
          Emit(buf, {kOpJmp, 0, 0, loop, 0});
          Bind(exit, buf);
          return;
        }
        const std::uint32_t exit = Label();
        for (std::uint32_t i = node.min; i < node.max; ++i) {
          if (m_nEmitted > 3 * m_MaxProgram) return;
          const std::size_t split = Emit(buf, {kOpSplit, 0, 0, 0, exit});
          InstAt(buf, split).a = LabelHere(buf);
          GenReverse(node.first, buf);
        }
        Bind(exit, buf);
        return;
      }
      default:  // empty (lookahead and back-references have no reverse program)
        return;
    }
  }

  // ---- Analyses of the program ----

  // The pcs the backward pass evaluates, each after the pcs it reaches
  // without consuming (their successors at the same position).
  void LookOrder(std::uint32_t lookFirst, std::uint32_t lookEnd, bool withApprox,
                 std::vector<std::uint32_t>& order) const {
    const std::size_t n = m_Program.size();
    std::vector<std::uint8_t> state(n, 0);  // 0 new, 1 open, 2 done
    auto wanted = [&](std::size_t pc) {
      const std::int32_t owner = m_PcOwner[pc];
      if (owner >= 0)
        return static_cast<std::uint32_t>(owner) >= lookFirst &&
               static_cast<std::uint32_t>(owner) < lookEnd;
      return withApprox && m_PcKind[pc] == kApprox;
    };
    std::vector<std::pair<std::uint32_t, int>> stack;
    for (std::size_t root = 0; root < n; ++root) {
      if (!wanted(root) || state[root] != 0) continue;
      stack.push_back({static_cast<std::uint32_t>(root), 0});
      state[root] = 1;
      while (!stack.empty()) {
        auto& [pc, step] = stack.back();
        const TInst& inst = m_Program[pc];
        std::uint32_t successor = kNoPc;
        switch (inst.op) {
          case kOpSplit:
          case kOpLook:
            if (step == 0)
              successor = inst.a;
            else if (step == 1)
              successor = inst.b;
            break;
          case kOpJmp:
            if (step == 0) successor = inst.a;
            break;
          case kOpSave:
          case kOpReset:
          case kOpBol:
          case kOpEol:
          case kOpWordB:
          case kOpNotWordB:
            if (step == 0) successor = pc + 1;
            break;
          default:
            break;
        }
        ++step;
        if (successor != kNoPc) {
          if (state[successor] == 0) {
            state[successor] = 1;
            stack.push_back({successor, 0});
          }
          continue;
        }
        state[pc] = 2;
        order.push_back(pc);
        stack.pop_back();
      }
    }
  }

  void UnitClasses(TUnitClasses& out) const {
    // The sets that split the alphabet: single units, and classes.
    std::vector<const TUnitSet*> sets;
    std::vector<std::uint32_t> singles;
    TUnitSet terminators;
    TUnitSet word;
    bool any = false;
    std::vector<bool> seenClass(m_Classes.size(), false);
    for (const TInst& inst : m_Program) {
      if (inst.op == kOpChar) {
        singles.push_back(inst.a);
      } else if (inst.op == kOpAny && !any) {
        any = true;
        terminators.AddRange('\n', '\n');
        terminators.AddRange('\r', '\r');
        if (m_MaxUnit > 0xFF) terminators.AddRange(0x2028, 0x2029);
        sets.push_back(&terminators);
      } else if (inst.op == kOpClass && !seenClass[inst.a]) {
        seenClass[inst.a] = true;
        sets.push_back(&m_Classes[inst.a]);
      }
    }
    std::sort(singles.begin(), singles.end());
    singles.erase(std::unique(singles.begin(), singles.end()), singles.end());
    if (m_bWord) {
      word.AddRange('0', '9');
      word.AddRange('A', 'Z');
      word.AddRange('_', '_');
      word.AddRange('a', 'z');
      sets.push_back(&word);
    }
    // Elements: the units 0-255, then intervals of units above that no set
    // boundary cuts.
    std::vector<std::uint32_t> cuts;
    if (m_MaxUnit > 0xFF) {
      cuts.push_back(256);
      for (const TUnitSet* set : sets)
        for (std::size_t i = 0; i + 1 < set->high.size(); i += 2) {
          cuts.push_back(set->high[i]);
          if (set->high[i + 1] < m_MaxUnit) cuts.push_back(set->high[i + 1] + 1);
        }
      for (std::uint32_t u : singles)
        if (u >= 256) {
          cuts.push_back(u);
          if (u < m_MaxUnit) cuts.push_back(u + 1);
        }
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    }
    const std::size_t elements = 256 + cuts.size();
    auto sampleOf = [&](std::size_t e) {
      return e < 256 ? static_cast<std::uint32_t>(e) : cuts[e - 256];
    };
    // Refinement: the members of each set leave their class for a class of
    // their own (one per class they leave); ids are made dense at the end.
    std::vector<std::uint32_t> id(elements, 0);
    std::uint32_t count = 1;
    std::vector<std::uint32_t> remap(2 * elements + 2, 0);
    std::vector<std::uint32_t> stamp(remap.size(), 0);
    std::uint32_t round = 0;
    auto move = [&](std::size_t e) {
      const std::uint32_t old = id[e];
      if (stamp[old] != round) {
        stamp[old] = round;
        remap[old] = count++;
        if (count >= remap.size()) {
          remap.resize(2 * remap.size(), 0);
          stamp.resize(remap.size(), 0);
        }
      }
      id[e] = remap[old];
    };
    for (std::uint32_t u : singles) {
      ++round;
      if (u < 256) {
        move(u);
      } else {
        move(256 + static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), u) -
                                            cuts.begin()));
      }
    }
    for (const TUnitSet* ref : sets) {
      const TUnitSet& set = *ref;
      ++round;
      for (int w = 0; w < 4; ++w)
        for (std::uint64_t bits = set.low[w]; bits != 0; bits &= bits - 1)
          move(static_cast<std::size_t>(w) * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      for (std::size_t r = 0; r + 1 < set.high.size(); r += 2) {
        auto at = std::lower_bound(cuts.begin(), cuts.end(), set.high[r]);
        for (; at != cuts.end() && *at <= set.high[r + 1]; ++at)
          move(256 + static_cast<std::size_t>(at - cuts.begin()));
      }
    }
    // Dense ids in order of first use, each with its first unit.
    std::vector<std::uint32_t>& dense = remap;  // free again
    std::fill(dense.begin(), dense.begin() + count, kUnbound);
    out.highStart = cuts;
    out.highClass.resize(cuts.size());
    for (std::size_t e = 0; e < elements; ++e) {
      std::uint32_t& d = dense[id[e]];
      if (d == kUnbound) {
        d = static_cast<std::uint32_t>(out.sample.size());
        out.sample.push_back(sampleOf(e));
        out.word.push_back(IsWordUnit(sampleOf(e)) ? 1 : 0);
      }
      if (e < 256)
        out.low[e] = static_cast<std::uint16_t>(d);
      else
        out.highClass[e - 256] = static_cast<std::uint16_t>(d);
    }
    out.count = static_cast<std::uint16_t>(out.sample.size());
  }

  // One step of the walks over what the program does between two units:
  // the units the instructions reached from `current` without consuming
  // can take, into `set`, and the instructions behind those into `next`
  // (assertions are passed over). False when a match can end there, the
  // walk meets what it does not follow (lookahead, back-references) or it
  // reaches more than `most` instructions.
  bool StepSets(const std::vector<std::uint32_t>& current, TUnitSet& set,
                std::vector<std::uint32_t>& next, std::size_t most) const {
    std::vector<std::uint32_t>& stack = m_WorkC;
    std::vector<std::uint32_t>& seen = m_Seen;
    if (seen.size() != m_Program.size()) seen.assign(m_Program.size(), 0);
    const std::uint32_t mark = ++m_SeenMark;
    next.clear();
    stack.assign(current.rbegin(), current.rend());
    while (!stack.empty()) {
      const std::uint32_t at = stack.back();
      stack.pop_back();
      if (seen[at] == mark) continue;
      seen[at] = mark;
      if (most-- == 0) return false;
      const TInst& inst = m_Program[at];
      switch (inst.op) {
        case kOpChar:
          if (inst.a < 256)
            set.low[inst.a >> 6] |= std::uint64_t{1} << (inst.a & 63);
          else
            set.AddRange(inst.a, inst.a);
          next.push_back(at + 1);
          break;
        case kOpAny:
        case kOpClass:
          set.Union(inst.op == kOpClass ? m_Classes[inst.a] : InstSet(inst.op, inst.a));
          next.push_back(at + 1);
          break;
        case kOpSplit:
          stack.push_back(inst.b);
          stack.push_back(inst.a);
          break;
        case kOpJmp:
          stack.push_back(inst.a);
          break;
        case kOpFail:
          break;
        case kOpSave:
        case kOpReset:
        case kOpBol:
        case kOpEol:
        case kOpWordB:
        case kOpNotWordB:
          stack.push_back(at + 1);
          break;
        default:  // match, back-reference, lookahead
          return false;
      }
    }
    return true;
  }

  // The units that can begin a match, when every match consumes one first
  // and the walk follows all the program does before (else unknown).
  void FirstSet(TRegexProgram& program) const {
    std::size_t pc = program.forward;
    while (pc < m_Program.size() && m_Program[pc].op == kOpSave) ++pc;
    program.anchored = pc < m_Program.size() && m_Program[pc].op == kOpBol;
    TUnitSet set;
    m_WorkA.assign(1, program.forward);
    if (!StepSets(m_WorkA, set, m_WorkB, m_Program.size())) return;
    program.firstKnown = true;
    program.firstHigh = !set.high.empty();
    int count = 0;
    for (int w = 0; w < 4; ++w) {
      program.firstLow[w] = set.low[w];
      for (std::uint64_t bits = set.low[w]; bits != 0; bits &= bits - 1) {
        if (count < 16)
          program.firstBytes[count] = static_cast<unsigned char>(w * 64 + std::countr_zero(bits));
        ++count;
      }
    }
    program.firstCount = program.firstHigh || count > 16 ? 17 : count;
  }

  // The unit sets of the first `limit` units of every match that starts at
  // `pc` (assertions passed over): fewer when a match can be shorter, or
  // where a step would walk over more than 256 instructions (so that the
  // search for a factor stays linear in the pattern).
  int PrefixSets(std::uint32_t pc, int limit, TUnitSet* sets) const {
    std::vector<std::uint32_t>& current = m_WorkA;
    std::vector<std::uint32_t>& next = m_WorkB;
    current.assign(1, pc);
    for (int depth = 0; depth < limit; ++depth) {
      TUnitSet set;
      if (!StepSets(current, set, next, 256) || next.empty()) return depth;
      sets[depth] = std::move(set);
      std::swap(current, next);
    }
    return limit;
  }

  // Items of the top-level sequence, groups and nested sequences flattened.
  void TopItems(std::int32_t index, std::vector<std::int32_t>& items) const {
    const TNode& node = NodeAt(index);
    if (node.kind == TNode::kConcat) {
      for (std::int32_t c = node.first; c >= 0; c = NodeAt(c).next) TopItems(c, items);
    } else if (node.kind == TNode::kGroup) {
      TopItems(node.first, items);
    } else {
      items.push_back(index);
    }
  }

  // The required factor: for each place in the top-level sequence whose
  // prefix never consumes a unit of the factor's first set, the sets of the
  // first units after it; the place whose sets occur least often in text
  // (units under loops counted as frequent: a text made for the pattern
  // holds many of them) wins, if it is rare enough to be worth a scan.
  void Factor(TRegexProgram& program) const {
    std::vector<std::int32_t> items;
    TopItems(m_Tree.root, items);
    TUnitSet loopUnits;
    AddUnits(m_Tree.root, loopUnits, true, false, 0);
    auto frequency = [&](const TUnitSet& set) {
      double f = set.high.empty() ? 0 : 0.3;
      for (int w = 0; w < 4; ++w)
        for (std::uint64_t bits = set.low[w]; bits != 0; bits &= bits - 1) {
          const int u = w * 64 + std::countr_zero(bits);
          f += ByteFrequency(static_cast<std::uint32_t>(u)) *
               (((loopUnits.low[w] >> (u & 63)) & 1) != 0 ? 8 : 1);
        }
      return f;
    };
    TUnitSet preUnits;
    double best = 0.03;
    int bestLength = 0;
    TUnitSet bestSets[4];
    std::uint32_t bestRest = kNoPc;
    std::uint32_t bestPre = kNoPc;
    // A factor this rare is as good as any.
    for (std::size_t j = 0; j < items.size() && best > 1e-7; ++j) {
      const std::int32_t item = items[j];
      const std::uint32_t startLabel = m_NodeStart[static_cast<std::size_t>(item)];
      TUnitSet sets[4];
      const int length = startLabel == kUnbound ? 0 : PrefixSets(Resolve(startLabel), 4, sets);
      if (length > 0) {
        // The scan tests units above 0x7F as one: a set holding any holds
        // all (so that the sets are exactly what the scan finds).
        for (int i = 0; i < length; ++i) {
          if (!sets[i].high.empty() || (sets[i].low[2] | sets[i].low[3]) != 0) {
            sets[i].high.clear();
            sets[i].AddRange(0x80, m_MaxUnit);
          }
        }
        if (!preUnits.Intersects(sets[0])) {
          double p = 1;
          int used = 0;
          for (int i = 0; i < length; ++i) {
            const double f = frequency(sets[i]);
            if (f >= 0.6 && i > 0) break;
            p *= f < 1 ? f : 1;
            used = i + 1;
          }
          if (used > 0 && p < best) {
            best = p;
            bestLength = used;
            for (int i = 0; i < used; ++i) bestSets[i] = sets[i];
            bestRest = Resolve(startLabel);
            bestPre = j == 0 ? kNoPc : Resolve(m_RevStart[static_cast<std::size_t>(items[j - 1])]);
          }
        }
      }
      AddUnits(item, preUnits, false, false, 0);
    }
    TFactor& factor = program.factor;
    factor = TFactor{};
    if (bestLength == 0) return;
    factor.length = bestLength;
    for (int i = 0; i < bestLength; ++i) {
      int members = 0;
      int single = -1;
      for (int w = 0; w < 4; ++w) {
        factor.sets[i][w] = bestSets[i].low[w];
        members += std::popcount(bestSets[i].low[w]);
        if (bestSets[i].low[w] != 0) single = w * 64 + std::countr_zero(bestSets[i].low[w]);
      }
      if (members == 1 && bestSets[i].high.empty()) factor.single[i] = single;
      factor.high[i] = !bestSets[i].high.empty();
    }
    // The scan tests the two rarest positions first.
    double rarest[2] = {2, 2};
    for (int i = 0; i < bestLength; ++i) {
      const double f = frequency(bestSets[i]);
      if (f < rarest[0]) {
        rarest[1] = rarest[0];
        factor.filter[1] = factor.filter[0];
        rarest[0] = f;
        factor.filter[0] = i;
      } else if (f < rarest[1]) {
        rarest[1] = f;
        factor.filter[1] = i;
      }
    }
    if (bestLength == 1) factor.filter[1] = 0;
    for (int i = 0; i < bestLength; ++i) {
      for (int w = 0; w < 2; ++w)
        for (std::uint64_t bits = factor.sets[i][w]; bits != 0; bits &= bits - 1) {
          const int u = w * 64 + std::countr_zero(bits);
          factor.low[i][u & 15] =
              static_cast<unsigned char>(factor.low[i][u & 15] | (1u << (u >> 4)));
        }
      for (int h = 0; h < 8; ++h) factor.highNibble[i][h] = static_cast<unsigned char>(1u << h);
      factor.highAll[i] = (factor.sets[i][2] | factor.sets[i][3]) != 0;
    }
    factor.rest = bestRest;
    factor.pre = bestPre;
  }

  TRegexTree& m_Tree;
  std::uint32_t m_MaxUnit;
  std::int64_t m_MaxProgram;
  std::vector<TUnitSet> m_Classes;
  bool m_bCaptures = false;
  bool m_bApprox = false;
  bool m_bWord = false;
  std::vector<TRec> m_Recs;
  std::vector<std::vector<TInst>> m_Bufs;
  std::vector<int> m_BufOwner;
  std::vector<TBufKind> m_BufKind;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_Labels;
  std::vector<std::uint32_t> m_LookBody;
  std::vector<std::uint32_t> m_NodeStart;
  std::vector<std::uint32_t> m_RevStart;
  std::vector<std::int32_t> m_Prev;
  std::vector<std::int32_t> m_Last;
  std::vector<TUnitSet> m_GroupUnits;
  std::vector<std::uint32_t> m_GroupClass;
  std::int64_t m_nEmitted = 0;
  int m_CurLook = -1;
  std::uint32_t m_nLooks = 0;
  // The laid-out program.
  std::vector<std::uint32_t> m_Base;
  std::vector<TInst> m_Program;
  std::vector<std::int32_t> m_PcOwner;
  std::vector<TBufKind> m_PcKind;
  // Work lists of the analyses.
  mutable std::vector<std::uint32_t> m_WorkA;
  mutable std::vector<std::uint32_t> m_WorkB;
  mutable std::vector<std::uint32_t> m_WorkC;
  mutable std::vector<std::uint32_t> m_Seen;
  mutable std::uint32_t m_SeenMark = 0;
};

}  // namespace

TCompileStatus CompileRegex(TRegexTree& tree, std::uint32_t maxUnit, std::int64_t maxProgram,
                            TRegexProgram& program) {
  return TCompiler(tree, maxUnit, maxProgram).Run(program);
}

}  // namespace ic::regex
