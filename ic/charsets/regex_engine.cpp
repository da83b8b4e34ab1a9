// The regular-expression compiler and matcher.
//
// Compiling parses the pattern into a small tree (recursive descent, capped
// at kMaxNesting levels) and emits a program for a backtracking machine:
//
//   Char c, Any, Class k       consume one unit
//   Repeat min max + matcher   a run of single-unit matches, given back one
//                              unit at a time (greedy) or taken one at a time
//                              (lazy) on backtracking, with one stack entry
//   Split x y, Jmp x           choice (x first) and jump
//   Save s                     capture slot s := position
//   Mark r, Check r            a loop iteration that consumed nothing fails
//   Reset lo hi                captures of a repeated group cleared per pass
//   Bol, Eol, WordB, NotWordB  assertions
//   Backref n                  the text of group n again (empty if unset)
//   LookBegin, LookEnd         lookahead; LookEnd cuts the choices inside it
//   Match
//
// The machine keeps choices and undo records for slots on one vector; failing
// pops it until a choice resumes. Every executed instruction and every pop
// costs one step of the search's budget.
#include "ic/charsets/regex_engine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "ic/charsets/regex_class_sets.h"

namespace {

enum TOp : std::uint8_t {
  kOpChar,
  kOpAny,
  kOpClass,
  kOpRepeat,
  kOpSplit,
  kOpJmp,
  kOpSave,
  kOpMark,
  kOpCheck,
  kOpReset,
  kOpBol,
  kOpEol,
  kOpWordB,
  kOpNotWordB,
  kOpBackref,
  kOpLookBegin,
  kOpLookEnd,
  kOpMatch,
};

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

constexpr bool IsWordUnit(std::uint32_t u) {
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

constexpr bool IsLineTerminator(std::uint32_t u) {
  return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

// EcmaSpace, built once on first use (it needs the category table of load).
const ICCodepointRangeSet& EcmaSpaceSet() {
  static const ICCodepointRangeSet set = TRegexClassSets().EcmaSpace;
  return set;
}

// A parse-tree node.
struct TNode {
  enum TKind : std::uint8_t {
    kEmpty,
    kChar,
    kAny,
    kClass,
    kConcat,
    kAlt,
    kGroup,
    kRepeat,
    kBol,
    kEol,
    kWordB,
    kNotWordB,
    kBackref,
    kLook,
  };
  TKind kind = kEmpty;
  bool flag = false;          // kRepeat: greedy; kLook: negative
  std::uint32_t value = 0;    // kChar unit, kClass index, kGroup number (0: none), kBackref
  std::uint32_t min = 0;      // kRepeat
  std::uint32_t max = 0;      // kRepeat
  std::uint32_t groupLo = 0;  // groups [groupLo, groupHi) inside this node
  std::uint32_t groupHi = 0;
  std::vector<int> children;
};

template <class TChar>
class TCompiler {
 public:
  using TInst = typename ICRegex<TChar>::TInst;
  using TClass = typename ICRegex<TChar>::TClass;
  static constexpr std::uint32_t kMaxUnit = sizeof(TChar) == 1 ? 0xFF : 0xFFFF;

  TCompiler(const TChar* pattern, std::int64_t length, std::vector<TInst>& program,
            std::vector<TClass>& classes)
      : m_Pattern(pattern), m_End(length), m_Program(program), m_Classes(classes) {}

  TRegexStatus Run(int& groups, int& slots) {
    int root = -1;
    TRegexStatus status = _Disjunction(0, root);
    if (status != TRegexStatus::Match) return status;
    if (m_Pos != m_End) return TRegexStatus::BadPattern;  // a ')' without '('
    groups = static_cast<int>(m_nGroups);
    m_nRegBase = 2 * (m_nGroups + 1);
    _Emit({kOpSave, 0, 0, 0});
    status = _Gen(root);
    if (status != TRegexStatus::Match) return status;
    _Emit({kOpSave, 0, 1, 0});
    _Emit({kOpMatch, 0, 0, 0});
    if (static_cast<std::int64_t>(m_Program.size()) > ICRegex<TChar>::kMaxProgram)
      return TRegexStatus::Limit;
    slots = static_cast<int>(m_nRegBase + m_nRegs);
    return TRegexStatus::Match;
  }

 private:
  bool _AtEnd() const { return m_Pos >= m_End; }
  std::uint32_t _Peek(std::int64_t ahead = 0) const {
    return m_Pos + ahead < m_End
               ? static_cast<std::uint32_t>(
                     static_cast<std::make_unsigned_t<TChar>>(m_Pattern[m_Pos + ahead]))
               : 0xFFFFFFFF;
  }

  int _New(TNode::TKind kind) {
    m_Nodes.emplace_back();
    m_Nodes.back().kind = kind;
    return static_cast<int>(m_Nodes.size() - 1);
  }

  TRegexStatus _Disjunction(int depth, int& out) {
    if (depth > ICRegex<TChar>::kMaxNesting) return TRegexStatus::Limit;
    const std::uint32_t groupLo = m_nGroups + 1;
    std::vector<int> alternatives;
    for (;;) {
      int alternative = -1;
      const TRegexStatus status = _Alternative(depth, alternative);
      if (status != TRegexStatus::Match) return status;
      alternatives.push_back(alternative);
      if (_Peek() != '|') break;
      ++m_Pos;
    }
    if (alternatives.size() == 1) {
      out = alternatives[0];
    } else {
      out = _New(TNode::kAlt);
      m_Nodes[out].children = std::move(alternatives);
    }
    m_Nodes[out].groupLo = groupLo;
    m_Nodes[out].groupHi = m_nGroups + 1;
    return TRegexStatus::Match;
  }

  TRegexStatus _Alternative(int depth, int& out) {
    out = _New(TNode::kConcat);
    while (!_AtEnd() && _Peek() != '|' && _Peek() != ')') {
      int term = -1;
      const TRegexStatus status = _Term(depth, term);
      if (status != TRegexStatus::Match) return status;
      m_Nodes[out].children.push_back(term);
    }
    return TRegexStatus::Match;
  }

  static bool _IsQuantifierStart(std::uint32_t u) {
    return u == '*' || u == '+' || u == '?' || u == '{';
  }

  TRegexStatus _Term(int depth, int& out) {
    const std::uint32_t u = _Peek();
    // Assertions take no quantifier.
    int assertion = -1;
    if (u == '^' || u == '$') {
      assertion = _New(u == '^' ? TNode::kBol : TNode::kEol);
      ++m_Pos;
    } else if (u == '\\' && (_Peek(1) == 'b' || _Peek(1) == 'B')) {
      assertion = _New(_Peek(1) == 'b' ? TNode::kWordB : TNode::kNotWordB);
      m_Pos += 2;
    } else if (u == '(' && _Peek(1) == '?' && (_Peek(2) == '=' || _Peek(2) == '!')) {
      const bool negative = _Peek(2) == '!';
      m_Pos += 3;
      int body = -1;
      const std::uint32_t groupLo = m_nGroups + 1;
      const TRegexStatus status = _Disjunction(depth + 1, body);
      if (status != TRegexStatus::Match) return status;
      if (_Peek() != ')') return TRegexStatus::BadPattern;
      ++m_Pos;
      assertion = _New(TNode::kLook);
      m_Nodes[assertion].flag = negative;
      m_Nodes[assertion].children.push_back(body);
      m_Nodes[assertion].groupLo = groupLo;
      m_Nodes[assertion].groupHi = m_nGroups + 1;
    }
    if (assertion >= 0) {
      if (_IsQuantifierStart(_Peek())) return TRegexStatus::BadPattern;
      out = assertion;
      return TRegexStatus::Match;
    }

    int atom = -1;
    const TRegexStatus status = _Atom(depth, atom);
    if (status != TRegexStatus::Match) return status;
    if (!_IsQuantifierStart(_Peek())) {
      out = atom;
      return TRegexStatus::Match;
    }
    std::uint32_t min = 0;
    std::uint32_t max = kInfinite;
    const std::uint32_t q = _Peek();
    ++m_Pos;
    if (q == '+') {
      min = 1;
    } else if (q == '?') {
      max = 1;
    } else if (q == '{') {
      if (!_ReadCount(min)) return TRegexStatus::BadPattern;
      max = min;
      if (_Peek() == ',') {
        ++m_Pos;
        max = kInfinite;
        if (_Peek() != '}' && !_ReadCount(max)) return TRegexStatus::BadPattern;
      }
      if (_Peek() != '}') return TRegexStatus::BadPattern;
      ++m_Pos;
      if (max < min) return TRegexStatus::BadPattern;
    }
    bool greedy = true;
    if (_Peek() == '?') {
      greedy = false;
      ++m_Pos;
    }
    if (_IsQuantifierStart(_Peek())) return TRegexStatus::BadPattern;  // "a**"
    out = _New(TNode::kRepeat);
    TNode& node = m_Nodes[out];
    node.flag = greedy;
    node.min = min;
    node.max = max;
    node.children.push_back(atom);
    node.groupLo = m_Nodes[atom].groupLo;
    node.groupHi = m_Nodes[atom].groupHi;
    return TRegexStatus::Match;
  }

  // Decimal digits into `value`; false without a digit or above 0xFFFFFFFE.
  bool _ReadCount(std::uint32_t& value) {
    if (_Peek() < '0' || _Peek() > '9') return false;
    std::uint64_t n = 0;
    while (_Peek() >= '0' && _Peek() <= '9') {
      n = n * 10 + (_Peek() - '0');
      if (n >= kInfinite) return false;
      ++m_Pos;
    }
    value = static_cast<std::uint32_t>(n);
    return true;
  }

  static int _HexValue(std::uint32_t u) {
    if (u >= '0' && u <= '9') return static_cast<int>(u - '0');
    if (u >= 'a' && u <= 'f') return static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
    return -1;
  }

  // After a '\' (m_Pos at the escaped unit): a single unit in `unit`, or a
  // class escape letter in `classLetter` (d D s S w W). False when invalid.
  bool _Escape(std::uint32_t& unit, std::uint32_t& classLetter, bool inClass) {
    classLetter = 0;
    if (_AtEnd()) return false;
    const std::uint32_t u = _Peek();
    ++m_Pos;
    switch (u) {
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
        classLetter = u;
        return true;
      case 'f':
        unit = '\f';
        return true;
      case 'n':
        unit = '\n';
        return true;
      case 'r':
        unit = '\r';
        return true;
      case 't':
        unit = '\t';
        return true;
      case 'v':
        unit = '\v';
        return true;
      case 'b':
        if (!inClass) return false;
        unit = '\b';
        return true;
      case '0':
        if (_Peek() >= '0' && _Peek() <= '9') return false;
        unit = 0;
        return true;
      case 'c': {
        const std::uint32_t letter = _Peek();
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return false;
        ++m_Pos;
        unit = letter % 32;
        return true;
      }
      case 'x':
      case 'u': {
        const int digits = u == 'x' ? 2 : 4;
        std::uint32_t value = 0;
        for (int i = 0; i < digits; ++i) {
          const int h = _HexValue(_Peek());
          if (h < 0) return false;
          value = value * 16 + static_cast<std::uint32_t>(h);
          ++m_Pos;
        }
        if (value > kMaxUnit) return false;
        unit = value;
        return true;
      }
      default:
        if (u >= '1' && u <= '9') return false;  // back-references are read by _Atom
        unit = u;
        return true;
    }
  }

  // Adds the members of a class escape to `set` over 0..kMaxUnit.
  void _AddClassEscape(TClass& set, std::uint32_t letter) {
    TClass part;
    const std::uint32_t lower = letter | 0x20;
    if (lower == 'd') {
      _AddRange(part, '0', '9');
    } else if (lower == 'w') {
      _AddRange(part, '0', '9');
      _AddRange(part, 'A', 'Z');
      _AddRange(part, '_', '_');
      _AddRange(part, 'a', 'z');
    } else if constexpr (sizeof(TChar) == 1) {
      _AddRange(part, 0x09, 0x0D);
      _AddRange(part, 0x20, 0x20);
    } else {
      for (const TCodepointRange& r : EcmaSpaceSet().Ranges()) {
        if (r.first > kMaxUnit) break;
        _AddRange(part, r.first, r.last > kMaxUnit ? kMaxUnit : r.last);
      }
    }
    if (letter != lower) _Complement(part);
    _Union(set, part);
  }

  static void _AddRange(TClass& set, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t u = first; u <= last && u < 256; ++u)
      set.low[u >> 6] |= std::uint64_t{1} << (u & 63);
    if (last >= 256) {
      set.high.push_back(first < 256 ? 256 : first);
      set.high.push_back(last);
    }
  }

  // Sorts and merges the high ranges.
  static void _Normalize(TClass& set) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (std::size_t i = 0; i + 1 < set.high.size(); i += 2)
      ranges.emplace_back(set.high[i], set.high[i + 1]);
    std::sort(ranges.begin(), ranges.end());
    set.high.clear();
    for (const auto& r : ranges) {
      if (!set.high.empty() && r.first <= set.high.back() + 1) {
        if (r.second > set.high.back()) set.high.back() = r.second;
      } else {
        set.high.push_back(r.first);
        set.high.push_back(r.second);
      }
    }
  }

  static void _Complement(TClass& set) {
    for (auto& word : set.low) word = ~word;
    if constexpr (sizeof(TChar) == 1) {
      return;
    } else {
      _Normalize(set);
      std::vector<std::uint32_t> out;
      std::uint32_t next = 256;
      for (std::size_t i = 0; i < set.high.size(); i += 2) {
        if (set.high[i] > next) {
          out.push_back(next);
          out.push_back(set.high[i] - 1);
        }
        next = set.high[i + 1] + 1;
      }
      if (next <= kMaxUnit) {
        out.push_back(next);
        out.push_back(kMaxUnit);
      }
      set.high = std::move(out);
    }
  }

  static void _Union(TClass& set, const TClass& part) {
    for (int i = 0; i < 4; ++i) set.low[i] |= part.low[i];
    set.high.insert(set.high.end(), part.high.begin(), part.high.end());
    _Normalize(set);
  }

  int _ClassNode(TClass&& set) {
    _Normalize(set);
    m_Classes.push_back(std::move(set));
    const int node = _New(TNode::kClass);
    m_Nodes[node].value = static_cast<std::uint32_t>(m_Classes.size() - 1);
    return node;
  }

  TRegexStatus _Atom(int depth, int& out) {
    const std::uint32_t u = _Peek();
    ++m_Pos;
    switch (u) {
      case '.':
        out = _New(TNode::kAny);
        return TRegexStatus::Match;
      case '(': {
        std::uint32_t group = 0;
        if (_Peek() == '?') {
          if (_Peek(1) != ':') return TRegexStatus::BadPattern;
          m_Pos += 2;
        } else {
          group = ++m_nGroups;
          m_OpenGroups.push_back(group);
        }
        int body = -1;
        const TRegexStatus status = _Disjunction(depth + 1, body);
        if (status != TRegexStatus::Match) return status;
        if (_Peek() != ')') return TRegexStatus::BadPattern;
        ++m_Pos;
        if (group == 0) {
          out = body;
          return TRegexStatus::Match;
        }
        m_OpenGroups.pop_back();
        out = _New(TNode::kGroup);
        m_Nodes[out].value = group;
        m_Nodes[out].children.push_back(body);
        m_Nodes[out].groupLo = group;
        m_Nodes[out].groupHi = m_nGroups + 1;
        return TRegexStatus::Match;
      }
      case '[':
        return _BracketClass(out);
      case '\\': {
        if (_Peek() >= '1' && _Peek() <= '9') {
          std::uint64_t n = 0;
          while (_Peek() >= '0' && _Peek() <= '9') {
            n = n * 10 + (_Peek() - '0');
            if (n > m_nGroups) return TRegexStatus::BadPattern;
            ++m_Pos;
          }
          for (std::uint32_t open : m_OpenGroups)
            if (open == n) return TRegexStatus::BadPattern;
          out = _New(TNode::kBackref);
          m_Nodes[out].value = static_cast<std::uint32_t>(n);
          return TRegexStatus::Match;
        }
        std::uint32_t unit = 0;
        std::uint32_t letter = 0;
        if (!_Escape(unit, letter, false)) return TRegexStatus::BadPattern;
        if (letter != 0) {
          TClass set;
          _AddClassEscape(set, letter);
          out = _ClassNode(std::move(set));
        } else {
          out = _New(TNode::kChar);
          m_Nodes[out].value = unit;
        }
        return TRegexStatus::Match;
      }
      case '*':
      case '+':
      case '?':
      case '{':
      case ')':
      case '|':
        return TRegexStatus::BadPattern;
      default:
        out = _New(TNode::kChar);
        m_Nodes[out].value = u;
        return TRegexStatus::Match;
    }
  }

  // One class atom: a unit or a class escape. False when invalid.
  bool _ClassAtom(std::uint32_t& unit, std::uint32_t& letter) {
    letter = 0;
    const std::uint32_t u = _Peek();
    ++m_Pos;
    if (u == '\\') return _Escape(unit, letter, true);
    if (u == '[' && (_Peek() == ':' || _Peek() == '.' || _Peek() == '=')) return false;
    unit = u;
    return true;
  }

  TRegexStatus _BracketClass(int& out) {
    bool negated = false;
    if (_Peek() == '^') {
      negated = true;
      ++m_Pos;
    }
    TClass set;
    for (;;) {
      if (_AtEnd()) return TRegexStatus::BadPattern;
      if (_Peek() == ']') {
        ++m_Pos;
        break;
      }
      std::uint32_t first = 0;
      std::uint32_t letter = 0;
      if (!_ClassAtom(first, letter)) return TRegexStatus::BadPattern;
      if (_Peek() == '-' && _Peek(1) != ']' && m_Pos + 1 < m_End) {
        ++m_Pos;
        std::uint32_t last = 0;
        std::uint32_t lastLetter = 0;
        if (!_ClassAtom(last, lastLetter)) return TRegexStatus::BadPattern;
        if (letter != 0 || lastLetter != 0 || last < first) return TRegexStatus::BadPattern;
        _AddRange(set, first, last);
      } else if (letter != 0) {
        _AddClassEscape(set, letter);
      } else {
        _AddRange(set, first, first);
      }
    }
    _Normalize(set);
    if (negated) _Complement(set);
    out = _ClassNode(std::move(set));
    return TRegexStatus::Match;
  }

  // ---- Code generation ----

  std::uint32_t _Here() const { return static_cast<std::uint32_t>(m_Program.size()); }
  void _Emit(const TInst& inst) { m_Program.push_back(inst); }
  bool _TooBig() const {
    return static_cast<std::int64_t>(m_Program.size()) > ICRegex<TChar>::kMaxProgram;
  }

  TRegexStatus _Gen(int index) {
    if (_TooBig()) return TRegexStatus::Limit;
    const TNode& node = m_Nodes[index];
    switch (node.kind) {
      case TNode::kEmpty:
        return TRegexStatus::Match;
      case TNode::kChar:
        _Emit({kOpChar, 0, node.value, 0});
        return TRegexStatus::Match;
      case TNode::kAny:
        _Emit({kOpAny, 0, 0, 0});
        return TRegexStatus::Match;
      case TNode::kClass:
        _Emit({kOpClass, 0, node.value, 0});
        return TRegexStatus::Match;
      case TNode::kConcat:
        for (int child : node.children) {
          const TRegexStatus status = _Gen(child);
          if (status != TRegexStatus::Match) return status;
        }
        return TRegexStatus::Match;
      case TNode::kAlt: {
        std::vector<std::uint32_t> jumps;
        const std::size_t n = node.children.size();
        for (std::size_t i = 0; i < n; ++i) {
          std::uint32_t split = 0;
          if (i + 1 < n) {
            split = _Here();
            _Emit({kOpSplit, 0, split + 1, 0});
          }
          const TRegexStatus status = _Gen(node.children[i]);
          if (status != TRegexStatus::Match) return status;
          if (i + 1 < n) {
            jumps.push_back(_Here());
            _Emit({kOpJmp, 0, 0, 0});
            m_Program[split].b = _Here();
          }
        }
        for (std::uint32_t j : jumps) m_Program[j].a = _Here();
        return TRegexStatus::Match;
      }
      case TNode::kGroup: {
        const std::uint32_t group = node.value;
        _Emit({kOpSave, 0, 2 * group, 0});
        const TRegexStatus status = _Gen(node.children[0]);
        if (status != TRegexStatus::Match) return status;
        _Emit({kOpSave, 0, 2 * group + 1, 0});
        return TRegexStatus::Match;
      }
      case TNode::kBol:
        _Emit({kOpBol, 0, 0, 0});
        return TRegexStatus::Match;
      case TNode::kEol:
        _Emit({kOpEol, 0, 0, 0});
        return TRegexStatus::Match;
      case TNode::kWordB:
        _Emit({kOpWordB, 0, 0, 0});
        return TRegexStatus::Match;
      case TNode::kNotWordB:
        _Emit({kOpNotWordB, 0, 0, 0});
        return TRegexStatus::Match;
      case TNode::kBackref:
        _Emit({kOpBackref, 0, node.value, 0});
        return TRegexStatus::Match;
      case TNode::kLook: {
        const std::uint32_t begin = _Here();
        _Emit({kOpLookBegin, static_cast<std::uint8_t>(node.flag), 0, 0});
        const TRegexStatus status = _Gen(node.children[0]);
        if (status != TRegexStatus::Match) return status;
        _Emit({kOpLookEnd, 0, 0, 0});
        m_Program[begin].a = _Here();
        return TRegexStatus::Match;
      }
      case TNode::kRepeat:
        return _GenRepeat(node);
    }
    return TRegexStatus::BadPattern;
  }

  void _EmitReset(const TNode& node) {
    if (node.groupHi > node.groupLo) _Emit({kOpReset, 0, 2 * node.groupLo, 2 * node.groupHi});
  }

  TRegexStatus _GenRepeat(const TNode& node) {
    const int child = node.children[0];
    const TNode::TKind kind = m_Nodes[child].kind;
    if (kind == TNode::kChar || kind == TNode::kAny || kind == TNode::kClass) {
      _Emit({kOpRepeat, static_cast<std::uint8_t>(node.flag), node.min, node.max});
      return _Gen(child);
    }
    if (node.max == 0) return TRegexStatus::Match;
    // The mandatory passes, then the optional ones.
    for (std::uint32_t i = 0; i < node.min; ++i) {
      if (_TooBig()) return TRegexStatus::Limit;
      _EmitReset(node);
      const TRegexStatus status = _Gen(child);
      if (status != TRegexStatus::Match) return status;
    }
    if (node.max == node.min) return TRegexStatus::Match;
    const std::uint32_t reg = m_nRegBase + m_nRegs++;
    if (node.max == kInfinite) {
      const std::uint32_t loop = _Here();
      _Emit({kOpSplit, 0, 0, 0});
      const std::uint32_t body = _Here();
      _Emit({kOpMark, 0, reg, 0});
      _EmitReset(node);
      const TRegexStatus status = _Gen(child);
      if (status != TRegexStatus::Match) return status;
      _Emit({kOpCheck, 0, reg, 0});
      _Emit({kOpJmp, 0, loop, 0});
      const std::uint32_t exit = _Here();
      m_Program[loop].a = node.flag ? body : exit;
      m_Program[loop].b = node.flag ? exit : body;
      return TRegexStatus::Match;
    }
    std::vector<std::uint32_t> splits;
    for (std::uint32_t i = node.min; i < node.max; ++i) {
      if (_TooBig()) return TRegexStatus::Limit;
      splits.push_back(_Here());
      _Emit({kOpSplit, 0, 0, 0});
      const std::uint32_t body = _Here();
      m_Program[splits.back()].a = body;
      _Emit({kOpMark, 0, reg, 0});
      _EmitReset(node);
      const TRegexStatus status = _Gen(child);
      if (status != TRegexStatus::Match) return status;
      _Emit({kOpCheck, 0, reg, 0});
    }
    const std::uint32_t exit = _Here();
    for (std::uint32_t split : splits) {
      const std::uint32_t body = m_Program[split].a;
      m_Program[split].a = node.flag ? body : exit;
      m_Program[split].b = node.flag ? exit : body;
    }
    return TRegexStatus::Match;
  }

  const TChar* m_Pattern;
  std::int64_t m_End;
  std::int64_t m_Pos = 0;
  std::vector<TInst>& m_Program;
  std::vector<TClass>& m_Classes;
  std::vector<TNode> m_Nodes;
  std::vector<std::uint32_t> m_OpenGroups;
  std::uint32_t m_nGroups = 0;
  std::uint32_t m_nRegBase = 0;
  std::uint32_t m_nRegs = 0;
};

template <class TChar, class TClass>
inline bool ClassHas(const TClass& set, std::uint32_t u) {
  if (u < 256) return (set.low[u >> 6] >> (u & 63)) & 1;
  if constexpr (sizeof(TChar) == 1) {
    return false;
  } else {
    const std::vector<std::uint32_t>& high = set.high;
    std::size_t lo = 0;
    std::size_t hi = high.size() / 2;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (u < high[2 * mid])
        hi = mid;
      else if (u > high[2 * mid + 1])
        lo = mid + 1;
      else
        return true;
    }
    return false;
  }
}

}  // namespace

