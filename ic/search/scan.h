// Set-driven scans and counting over plain UTF-8 `char` and UTF-16 `char16_t`
// text.
//
// A set is a NUL-terminated text: for UTF-8 every codepoint of it is a member,
// for UTF-16 every unit. Membership is exact (no case folding). The value 0 is
// never a member, so a zero unit inside a string's text is outside every set;
// a malformed sequence (an overlong form among them) has no codepoint value
// and is outside every set too.
//
// The scans take the membership test as a predicate over the lookup result
// (a pointer into the set text, or null): IsSetMember and IsNotSetMember are
// the two that the library uses, and the scan cores recognise them and run a
// loop without a call per character (an ASCII set becomes a 128-entry table).
// Any other predicate is called once per character.
//
// Walks follow the lead-byte rule of ic/core/utf8.h and stay inside their
// range: forward walks stop at the first zero unit or at `end`, backward walks
// never step before `begin`. Nothing here allocates.
#pragma once

#include <cstdint>

// The set lookup of one character: where `codepoint` (UTF-8) or `unit`
// (UTF-16) stands in the set text, or null when it is not a member (0 is
// never one). `set` must not be null.
const char* LookUpSetMember(const char* set, char32_t codepoint);
const char16_t* LookUpSetMember(const char16_t* set, char16_t unit);

// Predicates over a lookup result: a member (not null), not a member (null).
bool IsSetMember(const char* lookup);
bool IsSetMember(const char16_t* lookup);
bool IsNotSetMember(const char* lookup);
bool IsNotSetMember(const char16_t* lookup);

// Counts the codepoints of the UTF-8 text equal to `codepoint`, decoded by the
// lead-byte rule (a null text counts as empty). 0, a surrogate and a value
// above 0x10FFFF count nothing (they have no UTF-8 form of their own).
std::uint32_t CountUTF8Occurrences(const char* text, char32_t codepoint);
// Counts the units of the UTF-16 text equal to `unit` (a null text counts as
// empty; 0 counts nothing; a high surrogate counts that unit only).
std::uint32_t CountUTF16Occurrences(const char16_t* text, char16_t unit);

namespace ic::detail {

template <class TChar>
using TSetPredicate = bool (*)(const TChar*);

// The first character at or after `text`, before the first zero unit and
// before `end` (null: no bound), for which predicate(lookup) holds; null when
// none. `set` must not be null.
const char* ScanForward(const char* text, const char* end, const char* set,
                        TSetPredicate<char> predicate);
const char16_t* ScanForward(const char16_t* text, const char16_t* end, const char16_t* set,
                            TSetPredicate<char16_t> predicate);
// The last character of [begin, end) for which predicate(lookup) holds, or
// null. UTF-8 sequences are read backwards and never before `begin` (a run of
// continuation bytes that reaches it takes its first byte as the lead).
const char* ScanBackward(const char* begin, const char* end, const char* set,
                         TSetPredicate<char> predicate);
const char16_t* ScanBackward(const char16_t* begin, const char16_t* end, const char16_t* set,
                             TSetPredicate<char16_t> predicate);

// Occurrences of `value` in the `length` units at `text`, up to the first zero
// unit among them: decoded codepoints of UTF-8 text (a value without a UTF-8
// form counts nothing), units of UTF-16 text (a value above 0xFFFF counts
// nothing). 0 counts nothing.
std::uint64_t CountChar(const char* text, std::int64_t length, char32_t value);
std::uint64_t CountChar(const char16_t* text, std::int64_t length, char32_t value);

}  // namespace ic::detail

namespace ic::detail {

// The separators of the whole-word search by default: space , . ; : ! ? CR
// LF " < > ( ) [ ] (16 characters; TAB is not among them).
template <class TChar>
inline constexpr TChar kWordSeparators[] = {' ', ',', '.', ';', ':', '!', '?', '\r', '\n',
                                            '"', '<', '>', '(', ')', '[', ']', 0};

}  // namespace ic::detail
