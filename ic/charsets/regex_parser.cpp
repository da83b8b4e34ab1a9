#include "ic/charsets/regex_parser.h"

#include <string>
#include <type_traits>
#include <utility>

#include "ic/charsets/regex_class_sets.h"

namespace ic::regex {
namespace {

// EcmaSpace, built once on first use (it needs the category table of load).
const ICCodepointRangeSet& EcmaSpaceSet() {
  static const ICCodepointRangeSet set = TRegexClassSets().EcmaSpace;
  return set;
}

// The names a bracket reads in "[.name.]" and "[=name=]": one per ASCII unit,
// the letters standing for themselves ("C" locale).
constexpr const char* kCollatingNames[128] = {
    "NUL",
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
    "DEL",
};

template <class TChar>
class TParser {
 public:
  static constexpr std::uint32_t kMaxUnit = sizeof(TChar) == 1 ? 0xFF : 0xFFFF;

  TParser(const TChar* pattern, std::int64_t length, int maxNesting, TRegexTree& tree)
      : m_Pattern(pattern), m_End(length), m_MaxNesting(maxNesting), m_Tree(tree) {}

  TParseStatus Run() {
    std::int32_t root = -1;
    const TParseStatus status = Disjunction(0, root);
    if (status != TParseStatus::Ok) return status;
    if (m_Pos != m_End) return TParseStatus::BadPattern;  // a ')' without '('
    m_Tree.root = root;
    m_Tree.groups = m_nGroups;
    return TParseStatus::Ok;
  }

 private:
  bool AtEnd() const { return m_Pos >= m_End; }
  std::uint32_t Peek(std::int64_t ahead = 0) const {
    return m_Pos + ahead < m_End
               ? static_cast<std::uint32_t>(
                     static_cast<std::make_unsigned_t<TChar>>(m_Pattern[m_Pos + ahead]))
               : 0xFFFFFFFF;
  }

  std::int32_t NewNode(TNode::TKind kind) {
    m_Tree.nodes.emplace_back();
    m_Tree.nodes.back().kind = kind;
    return static_cast<std::int32_t>(m_Tree.nodes.size() - 1);
  }
  TNode& NodeAt(std::int32_t index) { return m_Tree.nodes[static_cast<std::size_t>(index)]; }

  // Appends `child` to the children of `parent` whose last child is `last`.
  void Append(std::int32_t parent, std::int32_t& last, std::int32_t child) {
    if (last < 0)
      NodeAt(parent).first = child;
    else
      NodeAt(last).next = child;
    last = child;
  }

  TParseStatus Disjunction(int depth, std::int32_t& out) {
    if (depth > m_MaxNesting) return TParseStatus::Limit;
    const std::uint32_t groupLo = m_nGroups + 1;
    std::int32_t first = -1;
    std::int32_t alt = -1;
    std::int32_t last = -1;
    for (;;) {
      std::int32_t alternative = -1;
      const TParseStatus status = Alternative(depth, alternative);
      if (status != TParseStatus::Ok) return status;
      if (first < 0) {
        first = alternative;
      } else {
        if (alt < 0) {
          alt = NewNode(TNode::kAlt);
          Append(alt, last, first);
        }
        Append(alt, last, alternative);
      }
      if (Peek() != '|') break;
      ++m_Pos;
    }
    out = alt >= 0 ? alt : first;
    NodeAt(out).groupLo = groupLo;
    NodeAt(out).groupHi = m_nGroups + 1;
    return TParseStatus::Ok;
  }

  TParseStatus Alternative(int depth, std::int32_t& out) {
    out = NewNode(TNode::kConcat);
    std::int32_t last = -1;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') {
      std::int32_t term = -1;
      const TParseStatus status = Term(depth, term);
      if (status != TParseStatus::Ok) return status;
      Append(out, last, term);
    }
    return TParseStatus::Ok;
  }

  // The disjunction inside a parenthesis and its ')'.
  TParseStatus Parenthesized(int depth, std::int32_t& body) {
    const TParseStatus status = Disjunction(depth + 1, body);
    if (status != TParseStatus::Ok) return status;
    if (Peek() != ')') return TParseStatus::BadPattern;
    ++m_Pos;
    return TParseStatus::Ok;
  }

  // A node of `kind` over `body`, holding the groups from `groupLo` on.
  std::int32_t Wrap(TNode::TKind kind, std::int32_t body, std::uint32_t groupLo) {
    const std::int32_t node = NewNode(kind);
    NodeAt(node).first = body;
    NodeAt(node).groupLo = groupLo;
    NodeAt(node).groupHi = m_nGroups + 1;
    return node;
  }

