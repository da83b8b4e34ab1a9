// UTF-8 codepoint primitives. Every walk steps with ReadUTF8Sequence or
// ReadUTF8SequenceBefore (utf8.h), so none reads past the terminator or before
// its start.
#include "ic/core/utf8.h"
#include "ic/core/utf8_count.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// True when every byte of the set is below 0x80.
bool IsASCIISet(const char* set) {
  for (; *set != 0; ++set) {
    if (static_cast<unsigned char>(*set) >= 0x80) return false;
  }
  return true;
}

// Membership of one codepoint in the codepoints of a set text.
bool IsUTF8SetMember(const char* set, char32_t codepoint) {
  if (codepoint == 0) return false;
  if (codepoint < 0x80) return std::strchr(set, static_cast<int>(codepoint)) != nullptr;
  for (TUTF8Sequence member = ReadUTF8Sequence(set); member.length != 0;
       member = ReadUTF8Sequence(set)) {
    if (member.codepoint == codepoint) return true;
    set += member.length;
  }
  return false;
}

}  // namespace

bool EncodeUTF8Codepoint(char*& cursor, char32_t codepoint) {
  const int length = UTF8EncodedLength(codepoint);
  if (length == 0) return false;
  unsigned char* out = reinterpret_cast<unsigned char*>(cursor);
  switch (length) {
    case 1:
      out[0] = static_cast<unsigned char>(codepoint);
      break;
    case 2:
      out[0] = static_cast<unsigned char>(0xC0 | (codepoint >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      break;
    case 3:
      out[0] = static_cast<unsigned char>(0xE0 | (codepoint >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((codepoint >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      break;
    default:
      out[0] = static_cast<unsigned char>(0xF0 | (codepoint >> 18));
      out[1] = static_cast<unsigned char>(0x80 | ((codepoint >> 12) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | ((codepoint >> 6) & 0x3F));
      out[3] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      break;
  }
  cursor += length;
  return true;
}

char32_t DecodeUTF8CodepointBefore(const char* end) {
  return ReadUTF8SequenceBefore(nullptr, end).codepoint;
}

std::int64_t CountUTF8Codepoints(const char* text) {
  // Blocks of well-built sequences at once, the rest by the step rule.
  return CountUTF8SequencesInRange(text, text + std::strlen(text));
}

std::int64_t UTF8CodepointsToBytes(const char* text, std::int64_t n) {
  if (n <= 0) return 0;
  std::int64_t count = 0;
  return StepUTF8Codepoints(text, UTF8BoundFor(text, n, SIZE_MAX), n, count) - text;
}

const char* StepUTF8Codepoints(const char* text, const char* end, std::int64_t n,
                               std::int64_t& count) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  count = 0;
  const char* p = text;
  while (p != end && count < n) {
    // Words of 8 bytes whose sequences are complete and well formed count as
    // their lead bytes (8 minus the continuation bytes). `pending` holds, in
    // the byte positions of the next word, the continuation bytes that the
    // leads of the last word still announce.
    std::uint64_t pending = 0;
    // Blocks of 8 such words, checked together: the continuation bytes are
    // summed per byte lane and added up once per block.
    while (end - p >= 64 && n - count >= 64) {
      std::uint64_t mismatch = 0;
      std::uint64_t lanes = 0;
      std::uint64_t spill = pending;
      for (int i = 0; i < 64; i += 8) {
        const TUTF8WordShape shape = ShapeOfUTF8Word(LoadUTF8Word(p + i));
        mismatch |= (shape.announced | spill) ^ shape.continuation;
        spill = shape.spill;
        lanes += shape.continuation >> 7;
      }
      if (mismatch != 0) break;
      count += 64 - static_cast<std::int64_t>((lanes * 0x0101010101010101u) >> 56);
      pending = spill;
      p += 64;
    }
    while (end - p >= 8 && n - count >= 8) {
      const TUTF8WordShape shape = ShapeOfUTF8Word(LoadUTF8Word(p));
      if ((shape.announced | pending) != shape.continuation) break;
      pending = shape.spill;
      count += 8 - std::popcount(shape.continuation & kHigh);
      p += 8;
    }
    // The sequence counted last may run on into the word that did not fit:
    // it takes the continuation bytes its lead announced there, as far as
    // they are continuation bytes, cut at the end.
    for (int more = std::popcount(pending);
         more > 0 && p != end && IsUTF8Continuation(static_cast<unsigned char>(*p)); --more) {
      ++p;
    }
    // Then sequence by sequence, as ReadUTF8Sequence measures them, past that
    // word.
    const char* const resume = std::min(end, p + 8);
    while (p < resume && count < n) {
      const std::int64_t length = ReadUTF8Sequence(p, end).length;
      p += length != 0 ? length : 1;  // a zero byte is one unit of its own
      ++count;
    }
  }
  return p;
}

const char* FindUTF8Codepoint(const char* text, char32_t codepoint) {
  if (codepoint < 0x80) return std::strchr(text, static_cast<int>(codepoint));
  for (TUTF8Sequence s = ReadUTF8Sequence(text); s.length != 0; s = ReadUTF8Sequence(text)) {
    if (s.codepoint == codepoint) return text;
    text += s.length;
  }
  return nullptr;
}

const char* FindLastUTF8Codepoint(const char* text, char32_t codepoint) {
  if (codepoint < 0x80) return std::strrchr(text, static_cast<int>(codepoint));
  const char* end = text + std::strlen(text);
  while (end != text) {
    const TUTF8Sequence s = ReadUTF8SequenceBefore(text, end);
    end -= s.length;
    if (s.codepoint == codepoint) return end;
  }
  return nullptr;
}

std::int64_t SpanNotInASCIISet(const char* text, const char* set) {
  if (!IsASCIISet(set)) return 0;
  return static_cast<std::int64_t>(std::strcspn(text, set));
}

std::int64_t SpanInASCIISet(const char* text, const char* set) {
  if (!IsASCIISet(set)) return 0;
  return static_cast<std::int64_t>(std::strspn(text, set));
}

std::int64_t SpanUTF8Set(const char* text, const char* set, bool stopOnMember) {
  std::int64_t count = 0;
  for (TUTF8Sequence s = ReadUTF8Sequence(text); s.length != 0; s = ReadUTF8Sequence(text)) {
    if (IsUTF8SetMember(set, s.codepoint) == stopOnMember) break;
    text += s.length;
    ++count;
  }
  return count;
}

char* CopyUTF8Codepoints(char* dst, const char* src, std::int64_t n) {
  char* out = dst;
  std::int64_t copied = 0;
  for (; copied < n; ++copied) {
    const std::int64_t length = ReadUTF8Sequence(src).length;
    if (length == 0) break;
    std::memcpy(out, src, static_cast<std::size_t>(length));
    out += length;
    src += length;
  }
  if (copied < n) std::memset(out, 0, static_cast<std::size_t>(n - copied));
  return dst;
}

std::int32_t CompareUTF8N(const char* a, const char* b, std::int64_t n) {
  return CompareUTF8CodepointsBy(a, b, n, [](char32_t c) { return c; });
}
