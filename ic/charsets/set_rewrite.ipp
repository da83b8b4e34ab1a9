// RemoveChars, KeepChars, ReplaceChars, RemoveSections and Translate: one
// in-place rewrite core, every form thin over it.
#pragma once

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ic/charsets/ascii_runs.h"
#include "ic/charsets/set_rewrite.h"
#include "ic/core/char_set.h"
#include "ic/core/string.h"

namespace ic::charsets {

// A set built from a text argument. Wide sets copy the text, so that a text
// lying in the string's own block is read as it stood before the rewrite.
template <class TChar>
struct TArgumentSet : ICCharSet<TChar> {
  explicit TArgumentSet(const TChar* text) : ICCharSet<TChar>(text, false, true) {}
};

// True when member 0 of `set` is `value` (folded first when the set folds).
template <class TChar>
bool MatchesFirst(const ICCharSet<TChar>& set, char32_t value) {
  const auto first = set.Members()[0];
  if (first == 0) return false;
  if (sizeof(TChar) == 2 && value > 0xFFFF) return false;
  auto v = static_cast<typename ICCharSet<TChar>::TMember>(value);
  if (set.IsFolded()) v = ICCharSet<TChar>::FoldMember(v);
  return v == first;
}

template <class TChar>
inline void WriteValue(TChar*& w, char32_t value) {
  if constexpr (sizeof(TChar) == 1) {
    EncodeUTF8Codepoint(w, value);
  } else {
    *w++ = static_cast<TChar>(value);
  }
}

}  // namespace ic::charsets

template <class TChar, class TStorage>
template <class TDecide>
std::int64_t ICString<TChar, TStorage>::FindFirstChange(const TDecide& decide) const {
  const TChar* const begin = m_pData;
  const TChar* const end = begin + GetLength();
  for (const TChar* p = begin; p < end;) {
    const ic::charsets::TReadChar c = ic::charsets::ReadSetChar(p, end);
    if (decide(c.value, c.whole) != ic::charsets::kRewriteKeep) return p - begin;
    p += c.length;
  }
  return -1;
}

