// The regular-expression compiler and matcher.
//
// Compiling parses the pattern into a small tree (recursive descent, capped
// at kMaxNesting levels) and emits a program for a depth-first machine:
//
//   Char c, Any, Class k       consume one unit
//   Repeat min max + matcher   a run of single-unit matches, given back one
//                              unit at a time (greedy) or taken one at a time
//                              (lazy) on backtracking
//   Split x y, Jmp x           choice (x first) and jump
//   Save s, Reset lo hi        captures (only for patterns with back-references)
//   Bol, Eol, WordB, NotWordB  assertions
//   Backref n                  the text of group n again (empty if unset)
//   Look body, LookEnd         lookahead: the body runs as a sub-match and
//                              its choices are cut when it reaches LookEnd
//   Fail, Match
//
// A loop pass that consumes nothing fails (ECMAScript's rule). Instead of
// checking that at run time, an optional pass of a child that can match empty
// first runs a copy of the child's code in the state "nothing consumed yet":
// each way of consuming jumps into the ordinary code, and reaching the copy's
// end fails. So every cycle of the program consumes, and without captures a
// state's future depends only on its instruction and position: the machine
// remembers the states it has explored (a bitmap of positions per join point)
// and explores none twice, which bounds a whole search, over every start, by
// text length x program size. Patterns with back-references run the same
// program by plain backtracking under a step budget.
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

