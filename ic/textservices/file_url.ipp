// File URLs of ICString: a drive or UNC path to a "file:" URL and back.
#pragma once

#include "ic/compose/builder.h"
#include "ic/core/string.h"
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

}  // namespace ic::textservices::detail

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertPathToFileUrl() {
  namespace d = ic::textservices::detail;
  using TText = d::TFileUrlText<TChar>;
  TrimLeft();  // leading space, TAB, LF and CR
  const std::int64_t length = GetLength();
  if (length == 0) return *this;
  const TChar* const text = m_pData;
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
      fileSystem = hook->IsFileSystemPath(m_pData);
    } else {
      fileSystem = ic::detail::FindSchemeMark(text, length) < 0;
    }
    if (fileSystem) {
      bool fileText;
      if constexpr (sizeof(TChar) == 1) {
        fileText = StartsWithUTF8(m_pData, TText::kFileColon, true);
      } else {
        fileText = StartsWithUTF16(m_pData, TText::kFileColon, true);
      }
      prefix = !fileText;
    }
  }
  if (prefix) {
    if (text[0] == TChar('\\') && text[1] == TChar('\\')) {
      ReplaceRange(TPosition::CodeUnits(0), 2, TText::kFileSlashes);
      // A bare server name ends in a separator.
      bool separator = false;
      for (std::int64_t i = 7, n = GetLength(); i < n && !separator; ++i) {
        separator = ic::detail::IsPathSeparator(m_pData[i]);
      }
      if (!separator) AppendCodepoint(U'/');
    } else {
      Assign(TText::kFileThreeSlashes + *this);
    }
    _PercentEncode(0, false);
  } else {
    _PercentEncode(0, true);
  }
  ReplaceCodepoint(U'\\', U'/');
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
  TrimLeft();  // leading space, TAB, LF and CR
  const std::int64_t length = GetLength();
  const TChar* const text = m_pData;
  if (length < 5) return *this;
  for (int i = 0; i < 5; ++i) {
    if (text[i] != ic::textservices::detail::TFileUrlText<TChar>::kFileColon[i]) return *this;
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
  KeepFrom(m_pData + k);
  _PercentDecode(true);
  ReplaceCodepoint(U'/', U'\\');
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::FileUrlToPath(const TChar* url) {
  ICString path(url);  // TLightStorage borrows
  path.ConvertFileUrlToPath();
  return path;
}