template <class TChar, class TStorage>
template <class TDecide>
void ICString<TChar, TStorage>::RewriteFrom(std::int64_t start, const TDecide& decide,
                                             std::int64_t reserve) {
  const std::int64_t length = GetLength();
  std::unique_ptr<TChar[]> copy;
  const TChar* read = nullptr;
  if (reserve >= 0) {
    copy.reset(new TChar[static_cast<std::size_t>(length) + 1]);
    std::memcpy(copy.get(), m_pData, static_cast<std::size_t>(length + 1) * sizeof(TChar));
    PrepareAppend(reserve);
    read = copy.get();
  } else {
    _MakeWritable();
    read = m_pData;
  }
  const TChar* p = read + start;
  const TChar* const end = read + length;
  TChar* w = m_pData + start;
  while (p < end) {
    const ic::charsets::TReadChar c = ic::charsets::ReadSetChar(p, end);
    const char32_t action = decide(c.value, c.whole);
    if (action == ic::charsets::kRewriteKeep) {
      ic::charsets::WriteKept(w, p, c);
    } else if (action != ic::charsets::kRewriteDrop) {
      ic::charsets::WriteValue(w, action);
    }
    p += c.length;
  }
  _SetStringEnd(w);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveChars(const ICCharSet<TChar>& set) {
  if (set.Members()[0] == 0) return *this;
  const ic::charsets::TSetLookup<ICCharSet<TChar>> lookup(set);
  if constexpr (sizeof(TChar) == 1) {
    if (lookup.IsAscii()) {
      // Block tests over the runs of ASCII bytes, the same walk otherwise.
      const ic::charsets::TASCIIRunSet runs(lookup.Table());
      const std::int64_t first = runs.FindFirst(m_pData, GetLength());
      if (first < 0) return *this;
      _MakeWritable();
      char* const at = m_pData + first;
      _SetStringEnd(runs.Remove(at, m_pData + GetLength(), at));
      return *this;
    }
  }
  const auto decide = [&lookup](char32_t value, bool whole) {
    return whole && lookup.Contains(value) ? ic::charsets::kRewriteDrop
                                           : ic::charsets::kRewriteKeep;
  };
  const std::int64_t start = FindFirstChange(decide);
  if (start >= 0) RewriteFrom(start, decide);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveChars(std::int32_t codepoint) {
  if (!ic::charsets::IsCodepointArgument<TChar>(codepoint)) return *this;
  const ICCharSet<TChar> set(static_cast<char32_t>(codepoint));
  return RemoveChars(set);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveChars(const TChar* set) {
  const ic::charsets::TArgumentSet<TChar> members(set);
  return RemoveChars(members);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepChars(const TChar* set) {
  if (set == nullptr || *set == 0) {
    Empty();
    return *this;
  }
  using TMember = typename ICCharSet<TChar>::TMember;
  const ic::charsets::TArgumentSet<TChar> members(set);
  // "a..z" is the range a-z; everything else is a single member.
  std::vector<std::pair<TMember, TMember>> ranges;
  std::vector<TMember> singles;
  const TMember* m = members.Members();
  std::size_t count = 0;
  while (m[count] != 0) ++count;
  for (std::size_t i = 0; i < count;) {
    if (i + 3 < count && m[i + 1] == '.' && m[i + 2] == '.') {
      ranges.emplace_back(m[i], m[i + 3]);
      i += 4;
    } else {
      singles.push_back(m[i]);
      ++i;
    }
  }
  const auto decide = [&ranges, &singles](char32_t value, bool whole) {
    if (whole) {
      for (const auto& r : ranges) {
        if (r.first <= value && value <= r.second) return ic::charsets::kRewriteKeep;
      }
      for (const TMember s : singles) {
        if (s == value) return ic::charsets::kRewriteKeep;
      }
    }
    return ic::charsets::kRewriteDrop;
  };
  const std::int64_t start = FindFirstChange(decide);
  if (start >= 0) RewriteFrom(start, decide);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ReplaceChars(const TChar* set,
                                                                   std::int32_t replacement) {
  if (set == nullptr || *set == 0) return *this;
  if constexpr (sizeof(TChar) == 1) {
    if (replacement < 1 || replacement > 127) return *this;
  } else {
    // Any unit, 0 included: a zero unit inside the text is data.
    if (replacement < 0 || replacement > 0xFFFF) return *this;
  }
  const ic::charsets::TArgumentSet<TChar> members(set);
  const auto to = static_cast<char32_t>(replacement);
  const auto decide = [&members, to](char32_t value, bool whole) {
    return whole && members.IsMember(value) ? to : ic::charsets::kRewriteKeep;
  };
  const std::int64_t start = FindFirstChange(decide);
  if (start >= 0) RewriteFrom(start, decide);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveSections(const ICCharSet<TChar>& open,
                                                                     const ICCharSet<TChar>& close,
                                                                     std::int32_t escape,
                                                                     bool noNesting) {
  if (open.Members()[0] == 0 || close.Members()[0] == 0) return *this;
  const bool toggle = open == close;
  const char32_t escapeValue =
      ic::charsets::IsCodepointArgument<TChar>(escape) ? static_cast<char32_t>(escape) : 0;
  _MakeWritable();
  const std::int64_t length = GetLength();
  const TChar* p = m_pData;
  const TChar* const end = p + length;
  TChar* w = m_pData;
  std::int64_t depth = 0;
  while (p < end) {
    const TChar* const here = p;
    const ic::charsets::TReadChar c = ic::charsets::ReadSetChar(p, end);
    p += c.length;
    if (c.whole && escapeValue != 0 && c.value == escapeValue) {
      const std::int64_t next = p < end ? ic::charsets::ReadSetChar(p, end).length : 0;
      if (depth == 0) {
        ic::charsets::WriteKept(w, here, c);
        std::memmove(w, p, static_cast<std::size_t>(next) * sizeof(TChar));
        w += next;
      }
      p += next;
      continue;
    }
    if (c.whole && ic::charsets::MatchesFirst(open, c.value) && open.MatchRest(p, end)) {
      if (toggle) {
        depth = depth == 0 ? 1 : 0;
      } else if (!(noNesting && depth > 0)) {
        ++depth;
      }
      continue;
    }
    if (depth > 0) {
      if (c.whole && ic::charsets::MatchesFirst(close, c.value) && close.MatchRest(p, end)) --depth;
      continue;
    }
    ic::charsets::WriteKept(w, here, c);
  }
  if (w != end) _SetStringEnd(w);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveSections(const TChar* open,
                                                                     const TChar* close,
                                                                     bool noNesting) {
  const ic::charsets::TArgumentSet<TChar> o(open);
  const ic::charsets::TArgumentSet<TChar> c(close);
  return RemoveSections(o, c, 0, noNesting);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveSections(std::int32_t open,
                                                                     std::int32_t close,
                                                                     std::int32_t escape,
                                                                     bool noNesting) {
  if (!ic::charsets::IsCodepointArgument<TChar>(open) ||
      !ic::charsets::IsCodepointArgument<TChar>(close)) {
    return *this;
  }
  const ICCharSet<TChar> o(static_cast<char32_t>(open));
  const ICCharSet<TChar> c(static_cast<char32_t>(close));
  return RemoveSections(o, c, escape, noNesting);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Translate(const ICCharSet<TChar>& source,
                                                                const ICCharSet<TChar>& target) {
  using TMember = typename ICCharSet<TChar>::TMember;
  const TMember* const from = source.Members();
  if (from[0] == 0) return *this;
  const TMember* const to = target.Members();
  std::size_t targetCount = 0;
  while (to[targetCount] != 0) ++targetCount;
  const bool single = source.IsSingle();
  const bool fold = source.IsFolded();
  const auto decide = [from, to, targetCount, single, fold](char32_t value, bool whole) {
    if (!whole || value == 0) return ic::charsets::kRewriteKeep;
    if (sizeof(TChar) == 2 && value > 0xFFFF) return ic::charsets::kRewriteKeep;
    auto v = static_cast<TMember>(value);
    if (fold) v = ICCharSet<TChar>::FoldMember(v);
    for (std::size_t i = 0; from[i] != 0; ++i) {
      if (from[i] == v) {
        return i < targetCount ? static_cast<char32_t>(to[i]) : ic::charsets::kRewriteDrop;
      }
      if (single) break;
    }
    return ic::charsets::kRewriteKeep;
  };
  const std::int64_t start = FindFirstChange(decide);
  if (start < 0) return *this;
  std::int64_t reserve = -1;
  if constexpr (sizeof(TChar) == 1) {
    // A folding source can match a text character shorter than its member, so
    // it takes the growing path too.
    if (fold || ICCharSet<TChar>::TranslationGrows(source, target)) {
      std::int64_t count = 0;
      const char* const end = m_pData + GetLength();
      for (const char* p = m_pData; p < end; p += ic::charsets::ReadSetChar(p, end).length) ++count;
      reserve = count > INT64_MAX / 4 ? INT64_MAX : count * 4;
    }
  }
  RewriteFrom(start, decide, reserve);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Translate(const TChar* source,
                                                                const TChar* target) {
  const ic::charsets::TArgumentSet<TChar> s(source);
  const ic::charsets::TArgumentSet<TChar> t(target);
  return Translate(s, t);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Translate(const TChar* source,
                                                                std::int32_t target) {
  // 0 is the empty target: every source member is removed.
  if (target != 0 && !ic::charsets::IsCodepointArgument<TChar>(target)) return *this;
  const ic::charsets::TArgumentSet<TChar> s(source);
  const ICCharSet<TChar> t(static_cast<char32_t>(target));
  return Translate(s, t);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Translate(std::int32_t source,
                                                                const TChar* target) {
  if (!ic::charsets::IsCodepointArgument<TChar>(source)) return *this;
  const ICCharSet<TChar> s(static_cast<char32_t>(source));
  const ic::charsets::TArgumentSet<TChar> t(target);
  return Translate(s, t);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Translate(std::int32_t source,
                                                                std::int32_t target) {
  if (!ic::charsets::IsCodepointArgument<TChar>(source) ||
      !ic::charsets::IsCodepointArgument<TChar>(target)) {
    return *this;
  }
  return ReplaceCodepoint(static_cast<char32_t>(source), static_cast<char32_t>(target));
}
