// Case-insensitive comparison and case rewriting of NUL-terminated UTF-8 text.
//
// Everything here walks with ReadUTF8Sequence (utf8.h), so the lead-byte rule,
// its bounds at the terminator and its unchecked decoding hold here too, and
// maps single codepoints with CodepointToLower / CodepointToUpper
// (case_mapping.h): simple one-to-one mappings, so 'ß' never becomes "SS".
//
// Fold direction. The comparisons fold both sides DOWN (CodepointToLower).
// Character sets and the searches built on them fold UP (ICCharSet). The two
// agree on ordinary letters and disagree where Unicode's mappings are not
// symmetric:
//
//   CompareUTF8NoCase("\u017F", "s") != 0    (long s has no lower mapping)
//   CompareUTF8NoCase("\u0130", "i") == 0    (dotted capital I lowers to i)
//   CompareUTF8NoCase("\u212A", "k") == 0    (Kelvin sign lowers to k)
//   (compiled and run in ic/core/header_examples_test.cpp)
//
// while an upper-folding set holds U+017F and 's' as the same member and tells
// U+0130 from 'i'.
//
// Rewriting. A mapping can change a codepoint's UTF-8 length (U+023A, 2 bytes,
// lowers to U+2C65, 3 bytes). MapUTF8InPlace keeps the byte length and so
// leaves such codepoints as they are; MapUTF8Buffer rewrites the whole text and
// can grow or shrink it. Both write a new form only for a well-formed sequence
// (the shortest UTF-8 form of its value) whose value the mapping changes; every
// other sequence keeps its source bytes, so malformed bytes (stray
// continuation bytes, overlong, cut or unchecked sequences) pass through
// unchanged: "caf\xE9 au" keeps its blank and its 'a'.
#pragma once

#include <cstdint>
#include <memory>

// A codepoint mapping for the rewrites, such as CodepointToLower.
using TCodepointMapping = std::uint32_t (*)(std::uint32_t);

// Compares at most n codepoints of `a` and `b`; with `fold` set both sides go
// through CodepointToLower first. Results as CompareUTF8CodepointsBy (utf8.h):
// 0 for n <= 0 or n equal pairs; -1 / 1 at the first unequal pair by unsigned
// value; when one text ends first -1 if it is `a`, 1 if it is `b`, 0 when both
// end together. Neither text may be null.
std::int32_t CompareUTF8Codepoints(const char* a, const char* b, std::int64_t n, bool fold);

// Compares two whole texts codepoint by codepoint after CodepointToLower on
// both sides. -1 when a's first differing mapped value is smaller (unsigned) or
// `a` ends first, 1 when b's is smaller or `b` ends first, 0 when both end
// together ("" and "" give 0). Neither text may be null.
std::int32_t CompareUTF8NoCase(const char* a, const char* b);

// CompareUTF8NoCase over at most n codepoints; n <= 0 gives 0.
std::int32_t CompareUTF8NoCaseN(const char* a, const char* b, std::int64_t n);

// Rewrites `text` in place through `mapping` (not null), keeping its byte
// length: a well-formed sequence whose mapped value has the same UTF-8 length
// is written over; one whose mapped value is longer or shorter, or has no UTF-8
// form, keeps its source bytes (so U+023A stays when lower-cased), as does a
// malformed sequence. A null text does nothing.
void MapUTF8InPlace(char* text, TCodepointMapping mapping);

// MapUTF8InPlace with CodepointToLower.
void ToLowerUTF8InPlace(char* text);

// MapUTF8InPlace with CodepointToUpper.
void ToUpperUTF8InPlace(char* text);

// Rewrites the NUL-terminated text in `buffer`, a buffer of `size` bytes
// (terminator included), through `mapping`, letting codepoints change length.
// Returns:
//   0      done; the buffer holds the mapped text and its terminator;
//   22     `buffer` is null or `size` is 0 or less; nothing is read or written;
//   other  the buffer is too small: the size needed (mapped bytes + 1); the
//          text is untouched. Ask again with a buffer of that size.
// (22 is also a possible size needed; the two cannot be confused because the
// first needs a null buffer or a size below 1.)
// A sequence that maps to its own value, and a malformed one, keeps its source
// bytes; a mapped value without a UTF-8 form is dropped. `mapping` must not be
// null. The text is rewritten in place when no
// codepoint grows; otherwise it is built in one temporary array (operator
// new[]) and copied back. The text must end inside the buffer.
std::int64_t MapUTF8Buffer(char* buffer, std::int64_t size, TCodepointMapping mapping);

// MapUTF8Buffer with CodepointToLower.
std::int64_t ToLowerUTF8Buffer(char* buffer, std::int64_t size);

// MapUTF8Buffer with CodepointToUpper.
std::int64_t ToUpperUTF8Buffer(char* buffer, std::int64_t size);

// ---- Whole texts of a known length (the ICString conversions) ----
//
// These take the text's length in bytes and treat a zero byte inside it as a
// sequence of its own that maps to itself, so text after it is rewritten too.

// Same-length rewrite of [text, text + length) by the table (lower when
// `lower`, else upper), as MapUTF8InPlace does.
void MapUTF8CaseInPlace(char* text, std::int64_t length, bool lower);

// Full rewrite in place: returns the new length and writes a terminator there;
// returns -1 and leaves the text untouched when some sequence grows (then
// call MapUTF8CaseGrown).
std::int64_t MapUTF8CaseFull(char* text, std::int64_t length, bool lower);

// The full rewrite of [text, text + length) into a new array with a
// terminator; `length` becomes its length in bytes.
std::unique_ptr<char[]> MapUTF8CaseGrown(const char* text, std::int64_t& length, bool lower);
