// Free path functions: the hook pointers, the relative-path and file-name
// tests, and the normaliser that the ICString members share.
#include "ic/textservices/paths.h"

#include <cstdlib>
#include <cstring>

#include "ic/core/utf16_case.h"
#include "ic/core/utf8.h"
#include "ic/core/utf8_case.h"
#include "ic/textservices/escape.h"

namespace {

ICUrlHook<char>* g_NarrowUrlHook = nullptr;
ICUrlHook<char16_t>* g_WideUrlHook = nullptr;

template <class TChar>
constexpr bool IsSeparator(TChar c) {
  return c == TChar('/') || c == TChar('\\');
}

// The first ':' of the text, or null. char text walks whole UTF-8 sequences.
const char* FindColon(const char* text) {
  return FindUTF8Codepoint(text, U':');
}
const char16_t* FindColon(const char16_t* text) {
  for (; *text != 0; ++text) {
    if (*text == u':') return text;
  }
  return nullptr;
}

// Units of the character that starts at `text` when it is copied: the whole
// UTF-8 sequence, cut at the terminator; one unit in wide text.
inline std::int64_t CopyUnits(const char* text) {
  return ReadUTF8Sequence(text).length;
}
inline std::int64_t CopyUnits(const char16_t* /*text*/) {
  return 1;
}

// A "." (dots == 1) or ".." (dots == 2) segment starts at the separator `p`.
template <class TChar>
bool IsDotSegment(const TChar* p, int dots) {
  if (p[1] != TChar('.')) return false;
  if (dots == 2 && p[2] != TChar('.')) return false;
  const TChar after = p[1 + dots];
  return after == 0 || IsSeparator(after);
}

template <class TChar>
constexpr bool IsASCIILetter(TChar c) {
  return (c >= TChar('A') && c <= TChar('Z')) || (c >= TChar('a') && c <= TChar('z'));
}

// The drive of a file URL whose scheme ends at `colon` ("file:///C:/x", any
// letter case, any number of separators before the drive): the unit after the
// drive's ':', or null when the text is no file URL with a drive.
template <class TChar>
TChar* FileUrlDriveEnd(TChar* text, const TChar* colon) {
  static constexpr char kScheme[] = "file";
  if (colon - text != 4) return nullptr;
  for (int i = 0; i < 4; ++i) {
    const TChar c = text[i];
    if (c != TChar(kScheme[i]) && c != TChar(kScheme[i] - 'a' + 'A')) return nullptr;
  }
  TChar* p = text + 5;
  if (!IsSeparator(*p)) return nullptr;
  while (IsSeparator(*p)) ++p;
  if (!IsASCIILetter(p[0]) || p[1] != TChar(':')) return nullptr;
  return p + 2;
}

template <class TChar>
std::int64_t Normalize(TChar* text, bool dropDotSegments, bool resolveDotDot) {
  if (text == nullptr) return 0;
  const TChar* colon = FindColon(text);
  TChar* read = colon != nullptr ? text + (colon - text) + 1 : text;
  bool rooted = false;
  if (IsSeparator(*read)) {
    rooted = true;
    if (IsSeparator(read[1])) read += 2;
  }
  // A file URL with a drive keeps it: its root is the separator after the
  // drive ("file:///C:/"), as for a plain drive path. (One with a host has the
  // host's separator as its root already.)
  if (colon != nullptr) {
    if (TChar* const drive = FileUrlDriveEnd(text, colon)) read = drive;
  }
  TChar* root = nullptr;
  // A leading run of "./" pairs: the text start is the root, and it is a
  // segment boundary of its own, so no separator is kept in front of what
  // follows and nothing before the start is ever read.
  bool dotRun = false;
  if (read == text && text[0] == TChar('.') && IsSeparator(text[1])) {
    while (read[0] == TChar('.') && IsSeparator(read[1])) read += 2;
    root = text;
    dotRun = true;
  } else {
    while (*read != 0 && !IsSeparator(*read)) ++read;
    if (*read == 0) return read - text;
    root = read;
  }
  TChar* write = root;
  while (*read != 0) {
    if (dotRun && write == root && IsSeparator(*read)) {
      ++read;  // nothing written yet: the text start is the boundary
      continue;
    }
    if (IsSeparator(*read) && IsSeparator(read[1])) {
      ++read;
      continue;
    }
    if (dropDotSegments && IsSeparator(*read) && IsDotSegment(read, 1)) {
      read += 2;
      continue;
    }
    if (resolveDotDot && IsSeparator(*read) && IsDotSegment(read, 2)) {
      if (write > root) {
        // Output that ends in a "." or ".." segment is not climbed out of; the
        // text start counts as a segment boundary.
        const TChar* last = write - 1;
        const bool singleDot = *last == TChar('.') && (last == text || IsSeparator(last[-1]));
        const bool doubleDot = *last == TChar('.') && last != text && last[-1] == TChar('.') &&
                               (last - 1 == text || IsSeparator(last[-2]));
        const bool dotSegmentBefore = singleDot || doubleDot;
        if (!dotSegmentBefore) {
          read += 3;
          --write;
          while (write > root && !IsSeparator(*write)) --write;
          continue;
        }
      } else if (rooted) {
        read += 3;  // ".." at the root goes nowhere
        continue;
      }
    }
    std::int64_t units = CopyUnits(read);
    for (; units > 0; --units) *write++ = *read++;
  }
  if (write == root) {
    if (dotRun) *write = TChar('.');  // everything after "./" went away
    ++write;
  }
  *write = 0;
  return write - text;
}

// Case-insensitive equality of the first n characters of `text` and the
// ASCII `name` (char: the toolkit's case table over codepoints; wide: the C
// runtime's per-unit lower case).
bool NameEquals(const char* text, const char* name, std::int64_t n) {
  return CompareUTF8NoCaseN(text, name, n) == 0;
}
bool NameEquals(const char16_t* text, const char* name, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) {
    if (text[i] == 0) return false;
    const char16_t want = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
    if (UTF16UnitToLower(text[i]) != UTF16UnitToLower(want)) return false;
  }
  return true;
}