namespace ic::detail {

// One entry of the backtrack stack.
struct TFrame {
  enum TKind : std::uint32_t { kChoice, kUndo, kGreedy, kLazy, kBarrier };
  TKind kind;
  std::uint32_t
      pc;  // kChoice, kGreedy: resume at; kLazy: the Repeat; kUndo: slot; kBarrier: LookBegin
  std::int64_t pos;    // kUndo: old value
  std::int64_t extra;  // kGreedy: lowest end; kLazy: highest end; kBarrier: previous barrier
};

}  // namespace ic::detail

template <class TChar>
struct ICRegex<TChar>::TMachine {
  std::vector<ic::detail::TFrame> stack;
  std::vector<std::int64_t> slots;
};

template <class TChar>
TRegexStatus ICRegex<TChar>::Compile(const TChar* pattern, std::int64_t length) {
  m_Program.clear();
  m_Classes.clear();
  m_bCompiled = false;
  if (pattern == nullptr || length < 0) return TRegexStatus::BadPattern;
  TCompiler<TChar> compiler(pattern, length, m_Program, m_Classes);
  const TRegexStatus status = compiler.Run(m_nGroups, m_nSlots);
  if (status != TRegexStatus::Match) {
    m_Program.clear();
    m_Classes.clear();
    return status;
  }
  _ComputeFirstSet();
  m_bCompiled = true;
  return TRegexStatus::Match;
}

