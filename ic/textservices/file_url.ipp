// File URLs of ICString: a drive or UNC path to a "file:" URL and back.
#pragma once

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/edit/blank.h"
#include "ic/search/search.h"
#include "ic/textservices/paths.h"

namespace ic::textservices::detail {

// The literals of the file-URL conversions in each character type.
template <class TChar>
struct TFileUrlText {
  static constexpr TChar kFileSlashes[] = {'f', 'i', 'l', 'e', ':', '/', '/', 0};
  static constexpr TChar kFileThreeSlashes[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/', 0};
  static constexpr TChar kFileColon[] = {'f', 'i', 'l', 'e', ':', 0};
};

// The number of leading space, TAB, LF and CR units of the `length` units
// at `text`.
template <class TChar>
std::int64_t LeadingBlanks(const TChar* text, std::int64_t length) {
  std::int64_t n = 0;
  while (n < length && ic::edit::IsBlankUnit(text[n])) ++n;
  return n;
}

}  // namespace ic::textservices::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertPathToFileUrl() {
  namespace d = ic::textservices::detail;
  using TText = d::TFileUrlText<TChar>;
  // Leading space, TAB, LF and CR go.
  const std::int64_t fullLength = GetLength();
  const std::int64_t skip = d::LeadingBlanks(m_pData, fullLength);
  if (skip == fullLength) {
    if (skip > 0) TrimLeft();  // all blanks: the empty string
    return *this;
  }
  const TChar* const text = m_pData + skip;
  const std::int64_t length = fullLength - skip;
  bool colon = false;
  for (std::int64_t i = 0; i < length && !colon; ++i) colon = text[i] == TChar(':');
  const bool twoSeparators =
      length >= 2 && ic::detail::IsPathSeparator(text[0]) && ic::detail::IsPathSeparator(text[1]);
  // Only a file-system path that is not relative and not already "file:" text
  // gets a prefix; everything else keeps the escapes it holds.
  bool prefix = false;
  if (colon || twoSeparators) {
    bool fileSystem;
    if (ICUrlHook<TChar>* hook = GetUrlHook<TChar>()) {
      fileSystem = hook->IsFileSystemPath(text);
    } else {
      fileSystem = ic::detail::FindSchemeMark(text, length) < 0;
    }
    if (fileSystem) {
      bool fileText;
      if constexpr (sizeof(TChar) == 1) {
        fileText = StartsWithUTF8(text, TText::kFileColon, true);
      } else {
        fileText = StartsWithUTF16(text, TText::kFileColon, true);
      }
      prefix = !fileText;
    }
  }
  // Every step works on a copy beside the text, which takes the string's
  // place once the URL is complete: a failed allocation on the way leaves
  // the string as it was.
  const bool unc = prefix && text[0] == TChar('\\') && text[1] == TChar('\\');
  ICString<TChar, TUniqueStorage> url;
  if (prefix && !unc) {
    TPiece<TChar> lead = TPiece<TChar>::From(TText::kFileThreeSlashes);
    TPiece<TChar> path = TPiece<TChar>::FromText(text, length);
    url.Assign(lead, path);
  } else {
    url.Assign(text, length);
  }
  if (prefix) {
    if (unc) {
      url.ReplaceRange(TPosition::CodeUnits(0), 2, TText::kFileSlashes);
      // A bare server name ends in a separator.
      bool separator = false;
      const TChar* const chars = url.c_str();
      for (std::int64_t i = 7, n = url.GetLength(); i < n && !separator; ++i) {
        separator = ic::detail::IsPathSeparator(chars[i]);
      }
      if (!separator) url.AppendCodepoint(U'/');
    }
    url.PercentEncodeCore(0, false);
  } else {
    url.PercentEncodeCore(0, true);
  }
  url.ReplaceCodepoint(U'\\', U'/');
  TakeResult(std::move(url));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::PathToFileUrl(const TChar* path) {
  ICString url(path);  // TLightStorage borrows
  url.ConvertPathToFileUrl();
  return url;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFileUrlToPath() {
  namespace d = ic::textservices::detail;
  // Leading space, TAB, LF and CR go, also from text that is no file URL.
  const std::int64_t fullLength = GetLength();
  const std::int64_t skip = d::LeadingBlanks(m_pData, fullLength);
  const TChar* const text = m_pData + skip;
  const std::int64_t length = fullLength - skip;
  bool fileUrl = length >= 5;
  for (int i = 0; i < 5 && fileUrl; ++i) fileUrl = text[i] == d::TFileUrlText<TChar>::kFileColon[i];
  if (!fileUrl) {
    if (skip > 0) TrimLeft();
    return *this;
  }
  // How much of the front to drop: "file:" alone, "file://" before a drive or
  // a backslash UNC lead, "file:///"; a host name keeps its two slashes,
  // which become the UNC lead. Unit 8 is read only when unit 7 is not the
  // terminator.
  std::int64_t k = 5;
  if (length >= 7 && text[5] == TChar('/') && text[6] == TChar('/')) {
    if (length == 7) {
      k = 5;
    } else if (text[7] == TChar('/')) {
      k = 8;
    } else if (text[8] == TChar(':')) {
      k = 7;
    } else if (text[7] == TChar('\\')) {
      k = text[8] == TChar('\\') ? 7 : 8;
    }
  }
  // A private char string decodes in place without allocating; otherwise the
  // path is built beside the URL and takes its place once complete, so a
  // failed allocation leaves the string as it was.
  bool inPlace = sizeof(TChar) == 1 && !_IsNullData();
  if constexpr (kShared) inPlace = inPlace && !IsShared();
  if constexpr (kLight) inPlace = inPlace && m_Light.Heap;
  if (inPlace) {
    KeepFrom(m_pData + skip + k);
    PercentDecodeCore(true);
    ReplaceCodepoint(U'/', U'\\');
    return *this;
  }
  ICString<TChar, TUniqueStorage> path(text + k, length - k);
  path.PercentDecodeCore(true);
  path.ReplaceCodepoint(U'/', U'\\');
  TakeResult(std::move(path));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::FileUrlToPath(const TChar* url) {
  ICString path(url);  // TLightStorage borrows
  path.ConvertFileUrlToPath();
  return path;
}
