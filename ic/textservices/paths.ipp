// Path members of ICString: separators and components, the URL hook's string,
// extensions, file names and normalisation.
#pragma once

#include <cstring>

#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/blank.h"
#include "ic/textservices/paths.h"

namespace ic::detail {

template <class TChar>
constexpr bool IsPathSeparator(TChar c) {
  return c == TChar('/') || c == TChar('\\');
}

// Index of the first "://" among the `length` units at `text`, or -1.
template <class TChar>
std::int64_t FindSchemeMark(const TChar* text, std::int64_t length) {
  for (std::int64_t i = 0; i + 2 < length; ++i) {
    if (text[i] == TChar(':') && text[i + 1] == TChar('/') && text[i + 2] == TChar('/')) return i;
  }
  return -1;
}

// Whether `c` ends a would-be extension: space, '#', '%', ';', '/' or '\\'.
constexpr bool IsExtensionTerminator(char32_t c) {
  return c == U' ' || c == U'#' || c == U'%' || c == U';' || c == U'/' || c == U'\\';
}

}  // namespace ic::detail

// ---- Separators and components ----

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindLastSeparator(bool afterSeparator) const {
  // In char text a separator byte is never part of a longer sequence when
  // walking back (continuation bytes are 0x80-0xBF), so a unit scan finds the
  // same separator as stepping over whole sequences.
  const TChar* p = m_pData + GetLength();
  while (p != m_pData) {
    --p;
    if (ic::detail::IsPathSeparator(*p)) return afterSeparator ? p + 1 : p;
  }
  return nullptr;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::EnsureTrailingSeparator() {
  // The trailing blanks go and the separator comes in one write, so that a
  // failed allocation leaves the string as it was.
  std::int64_t length = GetLength();
  while (length > 0 && ic::edit::IsBlankUnit(m_pData[length - 1])) --length;
  if (length == 0 || ic::detail::IsPathSeparator(m_pData[length - 1])) {
    if (length < GetLength()) TrimRight();
    return *this;
  }
  bool backslash = false;
  if constexpr (sizeof(TChar) == 1) {
    backslash = std::memchr(m_pData, '\\', static_cast<std::size_t>(length)) != nullptr;
  } else {
    for (std::int64_t i = 0; i < length && !backslash; ++i) backslash = m_pData[i] == u'\\';
  }
  PrepareAppend(length + 1);
  m_pData[length] = backslash ? TChar('\\') : TChar('/');
  _SetStringEnd(length + 1);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::WithTrailingSeparator() const {
  ICString copy(*this);
  copy.EnsureTrailingSeparator();
  return copy;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetDirectory(bool keepSeparator) const {
  const TChar* p = FindLastSeparator(keepSeparator);
  if (p == nullptr) return ICString();
  return Left(TPosition::CodeUnits(p - m_pData));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepDirectory(bool keepSeparator) {
  const TChar* p = FindLastSeparator(keepSeparator);
  if (p == nullptr) {
    Empty();
  } else {
    KeepLeft(TPosition::CodeUnits(p - m_pData));
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetFileName() const {
  const TChar* p = FindLastSeparator(true);
  if (p == nullptr) return *this;
  if constexpr (kLight) {
    return ICString(p);  // borrows the source's text after the separator
  } else {
    return ICString(p, GetEnd());
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepFileName() {
  const TChar* p = FindLastSeparator(true);
  if (p != nullptr) KeepFrom(p);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetParentDirectory(bool keepSeparator,
                                                                        std::int32_t levels) const {
  const std::int64_t length = GetLength();
  if (length < 2) return ICString();
  // The last unit never counts, so a trailing separator is not a level.
  const TChar* end = m_pData + length - 1;
  while (end != m_pData) {
    std::int64_t units = 1;
    bool separator = false;
    if constexpr (sizeof(TChar) == 1) {
      const TUTF8Sequence c = ReadUTF8SequenceBefore(m_pData, end);
      units = c.length;
      separator = c.codepoint == U'/' || c.codepoint == U'\\';
    } else {
      separator = ic::detail::IsPathSeparator(end[-1]);
    }
    end -= units;
    if (separator) {
      // Levels below 1 take the first separator (and never wrap).
      if (levels <= 1) {
        const std::int64_t count = (end - m_pData) + (keepSeparator ? units : 0);
        return Left(TPosition::CodeUnits(count));
      }
      --levels;
    }
  }
  return ICString();
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::StripDriveOrScheme() {
  const TChar* p = m_pData;
  if constexpr (sizeof(TChar) == 1) {
    p = FindUTF8Codepoint(m_pData, U':');
  } else {
    while (*p != 0 && *p != u':') ++p;
    if (*p == 0) p = nullptr;
  }
  if (p == nullptr) return *this;
  ++p;
  while (ic::detail::IsPathSeparator(*p)) ++p;
  KeepFrom(p);
  return *this;
}

template <class TChar, class TStorage>
template <class TCall>
void ICString<TChar, TStorage>::WithHookString(TCall&& call) {
  // A shared block is unshared (policy word 0) and light text gets a block of
  // its own, so the block reads as a TUniqueStorage block.
  _MakeWritable();
  ICString<TChar, TUniqueStorage> lent;
  lent.m_pData = m_pData;
  m_pData = NullChars();
  struct TGiveBack {
    ICString& owner;
    ICString<TChar, TUniqueStorage>& lent;
    ~TGiveBack() {
      owner.m_pData = lent.m_pData;
      lent.m_pData = NullChars();
    }
  } giveBack{*this, lent};
  call(lent);
}

// ---- Extensions ----

template <class TChar, class TStorage>
const TChar* ICString<TChar, TStorage>::FindExtension() const {
  // The text up to its first zero unit: the name the hook and the system see.
  const TChar* const end = m_pData + TCharTraits<TChar>::Length(m_pData);
  const TChar* dot = nullptr;
  // In char text '.' is never inside a longer sequence when walking back, so
  // a unit scan finds the last '.' codepoint.
  for (const TChar* p = end; p != m_pData;) {
    if (*--p == TChar('.')) {
      dot = p;
      break;
    }
  }
  if (dot == nullptr) return nullptr;
  if constexpr (sizeof(TChar) == 1) {
    for (const char* p = dot + 1; *p != 0;) {
      const TUTF8Sequence c = ReadUTF8Sequence(p);
      if (ic::detail::IsExtensionTerminator(c.codepoint)) return nullptr;
      p += c.length;
    }
  } else {
    for (const TChar* p = dot + 1; *p != 0; ++p) {
      if (ic::detail::IsExtensionTerminator(*p)) return nullptr;
    }
  }
  return dot;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetExtension(bool lowerCase) const {
  ICString out;
  bool handled = false;
  if (ICUrlHook<TChar>* hook = GetUrlHook<TChar>()) {
    out.WithHookString([&](ICString<TChar, TUniqueStorage>& extension) {
      handled = hook->GetExtension(m_pData, extension);
    });
  }
  if (!handled) {
    if (const TChar* dot = FindExtension()) {
      const TChar* text = dot + 1;
      if constexpr (kLight) {
        out = text;  // borrows; frees a block the hook left
      } else {
        out.Assign(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
      }
    }
  }
  if (lowerCase && out.GetLength() > 0) out.ConvertToLower(false);
  return out;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::WithoutExtension() const {
  const TChar* dot = FindExtension();
  if (dot == nullptr) return *this;
  return Left(TPosition::CodeUnits(dot - m_pData));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::RemoveExtension() {
  const TChar* dot = FindExtension();
  if (dot != nullptr) KeepLeft(TPosition::CodeUnits(dot - m_pData));
  return *this;
}

// ---- File names ----

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::IsValidFileName() const {
  return ::IsValidFileName(m_pData);
}

// ---- Normalisation ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::NormalizePath(bool dropDotSegments,
                                                                    bool resolveDotDot) {
  const std::int64_t length = GetLength();
  if (length == 0) return *this;
  _MakeWritable();
  // The normaliser stops at the first zero unit; what follows it is data and
  // moves up behind the result.
  const auto head = static_cast<std::int64_t>(TCharTraits<TChar>::Length(m_pData));
  const std::int64_t n = NormalizePathInPlace(m_pData, dropDotSegments, resolveDotDot);
  if (head < length) {
    std::memmove(m_pData + n, m_pData + head,
                 static_cast<std::size_t>(length - head) * sizeof(TChar));
  }
  _SetStringEnd(n + (length - head));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::NormalizeAbsolutePath() {
  const TChar first = m_pData[0];
  if (first != 0 && !ic::detail::IsPathSeparator(first)) {
    const TChar* p = m_pData;
    while (*p != 0 && *p != TChar(':')) ++p;
    if (*p == 0) return *this;  // a relative path
  }
  return NormalizePath(true, true);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::CanonicalizePath(bool full) {
  ConvertToLower(!full);
  ReplaceCodepoint(U'\\', U'/');
  if (full) NormalizePath(true, true);
  return *this;
}