// The names a bracket reads in "[.name.]" and "[=name=]": one per ASCII unit,
// the letters standing for themselves ("C" locale).
constexpr const char* kCollatingNames[128] = {"NUL",
                                              "SOH",
                                              "STX",
                                              "ETX",
                                              "EOT",
                                              "ENQ",
                                              "ACK",
                                              "alert",
                                              "backspace",
                                              "tab",
                                              "newline",
                                              "vertical-tab",
                                              "form-feed",
                                              "carriage-return",
                                              "SO",
                                              "SI",
                                              "DLE",
                                              "DC1",
                                              "DC2",
                                              "DC3",
                                              "DC4",
                                              "NAK",
                                              "SYN",
                                              "ETB",
                                              "CAN",
                                              "EM",
                                              "SUB",
                                              "ESC",
                                              "IS4",
                                              "IS3",
                                              "IS2",
                                              "IS1",
                                              "space",
                                              "exclamation-mark",
                                              "quotation-mark",
                                              "number-sign",
                                              "dollar-sign",
                                              "percent-sign",
                                              "ampersand",
                                              "apostrophe",
                                              "left-parenthesis",
                                              "right-parenthesis",
                                              "asterisk",
                                              "plus-sign",
                                              "comma",
                                              "hyphen",
                                              "period",
                                              "slash",
                                              "zero",
                                              "one",
                                              "two",
                                              "three",
                                              "four",
                                              "five",
                                              "six",
                                              "seven",
                                              "eight",
                                              "nine",
                                              "colon",
                                              "semicolon",
                                              "less-than-sign",
                                              "equals-sign",
                                              "greater-than-sign",
                                              "question-mark",
                                              "commercial-at",
                                              "A",
                                              "B",
                                              "C",
                                              "D",
                                              "E",
                                              "F",
                                              "G",
                                              "H",
                                              "I",
                                              "J",
                                              "K",
                                              "L",
                                              "M",
                                              "N",
                                              "O",
                                              "P",
                                              "Q",
                                              "R",
                                              "S",
                                              "T",
                                              "U",
                                              "V",
                                              "W",
                                              "X",
                                              "Y",
                                              "Z",
                                              "left-square-bracket",
                                              "backslash",
                                              "right-square-bracket",
                                              "circumflex",
                                              "underscore",
                                              "grave-accent",
                                              "a",
                                              "b",
                                              "c",
                                              "d",
                                              "e",
                                              "f",
                                              "g",
                                              "h",
                                              "i",
                                              "j",
                                              "k",
                                              "l",
                                              "m",
                                              "n",
                                              "o",
                                              "p",
                                              "q",
                                              "r",
                                              "s",
                                              "t",
                                              "u",
                                              "v",
                                              "w",
                                              "x",
                                              "y",
                                              "z",
                                              "left-curly-bracket",
                                              "vertical-line",
                                              "right-curly-bracket",
                                              "tilde",
                                              "DEL"};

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
            std::vector<TClass>& classes, std::vector<std::int32_t>& owner)
      : m_Pattern(pattern), m_End(length), m_Program(program), m_Classes(classes), m_Owner(owner) {}

  TRegexStatus Run(int& groups, int& slots, bool& captures) {
    int root = -1;
    TRegexStatus status = _Disjunction(0, root);
    if (status != TRegexStatus::Match) return status;
    if (m_Pos != m_End) return TRegexStatus::BadPattern;  // a ')' without '('
    groups = static_cast<int>(m_nGroups);
    // Captures are kept only for back-references, the one thing that reads them.
    m_bCaptures = m_bBackrefs;
    captures = m_bCaptures;
    const int main = _NewBuf();
    _Gen(root, main);
    _Emit(main, {kOpMatch, 0, 0, 0});
    if (_TooBig()) return TRegexStatus::Limit;
    // Lay the buffers out in order and resolve the labels.
    std::vector<std::uint32_t> base(m_Bufs.size());
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < m_Bufs.size(); ++i) {
      base[i] = size;
      size += static_cast<std::uint32_t>(m_Bufs[i].size());
    }
    auto resolve = [&](std::uint32_t label) {
      const auto& [buf, offset] = m_Labels[label];
      return base[buf] + offset;
    };
    m_Program.clear();
    m_Program.reserve(size);
    m_Owner.clear();
    m_Owner.reserve(size);
    for (std::size_t i = 0; i < m_Bufs.size(); ++i) {
      for (TInst inst : m_Bufs[i]) {
        switch (inst.op) {
          case kOpSplit:
          case kOpLook:
            inst.a = resolve(inst.a);
            inst.b = resolve(inst.b);
            break;
          case kOpJmp:
            inst.a = resolve(inst.a);
            break;
          case kOpBackref:
            if (inst.flag) inst.b = resolve(inst.b);
            break;
          default:
            break;
        }
        m_Program.push_back(inst);
        m_Owner.push_back(m_BufOwner[i]);
      }
    }
    slots = m_bCaptures ? static_cast<int>(2 * (m_nGroups + 1)) : 0;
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
          m_bBackrefs = true;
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

  // The POSIX class names a bracket reads as "[:name:]" ("C" locale, ASCII
  // members only), matched without regard to case.
  bool _AddPosixClass(TClass& set, const std::string& name) {
    struct TName {
      const char* name;
      std::uint8_t flags;
    };
    enum : std::uint8_t {
      kUpper = 1,
      kLower = 2,
      kDigit = 4,
      kSpace = 8,
      kPunct = 16,
      kCntrl = 32,
      kXLetter = 64,
      kUnder = 128,
    };
    static constexpr TName kNames[] = {
        {"alnum", kUpper | kLower | kDigit},
        {"alpha", kUpper | kLower},
        {"blank", 0},
        {"cntrl", kCntrl},
        {"d", kDigit},
        {"digit", kDigit},
        {"graph", kUpper | kLower | kDigit | kPunct},
        {"lower", kLower},
        {"print", kUpper | kLower | kDigit | kPunct},
        {"punct", kPunct},
        {"s", kSpace},
        {"space", kSpace},
        {"upper", kUpper},
        {"w", kUpper | kLower | kDigit | kUnder},
        {"xdigit", kDigit | kXLetter},
    };
    std::string lower;
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const TName& entry : kNames) {
      if (lower != entry.name) continue;
      const std::uint8_t f = entry.flags;
      if (f & kUpper) _AddRange(set, 'A', 'Z');
      if (f & kLower) _AddRange(set, 'a', 'z');
      if (f & kDigit) _AddRange(set, '0', '9');
      if (f & kSpace) _AddRange(set, 0x09, 0x0D), _AddRange(set, 0x20, 0x20);
      if (f & kPunct) {
        _AddRange(set, 0x21, 0x2F);
        _AddRange(set, 0x3A, 0x40);
        _AddRange(set, 0x5B, 0x60);
        _AddRange(set, 0x7B, 0x7E);
      }
      if (f & kCntrl) _AddRange(set, 0x00, 0x1F), _AddRange(set, 0x7F, 0x7F);
      if (f & kXLetter) _AddRange(set, 'A', 'F'), _AddRange(set, 'a', 'f');
      if (f & kUnder) _AddRange(set, '_', '_');
      if (lower == "blank") _AddRange(set, 0x09, 0x09), _AddRange(set, 0x20, 0x20);
      if (lower == "print") _AddRange(set, 0x20, 0x20);
      return true;
    }
    return false;
  }

  // What a class atom was.
  enum TAtomKind { kAtomUnit, kAtomEscape, kAtomPosix, kAtomCollating, kAtomEquivalence };

  // One class atom: a unit; a class escape letter in `letter`; a POSIX class
  // "[:name:]" (added to `set`); a collating element "[.name.]" or an
  // equivalence class "[=name=]" of one named unit (an equivalence class adds
  // its unit and, for a letter, the other case to `set`). False when invalid.
  bool _ClassAtom(std::uint32_t& unit, std::uint32_t& letter, TClass& set, TAtomKind& kind) {
    letter = 0;
    kind = kAtomUnit;
    const std::uint32_t u = _Peek();
    ++m_Pos;
    if (u == '\\') {
      if (!_Escape(unit, letter, true)) return false;
      if (letter != 0) kind = kAtomEscape;
      return true;
    }
    if (!(u == '[' && (_Peek() == ':' || _Peek() == '.' || _Peek() == '='))) {
      unit = u;
      return true;
    }
    const std::uint32_t mark = _Peek();
    ++m_Pos;
    std::string name;
    for (;;) {
      if (_AtEnd()) return false;
      if (_Peek() == mark && _Peek(1) == ']') break;
      if (_Peek() > 0x7F) return false;
      name += static_cast<char>(_Peek());
      ++m_Pos;
    }
    m_Pos += 2;
    if (mark == ':') {
      kind = kAtomPosix;
      return _AddPosixClass(set, name);
    }
    for (std::uint32_t c = 0; c < 128; ++c) {
      if (name != kCollatingNames[c]) continue;
      unit = c;
      if (mark == '.') {
        kind = kAtomCollating;
      } else {
        kind = kAtomEquivalence;
        _AddRange(set, c, c);
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') _AddRange(set, c ^ 0x20, c ^ 0x20);
      }
      return true;
    }
    return false;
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
      TAtomKind kind = kAtomUnit;
      if (!_ClassAtom(first, letter, set, kind)) return TRegexStatus::BadPattern;
      if (_Peek() == '-' && _Peek(1) != ']' && m_Pos + 1 < m_End) {
        // A range: from a unit or a collating element to a plain unit.
        ++m_Pos;
        std::uint32_t last = 0;
        std::uint32_t lastLetter = 0;
        TAtomKind lastKind = kAtomUnit;
        TClass ignored;
        if (!_ClassAtom(last, lastLetter, ignored, lastKind)) return TRegexStatus::BadPattern;
        if ((kind != kAtomUnit && kind != kAtomCollating) || lastKind != kAtomUnit || last < first)
          return TRegexStatus::BadPattern;
        _AddRange(set, first, last);
      } else if (kind == kAtomEscape) {
        _AddClassEscape(set, letter);
      } else if (kind == kAtomUnit || kind == kAtomCollating) {
        _AddRange(set, first, first);
      }
    }
    _Normalize(set);
    if (negated) _Complement(set);
    out = _ClassNode(std::move(set));
    return TRegexStatus::Match;
  }

  // ---- Code generation ----
  //
  // Code is emitted into buffers (the main program, each lookahead body and
  // each "nothing consumed yet" block get their own) whose jump fields hold
  // label numbers; Run lays the buffers out one after another and resolves
  // the labels. Each generated node instance leaves a record (its start
  // label and the entries a later block needs), so that the block of an
  // optional iteration can jump into the ordinary code of the same instance.

  struct TRec {
    int node = 0;
    std::uint32_t start = 0;  // label of the instance's first instruction
    std::uint32_t after = 0;  // single-unit repeat, back-reference: label behind it
    std::uint32_t entry = 0;  // group repeat: entry of its first optional iteration
    std::uint32_t body = 0;   // lookahead: label of its body
    std::vector<int> children;
  };

  static constexpr std::uint32_t kUnbound = 0xFFFFFFFF;

  std::uint32_t _Label() {
    m_Labels.push_back({kUnbound, 0});
    return static_cast<std::uint32_t>(m_Labels.size() - 1);
  }
  void _Bind(std::uint32_t label, int buf) {
    m_Labels[label] = {static_cast<std::uint32_t>(buf),
                       static_cast<std::uint32_t>(m_Bufs[static_cast<std::size_t>(buf)].size())};
  }
  std::uint32_t _LabelHere(int buf) {
    const std::uint32_t label = _Label();
    _Bind(label, buf);
    return label;
  }
  int _NewBuf() {
    m_Bufs.emplace_back();
    m_BufOwner.push_back(m_CurLook);
    return static_cast<int>(m_Bufs.size() - 1);
  }
  std::size_t _Emit(int buf, const TInst& inst) {
    ++m_nEmitted;
    auto& code = m_Bufs[static_cast<std::size_t>(buf)];
    code.push_back(inst);
    return code.size() - 1;
  }
  TInst& _At(int buf, std::size_t index) { return m_Bufs[static_cast<std::size_t>(buf)][index]; }
  bool _TooBig() const { return m_nEmitted > ICRegex<TChar>::kMaxProgram; }

  bool _MatchesEmpty(int index) const {
    const TNode& node = m_Nodes[static_cast<std::size_t>(index)];
    switch (node.kind) {
      case TNode::kChar:
      case TNode::kAny:
      case TNode::kClass:
        return false;
      case TNode::kConcat:
        for (int child : node.children)
          if (!_MatchesEmpty(child)) return false;
        return true;
      case TNode::kAlt:
        for (int child : node.children)
          if (_MatchesEmpty(child)) return true;
        return false;
      case TNode::kGroup:
        return _MatchesEmpty(node.children[0]);
      case TNode::kRepeat:
        return node.min == 0 || node.max == 0 || _MatchesEmpty(node.children[0]);
      default:  // empty, assertions, lookahead, back-reference
        return true;
    }
  }

  static bool _IsUnit(TNode::TKind kind) {
    return kind == TNode::kChar || kind == TNode::kAny || kind == TNode::kClass;
  }

  void _EmitReset(int buf, const TNode& node) {
    if (m_bCaptures && node.groupHi > node.groupLo)
      _Emit(buf, {kOpReset, 0, 2 * node.groupLo, 2 * node.groupHi});
  }

  // The instruction of an assertion node (^ $ \\b \\B): it reads the
  // position only, so the ordinary code and the "nothing consumed yet" blocks
  // emit it alike.
  void _EmitAssertion(const TNode& node, int buf) {
    const TOp op = node.kind == TNode::kBol     ? kOpBol
                   : node.kind == TNode::kEol   ? kOpEol
                   : node.kind == TNode::kWordB ? kOpWordB
                                                : kOpNotWordB;
    _Emit(buf, {op, 0, 0, 0});
  }

  // The ordinary code of `index` into `buf`; returns the instance's record.
  int _Gen(int index, int buf) {
    const int rec = static_cast<int>(m_Recs.size());
    m_Recs.emplace_back();
    m_Recs[static_cast<std::size_t>(rec)].node = index;
    m_Recs[static_cast<std::size_t>(rec)].start = _LabelHere(buf);
    if (_TooBig()) return rec;
    const TNode& node = m_Nodes[static_cast<std::size_t>(index)];
    auto addChild = [&](int child) {
      const int r = _Gen(child, buf);
      m_Recs[static_cast<std::size_t>(rec)].children.push_back(r);
    };
    switch (node.kind) {
      case TNode::kEmpty:
        break;
      case TNode::kChar:
        _Emit(buf, {kOpChar, 0, node.value, 0});
        break;
      case TNode::kAny:
        _Emit(buf, {kOpAny, 0, 0, 0});
        break;
      case TNode::kClass:
        _Emit(buf, {kOpClass, 0, node.value, 0});
        break;
      case TNode::kConcat:
        for (int child : node.children) addChild(child);
        break;
      case TNode::kAlt: {
        const std::uint32_t end = _Label();
        const std::size_t n = node.children.size();
        for (std::size_t i = 0; i < n; ++i) {
          if (i + 1 < n) {
            const std::uint32_t next = _Label();
            const std::size_t split = _Emit(buf, {kOpSplit, 0, 0, next});
            _At(buf, split).a = _LabelHere(buf);
            addChild(node.children[i]);
            _Emit(buf, {kOpJmp, 0, end, 0});
            _Bind(next, buf);
          } else {
            addChild(node.children[i]);
          }
        }
        _Bind(end, buf);
        break;
      }
      case TNode::kGroup:
        if (m_bCaptures) _Emit(buf, {kOpSave, 0, 2 * node.value, 0});
        addChild(node.children[0]);
        if (m_bCaptures) _Emit(buf, {kOpSave, 0, 2 * node.value + 1, 0});
        break;
      case TNode::kBol:
      case TNode::kEol:
      case TNode::kWordB:
      case TNode::kNotWordB:
        _EmitAssertion(node, buf);
        break;
      case TNode::kBackref:
        _Emit(buf, {kOpBackref, 0, node.value, 0});
        m_Recs[static_cast<std::size_t>(rec)].after = _LabelHere(buf);
        break;
      case TNode::kLook: {
        const int saved = m_CurLook;
        m_CurLook = m_nLooks++;
        const int body = _NewBuf();
        const std::uint32_t bodyLabel = _LabelHere(body);
        _Gen(node.children[0], body);
        _Emit(body, {kOpLookEnd, 0, 0, 0});
        m_CurLook = saved;
        const std::uint32_t next = _Label();
        _Emit(buf, {kOpLook, static_cast<std::uint8_t>(node.flag), bodyLabel, next});
        _Bind(next, buf);
        m_Recs[static_cast<std::size_t>(rec)].body = bodyLabel;
        break;
      }
      case TNode::kRepeat:
        _GenRepeat(node, buf, rec);
        break;
    }
    return rec;
  }

  // The block of an optional iteration: the child's code in the state
  // "nothing consumed yet"; consuming jumps into the ordinary code of the
  // child instance `childRec`, reaching the block's end fails. Returns its
  // entry label.
  std::uint32_t _Iteration(const TNode& node, int childRec) {
    const int block = _NewBuf();
    const std::uint32_t entry = _LabelHere(block);
    _EmitReset(block, node);
    _GenUnconsumed(childRec, block);
    _Emit(block, {kOpFail, 0, 0, 0});
    return entry;
  }

  void _GenRepeat(const TNode& node, int buf, int rec) {
    const int child = node.children[0];
    const TNode::TKind kind = m_Nodes[static_cast<std::size_t>(child)].kind;
    if (node.max == 0) return;
    if (_IsUnit(kind)) {
      _Emit(buf, {kOpRepeat, static_cast<std::uint8_t>(node.flag), node.min, node.max});
      _Gen(child, buf);
      m_Recs[static_cast<std::size_t>(rec)].after = _LabelHere(buf);
      return;
    }
    // The mandatory passes are not checked for consuming nothing.
    for (std::uint32_t i = 0; i < node.min; ++i) {
      if (_TooBig()) return;
      _EmitReset(buf, node);
      const int r = _Gen(child, buf);
      m_Recs[static_cast<std::size_t>(rec)].children.push_back(r);
    }
    if (node.max == node.min) return;
    // An optional pass that consumes nothing fails: a nullable child runs
    // through its "nothing consumed yet" block first.
    const bool nullable = _MatchesEmpty(child);
    auto setSplit = [&](std::size_t split, std::uint32_t body, std::uint32_t exit) {
      _At(buf, split).a = node.flag ? body : exit;
      _At(buf, split).b = node.flag ? exit : body;
    };
    if (node.max == kInfinite) {
      const std::uint32_t loop = _LabelHere(buf);
      const std::size_t split = _Emit(buf, {kOpSplit, 0, 0, 0});
      const std::uint32_t ordinary = _LabelHere(buf);
      if (!nullable) _EmitReset(buf, node);
      const int r = _Gen(child, buf);
      _Emit(buf, {kOpJmp, 0, loop, 0});
      const std::uint32_t exit = _LabelHere(buf);
      const std::uint32_t entry = nullable ? _Iteration(node, r) : ordinary;
      setSplit(split, entry, exit);
      m_Recs[static_cast<std::size_t>(rec)].entry = entry;
      return;
    }
    const std::uint32_t exit = _Label();
    std::vector<std::pair<std::size_t, std::uint32_t>> splits;
    for (std::uint32_t i = node.min; i < node.max; ++i) {
      if (_TooBig()) return;
      const std::size_t split = _Emit(buf, {kOpSplit, 0, 0, 0});
      const std::uint32_t ordinary = _LabelHere(buf);
      if (!nullable) _EmitReset(buf, node);
      const int r = _Gen(child, buf);
      const std::uint32_t entry = nullable ? _Iteration(node, r) : ordinary;
      splits.emplace_back(split, entry);
      if (i == node.min) m_Recs[static_cast<std::size_t>(rec)].entry = entry;
    }
    _Bind(exit, buf);
    for (const auto& [split, entry] : splits) setSplit(split, entry, exit);
  }

  // The code of record `recIndex` in the state "nothing consumed yet" into
  // `buf`, falling through when the instance matched without consuming.
  // A node that always consumes is a jump into its ordinary code.
  void _GenUnconsumed(int recIndex, int buf) {
    if (_TooBig()) return;
    const TRec rec = m_Recs[static_cast<std::size_t>(recIndex)];
    const TNode& node = m_Nodes[static_cast<std::size_t>(rec.node)];
    if (!_MatchesEmpty(rec.node)) {
      _Emit(buf, {kOpJmp, 0, rec.start, 0});
      return;
    }
    switch (node.kind) {
      case TNode::kEmpty:
        return;
      case TNode::kBol:
      case TNode::kEol:
      case TNode::kWordB:
      case TNode::kNotWordB:
        _EmitAssertion(node, buf);
        return;
      case TNode::kLook: {
        const std::uint32_t next = _Label();
        _Emit(buf, {kOpLook, static_cast<std::uint8_t>(node.flag), rec.body, next});
        _Bind(next, buf);
        return;
      }
      case TNode::kBackref:
        // A non-empty match has consumed: on into the ordinary code.
        _Emit(buf, {kOpBackref, 1, node.value, rec.after});
        return;
      case TNode::kConcat:
        for (int child : rec.children) _GenUnconsumed(child, buf);
        return;
      case TNode::kGroup:
        if (m_bCaptures) _Emit(buf, {kOpSave, 0, 2 * node.value, 0});
        _GenUnconsumed(rec.children[0], buf);
        if (m_bCaptures) _Emit(buf, {kOpSave, 0, 2 * node.value + 1, 0});
        return;
      case TNode::kAlt: {
        const std::uint32_t end = _Label();
        const std::size_t n = rec.children.size();
        for (std::size_t i = 0; i < n; ++i) {
          const int child = rec.children[i];
          const TRec& childRec = m_Recs[static_cast<std::size_t>(child)];
          const bool nullable = _MatchesEmpty(childRec.node);
          if (i + 1 < n) {
            const std::uint32_t next = _Label();
            const std::size_t split = _Emit(buf, {kOpSplit, 0, 0, next});
            if (nullable) {
              _At(buf, split).a = _LabelHere(buf);
              _GenUnconsumed(child, buf);
              _Emit(buf, {kOpJmp, 0, end, 0});
            } else {
              _At(buf, split).a = childRec.start;
            }
            _Bind(next, buf);
          } else if (nullable) {
            _GenUnconsumed(child, buf);
          } else {
            _Emit(buf, {kOpJmp, 0, childRec.start, 0});
          }
        }
        _Bind(end, buf);
        return;
      }
      case TNode::kRepeat: {
        if (node.max == 0) return;
        const TNode::TKind kind = m_Nodes[static_cast<std::size_t>(node.children[0])].kind;
        const std::uint32_t end = _Label();
        if (_IsUnit(kind)) {
          // min is 0 here: at least one unit, then the ordinary code behind
          // the repeat, or none and on in this state.
          const std::uint32_t some = _Label();
          _Emit(buf, node.flag ? TInst{kOpSplit, 0, some, end} : TInst{kOpSplit, 0, end, some});
          _Bind(some, buf);
          _Emit(buf, {kOpRepeat, static_cast<std::uint8_t>(node.flag), 1, node.max});
          _Emit(buf, {static_cast<std::uint8_t>(kind == TNode::kChar  ? kOpChar
                                                : kind == TNode::kAny ? kOpAny
                                                                      : kOpClass),
                      0, m_Nodes[static_cast<std::size_t>(node.children[0])].value, 0});
          _Emit(buf, {kOpJmp, 0, rec.after, 0});
          _Bind(end, buf);
          return;
        }
        for (int child : rec.children) {
          _EmitReset(buf, node);
          _GenUnconsumed(child, buf);
        }
        if (node.max != node.min) {
          _Emit(buf, node.flag ? TInst{kOpSplit, 0, rec.entry, end}
                               : TInst{kOpSplit, 0, end, rec.entry});
        }
        _Bind(end, buf);
        return;
      }
      default:
        return;
    }
  }

  const TChar* m_Pattern;
  std::int64_t m_End;
  std::int64_t m_Pos = 0;
  std::vector<TInst>& m_Program;
  std::vector<TClass>& m_Classes;
  std::vector<std::int32_t>& m_Owner;
  std::vector<TNode> m_Nodes;
  std::vector<std::uint32_t> m_OpenGroups;
  std::uint32_t m_nGroups = 0;
  bool m_bBackrefs = false;
  bool m_bCaptures = false;
  std::vector<TRec> m_Recs;
  std::vector<std::vector<TInst>> m_Bufs;
  std::vector<int> m_BufOwner;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_Labels;
  std::int64_t m_nEmitted = 0;
  int m_CurLook = -1;
  int m_nLooks = 0;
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
  enum TKind : std::uint32_t {
    kChoice,      // pc, pos: the alternative to resume
    kUndo,        // pc: capture slot, pos: its old value
    kGreedy,      // pc: continuation, pos: current end, extra: lowest end
    kGreedyMemo,  // the same over remembered loop heads [extra, pos]
    kLazy,        // pc: the Repeat, pos: current end, extra: highest end
    kLazyMemo,    // pc: the Repeat, pos: current head, extra: lowest head
    kLook,        // pc: the Look, pos: where it stands, extra: the enclosing kLook
    kMark,        // extra: the bit that says "this state reaches the lookahead's end"
  };
  TKind kind;
  std::uint32_t pc;
  std::int64_t pos;
  std::int64_t extra;
};

}  // namespace ic::detail