// The next character of `text` and its length in units (0 at the terminator).
inline TUTF8Sequence NextChar(const char* text) {
  return ReadUTF8Sequence(text);
}
inline TUTF8Sequence NextChar(const char16_t* text) {
  return {*text, *text == 0 ? 0 : 1};
}

bool IsForbidden(const char* set, char32_t codepoint) {
  return FindUTF8Codepoint(set, codepoint) != nullptr;
}
bool IsForbidden(const char16_t* set, char32_t unit) {
  for (; *set != 0; ++set) {
    if (*set == unit) return true;
  }
  return false;
}

template <class TChar>
bool ValidFileName(const TChar* text) {
  if (text == nullptr || *text == 0) return false;
  std::int64_t count = 0;
  std::int64_t firstDot = -1;
  bool notOnlyDots = false;
  const TChar* p = text;
  for (;;) {
    const TUTF8Sequence c = NextChar(p);
    if (c.length == 0) break;
    if (count == 260) return false;
    if (c.codepoint == U'.') {
      if (firstDot < 0) firstDot = count;
    } else {
      notOnlyDots = true;
      // Windows refuses every control character, not only CR and LF.
      if (c.codepoint < 0x20) return false;
      if (IsForbidden(ForbiddenFileNameChars<TChar>().c_str(), c.codepoint)) return false;
    }
    ++count;
    p += c.length;
  }
  if (!notOnlyDots) return false;
  const std::int64_t base = firstDot > 0 ? firstDot : count;
  if (base == 3) {
    return !(NameEquals(text, "CON", 3) || NameEquals(text, "PRN", 3) ||
             NameEquals(text, "NUL", 3) || NameEquals(text, "AUX", 3));
  }
  if (base == 4) {
    const TChar digit = text[3];
    if (digit >= TChar('1') && digit <= TChar('9')) {
      return !(NameEquals(text, "COM", 3) || NameEquals(text, "LPT", 3));
    }
    return true;
  }
  if (base == 6) return !NameEquals(text, "CLOCK$", 6);
  return true;
}