// The units that can begin a match, by a walk over what the program can do
// before it consumes its first unit. Anything that could match without
// consuming (or that the walk does not follow: lookahead, back-references)
// leaves the set unknown.
template <class TChar>
void ICRegex<TChar>::_ComputeFirstSet() {
  std::memset(m_FirstLow, 0, sizeof m_FirstLow);
  m_bFirstHigh = false;
  m_bFirstKnown = false;
  m_bAnchored = false;
  std::size_t pc = 0;
  while (pc < m_Program.size() && m_Program[pc].op == kOpSave) ++pc;
  if (pc < m_Program.size() && m_Program[pc].op == kOpBol) m_bAnchored = true;

  std::vector<bool> seen(m_Program.size(), false);
  std::vector<std::uint32_t> work{0};
  auto addMatcher = [this](const TInst& inst) {
    if (inst.op == kOpChar) {
      if (inst.a < 256)
        m_FirstLow[inst.a >> 6] |= std::uint64_t{1} << (inst.a & 63);
      else
        m_bFirstHigh = true;
    } else if (inst.op == kOpAny) {
      for (auto& word : m_FirstLow) word = ~std::uint64_t{0};
      m_bFirstHigh = true;
    } else {
      const TClass& set = m_Classes[inst.a];
      for (int i = 0; i < 4; ++i) m_FirstLow[i] |= set.low[i];
      if (!set.high.empty()) m_bFirstHigh = true;
    }
  };
  while (!work.empty()) {
    const std::uint32_t at = work.back();
    work.pop_back();
    if (at >= m_Program.size() || seen[at]) continue;
    seen[at] = true;
    const TInst& inst = m_Program[at];
    switch (inst.op) {
      case kOpChar:
      case kOpAny:
      case kOpClass:
        addMatcher(inst);
        break;
      case kOpRepeat:
        addMatcher(m_Program[at + 1]);
        if (inst.a == 0) work.push_back(at + 2);
        break;
      case kOpSplit:
        work.push_back(inst.a);
        work.push_back(inst.b);
        break;
      case kOpJmp:
        work.push_back(inst.a);
        break;
      case kOpSave:
      case kOpMark:
      case kOpCheck:
      case kOpReset:
      case kOpBol:
      case kOpEol:
      case kOpWordB:
      case kOpNotWordB:
        work.push_back(at + 1);
        break;
      default:  // Match, Backref, lookahead
        return;
    }
  }
  m_bFirstKnown = true;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::_Run(TMachine& machine, const TChar* text, std::int64_t length,
                                  std::int64_t start, bool whole, std::int64_t& steps,
                                  std::int64_t& end) const {
  using TUnit = std::make_unsigned_t<TChar>;
  auto unitAt = [text](std::int64_t i) {
    return static_cast<std::uint32_t>(static_cast<TUnit>(text[i]));
  };
  auto accepts = [this](const TInst& inst, std::uint32_t u) {
    if (inst.op == kOpChar) return u == inst.a;
    if (inst.op == kOpAny) return !IsLineTerminator(u);
    return ClassHas<TChar>(m_Classes[inst.a], u);
  };
  auto isWordAt = [&](std::int64_t i) { return i >= 0 && i < length && IsWordUnit(unitAt(i)); };

  // A failed start leaves the slots as it found them (every change has its
  // undo record), so they are set once per search.
  std::vector<ic::detail::TFrame>& stack = machine.stack;
  std::vector<std::int64_t>& slots = machine.slots;
  stack.clear();
  std::int64_t topBarrier = -1;

  std::uint32_t pc = 0;
  std::int64_t pos = start;
  const TInst* program = m_Program.data();

  for (;;) {
    if (--steps < 0) return TRegexStatus::Limit;
    const TInst& inst = program[pc];
    bool ok = true;
    switch (inst.op) {
      case kOpChar:
      case kOpAny:
      case kOpClass:
        if (pos < length && accepts(inst, unitAt(pos))) {
          ++pos;
          ++pc;
        } else {
          ok = false;
        }
        break;
      case kOpRepeat: {
        const TInst& matcher = program[pc + 1];
        const std::int64_t room = length - pos;
        const std::int64_t max = inst.b == kInfinite || inst.b > room ? room : inst.b;
        if (inst.flag) {
          std::int64_t count = 0;
          if (matcher.op == kOpChar) {
            while (count < max && unitAt(pos + count) == matcher.a) ++count;
          } else {
            while (count < max && accepts(matcher, unitAt(pos + count))) ++count;
          }
          steps -= count >> 4;
          if (count < inst.a) {
            ok = false;
            break;
          }
          if (count > inst.a)
            stack.push_back({ic::detail::TFrame::kGreedy, pc + 2, pos + count, pos + inst.a});
          pos += count;
        } else {
          if (max < inst.a) {
            ok = false;
            break;
          }
          std::int64_t count = 0;
          while (count < inst.a && accepts(matcher, unitAt(pos + count))) ++count;
          if (count < inst.a) {
            ok = false;
            break;
          }
          const std::int64_t highest = inst.b == kInfinite ? length : pos + max;
          pos += count;
          if (pos < highest) stack.push_back({ic::detail::TFrame::kLazy, pc, pos, highest});
        }
        pc += 2;
        break;
      }
      case kOpSplit:
        stack.push_back({ic::detail::TFrame::kChoice, inst.b, pos, 0});
        pc = inst.a;
        break;
      case kOpJmp:
        pc = inst.a;
        break;
      case kOpSave:
      case kOpMark:
        stack.push_back({ic::detail::TFrame::kUndo, inst.a, slots[inst.a], 0});
        slots[inst.a] = pos;
        ++pc;
        break;
      case kOpCheck:
        ok = slots[inst.a] != pos;
        ++pc;
        break;
      case kOpReset:
        for (std::uint32_t s = inst.a; s < inst.b; ++s) {
          if (slots[s] != -1) {
            stack.push_back({ic::detail::TFrame::kUndo, s, slots[s], 0});
            slots[s] = -1;
          }
        }
        ++pc;
        break;
      case kOpBol:
        ok = pos == 0;
        ++pc;
        break;
      case kOpEol:
        ok = pos == length;
        ++pc;
        break;
      case kOpWordB:
      case kOpNotWordB:
        ok = (isWordAt(pos - 1) != isWordAt(pos)) == (inst.op == kOpWordB);
        ++pc;
        break;
      case kOpBackref: {
        const std::int64_t b = slots[2 * inst.a];
        const std::int64_t e = slots[2 * inst.a + 1];
        if (b >= 0 && e >= b) {
          const std::int64_t n = e - b;
          if (n > length - pos ||
              std::memcmp(text + b, text + pos, static_cast<std::size_t>(n) * sizeof(TChar)) != 0) {
            ok = false;
            break;
          }
          pos += n;
        }
        ++pc;
        break;
      }
      case kOpLookBegin:
        stack.push_back({ic::detail::TFrame::kBarrier, pc, pos, topBarrier});
        topBarrier = static_cast<std::int64_t>(stack.size() - 1);
        ++pc;
        break;
      case kOpLookEnd: {
        const std::size_t at = static_cast<std::size_t>(topBarrier);
        const ic::detail::TFrame barrier = stack[at];
        topBarrier = barrier.extra;
        if (program[barrier.pc].flag == 0) {
          // Keep the undo records (the captures stay), drop the choices.
          std::size_t out = at;
          for (std::size_t i = at + 1; i < stack.size(); ++i)
            if (stack[i].kind == ic::detail::TFrame::kUndo) stack[out++] = stack[i];
          stack.resize(out);
          pos = barrier.pos;
          ++pc;
        } else {
          for (std::size_t i = stack.size(); i-- > at + 1;)
            if (stack[i].kind == ic::detail::TFrame::kUndo) slots[stack[i].pc] = stack[i].pos;
          stack.resize(at);
          ok = false;
        }
        break;
      }
      case kOpMatch:
        if (whole && pos != length) {
          ok = false;
          break;
        }
        end = pos;
        return TRegexStatus::Match;
    }
    if (ok) {
      if (static_cast<std::int64_t>(stack.size()) > kMaxStack) return TRegexStatus::Limit;
      continue;
    }
    // Backtrack to the latest choice.
    for (;;) {
      if (stack.empty()) return TRegexStatus::NoMatch;
      if (--steps < 0) return TRegexStatus::Limit;
      ic::detail::TFrame& frame = stack.back();
      if (frame.kind == ic::detail::TFrame::kChoice) {
        pc = frame.pc;
        pos = frame.pos;
        stack.pop_back();
        break;
      }
      if (frame.kind == ic::detail::TFrame::kUndo) {
        slots[frame.pc] = frame.pos;
        stack.pop_back();
        continue;
      }
      if (frame.kind == ic::detail::TFrame::kGreedy) {
        pos = --frame.pos;
        pc = frame.pc;
        if (frame.pos <= frame.extra) stack.pop_back();
        break;
      }
      if (frame.kind == ic::detail::TFrame::kLazy) {
        const TInst& matcher = program[frame.pc + 1];
        if (frame.pos < frame.extra && frame.pos < length && accepts(matcher, unitAt(frame.pos))) {
          pos = ++frame.pos;
          pc = frame.pc + 2;
          if (frame.pos >= frame.extra || frame.pos >= length) stack.pop_back();
          break;
        }
        stack.pop_back();
        continue;
      }
      // A lookahead's barrier: its body failed.
      const ic::detail::TFrame barrier = frame;
      stack.pop_back();
      topBarrier = barrier.extra;
      if (program[barrier.pc].flag != 0) {
        pos = barrier.pos;
        pc = program[barrier.pc].a;
        break;
      }
    }
  }
}

namespace {

// kStepsPerUnit per unit, at least kMinSteps, saturated at INT64_MAX.
template <class TChar>
std::int64_t StepBudget(std::int64_t length) {
  constexpr std::int64_t kPerUnit = ICRegex<TChar>::kStepsPerUnit;
  if (length > INT64_MAX / kPerUnit) return INT64_MAX;
  const std::int64_t steps = length * kPerUnit;
  return steps > ICRegex<TChar>::kMinSteps ? steps : ICRegex<TChar>::kMinSteps;
}

}  // namespace

template <class TChar>
TRegexStatus ICRegex<TChar>::Search(const TChar* text, std::int64_t length, std::int64_t& begin,
                                    std::int64_t& end) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  using TUnit = std::make_unsigned_t<TChar>;
  std::int64_t steps = StepBudget<TChar>(length);
  // A sole first unit is found with the library's run search.
  int firstCount = 0;
  std::uint32_t firstUnit = 0;
  if (m_bFirstKnown && !m_bFirstHigh) {
    for (int i = 0; i < 4; ++i) {
      const int bits = std::popcount(m_FirstLow[i]);
      if (bits != 0)
        firstUnit = static_cast<std::uint32_t>(i * 64 + std::countr_zero(m_FirstLow[i]));
      firstCount += bits;
    }
  }
  TMachine machine;
  machine.slots.assign(static_cast<std::size_t>(m_nSlots), -1);
  const std::int64_t lastStart = m_bAnchored ? 0 : length;
  for (std::int64_t start = 0; start <= lastStart; ++start) {
    if (m_bFirstKnown) {
      if (start == length) break;
      if (firstCount == 1) {
        const TChar* hit = std::char_traits<TChar>::find(
            text + start, static_cast<std::size_t>(length - start), static_cast<TChar>(firstUnit));
        if (hit == nullptr) break;
        start = hit - text;
      } else {
        while (start < length) {
          const auto u = static_cast<std::uint32_t>(static_cast<TUnit>(text[start]));
          if (u < 256 ? ((m_FirstLow[u >> 6] >> (u & 63)) & 1) != 0 : m_bFirstHigh) break;
          ++start;
        }
        if (start == length) break;
      }
      if (m_bAnchored && start != 0) break;
    }
    const TRegexStatus status = _Run(machine, text, length, start, false, steps, end);
    if (status == TRegexStatus::Match) {
      begin = start;
      return status;
    }
    if (status != TRegexStatus::NoMatch) return status;
  }
  return TRegexStatus::NoMatch;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::MatchWhole(const TChar* text, std::int64_t length) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  std::int64_t steps = StepBudget<TChar>(length);
  std::int64_t end = 0;
  TMachine machine;
  machine.slots.assign(static_cast<std::size_t>(m_nSlots), -1);
  return _Run(machine, text, length, 0, true, steps, end);
}

template class ICRegex<char>;
template class ICRegex<char16_t>;
