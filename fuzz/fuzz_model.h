// Plain models the fuzz targets check the library against: the lead-byte rule
// of UTF-8 walks, the UTF-8 and UTF-16 forms of a value, per-codepoint case
// rewriting, and a check macro that stops the run on the first difference.
// None of it calls the library code it checks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ic/core/case_mapping.h"

// Stops the fuzzer with the failed condition, so libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz_model {

// The length a lead byte announces: 1 below 0xC0 (ASCII, and continuation
// bytes, which lead nothing); 2 for 0xC0-0xDF; 3 for 0xE0-0xEF; 4 for 0xF0-0xFF.
inline int Announced(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead <= 0xDF) return 2;
  if (lead <= 0xEF) return 3;
  return 4;
}

inline bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The value of `length` bytes at `at` that are malformed (not a whole
// sequence, or an overlong form): a mark, the length and the bytes; four
// bytes (only an overlong form) as the lead's low four bits and six bits of
// each continuation byte.
inline std::uint32_t Malformed(const std::string& text, std::size_t at, std::size_t length) {
  std::uint32_t bytes = 0;
  if (length == 4) {
    bytes = static_cast<unsigned char>(text[at]) & 0x0Fu;
    for (std::size_t i = 1; i < 4; ++i)
      bytes = (bytes << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  } else {
    for (std::size_t i = 0; i < length; ++i)
      bytes = (bytes << 8) | static_cast<unsigned char>(text[at + i]);
  }
  return 0x80000000u | static_cast<std::uint32_t>(length) << 24 | bytes;
}

struct TSequence {
  std::uint32_t value = 0;
  std::size_t length = 0;  // bytes; 0 at the terminator or the limit
};

// The sequence at `at` in `text`: the lead and the continuation bytes after it,
// up to the length it announces, cut at any other byte and at `limit` bytes.
// 0 bytes at a zero byte or the limit.
inline TSequence Sequence(const std::string& text, std::size_t at, std::size_t limit) {
  if (at >= limit || text[at] == 0) return {};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const int announced = Announced(lead);
  std::uint32_t value = lead & (0x3Fu >> (announced - 1));
  std::size_t length = 1;
  while (static_cast<int>(length) < announced && at + length < limit &&
         IsContinuation(static_cast<unsigned char>(text[at + length]))) {
    value = (value << 6) | (static_cast<unsigned char>(text[at + length]) & 0x3Fu);
    ++length;
  }
  if (lead < 0xC0 || static_cast<int>(length) < announced)
    return {Malformed(text, at, length), length};
  // An overlong form: a value with a shorter form.
  const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (value < shortest) return {Malformed(text, at, length), length};
  return {value, length};
}

// The start of the last sequence of [begin, end), walking forward from begin
// (a zero byte is a unit of its own). `end` > `begin`.
inline std::size_t LastStart(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t last = begin;
  for (std::size_t i = begin; i < end;) {
    last = i;
    const std::size_t n = Sequence(text, i, end).length;
    i += n == 0 ? 1 : n;
  }
  return last;
}

// Whether a sequence starts at `at` when [begin, ...) is walked forward.
inline bool IsStart(const std::string& text, std::size_t begin, std::size_t at) {
  return LastStart(text, begin, at + 1) == at;
}

// The last sequence of [begin, end) as a backward walk reads it: the forward
// walk's, and a zero byte as the value 0.
inline TSequence SequenceBefore(const std::string& text, std::size_t begin, std::size_t end) {
  const std::size_t at = LastStart(text, begin, end);
  if (text[at] == 0) return {0, 1};
  return Sequence(text, at, end);
}

// True when the bytes at `at` are the shortest UTF-8 form of a scalar value.
inline bool WellFormed(const std::string& text, std::size_t at, const TSequence& s) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return true;
  int expected = 0;
  if (lead >= 0xC2 && lead <= 0xDF) expected = 2;
  if (lead >= 0xE0 && lead <= 0xEF) expected = 3;
  if (lead >= 0xF0 && lead <= 0xF4) expected = 4;
  if (expected == 0 || static_cast<int>(s.length) != expected) return false;
  for (std::size_t i = 1; i < s.length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
  }
  const std::uint32_t minimum = expected == 2 ? 0x80 : expected == 3 ? 0x800 : 0x10000;
  if (s.value < minimum || s.value > 0x10FFFF) return false;
  return s.value < 0xD800 || s.value > 0xDFFF;
}

// True when every sequence of `text`, zero bytes aside, is well formed.
inline bool AllWellFormed(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == 0) {
      ++at;
      continue;
    }
    const TSequence s = Sequence(text, at, text.size());
    if (!WellFormed(text, at, s)) return false;
    at += s.length;
  }
  return true;
}

