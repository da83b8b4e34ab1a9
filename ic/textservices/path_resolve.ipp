// Path members of ICString: resolving a relative path against a base, and
// expressing a path relative to a base folder.
#pragma once

#include <algorithm>
#include <cstring>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/textservices/paths.h"

namespace ic::detail {

// Index of the first `unit` among the `length` units at `text`, or -1. In char
// text the units searched for here are ASCII, which never occur inside a
// longer UTF-8 sequence, so a byte search finds the codepoint.
template <class TChar>
std::int64_t FindPathUnit(const TChar* text, std::int64_t length, TChar unit) {
  if constexpr (sizeof(TChar) == 1) {
    const void* p = std::memchr(text, unit, static_cast<std::size_t>(length));
    return p == nullptr ? -1 : static_cast<const TChar*>(p) - text;
  } else {
    for (std::int64_t i = 0; i < length; ++i) {
      if (text[i] == unit) return i;
    }
    return -1;
  }
}

// Index of the last `unit` among the `length` units at `text`, or -1.
template <class TChar>
std::int64_t FindLastPathUnit(const TChar* text, std::int64_t length, TChar unit) {
  for (std::int64_t i = length; i-- > 0;) {
    if (text[i] == unit) return i;
  }
  return -1;
}

// Index of the last '/' or '\\' among the `length` units at `text`, or -1.
template <class TChar>
std::int64_t FindLastPathSeparator(const TChar* text, std::int64_t length) {
  for (std::int64_t i = length; i-- > 0;) {
    if (IsPathSeparator(text[i])) return i;
  }
  return -1;
}

// The number of '/' among the `length` units at `text`.
template <class TChar>
std::int64_t CountSlashes(const TChar* text, std::int64_t length) {
  return std::count(text, text + length, TChar('/'));
}

}  // namespace ic::detail