  static bool IsQuantifierStart(std::uint32_t u) {
    return u == '*' || u == '+' || u == '?' || u == '{';
  }

  TParseStatus Term(int depth, std::int32_t& out) {
    const std::uint32_t u = Peek();
    // Assertions take no quantifier.
    std::int32_t assertion = -1;
    if (u == '^' || u == '$') {
      assertion = NewNode(u == '^' ? TNode::kBol : TNode::kEol);
      ++m_Pos;
    } else if (u == '\\' && (Peek(1) == 'b' || Peek(1) == 'B')) {
      assertion = NewNode(Peek(1) == 'b' ? TNode::kWordB : TNode::kNotWordB);
      m_Pos += 2;
    } else if (u == '(' && Peek(1) == '?' && (Peek(2) == '=' || Peek(2) == '!')) {
      const bool negative = Peek(2) == '!';
      m_Pos += 3;
      std::int32_t body = -1;
      const std::uint32_t groupLo = m_nGroups + 1;
      const TParseStatus status = Parenthesized(depth, body);
      if (status != TParseStatus::Ok) return status;
      assertion = Wrap(TNode::kLook, body, groupLo);
      NodeAt(assertion).flag = negative;
      ++m_Tree.looks;
    }
    if (assertion >= 0) {
      if (IsQuantifierStart(Peek())) return TParseStatus::BadPattern;
      out = assertion;
      return TParseStatus::Ok;
    }

    std::int32_t atom = -1;
    const TParseStatus status = Atom(depth, atom);
    if (status != TParseStatus::Ok) return status;
    if (!IsQuantifierStart(Peek())) {
      out = atom;
      return TParseStatus::Ok;
    }
    std::uint32_t min = 0;
    std::uint32_t max = kInfinite;
    const std::uint32_t q = Peek();
    ++m_Pos;
    if (q == '+') {
      min = 1;
    } else if (q == '?') {
      max = 1;
    } else if (q == '{') {
      if (!ReadCount(min)) return TParseStatus::BadPattern;
      max = min;
      if (Peek() == ',') {
        ++m_Pos;
        max = kInfinite;
        if (Peek() != '}' && !ReadCount(max)) return TParseStatus::BadPattern;
      }
      if (Peek() != '}') return TParseStatus::BadPattern;
      ++m_Pos;
      if (max < min) return TParseStatus::BadPattern;
    }
    bool greedy = true;
    if (Peek() == '?') {
      greedy = false;
      ++m_Pos;
    }
    if (IsQuantifierStart(Peek())) return TParseStatus::BadPattern;  // "a**"
    out = NewNode(TNode::kRepeat);
    TNode& node = NodeAt(out);
    node.flag = greedy;
    node.min = min;
    node.max = max;
    node.first = atom;
    node.groupLo = NodeAt(atom).groupLo;
    node.groupHi = NodeAt(atom).groupHi;
    return TParseStatus::Ok;
  }

  // Decimal digits into `value`; false without a digit or above 0xFFFFFFFE.
  bool ReadCount(std::uint32_t& value) {
    if (Peek() < '0' || Peek() > '9') return false;
    std::uint64_t n = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      n = n * 10 + (Peek() - '0');
      if (n >= kInfinite) return false;
      ++m_Pos;
    }
    value = static_cast<std::uint32_t>(n);
    return true;
  }

  static int HexValue(std::uint32_t u) {
    if (u >= '0' && u <= '9') return static_cast<int>(u - '0');
    if (u >= 'a' && u <= 'f') return static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
    return -1;
  }

