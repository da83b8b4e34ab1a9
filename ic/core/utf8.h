// UTF-8 codepoint primitives over plain NUL-terminated `char` text.
//
// Every walk over 8-bit text steps by sequences, and validates nothing beyond
// where a sequence ends (the lead-byte rule, as the rest of the library calls
// it). A lead byte announces a length:
//
//   first byte   0x00-0x7F  0x80-0xBF  0xC0-0xDF  0xE0-0xEF  0xF0-0xFF
//   announced    1          1          2          3          4
//
// and its sequence takes the continuation bytes (0x80-0xBF) that follow it, up
// to that length. A sequence ends before the first byte that is not a
// continuation byte, so an ASCII byte or another lead byte is never part of
// the sequence before it: malformed bytes never hide a separator, a
// terminator or markup. A lone lead byte, a lead whose sequence is cut short
// and a stray continuation byte (0x80-0xBF where no lead takes it) are each
// one codepoint of their own. On well-formed text this is the usual UTF-8
// segmentation; on malformed text it is the same forwards and backwards.
//
// Values. A whole sequence (ASCII, or a lead with all the continuation bytes it
// announces) decodes as usual: the lead's bits under 0x3F >> (L - 1), then six
// bits of each continuation byte; surrogates and values above 0x10FFFF as they
// come. A sequence that is not whole (a lone lead, a lead cut short, a stray
// continuation byte) and an overlong form (a whole sequence whose value has a
// shorter form: C0 AE, E0 80 AF, F0 80 80 AE, F8 80 80 AE all spell '.') are
// malformed: they decode to kMalformedUTF8 | length << 24 | their bytes, the
// first one highest (a lone C3 gives 0x810000C3, E2 82 gives 0x8200E282, C0 AE
// gives 0x8200C0AE; four bytes keep the lead's low four bits and six bits of
// each continuation byte). That is a value above any codepoint, so malformed
// bytes never read as a character they are not (a control, a separator, a
// dot, a letter), no codepoint argument finds them, they equal only the same
// malformed bytes, and a rewrite that writes back what it read copies them as
// they are: no operation turns bytes of 0x80 and above into ASCII.
//
// Bounds. Forward walks stop at the first zero byte (or at a limit they are
// given), which cuts a sequence short as any other non-continuation byte
// does. Backward walks never step before the start they are given, and look
// at most four bytes back.
//
// Not the converter's rule. The UTF-8 to UTF-16 converter
// (ic/core/utf_convert.cpp) replaces each maximal ill-formed subpart
// by one U+FFFD, because its output is UTF-16 that must be the same on every
// target; a walk here instead keeps malformed bytes as characters of their
// own, with values no codepoint has, so that it never hides an ASCII byte and
// a rewrite copies them as they were. The two agree on well-formed text and
// may split malformed text differently: C0 AE (an overlong '.') is one
// character of two bytes here and two U+FFFD there.
//
// ReadUTF8Sequence and ReadUTF8SequenceBefore are the one place where a
// sequence is measured and decoded; every walk of the library steps with them.
// They are inline because every codepoint of every walk goes through them.
//
// Codepoints are char32_t values; counts are int64_t and count sequences, byte
// lengths count bytes. No function here allocates. Texts must not be null.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One decoded sequence: its value and its length in bytes (0 at the end).
struct TUTF8Sequence {
  char32_t codepoint;
  std::int64_t length;
};

// The sequence length that the byte `lead` announces, 1 to 4 (table above): 1
// for ASCII and for a continuation byte, which opens no sequence. A sequence
// is as long only when that many continuation bytes follow; ReadUTF8Sequence
// measures it.
constexpr int UTF8LeadLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// True for 0x80-0xBF, the bytes that continue a sequence.
constexpr bool IsUTF8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The mark of the value a malformed sequence decodes to (header comment).
inline constexpr char32_t kMalformedUTF8 = 0x80000000u;

// The value of the `length` (1 to 4) bytes at `p` read as a malformed
// sequence: a sequence that is not whole, or an overlong form.
inline char32_t MalformedUTF8Value(const char* p, std::int64_t length) {
  char32_t bytes = 0;
  if (length == 4) {
    // Only an overlong form is four bytes long; its continuation bytes carry
    // six bits each, its lead four.
    bytes = static_cast<unsigned char>(p[0]) & 0x0Fu;
    for (int i = 1; i < 4; ++i) bytes = (bytes << 6) | (static_cast<unsigned char>(p[i]) & 0x3Fu);
  } else {
    for (std::int64_t i = 0; i < length; ++i) bytes = (bytes << 8) | static_cast<unsigned char>(p[i]);
  }
  return kMalformedUTF8 | static_cast<char32_t>(length) << 24 | bytes;
}