// The UTF-8 form of `v`, by the shortest-form layout (callers that may hold a
// value without a form check HasUTF8Form first).
inline std::string EncodeUTF8(std::uint32_t v) {
  std::string out;
  if (v < 0x80) {
    out += static_cast<char>(v);
  } else if (v < 0x800) {
    out += static_cast<char>(0xC0 | (v >> 6));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    out += static_cast<char>(0xE0 | (v >> 12));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (v >> 18));
    out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  }
  return out;
}

// The UTF-16 form of `v` up to 0x10FFFF: one unit below 0x10000 (a surrogate
// value stays one unit), a surrogate pair above.
inline std::u16string EncodeUTF16(std::uint32_t v) {
  if (v < 0x10000) return std::u16string(1, static_cast<char16_t>(v));
  const std::uint32_t w = v - 0x10000;
  return {static_cast<char16_t>(0xD800 + (w >> 10)), static_cast<char16_t>(0xDC00 + (w & 0x3FF))};
}

inline bool HasUTF8Form(std::uint32_t v) {
  return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
}

// The text up to its first zero byte rewritten by `map`: a well-formed sequence
// whose value the map changes gets the new form (with `sameLength`, only when
// the new form has as many bytes; a value without a form is dropped unless
// `sameLength`); every other sequence keeps its bytes.
inline std::string MapCase(const std::string& text, std::uint32_t (*map)(std::uint32_t),
                           bool sameLength) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const TSequence s = Sequence(text, at, text.size());
    if (s.length == 0) break;
    const std::string source = text.substr(at, s.length);
    if (WellFormed(text, at, s)) {
      const std::uint32_t mapped = map(s.value);
      if (mapped == s.value) {
        out += source;
      } else if (!HasUTF8Form(mapped)) {
        if (sameLength) out += source;
      } else {
        const std::string form = EncodeUTF8(mapped);
        out += (sameLength && form.size() != source.size()) ? source : form;
      }
    } else {
      out += source;
    }
    at += s.length;
  }
  return out;
}

// ASCII case of one UTF-16 unit, as the C runtime's towlower/towupper do in
// the "C" locale.
inline char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}
inline char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Collapsing runs of well-formed 8-bit text whose run and quote sets hold
// ASCII members only, byte by byte: no multi-byte sequence is a member or
// holds an ASCII byte, so every byte that no rule takes is copied as it is.
// A quote copies up to and including its twin (or to the end); a run, quotes
// of the run set included, becomes one replacement, none at the start or the
// end under `trim`. (Malformed text differs: a lone lead decodes to its low
// bits, C2 alone to U+0002, CA to U+000A, which a set may hold.)
inline std::string CollapseAscii(const std::string& text, const std::string& runs,
                                 char replacement, const std::string& quotes, bool trim) {
  if (static_cast<signed char>(replacement) <= 0) replacement = ' ';
  const auto in = [](const std::string& set, char c) {
    return c != 0 && set.find(c) != std::string::npos;
  };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (in(quotes, c)) {
      std::size_t j = text.find(c, i + 1);
      j = j == std::string::npos ? text.size() : j + 1;
      out.append(text, i, j - i);
      i = j;
    } else if (in(runs, c)) {
      const std::size_t start = i;
      while (i < text.size() && in(runs, text[i])) ++i;
      if (!(trim && (start == 0 || i == text.size()))) out.push_back(replacement);
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace fuzz_model
