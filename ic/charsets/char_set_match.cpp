// ICCharSet members of the delimiter and translation operations.
#include <cstdint>

#include "ic/charsets/set_rewrite.h"
#include "ic/core/char_set.h"

// Matches the members after the first as a literal sequence at the cursor, which moves only on a
// full match, and tells whether a pairwise translation can lengthen UTF-8 text.
template <class TChar>
bool ICCharSet<TChar>::MatchRest(const TChar*& cursor, const TChar* limit) const {
  if (m_Single) return true;
  const TChar* p = cursor;
  for (const TMember* member = m_pMembers + 1; *member != 0; ++member) {
    if (p == limit || *p == 0) return false;
    const ic::charsets::TReadChar c = ic::charsets::ReadSetChar(p, limit);
    if (!c.whole) return false;
    auto value = static_cast<TMember>(c.value);
    // Only the text side is folded here, so a folding set matches only members already stored in
    // folded form.
    if (m_Fold) value = FoldMember(value);
    if (value != *member) return false;
    p += c.length;
  }
  cursor = p;
  return true;
}

namespace {
// UTF-8 length by value alone, as the growth test counts it.
int GrowthLength(char32_t value) {
  return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
}
}  // namespace

template <class TChar>
bool ICCharSet<TChar>::TranslationGrows(const ICCharSet& source, const ICCharSet& target) {
  const TMember* s = source.m_pMembers;
  const TMember* t = target.m_pMembers;
  // Source members past the target's end have no pair and cannot grow the text: "ab" to "x"
  // compares only a with x.
  for (; *s != 0 && *t != 0; ++s, ++t) {
    // For example, a to U+00E9 gives 1 < 2, so one such pair is enough.
    if (GrowthLength(*s) < GrowthLength(*t)) return true;
  }
  return false;
}

template bool ICCharSet<char>::MatchRest(const char*&, const char*) const;
template bool ICCharSet<char16_t>::MatchRest(const char16_t*&, const char16_t*) const;
template bool ICCharSet<char>::TranslationGrows(const ICCharSet&, const ICCharSet&);
template bool ICCharSet<char16_t>::TranslationGrows(const ICCharSet&, const ICCharSet&);
