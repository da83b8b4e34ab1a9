// ICCharSet: the character-set argument of the search, scan, tokenizing,
// filtering and translation operations.
//
// A set is built from a set text and holds its characters as an ordered,
// zero-terminated member list: members in the order of the text, duplicates
// kept, 0 never a member (a 0 that arises while the list is built ends it).
//
//   ICCharSet<char>      members are codepoints (char32_t) decoded from UTF-8
//                        set text by the lead-byte rule (utf8.h);
//   ICCharSet<char16_t>  members are UTF-16 code units (char16_t); a surrogate
//                        pair in the set text gives two members.
//
// Operations read the member list directly (membership, list order, the
// single-member shortcut); IsMember is the plain membership test.
//
// Fold. A set built with foldCase holds its members folded UP: CodepointToUpper
// for char sets, UTF16UnitToUpper (the C runtime's towupper, locale-dependent)
// for wide sets. A character tested against such a set must be folded the same
// way first (FoldMember; IsMember does it). Note that the case-insensitive
// comparisons fold DOWN (utf8_case.h), so a folded set holds U+017F and 's' as
// the same member, while CompareUTF8NoCase finds them different; a folded set
// tells U+0130 from 'i', while CompareUTF8NoCase finds them equal.
//
// Storage. Up to 254 members sit in the object itself; more go to a list from
// operator new[] that the set releases. A wide set built without foldCase and
// without forceCopy copies nothing: its member list IS the caller's text, which
// must stay alive and unchanged while the set is used (changing it changes the
// set). Because the list may point into the object, a set has no copy or move:
// build it where it is used, usually as a local for the length of one call.
//
// A built set is only read, so several threads may read one set at once.
#pragma once

#include <concepts>
#include <cstdint>

namespace ic::detail {

template <class TChar>
struct TCharSetMember;
template <>
struct TCharSetMember<char> {
  using Type = char32_t;
};
template <>
struct TCharSetMember<char16_t> {
  using Type = char16_t;
};

}  // namespace ic::detail

template <class TChar>
class ICCharSet {
 public:
  // A member: a codepoint for char sets, a UTF-16 unit for wide sets.
  using TMember = typename ic::detail::TCharSetMember<TChar>::Type;

  // Slots of the inline list, terminator included: up to 254 members stay
  // inline (a list of count + 1 slots is inline when count + 1 < 256).
  static constexpr int kInlineSlots = 256;

  // A set of the characters of the NUL-terminated `setText` (null or "": the
  // empty set). With `foldCase` each member is folded up (FoldMember).
  // char form: decodes the UTF-8 text; `forceCopy` is ignored, the list is
  // always the set's own. A malformed sequence (cut short, stray, overlong)
  // is a member of its own value, which only the same bytes match.
  // char16_t form: copies the units only when `foldCase` or `forceCopy` is set;
  // otherwise borrows `setText` as its member list (see the header comment).
  // A list of 255 members or more raises std::bad_alloc when memory runs out.
  explicit ICCharSet(const TChar* setText, bool foldCase = false, bool forceCopy = false);

  // A set of one member, stored as given and not folded; single, not heap.
  // 0 gives the empty set. char form: any value (one above 0x10FFFF matches no
  // decoded text). char16_t form: a value up to 0xFFFF is one unit (a surrogate
  // value included); a value above 0xFFFF has no single unit, so the set is
  // empty and matches nothing (it never holds the truncated low 16 bits).
  explicit ICCharSet(char32_t codepoint);

  // Integer literals (0, 0x41) and narrow chars, which would otherwise be
  // ambiguous between the two constructors above: an int goes through
  // char32_t (a negative value matches nothing), a char gives its byte value,
  // U+0000-U+00FF.
  template <class T>
  requires std::same_as<T, int> || std::same_as<T, char>
  explicit ICCharSet(T value)
      : ICCharSet(std::same_as<T, char> ? static_cast<char32_t>(static_cast<unsigned char>(value))
                                        : static_cast<char32_t>(value)) {}

  // Releases the member list when the set allocated it.
  ~ICCharSet();

  ICCharSet(const ICCharSet&) = delete;
  ICCharSet& operator=(const ICCharSet&) = delete;

  // True when both member lists are the same sequence (same members, same
  // order, same length). The flags are not compared: a folded and an unfolded
  // set with the same members are equal; a borrowed list compares by content.
  bool operator==(const ICCharSet& other) const;

  // The zero-terminated member list (the caller's text for a borrowed wide
  // set); never null.
  const TMember* Members() const { return m_pMembers; }

  // True when the list was allocated by the set and is released by it.
  bool IsHeap() const { return m_Heap; }
  // True when the list has at most one member, as it was when the set was built.
  bool IsSingle() const { return m_Single; }
  // True when the members were folded up when the set was built.
  bool IsFolded() const { return m_Fold; }

  // The fold of sets: CodepointToUpper for char sets, UTF16UnitToUpper for
  // wide sets.
  static TMember FoldMember(TMember value);

  // True when `codepoint`, folded first when the set folds, is a member (for a
  // single set: equals the first member). 0 is never a member; for wide sets a
  // value above 0xFFFF is never a member (a codepoint is not one unit).
  bool IsMember(char32_t codepoint) const;

  // Completes a delimiter whose first member matched the character before
  // `cursor`: members 1, 2, ... must match the characters at the cursor in
  // order (folded first when the set folds), reading no further than `limit`
  // (null: the first zero unit). On a match the cursor moves past them and the
  // result is true; a single set is true at once. Otherwise false, cursor
  // unchanged. A char sequence cut short matches nothing. (ic/charsets/)
  bool MatchRest(const TChar*& cursor, const TChar* limit = nullptr) const;

  // True when some source member is shorter in UTF-8 than the target member
  // at the same index (the two lists walked in step while both have members),
  // so a translation from `source` to `target` may grow a char string; false
  // for an empty source. (ic/charsets/)
  static bool TranslationGrows(const ICCharSet& source, const ICCharSet& target);

 private:
  void BuildList(const TChar* setText, bool forceCopy);

  TMember m_Inline[kInlineSlots];
  const TMember* m_pMembers;
  bool m_Heap = false;
  bool m_Single = true;
  bool m_Fold = false;
};

extern template class ICCharSet<char>;
extern template class ICCharSet<char16_t>;