// True when `value`, decoded from a whole sequence of `length` bytes, has a
// shorter UTF-8 form: the sequence is an overlong form.
constexpr bool IsOverlongUTF8(char32_t value, std::int64_t length) {
  return length == 2 ? value < 0x80 : length == 3 ? value < 0x800 : length == 4 && value < 0x10000;
}

// True for a value that MalformedUTF8Value gives.
constexpr bool IsMalformedUTF8Value(char32_t value) {
  return (value & kMalformedUTF8) != 0;
}

// Reads the sequence that starts at `text`: the lead and the continuation bytes
// after it, up to the length it announces, ended early by any other byte (the
// terminator included) and, when `limit` is not null, at `limit`; and its
// value (header comment). At the terminator or at `limit` the result is {0, 0}.
inline TUTF8Sequence ReadUTF8Sequence(const char* text, const char* limit = nullptr) {
  if (text == limit) return {0, 0};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, lead == 0 ? 0 : 1};
  if (lead < 0xC0) return {MalformedUTF8Value(text, 1), 1};  // a stray continuation byte
  const int announced = UTF8LeadLength(lead);
  char32_t value = lead & (0x3Fu >> (announced - 1));
  std::int64_t length = 1;
  for (; length < announced; ++length) {
    if (text + length == limit) break;
    const auto byte = static_cast<unsigned char>(text[length]);
    if (!IsUTF8Continuation(byte)) break;
    value = (value << 6) | (byte & 0x3Fu);
  }
  if (length < announced || IsOverlongUTF8(value, length)) {
    return {MalformedUTF8Value(text, length), length};
  }
  return {value, length};
}

// Reads the sequence whose last byte is end[-1], as the forward walk would
// have read it when it stopped at `end`: the continuation bytes before `end`
// belong to the lead before them when it announces that many, else end[-1] is
// a stray continuation byte of its own. Never reads before `start` (null: no
// bound; the caller then guarantees a byte that is not a continuation byte
// before `end`) nor more than four bytes back. Returns {0, 0} when end is
// start.
inline TUTF8Sequence ReadUTF8SequenceBefore(const char* start, const char* end) {
  if (end == start) return {0, 0};
  const char* p = end - 1;
  const auto last = static_cast<unsigned char>(*p);
  if (!IsUTF8Continuation(last)) {
    // ASCII, or a lone lead.
    return {last < 0x80 ? static_cast<char32_t>(last) : MalformedUTF8Value(p, 1), 1};
  }
  // Up to three continuation bytes, then the byte that would lead them.
  std::int64_t run = 1;
  while (run <= 3 && p != start && IsUTF8Continuation(static_cast<unsigned char>(p[-1]))) {
    --p;
    ++run;
  }
  const TUTF8Sequence stray = {MalformedUTF8Value(end - 1, 1), 1};
  if (run > 3 || p == start) return stray;
  const auto lead = static_cast<unsigned char>(p[-1]);
  const int announced = UTF8LeadLength(lead);
  if (lead < 0xC0 || run > announced - 1) return stray;
  if (run < announced - 1) return {MalformedUTF8Value(p - 1, run + 1), run + 1};
  char32_t value = lead & (0x3Fu >> (announced - 1));
  for (const char* q = p; q != end; ++q) {
    value = (value << 6) | (static_cast<unsigned char>(*q) & 0x3Fu);
  }
  if (IsOverlongUTF8(value, run + 1)) return {MalformedUTF8Value(p - 1, run + 1), run + 1};
  return {value, run + 1};
}

// The start of the sequence after the one at `text`; `text` itself at the
// terminator. For walks that need no values,
// `for (const char* p = text; *p != 0; p = StepUTF8(p))`; the library's own
// walks need the value too and call ReadUTF8Sequence.
inline const char* StepUTF8(const char* text) {
  return text + ReadUTF8Sequence(text).length;
}

