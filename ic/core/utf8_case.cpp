// Case-insensitive comparison and case rewriting of UTF-8 text. Every walk
// steps with ReadUTF8Sequence (utf8.h).
#include "ic/core/utf8_case.h"

#include <cstring>
#include <limits>
#include <memory>

#include "ic/core/case_mapping.h"
#include "ic/core/utf8.h"

namespace {

char32_t FoldLower(char32_t codepoint) {
  return CodepointToLower(codepoint);
}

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

}  // namespace

std::int32_t CompareUTF8Codepoints(const char* a, const char* b, std::int64_t n, bool fold) {
  return fold ? CompareUTF8CodepointsBy(a, b, n, FoldLower) : CompareUTF8N(a, b, n);
}

std::int32_t CompareUTF8NoCase(const char* a, const char* b) {
  return CompareUTF8CodepointsBy(a, b, std::numeric_limits<std::int64_t>::max(), FoldLower);
}

std::int32_t CompareUTF8NoCaseN(const char* a, const char* b, std::int64_t n) {
  return CompareUTF8CodepointsBy(a, b, n, FoldLower);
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
  MapUTF8InPlace(text, CodepointToLower);
}

void ToUpperUTF8InPlace(char* text) {
  MapUTF8InPlace(text, CodepointToUpper);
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
  return MapUTF8Buffer(buffer, size, CodepointToLower);
}

std::int64_t ToUpperUTF8Buffer(char* buffer, std::int64_t size) {
  return MapUTF8Buffer(buffer, size, CodepointToUpper);
}