  // After a '\' (m_Pos at the escaped unit): a single unit in `unit`, or a
  // class escape letter in `classLetter` (d D s S w W). False when invalid.
  bool ParseEscape(std::uint32_t& unit, std::uint32_t& classLetter, bool inClass) {
    classLetter = 0;
    if (AtEnd()) return false;
    const std::uint32_t u = Peek();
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
        if (Peek() >= '0' && Peek() <= '9') return false;
        unit = 0;
        return true;
      case 'c': {
        const std::uint32_t letter = Peek();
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
          const int h = HexValue(Peek());
          if (h < 0) return false;
          value = value * 16 + static_cast<std::uint32_t>(h);
          ++m_Pos;
        }
        if (value > kMaxUnit) return false;
        unit = value;
        return true;
      }
      default:
        if (u >= '1' && u <= '9') return false;  // back-references are read by Atom
        unit = u;
        return true;
    }
  }

  // Adds the members of a class escape to `set` over 0..kMaxUnit.
  static void AddClassEscape(TUnitSet& set, std::uint32_t letter) {
    TUnitSet part;
    const std::uint32_t lower = letter | 0x20;
    if (lower == 'd') {
      part.AddRange('0', '9');
    } else if (lower == 'w') {
      part.AddRange('0', '9');
      part.AddRange('A', 'Z');
      part.AddRange('_', '_');
      part.AddRange('a', 'z');
    } else if constexpr (sizeof(TChar) == 1) {
      part.AddRange(0x09, 0x0D);
      part.AddRange(0x20, 0x20);
    } else {
      for (const TCodepointRange& r : EcmaSpaceSet().Ranges()) {
        if (r.first > kMaxUnit) break;
        part.AddRange(r.first, r.last > kMaxUnit ? kMaxUnit : r.last);
      }
      part.Normalize();
    }
    if (letter != lower) part.Complement(kMaxUnit);
    set.Union(part);
  }

  std::int32_t ClassNode(TUnitSet&& set) {
    set.Normalize();
    m_Tree.classes.push_back(std::move(set));
    const std::int32_t node = NewNode(TNode::kClass);
    NodeAt(node).value = static_cast<std::uint32_t>(m_Tree.classes.size() - 1);
    return node;
  }

  TParseStatus Atom(int depth, std::int32_t& out) {
    const std::uint32_t u = Peek();
    ++m_Pos;
    switch (u) {
      case '.':
        out = NewNode(TNode::kAny);
        return TParseStatus::Ok;
      case '(': {
        std::uint32_t group = 0;
        if (Peek() == '?') {
          if (Peek(1) != ':') return TParseStatus::BadPattern;
          m_Pos += 2;
        } else {
          group = ++m_nGroups;
          m_OpenGroups.push_back(group);
        }
        std::int32_t body = -1;
        const TParseStatus status = Parenthesized(depth, body);
        if (status != TParseStatus::Ok) return status;
        if (group == 0) {
          out = body;
          return TParseStatus::Ok;
        }
        m_OpenGroups.pop_back();
        out = Wrap(TNode::kGroup, body, group);
        NodeAt(out).value = group;
        return TParseStatus::Ok;
      }
      case '[':
        return BracketClass(out);
      case '\\': {
        if (Peek() >= '1' && Peek() <= '9') {
          std::uint64_t n = 0;
          while (Peek() >= '0' && Peek() <= '9') {
            n = n * 10 + (Peek() - '0');
            if (n > m_nGroups) return TParseStatus::BadPattern;
            ++m_Pos;
          }
          for (std::uint32_t open : m_OpenGroups)
            if (open == n) return TParseStatus::BadPattern;
          m_Tree.backrefs = true;
          out = NewNode(TNode::kBackref);
          NodeAt(out).value = static_cast<std::uint32_t>(n);
          return TParseStatus::Ok;
        }
        std::uint32_t unit = 0;
        std::uint32_t letter = 0;
        if (!ParseEscape(unit, letter, false)) return TParseStatus::BadPattern;
        if (letter != 0) {
          TUnitSet set;
          AddClassEscape(set, letter);
          out = ClassNode(std::move(set));
        } else {
          out = NewNode(TNode::kChar);
          NodeAt(out).value = unit;
        }
        return TParseStatus::Ok;
      }
      case '*':
      case '+':
      case '?':
      case '{':
      case ')':
      case '|':
        return TParseStatus::BadPattern;
      default:
        out = NewNode(TNode::kChar);
        NodeAt(out).value = u;
        return TParseStatus::Ok;
    }
  }

  // The POSIX class names a bracket reads as "[:name:]" ("C" locale, ASCII
  // members only), matched without regard to case.
  static bool AddPosixClass(TUnitSet& set, const std::string& name) {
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
      if (f & kUpper) set.AddRange('A', 'Z');
      if (f & kLower) set.AddRange('a', 'z');
      if (f & kDigit) set.AddRange('0', '9');
      if (f & kSpace) set.AddRange(0x09, 0x0D), set.AddRange(0x20, 0x20);
      if (f & kPunct) {
        set.AddRange(0x21, 0x2F);
        set.AddRange(0x3A, 0x40);
        set.AddRange(0x5B, 0x60);
        set.AddRange(0x7B, 0x7E);
      }
      if (f & kCntrl) set.AddRange(0x00, 0x1F), set.AddRange(0x7F, 0x7F);
      if (f & kXLetter) set.AddRange('A', 'F'), set.AddRange('a', 'f');
      if (f & kUnder) set.AddRange('_', '_');
      if (lower == "blank") set.AddRange(0x09, 0x09), set.AddRange(0x20, 0x20);
      if (lower == "print") set.AddRange(0x20, 0x20);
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
  bool ClassAtom(std::uint32_t& unit, std::uint32_t& letter, TUnitSet& set, TAtomKind& kind) {
    letter = 0;
    kind = kAtomUnit;
    const std::uint32_t u = Peek();
    ++m_Pos;
    if (u == '\\') {
      if (!ParseEscape(unit, letter, true)) return false;
      if (letter != 0) kind = kAtomEscape;
      return true;
    }
    if (!(u == '[' && (Peek() == ':' || Peek() == '.' || Peek() == '='))) {
      unit = u;
      return true;
    }
    const std::uint32_t mark = Peek();
    ++m_Pos;
    std::string name;
    for (;;) {
      if (AtEnd()) return false;
      if (Peek() == mark && Peek(1) == ']') break;
      if (Peek() > 0x7F) return false;
      name += static_cast<char>(Peek());
      ++m_Pos;
    }
    m_Pos += 2;
    if (mark == ':') {
      kind = kAtomPosix;
      return AddPosixClass(set, name);
    }
    for (std::uint32_t c = 0; c < 128; ++c) {
      if (name != kCollatingNames[c]) continue;
      unit = c;
      if (mark == '.') {
        kind = kAtomCollating;
      } else {
        kind = kAtomEquivalence;
        set.AddRange(c, c);
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') set.AddRange(c ^ 0x20, c ^ 0x20);
      }
      return true;
    }
    return false;
  }

  TParseStatus BracketClass(std::int32_t& out) {
    bool negated = false;
    if (Peek() == '^') {
      negated = true;
      ++m_Pos;
    }
    TUnitSet set;
    for (;;) {
      if (AtEnd()) return TParseStatus::BadPattern;
      if (Peek() == ']') {
        ++m_Pos;
        break;
      }
      std::uint32_t first = 0;
      std::uint32_t letter = 0;
      TAtomKind kind = kAtomUnit;
      if (!ClassAtom(first, letter, set, kind)) return TParseStatus::BadPattern;
      if (Peek() == '-' && Peek(1) != ']' && m_Pos + 1 < m_End) {
        // A range: from a unit or a collating element to a plain unit.
        ++m_Pos;
        std::uint32_t last = 0;
        std::uint32_t lastLetter = 0;
        TAtomKind lastKind = kAtomUnit;
        TUnitSet ignored;
        if (!ClassAtom(last, lastLetter, ignored, lastKind)) return TParseStatus::BadPattern;
        if ((kind != kAtomUnit && kind != kAtomCollating) || lastKind != kAtomUnit || last < first)
          return TParseStatus::BadPattern;
        set.AddRange(first, last);
      } else if (kind == kAtomEscape) {
        AddClassEscape(set, letter);
      } else if (kind == kAtomUnit || kind == kAtomCollating) {
        set.AddRange(first, first);
      }
    }
    set.Normalize();
    if (negated) set.Complement(kMaxUnit);
    out = ClassNode(std::move(set));
    return TParseStatus::Ok;
  }

  const TChar* m_Pattern;
  std::int64_t m_End;
  std::int64_t m_Pos = 0;
  int m_MaxNesting;
  TRegexTree& m_Tree;
  std::vector<std::uint32_t> m_OpenGroups;
  std::uint32_t m_nGroups = 0;
};

}  // namespace

template <class TChar>
TParseStatus ParseRegex(const TChar* pattern, std::int64_t length, int maxNesting,
                        TRegexTree& tree) {
  tree = TRegexTree{};
  // A pattern of n units makes at most about 2n nodes.
  tree.nodes.reserve(static_cast<std::size_t>(length < 4096 ? 2 * length + 4 : 8192));
  return TParser<TChar>(pattern, length, maxNesting, tree).Run();
}

template TParseStatus ParseRegex<char>(const char*, std::int64_t, int, TRegexTree&);
template TParseStatus ParseRegex<char16_t>(const char16_t*, std::int64_t, int, TRegexTree&);

}  // namespace ic::regex