// Bytes of the shortest UTF-8 form of `codepoint`: 1 to 4, or 0 for a value
// without one (0xD800-0xDFFF, above 0x10FFFF).
constexpr int UTF8EncodedLength(char32_t codepoint) {
  if (codepoint < 0x80) return 1;
  if (codepoint < 0x800) return 2;
  if (codepoint >= 0xD800 && codepoint <= 0xDFFF) return 0;
  if (codepoint < 0x10000) return 3;
  return codepoint <= 0x10FFFF ? 4 : 0;
}

// Writes the UTF-8 form of `codepoint` at `cursor` and advances the cursor past
// it; writes no terminator. Codepoint 0 writes one zero byte. A surrogate or a
// value above 0x10FFFF writes nothing, leaves the cursor and returns false.
bool EncodeUTF8Codepoint(char*& cursor, char32_t codepoint);

// Writes the UTF-16 form of `codepoint` at `cursor` and advances the cursor
// past it; writes no terminator. Values up to 0xFFFF (surrogates included) are
// one unit, 0x10000-0x10FFFF a surrogate pair; a value above 0x10FFFF writes
// nothing, leaves the cursor and returns false.
inline bool EncodeUTF16Codepoint(char16_t*& cursor, char32_t codepoint) {
  if (codepoint > 0x10FFFF) return false;
  if (codepoint < 0x10000) {
    *cursor++ = static_cast<char16_t>(codepoint);
    return true;
  }
  const char32_t v = codepoint - 0x10000;
  *cursor++ = static_cast<char16_t>(0xD800 + (v >> 10));
  *cursor++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  return true;
}

// The codepoint whose last byte lies just before `end`, decoded backwards with
// no start bound: the caller guarantees at least one byte before `end` and a
// byte that is not a continuation byte before the continuation bytes there.
// Walks that know their start use ReadUTF8SequenceBefore.
char32_t DecodeUTF8CodepointBefore(const char* end);

// The number of sequences from the start to the terminator (0 for "").
// Well-built blocks are counted 16 or 32 bytes at a time (utf8_count.h), a
// block with any malformed byte sequence by sequence, so the count always
// equals a walk of ReadUTF8Sequence steps.
std::int64_t CountUTF8Codepoints(const char* text);

// The byte length of the first n sequences, stopping at the terminator: an n
// beyond the text gives the text's byte length; n of 0 or less gives 0. This is
// how a count in codepoints becomes a count in bytes.
std::int64_t UTF8CodepointsToBytes(const char* text, std::int64_t n);

// Steps over at most n sequences of [text, end) as ReadUTF8Sequence measures
// them (a sequence that `end` cuts short ends there; a zero byte inside the
// range is a sequence of its own). Returns
// where the walk stopped and sets `count` to the sequences stepped (fewer than
// n only when the range ended first).
const char* StepUTF8Codepoints(const char* text, const char* end, std::int64_t n,
                               std::int64_t& count);

// The number of sequences in [text, end), counted as StepUTF8Codepoints steps.
inline std::int64_t CountUTF8CodepointsBetween(const char* text, const char* end) {
  std::int64_t count = 0;
  StepUTF8Codepoints(text, end, INT64_MAX, count);
  return count;
}

// The start of the sequence that holds the byte at `p`, looking back no
// further than `start`: `p` itself unless it is a continuation byte that a
// lead before it takes.
inline const char* UTF8SequenceStart(const char* start, const char* p) {
  if (!IsUTF8Continuation(static_cast<unsigned char>(*p))) return p;
  return p + 1 - ReadUTF8SequenceBefore(start, p + 1).length;
}

// The end of the range that n sequences of `text` can take: its terminator, or
// text + 4n when that comes first, and never beyond `limit` bytes (which must
// reach the terminator). Reads no byte past the terminator.
inline const char* UTF8BoundFor(const char* text, std::int64_t n, std::size_t limit) {
  if (n <= INT64_MAX / 4 && static_cast<std::size_t>(n) * 4 < limit) {
    limit = static_cast<std::size_t>(n) * 4;
  } else if (limit == SIZE_MAX) {
    return text + std::strlen(text);
  }
  const void* zero = std::memchr(text, 0, limit);
  return zero != nullptr ? static_cast<const char*>(zero) : text + limit;
}