template <class TChar>
struct ICRegex<TChar>::TMachine {
  std::vector<ic::detail::TFrame> stack;
  std::vector<std::int64_t> slots;
  // The remembered states: bit slot * stride + position.
  std::vector<std::uint64_t> bits;
  std::int64_t stride = 0;
  bool memo = false;
  std::int64_t steps = 0;

  bool Test(std::int32_t slot, std::int64_t pos) const {
    const auto bit = static_cast<std::uint64_t>(slot * stride + pos);
    return (bits[bit >> 6] >> (bit & 63)) & 1;
  }
  void Set(std::int32_t slot, std::int64_t pos) { SetBit(slot * stride + pos); }
  // The first position in [from, to) whose bit in `slot` is clear, else `to`.
  std::int64_t NextClear(std::int32_t slot, std::int64_t from, std::int64_t to) const {
    const std::int64_t base = slot * stride;
    std::int64_t at = from;
    while (at < to) {
      const auto bit = static_cast<std::uint64_t>(base + at);
      const std::uint64_t word = ~bits[bit >> 6] >> (bit & 63);
      if (word != 0) {
        at += std::countr_zero(word);
        break;
      }
      at += 64 - static_cast<std::int64_t>(bit & 63);
    }
    return at < to ? at : to;
  }
  void SetBit(std::int64_t index) {
    const auto bit = static_cast<std::uint64_t>(index);
    bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
};

template <class TChar>
TRegexStatus ICRegex<TChar>::Compile(const TChar* pattern, std::int64_t length) {
  m_Program.clear();
  m_Classes.clear();
  m_Memo.clear();
  m_nMemoSlots = 0;
  m_bCompiled = false;
  if (pattern == nullptr || length < 0) return TRegexStatus::BadPattern;
  std::vector<std::int32_t> owner;
  TCompiler<TChar> compiler(pattern, length, m_Program, m_Classes, owner);
  bool captures = false;
  const TRegexStatus status = compiler.Run(m_nGroups, m_nSlots, captures);
  if (status != TRegexStatus::Match) {
    m_Program.clear();
    m_Classes.clear();
    return status;
  }
  // Every unit test gets a table of the units below 256 it accepts (in b).
  for (TInst& inst : m_Program) {
    if (inst.op == kOpClass) {
      inst.b = inst.a;
    } else if (inst.op == kOpChar || inst.op == kOpAny) {
      TClass table;
      if (inst.op == kOpAny) {
        for (auto& word : table.low) word = ~std::uint64_t{0};
        table.low[0] &= ~((std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r'));
      } else if (inst.a < 256) {
        table.low[inst.a >> 6] = std::uint64_t{1} << (inst.a & 63);
      }
      inst.b = static_cast<std::uint32_t>(m_Classes.size());
      m_Classes.push_back(std::move(table));
    }
  }
  m_bMemo = !captures;
  if (m_bMemo) _AssignMemo(owner);
  _ComputeFirstSet();
  m_bCompiled = true;
  return TRegexStatus::Match;
}

// Which states the search remembers: every instruction with more than one
// way in (a join point; a bounded repeat's continuation counts as one), every
// lookahead body's first instruction, and the
// loop heads of unbounded single-unit repeats (kept on the matcher's entry).
// States inside a lookahead body also get a bit for "reaches the body's end".
template <class TChar>
void ICRegex<TChar>::_AssignMemo(const std::vector<std::int32_t>& owner) {
  const std::size_t n = m_Program.size();
  std::vector<std::uint8_t> ways(n, 0);
  auto way = [&](std::uint32_t target, std::uint8_t count = 1) {
    if (target < n) ways[target] = static_cast<std::uint8_t>(std::min(2, ways[target] + count));
  };
  for (std::size_t pc = 0; pc < n; ++pc) {
    const TInst& inst = m_Program[pc];
    switch (inst.op) {
      case kOpRepeat:
        // A bounded repeat reaches its continuation at several positions
        // from one state; an unbounded one once per remembered loop head.
        way(static_cast<std::uint32_t>(pc + 2), inst.b == kInfinite ? 1 : 2);
        ++pc;  // the matcher is part of the Repeat
        break;
      case kOpSplit:
        way(inst.a);
        way(inst.b);
        break;
      case kOpJmp:
        way(inst.a);
        break;
      case kOpLook:
        way(inst.a, 2);
        way(inst.b);
        break;
      case kOpBackref:
        if (inst.flag) way(inst.b);
        way(static_cast<std::uint32_t>(pc + 1));
        break;
      case kOpLookEnd:
      case kOpFail:
      case kOpMatch:
        break;
      default:
        way(static_cast<std::uint32_t>(pc + 1));
        break;
    }
  }
  m_Memo.assign(n, TMemo{});
  std::int32_t next = 0;
  auto give = [&](std::size_t pc) {
    m_Memo[pc].visit = next++;
    if (owner[pc] >= 0) m_Memo[pc].reach = next++;
  };
  for (std::size_t pc = 0; pc < n; ++pc) {
    if (ways[pc] >= 2) give(pc);
    if (m_Program[pc].op == kOpRepeat && m_Program[pc].b == kInfinite) give(pc + 1);
  }
  m_nMemoSlots = next;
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
      case kOpFail:
        break;
      case kOpSave:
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

// One depth-first run of the program from `start`. With the machine's memo
// on, a remembered state is never explored twice: every state's outcome
// depends on its instruction and position alone (no captures are kept, and
// a loop pass that consumed nothing is ruled out by the code itself), so a
// state seen before has failed, or, inside a lookahead body, is known to
// reach the body's end. Without the memo the run is plain backtracking under
// the machine's step budget.
template <class TChar>
TRegexStatus ICRegex<TChar>::_Run(TMachine& machine, const TChar* text, std::int64_t length,
                                  std::int64_t start, bool whole, std::int64_t& end) const {
  using ic::detail::TFrame;
  using TUnit = std::make_unsigned_t<TChar>;
  auto unitAt = [text](std::int64_t i) {
    return static_cast<std::uint32_t>(static_cast<TUnit>(text[i]));
  };
  // Units below 256 by the matcher's table (its b); above, by its kind.
  const TClass* classes = m_Classes.data();
  auto accepts = [classes](const TInst& inst, std::uint32_t u) {
    if (u < 256) return ((classes[inst.b].low[u >> 6] >> (u & 63)) & 1) != 0;
    if (inst.op == kOpChar) return u == inst.a;
    if (inst.op == kOpAny) return !IsLineTerminator(u);
    return ClassHas<TChar>(classes[inst.a], u);
  };
  auto isWordAt = [&](std::int64_t i) { return i >= 0 && i < length && IsWordUnit(unitAt(i)); };

  // A failed start leaves the slots as it found them (every change has its
  // undo record), so they are set once per search.
  std::vector<TFrame>& stack = machine.stack;
  std::vector<std::int64_t>& slots = machine.slots;
  const bool memo = machine.memo;
  std::int64_t& steps = machine.steps;
  stack.clear();
  std::int64_t topLook = -1;

  std::uint32_t pc = 0;
  std::int64_t pos = start;
  const TInst* program = m_Program.data();
  const TMemo* memoInfo = memo ? m_Memo.data() : nullptr;

  enum TAction { kStep, kBack, kLookReached };
  TAction action = kStep;
  for (;;) {
    if (action == kStep) {
      if (!memo && --steps < 0) return TRegexStatus::Limit;
      const TInst& inst = program[pc];
      if (memo && memoInfo[pc].visit >= 0) {
        const TMemo& m = memoInfo[pc];
        if (machine.Test(m.visit, pos)) {
          action = m.reach >= 0 && machine.Test(m.reach, pos) ? kLookReached : kBack;
          continue;
        }
        machine.Set(m.visit, pos);
        if (m.reach >= 0) stack.push_back({TFrame::kMark, 0, 0, m.reach * machine.stride + pos});
      }
      switch (inst.op) {
        case kOpChar:
        case kOpAny:
        case kOpClass:
          if (pos < length && accepts(inst, unitAt(pos))) {
            ++pos;
            ++pc;
          } else {
            action = kBack;
          }
          break;
        case kOpRepeat: {
          const TInst& matcher = program[pc + 1];
          if (length - pos < static_cast<std::int64_t>(inst.a)) {
            action = kBack;
            break;
          }
          std::int64_t at = pos;
          const std::int64_t mandatoryEnd = pos + inst.a;
          while (at < mandatoryEnd && accepts(matcher, unitAt(at))) ++at;
          if (!memo) steps -= inst.a >> 4;
          if (at < mandatoryEnd) {
            action = kBack;
            break;
          }
          const std::int64_t lowest = mandatoryEnd;
          if (memo && inst.b == kInfinite) {
            // Loop heads from `lowest` on, each remembered: a head seen
            // before has been explored from there on already.
            const TMemo& head = memoInfo[pc + 1];
            if (!inst.flag) {
              if (machine.Test(head.visit, lowest)) {
                action = head.reach >= 0 && machine.Test(head.reach, lowest) ? kLookReached : kBack;
                break;
              }
              machine.Set(head.visit, lowest);
              stack.push_back({TFrame::kLazyMemo, pc, lowest, lowest});
              pos = lowest;
              pc += 2;
              break;
            }
            std::int64_t q = lowest;
            bool seen = false;
            for (;;) {
              if (machine.Test(head.visit, q)) {
                seen = true;
                break;
              }
              machine.Set(head.visit, q);
              if (q < length && accepts(matcher, unitAt(q)))
                ++q;
              else
                break;
            }
            const std::int64_t highest = seen ? q - 1 : q;
            if (seen && head.reach >= 0 && machine.Test(head.reach, q)) {
              if (highest >= lowest)
                stack.push_back({TFrame::kGreedyMemo, pc + 2, highest, lowest});
              action = kLookReached;
              break;
            }
            if (highest < lowest) {
              action = kBack;
              break;
            }
            stack.push_back({TFrame::kGreedyMemo, pc + 2, highest, lowest});
            pos = highest;
            pc += 2;
            break;
          }
          const std::int64_t room = length - lowest;
          const std::int64_t optional = inst.b == kInfinite ? room
                                        : static_cast<std::int64_t>(inst.b - inst.a) > room
                                            ? room
                                            : static_cast<std::int64_t>(inst.b - inst.a);
          if (inst.flag) {
            std::int64_t count = 0;
            if (matcher.op == kOpChar) {
              while (count < optional && unitAt(lowest + count) == matcher.a) ++count;
            } else {
              while (count < optional && accepts(matcher, unitAt(lowest + count))) ++count;
            }
            if (!memo) steps -= count >> 4;
            if (count > 0) stack.push_back({TFrame::kGreedy, pc + 2, lowest + count, lowest});
            pos = lowest + count;
          } else {
            if (optional > 0) stack.push_back({TFrame::kLazy, pc, lowest, lowest + optional});
            pos = lowest;
          }
          pc += 2;
          break;
        }
        case kOpSplit:
          stack.push_back({TFrame::kChoice, inst.b, pos, 0});
          pc = inst.a;
          break;
        case kOpJmp:
          pc = inst.a;
          break;
        case kOpSave:
          stack.push_back({TFrame::kUndo, inst.a, slots[inst.a], 0});
          slots[inst.a] = pos;
          ++pc;
          break;
        case kOpReset:
          for (std::uint32_t s = inst.a; s < inst.b; ++s) {
            if (slots[s] != -1) {
              stack.push_back({TFrame::kUndo, s, slots[s], 0});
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
          const std::int64_t b = slots[2 * inst.a];
          const std::int64_t e = slots[2 * inst.a + 1];
          std::int64_t n = 0;
          if (b >= 0 && e >= b) {
            n = e - b;
            if (n > length - pos || std::memcmp(text + b, text + pos,
                                                static_cast<std::size_t>(n) * sizeof(TChar)) != 0) {
              action = kBack;
              break;
            }
            pos += n;
          }
          pc = inst.flag && n > 0 ? inst.b : pc + 1;
          break;
        }
        case kOpLook:
          if (memo) {
            const TMemo& body = memoInfo[inst.a];
            if (machine.Test(body.visit, pos)) {
              const bool reached = machine.Test(body.reach, pos);
              if (reached != (inst.flag != 0))
                pc = inst.b;
              else
                action = kBack;
              break;
            }
          }
          stack.push_back({TFrame::kLook, pc, pos, topLook});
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
          return TRegexStatus::Match;
      }
      if (static_cast<std::int64_t>(stack.size()) > kMaxStack) return TRegexStatus::Limit;
      continue;
    }

    if (action == kLookReached) {
      // The innermost lookahead's body reached its end: every remembered
      // state still open inside it reaches the end too; its choices go.
      const auto at = static_cast<std::size_t>(topLook);
      const TFrame look = stack[at];
      const bool negative = program[look.pc].flag != 0;
      std::size_t out = at;
      for (std::size_t i = at + 1; i < stack.size(); ++i) {
        const TFrame& frame = stack[i];
        switch (frame.kind) {
          case TFrame::kMark:
            machine.SetBit(frame.extra);
            break;
          case TFrame::kGreedyMemo:
          case TFrame::kLazyMemo: {
            const std::uint32_t matcher =
                frame.kind == TFrame::kGreedyMemo ? frame.pc - 1 : frame.pc + 1;
            const std::int32_t reach = memoInfo[matcher].reach;
            if (reach >= 0)
              for (std::int64_t h = frame.extra; h <= frame.pos; ++h) machine.Set(reach, h);
            break;
          }
          case TFrame::kUndo:
            if (negative)
              slots[frame.pc] = frame.pos;
            else
              stack[out++] = frame;  // the captures stay
            break;
          default:
            break;
        }
      }
      topLook = look.extra;
      if (negative) {
        // Undo in reverse order: an older record must win.
        for (std::size_t i = stack.size(); i-- > at + 1;)
          if (stack[i].kind == TFrame::kUndo) slots[stack[i].pc] = stack[i].pos;
        stack.resize(at);
        action = kBack;
        continue;
      }
      stack.resize(out);
      pos = look.pos;
      pc = program[look.pc].b;
      action = kStep;
      continue;
    }

    // Backtrack to the latest choice.
    if (stack.empty()) return TRegexStatus::NoMatch;
    if (!memo && --steps < 0) return TRegexStatus::Limit;
    TFrame& frame = stack.back();
    switch (frame.kind) {
      case TFrame::kChoice:
        pc = frame.pc;
        pos = frame.pos;
        stack.pop_back();
        action = kStep;
        break;
      case TFrame::kUndo:
        slots[frame.pc] = frame.pos;
        stack.pop_back();
        break;
      case TFrame::kMark:
        stack.pop_back();
        break;
      case TFrame::kGreedy:
      case TFrame::kGreedyMemo: {
        // Give back one unit, or several where the continuation is a unit
        // test that fails on them. A kGreedyMemo frame stays while a head's
        // continuation runs, so that a lookahead that succeeds knows which
        // heads were open.
        const TInst& next = program[frame.pc];
        std::int64_t q = frame.pos - 1;
        if (next.op == kOpChar || next.op == kOpAny || next.op == kOpClass)
          while (q >= frame.extra && (q >= length || !accepts(next, unitAt(q)))) --q;
        if (q < frame.extra) {
          stack.pop_back();
          break;
        }
        frame.pos = q;
        pos = q;
        pc = frame.pc;
        if (frame.kind == TFrame::kGreedy && q <= frame.extra) stack.pop_back();
        action = kStep;
        break;
      }
      case TFrame::kLazy: {
        const TInst& matcher = program[frame.pc + 1];
        if (frame.pos < frame.extra && frame.pos < length && accepts(matcher, unitAt(frame.pos))) {
          pos = ++frame.pos;
          pc = frame.pc + 2;
          if (frame.pos >= frame.extra || frame.pos >= length) stack.pop_back();
          action = kStep;
          break;
        }
        stack.pop_back();
        break;
      }
      case TFrame::kLazyMemo: {
        const TInst& matcher = program[frame.pc + 1];
        const TMemo& head = memoInfo[frame.pc + 1];
        if (frame.pos >= length || !accepts(matcher, unitAt(frame.pos))) {
          stack.pop_back();
          break;
        }
        const std::int64_t q = frame.pos + 1;
        if (machine.Test(head.visit, q)) {
          if (head.reach >= 0 && machine.Test(head.reach, q))
            action = kLookReached;
          else
            stack.pop_back();
          break;
        }
        machine.Set(head.visit, q);
        frame.pos = q;
        pos = q;
        pc = frame.pc + 2;
        action = kStep;
        break;
      }
      case TFrame::kLook: {
        // A lookahead's body failed.
        const TFrame look = frame;
        stack.pop_back();
        topLook = look.extra;
        if (program[look.pc].flag != 0) {
          pos = look.pos;
          pc = program[look.pc].b;
          action = kStep;
        }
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
void ICRegex<TChar>::_Prepare(TMachine& machine, std::int64_t length, bool memo,
                              std::int64_t budget) const {
  machine.slots.assign(static_cast<std::size_t>(m_nSlots), -1);
  machine.memo = false;
  machine.steps = budget;
  if (!memo || !m_bMemo) return;
  machine.memo = true;
  machine.stride = length + 1;
  if (m_nMemoSlots == 0) return;
  // The memo: one bit per remembered instruction and position; past
  // kMaxMemoBits the search runs unmemoized under the budget.
  const auto slots = static_cast<std::uint64_t>(m_nMemoSlots);
  const auto stride = static_cast<std::uint64_t>(machine.stride);
  if (stride > static_cast<std::uint64_t>(kMaxMemoBits) / slots) {
    machine.memo = false;
    return;
  }
  machine.bits.assign(static_cast<std::size_t>((slots * stride + 63) / 64), 0);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::_Search(TMachine& machine, const TChar* text, std::int64_t length,
                                     std::int64_t& begin, std::int64_t& end) const {
  using TUnit = std::make_unsigned_t<TChar>;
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
  const std::int64_t lastStart = m_bAnchored ? 0 : length;
  // A program that opens with an unbounded single-unit repeat: starts are
  // skipped past the loop heads that earlier starts explored.
  const bool skipHeads = machine.memo && !m_Program.empty() && m_Program[0].op == kOpRepeat &&
                         m_Program[0].b == kInfinite && m_Memo[1].visit >= 0;
  const std::int32_t headSlot = skipHeads ? m_Memo[1].visit : -1;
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
    if (skipHeads) {
      // A start whose first loop head has been explored finds nothing new.
      const std::int64_t head = machine.NextClear(headSlot, start + m_Program[0].a, length + 1);
      if (head - static_cast<std::int64_t>(m_Program[0].a) != start) {
        start = head - m_Program[0].a - 1;
        continue;
      }
    }
    const TRegexStatus status = _Run(machine, text, length, start, false, end);
    if (status == TRegexStatus::Match) {
      begin = start;
      return status;
    }
    if (status != TRegexStatus::NoMatch) return status;
  }
  return TRegexStatus::NoMatch;
}

template <class TChar>
TRegexStatus ICRegex<TChar>::Search(const TChar* text, std::int64_t length, std::int64_t& begin,
                                    std::int64_t& end) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  TMachine machine;
  _Prepare(machine, length, true, StepBudget<TChar>(length));
  return _Search(machine, text, length, begin, end);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::SearchUnmemoized(const TChar* text, std::int64_t length,
                                              std::int64_t budget, std::int64_t& begin,
                                              std::int64_t& end) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  TMachine machine;
  _Prepare(machine, length, false, budget);
  return _Search(machine, text, length, begin, end);
}

template <class TChar>
TRegexStatus ICRegex<TChar>::MatchWhole(const TChar* text, std::int64_t length) const {
  if (!m_bCompiled) return TRegexStatus::BadPattern;
  std::int64_t end = 0;
  TMachine machine;
  _Prepare(machine, length, true, StepBudget<TChar>(length));
  return _Run(machine, text, length, 0, true, end);
}

template class ICRegex<char>;
template class ICRegex<char16_t>;
