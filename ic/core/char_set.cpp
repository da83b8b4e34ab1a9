// ICCharSet for both character types, instantiated here once.
#include "ic/core/char_set.h"

#include <cstddef>

#include "ic/core/char_traits.h"
#include "ic/core/utf8.h"

namespace {

// The list of `count` members of TMember, inline when count + 1 fits the
// inline slots, else from operator new[] (`heap` set).
template <class TMember, std::size_t kSlots>
TMember* MemberStorage(TMember (&inlineList)[kSlots], std::size_t count, bool& heap) {
  if (count + 1 < kSlots) return inlineList;
  heap = true;
  return new TMember[count + 1];
}

}  // namespace

template <class TChar>
typename ICCharSet<TChar>::TMember ICCharSet<TChar>::FoldMember(TMember value) {
  return TCharTraits<TChar>::FoldUp(value);
}

template <class TChar>
void ICCharSet<TChar>::BuildList(const TChar* setText, bool forceCopy) {
  if constexpr (sizeof(TChar) == 1) {
    // UTF-8: one member per decoded sequence; the list is always the set's own.
    TMember* list =
        MemberStorage(m_Inline, static_cast<std::size_t>(CountUTF8Codepoints(setText)), m_Heap);
    m_pMembers = list;
    for (TUTF8Sequence s = ReadUTF8Sequence(setText); s.length != 0;
         s = ReadUTF8Sequence(setText)) {
      *list++ = m_Fold ? FoldMember(s.codepoint) : s.codepoint;
      setText += s.length;
    }
    *list = 0;
  } else {
    // UTF-16: one member per unit, copied only when folding or asked to.
    if (!m_Fold && !forceCopy) {
      m_pMembers = setText;
      return;
    }
    const std::size_t count = TCharTraits<TChar>::Length(setText);
    TMember* list = MemberStorage(m_Inline, count, m_Heap);
    m_pMembers = list;
    for (std::size_t i = 0; i < count; ++i) list[i] = m_Fold ? FoldMember(setText[i]) : setText[i];
    list[count] = 0;
  }
}

template <class TChar>
ICCharSet<TChar>::ICCharSet(const TChar* setText, bool foldCase, bool forceCopy)
    : m_pMembers(m_Inline), m_Fold(foldCase) {
  m_Inline[0] = 0;
  if (setText == nullptr || setText[0] == 0) return;
  BuildList(setText, forceCopy);
  m_Single = m_pMembers[0] == 0 || m_pMembers[1] == 0;
}

template <class TChar>
ICCharSet<TChar>::ICCharSet(char32_t codepoint) : m_pMembers(m_Inline) {
  // A wide set keeps one unit; a codepoint beyond 16 bits is no unit.
  const bool fits = sizeof(TMember) >= sizeof(char32_t) || codepoint <= 0xFFFF;
  m_Inline[0] = fits ? static_cast<TMember>(codepoint) : TMember{0};
  m_Inline[1] = 0;
}

template <class TChar>
ICCharSet<TChar>::~ICCharSet() {
  if (m_Heap) delete[] m_pMembers;
}

template <class TChar>
bool ICCharSet<TChar>::operator==(const ICCharSet& other) const {
  for (const TMember *a = m_pMembers, *b = other.m_pMembers;; ++a, ++b) {
    if (*a == 0 || *b == 0) return *a == *b;
    if (*a != *b) return false;
  }
}

template <class TChar>
bool ICCharSet<TChar>::IsMember(char32_t codepoint) const {
  if (codepoint == 0) return false;
  if (sizeof(TMember) < sizeof(char32_t) && codepoint > 0xFFFF) return false;
  TMember value = static_cast<TMember>(codepoint);
  if (m_Fold) value = FoldMember(value);
  if (m_Single) return m_pMembers[0] == value;
  for (const TMember* member = m_pMembers; *member != 0; ++member) {
    if (*member == value) return true;
  }
  return false;
}

template class ICCharSet<char>;
template class ICCharSet<char16_t>;
