// XML escaping: ICString::_EscapeXml and ICString::EscapeXml.
#pragma once

#include <cstdint>
#include <cstring>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/textservices/escape_writer.ipp"

namespace ic::detail {

// What the XML escaper does with one character.
enum class TXmlAction : std::uint8_t {
  Plain = 0,
  Less,
  Greater,
  Ampersand,
  Quote,
  Apostrophe,
  Reference,  // a control, or a member of the extra set
};

// The escaped form of an entity action and its length in units.
struct TXmlEntity {
  const char* narrow;
  const char16_t* wide;
  std::int64_t length;
};
inline constexpr TXmlEntity kXmlEntities[] = {
    {"", u"", 0},           {"&lt;", u"&lt;", 4},     {"&gt;", u"&gt;", 4},
    {"&amp;", u"&amp;", 5}, {"&quot;", u"&quot;", 6}, {"&apos;", u"&apos;", 6},
};

// One character of the walk: its units, and what to do with it.
struct TXmlItem {
  TXmlAction action;
  char32_t value;       // the codepoint (the reference's value when escaped)
  std::int64_t length;  // units it takes in the source
  bool copyUnits;       // plain: copy the source units as they stand
};

// The per-call rules: the action of every ASCII value (markup, controls of
// the mask 0xFFFFD9FF, quotes in attribute mode, ASCII members of the extra
// set) and whether the extra set has members above ASCII.
template <class TChar>
class TXmlRules {
 public:
  TXmlRules(bool attributeMode, const TChar* extraSet) : m_pExtraSet(extraSet) {
    for (std::uint32_t c = 0; c < 32; ++c) {
      if ((0xFFFFD9FFu >> c) & 1) m_Actions[c] = TXmlAction::Reference;
    }
    m_Actions[static_cast<int>('<')] = TXmlAction::Less;
    m_Actions[static_cast<int>('>')] = TXmlAction::Greater;
    m_Actions[static_cast<int>('&')] = TXmlAction::Ampersand;
    if (attributeMode) {
      m_Actions[static_cast<int>('"')] = TXmlAction::Quote;
      m_Actions[static_cast<int>('\'')] = TXmlAction::Apostrophe;
    }
    if (extraSet != nullptr) {
      for (const TChar* s = extraSet; *s != 0; ++s) {
        const std::uint32_t c = UnitValue(*s);
        if (c >= 0x80) {
          m_bExtraHigh = true;
        } else if (m_Actions[c] == TXmlAction::Plain && c != '"' && c != '\'') {
          // The quotes are plain outside attribute mode, whatever the set says.
          m_Actions[c] = TXmlAction::Reference;
        }
      }
    }
#if defined(IC_SIMD_HAS_SSE2)
    // The 16-byte scan finds markup, quotes, controls and non-ASCII bytes;
    // an extra set with other ASCII members falls back to the table alone.
    m_bSimpleASCII = ic::simd::Runs(ic::simd::TLevel::SSE2);
    for (std::uint32_t c = 0x20; c < 0x80; ++c) {
      if (m_Actions[c] == TXmlAction::Reference) m_bSimpleASCII = false;
    }
#endif
    for (std::uint32_t c = 0; c < 256; ++c) {
      m_Stop[c] = c < 0x80 ? m_Actions[c] != TXmlAction::Plain : sizeof(TChar) == 1 || m_bExtraHigh;
    }
  }

  // The first unit at or after p that is not plain ASCII (or `end`); wide
  // units above ASCII count as plain when the extra set has none of them.
  const TChar* SkipPlainASCII(const TChar* p, const TChar* end) const {
#if defined(IC_SIMD_HAS_SSE2)
    if constexpr (sizeof(TChar) == 1) {
      if (m_bSimpleASCII) {
        const char* found = m_Candidates.Skip(p, end, [this](char c) { return IsStop(c); });
        if (found != nullptr) return found;
      }
    }
#endif
    while (end - p >= 4) {
      if (IsStop(p[0])) return p;
      if (IsStop(p[1])) return p + 1;
      if (IsStop(p[2])) return p + 2;
      if (IsStop(p[3])) return p + 3;
      p += 4;
    }
    while (p != end && !IsStop(*p)) ++p;
    return p;
  }