template <class TChar>
ICString<TChar, TUniqueStorage>* g_ForbiddenFileNameChars = nullptr;

template <class TChar>
bool Equal(const TChar* a, const TChar* b, bool full) {
  ICString<TChar, TUniqueStorage> left(a != nullptr ? a : ic::detail::PickLiteral<TChar>("", u""));
  ICString<TChar, TUniqueStorage> right(b != nullptr ? b : ic::detail::PickLiteral<TChar>("", u""));
  left.CanonicalizePath(full);
  right.CanonicalizePath(full);
  return left == right;
}

template <class TChar>
bool Relative(const TChar* text, bool rootedIsAbsolute) {
  if (text == nullptr || *text == 0) return false;
  if (FindColon(text) != nullptr) return false;
  if (!IsSeparator(text[0])) return true;
  if (rootedIsAbsolute) return false;
  return !IsSeparator(text[1]);
}

}  // namespace

void SetUrlHook(ICUrlHook<char>* hook) {
  g_NarrowUrlHook = hook;
}
void SetUrlHook(ICUrlHook<char16_t>* hook) {
  g_WideUrlHook = hook;
}
template <>
ICUrlHook<char>* GetUrlHook<char>() {
  return g_NarrowUrlHook;
}
template <>
ICUrlHook<char16_t>* GetUrlHook<char16_t>() {
  return g_WideUrlHook;
}

bool IsRelativePath(const char* text, bool rootedIsAbsolute) {
  return Relative(text, rootedIsAbsolute);
}
bool IsRelativePath(const char16_t* text, bool rootedIsAbsolute) {
  return Relative(text, rootedIsAbsolute);
}

bool IsValidFileName(const char* text) {
  return ValidFileName(text);
}
bool IsValidFileName(const char16_t* text) {
  return ValidFileName(text);
}

template <class TChar>
const ICString<TChar, TUniqueStorage>& ForbiddenFileNameChars() {
  // Built once under the runtime's thread-safe static initialisation, freed
  // at unload by the clean-up it registers.
  static ICString<TChar, TUniqueStorage>* const chars = [] {
    auto* built = new ICString<TChar, TUniqueStorage>(
        ic::detail::PickLiteral<TChar>("\r\n\\/:*?\"<>|", u"\r\n\\/:*?\"<>|"));
    g_ForbiddenFileNameChars<TChar> = built;
    std::atexit(&DestroyForbiddenFileNameChars<TChar>);
    return built;
  }();
  return *chars;
}

template <class TChar>
void DestroyForbiddenFileNameChars() {
  delete g_ForbiddenFileNameChars<TChar>;
  g_ForbiddenFileNameChars<TChar> = nullptr;
}

template const ICString<char, TUniqueStorage>& ForbiddenFileNameChars<char>();
template const ICString<char16_t, TUniqueStorage>& ForbiddenFileNameChars<char16_t>();
template void DestroyForbiddenFileNameChars<char>();
template void DestroyForbiddenFileNameChars<char16_t>();

std::int64_t NormalizePathInPlace(char* text, bool dropDotSegments, bool resolveDotDot) {
  return Normalize(text, dropDotSegments, resolveDotDot);
}
std::int64_t NormalizePathInPlace(char16_t* text, bool dropDotSegments, bool resolveDotDot) {
  return Normalize(text, dropDotSegments, resolveDotDot);
}

bool PathsEqual(const char* a, const char* b, bool full) {
  return Equal(a, b, full);
}
bool PathsEqual(const char16_t* a, const char16_t* b, bool full) {
  return Equal(a, b, full);
}