// One 8-byte word of UTF-8, read in memory order (the first byte lowest), as
// masks with bit 7 of a byte standing for the byte: its continuation bytes,
// the continuation bytes its lead bytes announce inside the word, and those
// they announce in the next word (`spill`, in that word's byte positions).
// A word whose sequences are complete and well formed has announced (plus the
// spill of the word before) equal to continuation.
struct TUTF8WordShape {
  std::uint64_t continuation;
  std::uint64_t announced;
  std::uint64_t spill;
};

inline std::uint64_t LoadUTF8Word(const char* p) {
  static_assert(std::endian::native == std::endian::little, "word masks assume little endian");
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline TUTF8WordShape ShapeOfUTF8Word(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  // Bit 7 of each byte of `top2` is bits 7 and 6 of the byte ANDed, of
  // `top3` bits 7 to 5, of `top4` bits 7 to 4; the lower bits are not used.
  const std::uint64_t top2 = word & (word << 1);
  const std::uint64_t top3 = top2 & (word << 2);
  const std::uint64_t top4 = top3 & (word << 3);
  const std::uint64_t lead2 = top2 & kHigh;  // 0xC0 and above
  const std::uint64_t lead3 = top3 & kHigh;  // 0xE0 and above
  const std::uint64_t lead4 = top4 & kHigh;  // 0xF0 and above
  return {(word & kHigh) ^ lead2, (lead2 << 8) | (lead3 << 16) | (lead4 << 24),
          (lead2 >> 56) | (lead3 >> 48) | (lead4 >> 40)};
}

// The first sequence that decodes to `codepoint`, or null. A codepoint below
// 0x80 is searched as that byte, so 0 finds the terminator.
const char* FindUTF8Codepoint(const char* text, char32_t codepoint);

// The lead byte of the last sequence that decodes to `codepoint`, walking
// backwards from the terminator to the start, or null. A codepoint below 0x80 is
// searched as that byte, so 0 finds the terminator.
const char* FindLastUTF8Codepoint(const char* text, char32_t codepoint);

// When every byte of `set` is below 0x80: the length in bytes of the longest
// prefix of `text` without a byte of the set (the whole text for an empty set).
// A set holding any byte of 0x80 or above gives 0.
std::int64_t SpanNotInASCIISet(const char* text, const char* set);

// The same gate; the length in bytes of the longest prefix made of set bytes.
std::int64_t SpanInASCIISet(const char* text, const char* set);

// Counts codepoints from the start of `text` while each one's membership in the
// codepoints of `set` differs from `stopOnMember`. The count is in codepoints.
std::int64_t SpanUTF8Set(const char* text, const char* set, bool stopOnMember);

// The number of leading codepoints of `text` that are members of `set`.
inline std::int64_t SpanUTF8InSet(const char* text, const char* set) {
  return SpanUTF8Set(text, set, false);
}

// The number of leading codepoints of `text` that are not members of `set`.
inline std::int64_t SpanUTF8NotInSet(const char* text, const char* set) {
  return SpanUTF8Set(text, set, true);
}

// Copies whole sequences from `src` to `dst` until n sequences are copied or
// the terminator of `src` is reached; when k < n were copied, writes n - k zero
// bytes after them. Writes no terminator when n sequences were copied. The
// destination must hold the bytes copied plus n - k. Returns dst.
char* CopyUTF8Codepoints(char* dst, const char* src, std::int64_t n);

// Compares at most n codepoints of `a` and `b`, decoded forwards, after passing
// each value through `map` (a function from char32_t to char32_t). Returns 0
// for n <= 0 or when n pairs are equal; at the first unequal pair -1 when a's
// value is smaller, else 1; when one text ends first, -1 if it is `a`, 1 if it is
// `b`, and 0 when both end together.
template <class TMap>
std::int32_t CompareUTF8CodepointsBy(const char* a, const char* b, std::int64_t n, TMap map) {
  for (std::int64_t i = 0; i < n; ++i) {
    const TUTF8Sequence left = ReadUTF8Sequence(a);
    const TUTF8Sequence right = ReadUTF8Sequence(b);
    if (left.length == 0) return right.length == 0 ? 0 : -1;
    if (right.length == 0) return 1;
    const char32_t x = map(left.codepoint);
    const char32_t y = map(right.codepoint);
    if (x != y) return x < y ? -1 : 1;
    a += left.length;
    b += right.length;
  }
  return 0;
}

// CompareUTF8CodepointsBy without any mapping: exact comparison of at most n
// codepoints.
std::int32_t CompareUTF8N(const char* a, const char* b, std::int64_t n);