  // Classifies the character at p (before `end`); true when it is escaped.
  bool Classify(const TChar* p, const TChar* end, TXmlItem& item) const {
    const std::uint32_t c = UnitValue(*p);
    if (c < 0x80) {
      item = {m_Actions[c], c, 1, true};
      return item.action != TXmlAction::Plain;
    }
    if constexpr (sizeof(TChar) == 1) {
      const TEscapeSequence sequence = ReadEscapeSequence(p, end);
      if (sequence.cut) {
        // A malformed sequence (cut short, stray, overlong): copied as it is.
        item = {TXmlAction::Plain, sequence.value, sequence.length, true};
        return false;
      }
      const char32_t v = sequence.value;
      TXmlAction action = TXmlAction::Plain;
      if (m_bExtraHigh && FindUTF8Codepoint(m_pExtraSet, v) != nullptr) {
        action = TXmlAction::Reference;
      }
      item = {action, v, sequence.length, false};
      return action != TXmlAction::Plain;
    } else {
      const bool pair = IsSurrogatePair(p, end);
      const bool member = m_bExtraHigh && IsExtraMember(*p);
      item = {member ? TXmlAction::Reference : TXmlAction::Plain,
              pair ? CombineSurrogates(p[0], p[1]) : c, pair ? 2 : 1, true};
      return member;
    }
  }

 private:
  // True when the walk must look at this unit (by the table, 256 entries so
  // that 8-bit text needs no range test).
  bool IsStop(TChar unit) const {
    const std::uint32_t c = UnitValue(unit);
    if constexpr (sizeof(TChar) == 1) {
      return m_Stop[c];
    } else {
      return c < 0x100 ? m_Stop[c] : m_bExtraHigh;
    }
  }

  bool IsExtraMember(TChar unit) const {
    for (const TChar* s = m_pExtraSet; *s != 0; ++s) {
      if (*s == unit) return true;
    }
    return false;
  }

  TXmlAction m_Actions[128] = {};
  bool m_Stop[256] = {};
  const TChar* m_pExtraSet;
  bool m_bExtraHigh = false;
#if defined(IC_SIMD_HAS_SSE2)
  bool m_bSimpleASCII = true;
  TByteCandidates m_Candidates{{'<', '>', '&', '"', '\'', 0}};
#endif
};

}  // namespace ic::detail

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_EscapeXml(const TChar* source,
                                           ICString<TChar, TUniqueStorage>& out, bool attributeMode,
                                           const TChar* extraSet) {
  if (source == nullptr) return false;
  const auto length = static_cast<std::int64_t>(TCharTraits<TChar>::Length(source));
  return _EscapeXml(source, source + length, out, attributeMode, extraSet);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::_EscapeXml(const TChar* source, const TChar* end,
                                           ICString<TChar, TUniqueStorage>& out, bool attributeMode,
                                           const TChar* extraSet) {
  using namespace ic::detail;
  if (source == nullptr || end <= source) return false;
  if (out.IsOwnText(source)) {
    // Growing `out` would free the text being read: read a copy.
    const ICString<TChar, TUniqueStorage> copy(source, end - source);
    return _EscapeXml(copy.c_str(), copy.c_str() + (end - source), out, attributeMode, extraSet);
  }
  const TXmlRules<TChar> rules(attributeMode, extraSet);
  TXmlItem item;

  // The clean prefix: read only, until the first character to escape.
  const TChar* p = source;
  for (;;) {
    p = rules.SkipPlainASCII(p, end);
    if (p == end) return false;
    if (rules.Classify(p, end, item)) break;
    p += item.length;
  }

  typename ICString<TChar, TUniqueStorage>::TEscapeWriter writer(out);
  writer.Write(source, p - source);
  for (;;) {
    if (item.action == TXmlAction::Reference) {
      writer.WriteReference(ReferenceValue(item.value));
    } else {
      const TXmlEntity& entity = kXmlEntities[static_cast<int>(item.action)];
      writer.Write(PickLiteral<TChar>(entity.narrow, entity.wide), entity.length);
    }
    p += item.length;
    // Plain characters up to the next one to escape.
    for (;;) {
      const TChar* run = p;
      p = rules.SkipPlainASCII(p, end);
      writer.WriteRun(run, p - run);
      if (p == end) return true;
      if (rules.Classify(p, end, item)) break;
      if constexpr (sizeof(TChar) == 1) {
        if (!item.copyUnits) {
          // The codepoint re-encoded in its shortest form; a value without
          // one is dropped.
          char buffer[4];
          char* cursor = buffer;
          if (EncodeUTF8Codepoint(cursor, item.value)) writer.Write(buffer, cursor - buffer);
          p += item.length;
          continue;
        }
      }
      writer.WriteRun(p, item.length);
      p += item.length;
    }
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::EscapeXml(bool attributeMode,
                                                                const TChar* extraSet) {
  ICString<TChar, TUniqueStorage> escaped;
  const std::int64_t length = GetLength();
  if (_EscapeXml(m_pData, m_pData + length, escaped, attributeMode, extraSet)) {
    TakeResult(std::move(escaped));
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::EscapeXml(const TChar* text,
                                                               bool attributeMode,
                                                               const TChar* extraSet) {
  if (text == nullptr) return ICString();
  ICString<TChar, TUniqueStorage> escaped;
  if (!_EscapeXml(text, escaped, attributeMode, extraSet)) return ICString(text);
  ICString result;
  result.TakeResult(std::move(escaped));
  return result;
}