// ---- Resolving ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_ResolvePath(ICString& output, const ICString& path,
                                             const TChar* base, const TChar* defaultBase,
                                             bool dropDotSegments, bool resolveDotDot) {
  using namespace ic::detail;
  // The test reads the text as a C API would, up to its first zero unit.
  if (!::IsRelativePath(path.m_pData, false)) {
    output = path;  // nothing at all when output is the path
    return;
  }

  // The folder: a private copy of the base (a light copy borrows the caller's
  // text until it is first written), adjusted by the hook, cut after its last
  // separator.
  ICString folder(base);
  if (ICUrlHook<TChar>* hook = GetUrlHook<TChar>()) {
    folder.WithHookString(
        [hook](ICString<TChar, TUniqueStorage>& lent) { hook->AdjustBase(lent); });
  }
  bool useDefault = true;
  if (const std::int64_t length = folder.GetLength(); length > 0) {
    const TChar* const text = folder.m_pData;
    const std::int64_t separator = FindLastPathSeparator(text, length);
    if (separator >= 0) {
      useDefault = false;
      if (separator >= 2 && text[separator] == TChar('/') && text[separator - 1] == TChar('/') &&
          text[separator - 2] == TChar(':')) {
        folder.AppendCodepoint(U'/');  // a scheme and host without a path
      } else {
        folder.KeepLeft(TPosition::CodeUnits(separator + 1));
      }
    } else if (const std::int64_t colon = FindLastPathUnit(text, length, TChar(':')); colon >= 0) {
      // "C:f.txt": the folder is the drive.
      useDefault = false;
      folder.KeepLeft(TPosition::CodeUnits(colon + 1));
    }
    // Otherwise a bare file name: its folder is empty.
  }
  if (useDefault) {
    if constexpr (kLight) {
      folder = defaultBase;  // borrows until written
    } else {
      folder.Assign(defaultBase,
                    defaultBase == nullptr
                        ? 0
                        : static_cast<std::int64_t>(TCharTraits<TChar>::Length(defaultBase)));
    }
    const std::int64_t length = folder.GetLength();
    if (length > 0 && !IsPathSeparator(folder.m_pData[length - 1])) folder.AppendCodepoint(U'\\');
  }

  const TChar* const pathText = path.m_pData;
  const std::int64_t pathLength = path.GetLength();
  const TChar* const folderText = folder.m_pData;
  const std::int64_t folderLength = folder.GetLength();
  if (IsPathSeparator(pathText[0])) {
    // Root-relative: keep the scheme and host, or the drive, of the folder.
    // The piece chains read the path as it was, also when output is the path.
    if (const std::int64_t scheme = FindSchemeMark(folderText, folderLength); scheme >= 0) {
      const std::int64_t host = scheme + 3;
      const std::int64_t slash = FindPathUnit(folderText + host, folderLength - host, TChar('/'));
      TPiece<TChar> head =
          TPiece<TChar>::FromText(folderText, slash >= 0 ? host + slash : folderLength);
      TPiece<TChar> tail = slash >= 0 ? TPiece<TChar>::FromText(pathText, pathLength)
                                      : TPiece<TChar>::FromText(pathText + 1, pathLength - 1);
      output.Assign(head, tail);
      output.ReplaceCodepoint(U'\\', U'/');
    } else if (const std::int64_t colon = FindPathUnit(folderText, folderLength, TChar(':'));
               colon >= 0) {
      TPiece<TChar> drive = TPiece<TChar>::FromText(folderText, colon + 1);
      TPiece<TChar> rest = TPiece<TChar>::FromText(pathText, pathLength);
      output.Assign(drive, rest);
    } else if (&output != &path) {
      output.Assign(pathText, pathLength);
    }
    return;
  }

  folder.Append(pathText, pathLength);
  if (dropDotSegments || resolveDotDot) folder.NormalizePath(dropDotSegments, resolveDotDot);
  // The output takes the folder's block (an ICStringInline output copies it).
  output = std::move(folder);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetResolvedPath(const TChar* base,
                                                                     const TChar* defaultBase,
                                                                     bool dropDotSegments,
                                                                     bool resolveDotDot) const {
  ICString result;
  _ResolvePath(result, *this, base, defaultBase, dropDotSegments, resolveDotDot);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ResolvePath(const TChar* base,
                                                                  const TChar* defaultBase,
                                                                  bool dropDotSegments,
                                                                  bool resolveDotDot) {
  _ResolvePath(*this, *this, base, defaultBase, dropDotSegments, resolveDotDot);
  return *this;
}

// ---- Making relative ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_MakeRelativePath(ICString& output, const ICString& path,
                                                  const TChar* baseFile, const TChar* baseDir,
                                                  bool allowUp, bool pathIsDir) {
  using namespace ic::detail;
  // The comparison form: quick lower case (byte positions stay those of the
  // path) and forward slashes.
  const auto comparable = [](ICString& s) {
    s.ConvertToLower(true);
    s.ReplaceCodepoint(U'\\', U'/');
  };

  ICString folder;
  if (baseFile != nullptr && baseFile[0] != 0) {
    const auto length = static_cast<std::int64_t>(TCharTraits<TChar>::Length(baseFile));
    const std::int64_t separator = FindLastPathSeparator(baseFile, length);
    if (separator >= 0) folder.Assign(baseFile, separator + 1);
  } else if (baseDir != nullptr && baseDir[0] != 0) {
    folder.Assign(baseDir, static_cast<std::int64_t>(TCharTraits<TChar>::Length(baseDir)));
    folder.EnsureTrailingSeparator();
  }
  comparable(folder);

  ICString copy(path);
  if (pathIsDir) copy.EnsureTrailingSeparator();
  comparable(copy);

  const TChar* const b = folder.m_pData;
  const TChar* const p = copy.m_pData;
  const std::int64_t n = folder.GetLength();
  const std::int64_t copyLength = copy.GetLength();
  const std::int64_t pathLength = path.GetLength();

  if (copyLength >= n && std::memcmp(p, b, static_cast<std::size_t>(n) * sizeof(TChar)) == 0) {
    // Inside the base: the rest after it, in the path's own case and separators.
    if (pathIsDir && n >= pathLength) {
      output.Assign('.');
      return;
    }
    if (&output == &path) {
      output.KeepFrom(output.m_pData + n);
      return;
    }
    const TChar* const tail = path.m_pData + n;
    const std::int64_t tailLength = pathLength - n;
    if constexpr (kLight) {
      // The light result borrows the path's text (a copy when that text lies
      // in the output's own block, which the borrow would free, or in its
      // inline buffer).
      const auto at = reinterpret_cast<std::uintptr_t>(tail);
      const auto inlineStart = reinterpret_cast<std::uintptr_t>(output.m_Light.Inline);
      const bool inOwnInline = at >= inlineStart && at < inlineStart + sizeof output.m_Light.Inline;
      if (!output.IsOwnText(tail) && !inOwnInline) {
        output.FreeOwnedBlock();
        output.m_pData = const_cast<TChar*>(tail);
        output.m_Light.Heap = false;
        output.m_Light.Length = tailLength;
        return;
      }
    }
    output.Assign(tail, tailLength);
    return;
  }

  if (allowUp && n > 0 && copyLength > 0 && p[0] == b[0]) {
    // The common walk: the last separator after a drive's colon that both
    // share. It ends where the copies differ or either one ends.
    const std::int64_t limit = std::min(copyLength, n);
    std::int64_t last = -1;
    bool colon = false;
    for (std::int64_t i = 0; i < limit; ++i) {
      if (p[i] == TChar(':') && !colon) {
        bool drive = i == 1;
        if constexpr (sizeof(TChar) == 1) drive = ReadUTF8Sequence(p).length == i;
        if (!drive) break;  // not a drive: the path comes back unchanged
        colon = true;
        last = i;
      } else if (p[i] == TChar('/') && colon) {
        last = i;
      }
      if (i + 1 >= limit || p[i + 1] != b[i + 1]) {
        if (colon) {
          // One "..\\" per base folder below the common one, then the rest of
          // the path (empty when the common separator is one the folder form
          // of the path added).
          const std::int64_t k = last + 1;
          const std::int64_t up = k < n ? CountSlashes(b + k, n - k) : 0;
          static constexpr TChar kUp[] = {TChar('.'), TChar('.'), TChar('\\'), 0};
          ICString run;
          run.Fill(kUp, 3, up, TPosition::CodeUnits(0));
          const std::int64_t from = std::min(k, pathLength);
          TPiece<TChar> steps = TPiece<TChar>::From(run);
          TPiece<TChar> rest = TPiece<TChar>::FromText(path.m_pData + from, pathLength - from);
          output.Assign(steps, rest);
          return;
        }
        break;
      }
    }
  }

  output = path;  // nothing at all when output is the path
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetRelativePath(const TChar* baseFile,
                                                                     const TChar* baseDir,
                                                                     bool allowUp,
                                                                     bool pathIsDir) const {
  ICString result;
  _MakeRelativePath(result, *this, baseFile, baseDir, allowUp, pathIsDir);
  return result;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::MakeRelativePath(const TChar* baseFile,
                                                                       const TChar* baseDir,
                                                                       bool allowUp,
                                                                       bool pathIsDir) {
  _MakeRelativePath(*this, *this, baseFile, baseDir, allowUp, pathIsDir);
  return *this;
}
