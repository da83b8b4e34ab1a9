// Case-insensitive comparison and case rewriting of UTF-8 text. Every walk
// steps with ReadUTF8Sequence (utf8.h).
#include "ic/core/utf8_case.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "ic/core/case_mapping.h"
#include "ic/core/utf8.h"

namespace {

// The lower-case fold of the comparisons, inlined into every walk.
struct TFoldLower {
  char32_t operator()(char32_t codepoint) const { return CodepointToLower(codepoint); }
};

// True when the sequence `s` read at `source` is written anew with `mapped`:
// the value changes, and the source bytes are the UTF-8 form of the decoded
// value. Any other sequence keeps its bytes, so that malformed bytes (stray
// continuation bytes, overlong, cut or unchecked sequences) are never replaced
// by the form of a value they only decode to.
bool RewritesSequence(const char* source, const TUTF8Sequence& s, char32_t mapped) {
  if (mapped == s.codepoint) return false;
  char form[4];
  char* cursor = form;
  if (!EncodeUTF8Codepoint(cursor, s.codepoint)) return false;
  return cursor - form == s.length &&
         std::memcmp(form, source, static_cast<std::size_t>(s.length)) == 0;
}

// True when the bytes of `s`, read at `source`, are the shortest UTF-8 form of
// its value (RewritesSequence without the mapping): two- and three-byte forms
// by their bit patterns, others by encoding the value again.
bool IsShortestForm(const char* source, const TUTF8Sequence& s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  if (s.length == 2) {
    return bytes[0] >= 0xC2 && bytes[0] < 0xE0 && (bytes[1] & 0xC0) == 0x80;
  }
  if (s.length == 3 && (bytes[0] & 0xF0) == 0xE0) {
    return (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80 && s.codepoint >= 0x800 &&
           (s.codepoint < 0xD800 || s.codepoint > 0xDFFF);
  }
  char form[4];
  char* cursor = form;
  if (!EncodeUTF8Codepoint(cursor, s.codepoint)) return false;
  return cursor - form == s.length &&
         std::memcmp(form, source, static_cast<std::size_t>(s.length)) == 0;
}

// The bytes the sequence takes in the rewritten text: its own length when it is
// kept, else the mapped value's UTF-8 length (0: dropped, no UTF-8 form).
std::int64_t RewrittenLength(const char* source, const TUTF8Sequence& s, char32_t mapped) {
  return RewritesSequence(source, s, mapped) ? UTF8EncodedLength(mapped) : s.length;
}

// Writes the mapped text of `in` at `out` with its terminator. `out` may be
// `in` itself when no sequence grows: every write then stays at or behind the
// sequence being read.
void WriteMappedText(const char* in, char* out, TCodepointMapping mapping) {
  for (TUTF8Sequence s = ReadUTF8Sequence(in); s.length != 0; s = ReadUTF8Sequence(in)) {
    const char32_t mapped = mapping(s.codepoint);
    if (RewritesSequence(in, s, mapped)) {
      EncodeUTF8Codepoint(out, mapped);  // a value without a UTF-8 form writes nothing
    } else {
      std::memmove(out, in, static_cast<std::size_t>(s.length));
      out += s.length;
    }
    in += s.length;
  }
  *out = 0;
}

// ---- The rewrite of the table mappings ----
//
// One pass over a range [in, end) that may hold zero bytes (each is a
// sequence of its own that maps to itself): words of 8 ASCII bytes change
// case with a few integer operations, other sequences are decoded and mapped
// through the direct-index tables. Runs of sequences that keep their bytes are
// not touched while the output is the input (in place, nothing shrunk yet),
// and are moved in one copy once the output lags behind or lies elsewhere.

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// The case of 8 ASCII bytes: 'A'-'Z' (lower) or 'a'-'z' (upper) flip bit 5.
template <bool kLower>
std::uint64_t MapASCIIWord(std::uint64_t word) {
  constexpr std::uint64_t kFirst = kEveryByte * (kLower ? 'A' : 'a');
  constexpr std::uint64_t kLast = kEveryByte * (kLower ? 'Z' : 'z');
  // Bytes below 0x80 plus (0x80 - bound) set bit 7 exactly when they reach
  // the bound; no byte carries into the next.
  const std::uint64_t fromFirst = word + (kHighBits - kFirst);
  const std::uint64_t pastLast = word + (kHighBits - kLast - kEveryByte);
  const std::uint64_t letters = fromFirst & ~pastLast & kHighBits;
  return word ^ (letters >> 2);
}

template <bool kLower>
char MapASCIIByte(unsigned char byte) {
  const unsigned char first = kLower ? 'A' : 'a';
  return static_cast<char>(static_cast<unsigned>(byte - first) < 26u ? byte ^ 0x20 : byte);
}

template <bool kLower>
char32_t MapByTable(char32_t codepoint) {
  return kLower ? CodepointToLower(codepoint) : CodepointToUpper(codepoint);
}

// True when some lead byte of [text, end) may start a sequence whose mapping
// is longer (case_mapping.h); read only, 8 bytes at a time.
bool MayGrow(const char* text, const char* end) {
  constexpr std::uint64_t kMask = kEveryByte * kCaseGrowingLeadMask;
  constexpr std::uint64_t kValue = kEveryByte * kCaseGrowingLeadValue;
  for (; end - text >= 8; text += 8) {
    const std::uint64_t masked = (LoadUTF8Word(text) & kMask) ^ kValue;
    if (((masked - kEveryByte) & ~masked & kHighBits) != 0) return true;
  }
  for (; text != end; ++text) {
    if ((static_cast<unsigned char>(*text) & kCaseGrowingLeadMask) == kCaseGrowingLeadValue) {
      return true;
    }
  }
  return false;
}

// The bytes [in, end) take once mapped (a sequence that keeps its bytes
// counts its own length), and whether any sequence grows.
template <bool kLower>
std::int64_t MeasureMapped(const char* in, const char* end, bool& grows) {
  std::int64_t total = 0;
  grows = false;
  while (in != end) {
    const TUTF8Sequence s = ReadUTF8Sequence(in, end);
    if (s.length == 0) {  // a zero byte
      ++total;
      ++in;
      continue;
    }
    const std::int64_t length = RewrittenLength(in, s, MapByTable<kLower>(s.codepoint));
    total += length;
    grows = grows || length > s.length;
    in += s.length;
  }
  return total;
}

// Writes the mapped [in, end) at `out` and returns the end of what it wrote
// (no terminator). `out` is either `in` itself, when no sequence grows (with
// kKeepLength: every sequence whose mapping has another length keeps its
// bytes, so nothing moves), or a separate buffer with room for the result.
template <bool kLower, bool kKeepLength>
char* RewriteMapped(const char* in, const char* end, char* out) {
  const char* run = in;  // [run, in): bytes that keep their value, not yet at `out`
  const auto flush = [&] {
    const auto units = static_cast<std::size_t>(in - run);
    if (out != run) std::memmove(out, run, units);
    out += units;
  };
  while (in != end) {
    const auto lead = static_cast<unsigned char>(*in);
    if (lead < 0x80) {
      if (end - in >= 8) {
        // The ASCII bytes before the first byte of 0x80 or above (all 8 when
        // there is none): the word formula is exact for them, since a carry
        // from a higher byte only runs on into the bytes after it.
        const std::uint64_t word = LoadUTF8Word(in);
        const std::uint64_t high = word & kHighBits;
        const int ascii = high == 0 ? 8 : std::countr_zero(high) / 8;
        const std::uint64_t mapped = MapASCIIWord<kLower>(word);
        const std::uint64_t changed = (mapped ^ word) & (~std::uint64_t{0} >> (64 - 8 * ascii));
        if (changed != 0) {
          flush();
          std::memcpy(out, &mapped, static_cast<std::size_t>(ascii));
          out += ascii;
          run = in + ascii;
        }
        in += ascii;
        continue;
      }
      const char mapped = MapASCIIByte<kLower>(lead);
      if (mapped != static_cast<char>(lead)) {
        flush();
        *out++ = mapped;
        run = in + 1;
      }
      ++in;
      continue;
    }
    // Two- and three-byte sequences with their continuation bytes decode
    // here; everything else (four bytes, stray and cut sequences) through
    // ReadUTF8Sequence, whose form is checked only when its value would change.
    TUTF8Sequence s;
    int shortest = -1;  // 1: the shortest form of its value, 0: not, -1: not known yet
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    if (lead >= 0xE0 && lead < 0xF0 && end - in >= 3 && (bytes[1] & 0xC0) == 0x80 &&
        (bytes[2] & 0xC0) == 0x80) {
      s = {((lead & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu), 3};
      shortest = s.codepoint >= 0x800 && (s.codepoint < 0xD800 || s.codepoint > 0xDFFF);
    } else if (lead >= 0xC2 && lead < 0xE0 && end - in >= 2 && (bytes[1] & 0xC0) == 0x80) {
      s = {((lead & 0x1Fu) << 6) | (bytes[1] & 0x3Fu), 2};
      shortest = 1;
    } else {
      s = ReadUTF8Sequence(in, end);
    }
    const char32_t mapped = MapByTable<kLower>(s.codepoint);
    if (mapped != s.codepoint && (shortest < 0 ? IsShortestForm(in, s) : shortest == 1) &&
        (!kKeepLength || UTF8EncodedLength(mapped) == s.length)) {
      flush();
      EncodeUTF8Codepoint(out, mapped);  // the tables map only to values with a form
      run = in + s.length;
    }
    in += s.length;
  }
  flush();
  return out;
}

template <bool kLower>
void MapInPlaceByTable(char* text, std::int64_t length) {
  RewriteMapped<kLower, true>(text, text + length, text);
}

// The full rewrite of the table mapping in place: the new length, with a
// terminator there; or -1, the text untouched, when some sequence grows.
template <bool kLower>
std::int64_t MapFullByTable(char* text, std::int64_t length) {
  const char* const end = text + length;
  if (MayGrow(text, end)) {
    bool grows = false;
    MeasureMapped<kLower>(text, end, grows);
    if (grows) return -1;
  }
  char* const written = RewriteMapped<kLower, false>(text, end, text);
  *written = 0;
  return written - text;
}

// The grown rewrite into a new array: its length in `length`.
template <bool kLower>
std::unique_ptr<char[]> MapGrownByTable(const char* text, std::int64_t& length) {
  bool grows = false;
  const std::int64_t total = MeasureMapped<kLower>(text, text + length, grows);
  std::unique_ptr<char[]> result(new char[static_cast<std::size_t>(total) + 1]);
  char* const written = RewriteMapped<kLower, false>(text, text + length, result.get());
  *written = 0;
  length = total;
  return result;
}

// MapUTF8Buffer for the table mappings: when no lead byte may grow, the text
// fits (it ends inside the buffer) and is rewritten in one pass.
template <bool kLower>
std::int64_t MapBufferByTable(char* buffer, std::int64_t size) {
  if (buffer == nullptr || size <= 0) return 22;
  const char* const end = buffer + std::strlen(buffer);
  bool grows = false;
  if (MayGrow(buffer, end)) {
    const std::int64_t total = MeasureMapped<kLower>(buffer, end, grows);
    if (total >= size) return total + 1;
  }
  if (!grows) {
    *RewriteMapped<kLower, false>(buffer, end, buffer) = 0;
    return 0;
  }
  std::int64_t length = end - buffer;
  const std::unique_ptr<char[]> grown = MapGrownByTable<kLower>(buffer, length);
  std::memcpy(buffer, grown.get(), static_cast<std::size_t>(length) + 1);
  return 0;
}

}  // namespace

std::int32_t CompareUTF8Codepoints(const char* a, const char* b, std::int64_t n, bool fold) {
  return fold ? CompareUTF8CodepointsBy(a, b, n, TFoldLower{}) : CompareUTF8N(a, b, n);
}

namespace {

// The index of the first byte where [a, a + n) and [b, b + n) differ, or n.
std::size_t FirstDifference(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; n - i >= 8; i += 8) {
    const std::uint64_t x = LoadUTF8Word(a + i) ^ LoadUTF8Word(b + i);
    if (x != 0) return i + static_cast<std::size_t>(std::countr_zero(x)) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

std::int32_t CompareUTF8NoCase(const char* a, const char* b) {
  // Equal bytes are equal codepoints: equal texts need no fold at all.
  if (std::strcmp(a, b) == 0) return 0;
  const std::size_t lengthA = std::strlen(a);
  const std::size_t lengthB = std::strlen(b);
  const char* const endA = a + lengthA;
  const char* const endB = b + lengthB;
  for (;;) {
    // The bytes agree up to `same`: the sequences that lie wholly before it
    // are the same sequences in both texts, so both walks skip them. A
    // sequence that reaches `same` short of its announced length may go on
    // differently in each text, so it is compared below.
    const char* const same = a + FirstDifference(a, b, std::min<std::size_t>(endA - a, endB - b));
    while (a != same) {
      if (same - a >= 8 && (LoadUTF8Word(a) & kHighBits) == 0) {
        a += 8;
        b += 8;
        continue;
      }
      const std::int64_t length = ReadUTF8Sequence(a, same).length;
      if (a + length == same && length < UTF8LeadLength(static_cast<unsigned char>(*a))) break;
      a += length;
      b += length;
    }
    // The sequences that differ in their bytes, or where a text ends.
    const TUTF8Sequence left = ReadUTF8Sequence(a);
    const TUTF8Sequence right = ReadUTF8Sequence(b);
    if (left.length == 0) return right.length == 0 ? 0 : -1;
    if (right.length == 0) return 1;
    const char32_t x = CodepointToLower(left.codepoint);
    const char32_t y = CodepointToLower(right.codepoint);
    if (x != y) return x < y ? -1 : 1;
    a += left.length;
    b += right.length;
  }
}

std::int32_t CompareUTF8NoCaseN(const char* a, const char* b, std::int64_t n) {
  return CompareUTF8CodepointsBy(a, b, n, TFoldLower{});
}

void MapUTF8InPlace(char* text, TCodepointMapping mapping) {
  if (text == nullptr) return;
  for (TUTF8Sequence s = ReadUTF8Sequence(text); s.length != 0; s = ReadUTF8Sequence(text)) {
    const char32_t mapped = mapping(s.codepoint);
    if (RewritesSequence(text, s, mapped) && UTF8EncodedLength(mapped) == s.length) {
      char* cursor = text;
      EncodeUTF8Codepoint(cursor, mapped);
    }
    text += s.length;
  }
}

void ToLowerUTF8InPlace(char* text) {
  if (text != nullptr) MapInPlaceByTable<true>(text, static_cast<std::int64_t>(std::strlen(text)));
}

void ToUpperUTF8InPlace(char* text) {
  if (text != nullptr) MapInPlaceByTable<false>(text, static_cast<std::int64_t>(std::strlen(text)));
}

void MapUTF8CaseInPlace(char* text, std::int64_t length, bool lower) {
  lower ? MapInPlaceByTable<true>(text, length) : MapInPlaceByTable<false>(text, length);
}

std::int64_t MapUTF8CaseFull(char* text, std::int64_t length, bool lower) {
  return lower ? MapFullByTable<true>(text, length) : MapFullByTable<false>(text, length);
}

std::unique_ptr<char[]> MapUTF8CaseGrown(const char* text, std::int64_t& length, bool lower) {
  return lower ? MapGrownByTable<true>(text, length) : MapGrownByTable<false>(text, length);
}

std::int64_t MapUTF8Buffer(char* buffer, std::int64_t size, TCodepointMapping mapping) {
  if (buffer == nullptr || size <= 0) return 22;

  std::int64_t total = 0;
  bool grows = false;
  for (const char* in = buffer;;) {
    const TUTF8Sequence s = ReadUTF8Sequence(in);
    if (s.length == 0) break;
    const std::int64_t length = RewrittenLength(in, s, mapping(s.codepoint));
    total += length;
    grows = grows || length > s.length;
    in += s.length;
  }
  if (total >= size) return total + 1;

  if (!grows) {
    WriteMappedText(buffer, buffer, mapping);
    return 0;
  }
  const std::unique_ptr<char[]> temporary(new char[static_cast<std::size_t>(total) + 1]);
  WriteMappedText(buffer, temporary.get(), mapping);
  std::memcpy(buffer, temporary.get(), static_cast<std::size_t>(total) + 1);
  return 0;
}

std::int64_t ToLowerUTF8Buffer(char* buffer, std::int64_t size) {
  return MapBufferByTable<true>(buffer, size);
}

std::int64_t ToUpperUTF8Buffer(char* buffer, std::int64_t size) {
  return MapBufferByTable<false>(buffer, size);
}
