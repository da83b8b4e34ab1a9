// ICString members that join elements into a string and treat a string as a
// colon-qualified name (prefix ':' rest). SplitText, the counterpart of Join,
// is in ic/edit/lines.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ic/core/string.h"
#include "ic/core/utf8.h"
#include "ic/edit/edit_text.h"
#include "ic/edit/lines.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Join(
    const std::vector<ICString<TChar, TUniqueStorage>>& elements, const TChar* separator) {
  const std::int64_t separatorLength = ic::edit::TextLength(separator);
  // One measuring pass. Each element owns its block, so an element can lie
  // in this string's block only by being this string.
  std::int64_t total = 0;
  bool readsOwnText = separatorLength > 0 && IsOwnText(separator);
  const TChar* const own = _IsNullData() ? nullptr : m_pData;
  for (const auto& element : elements) {
    total = ic::edit::SaturatingAdd(total, element.GetLength());
    readsOwnText = readsOwnText || element.c_str() == own;
  }
  if (elements.size() > 1) {
    const auto gaps = static_cast<std::int64_t>(elements.size() - 1);
    total = ic::edit::SaturatingAdd(total, ic::edit::SaturatingMul(gaps, separatorLength));
  }
  if (total == 0) {
    Empty();
    return *this;
  }
  auto write = [&](TChar* out) {
    auto element = elements.begin();
    const auto last = elements.end();
    std::int64_t n = element->GetLength();
    ic::edit::CopyUnits(out, element->c_str(), n);
    out += n;
    if (separatorLength == 1) {
      const TChar unit = *separator;
      for (++element; element != last; ++element) {
        *out++ = unit;
        n = element->GetLength();
        ic::edit::CopyUnits(out, element->c_str(), n);
        out += n;
      }
    } else {
      for (++element; element != last; ++element) {
        ic::edit::CopyUnits(out, separator, separatorLength);
        out += separatorLength;
        n = element->GetLength();
        ic::edit::CopyUnits(out, element->c_str(), n);
        out += n;
      }
    }
    *out = 0;
  };
  // The string's own block takes the text when it is private and large
  // enough and nothing to be read lies in it; otherwise the text is built in
  // one fresh block of exactly the total, which takes the string's place only
  // once it is complete (a failed allocation leaves the string as it was).
  bool inPlace = !readsOwnText && !_IsNullData();
  if constexpr (kShared) inPlace = inPlace && !IsShared();
  if constexpr (kLight) inPlace = inPlace && m_Light.Heap;
  inPlace = inPlace && GetCapacity() >= total;
  if (inPlace) {
    write(m_pData);
    _SetLength(total);
    return *this;
  }
  ICString<TChar, TUniqueStorage> result;
  result._AllocateStorage(total);
  write(result.m_pData);
  result._SetLength(total);
  TakeResult(std::move(result));
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Join(
    const std::vector<ICString<TChar, TUniqueStorage>>& elements, char32_t separator) {
  TChar text[5] = {};
  TChar* cursor = text;
  if constexpr (sizeof(TChar) == 1) {
    if (separator != 0) EncodeUTF8Codepoint(cursor, separator);
  } else {
    if (separator != 0) EncodeUTF16Codepoint(cursor, separator);
  }
  *cursor = 0;
  return Join(elements, text);
}

namespace ic::edit {

// The first ':' in [text, end), or null.
template <class TChar>
inline const TChar* FindColon(const TChar* text, const TChar* end) {
  if constexpr (sizeof(TChar) == 1) {
    return static_cast<const char*>(std::memchr(text, ':', static_cast<std::size_t>(end - text)));
  } else {
    for (; text != end; ++text) {
      if (*text == u':') return text;
    }
    return nullptr;
  }
}

}  // namespace ic::edit

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetAfterColon() const {
  const TChar* const end = m_pData + GetLength();
  const TChar* const colon = ic::edit::FindColon<TChar>(m_pData, end);
  if (colon == nullptr) return ICString(*this);
  if constexpr (kLight) {
    return ICString(colon + 1);  // borrows the receiver's text
  } else {
    return ICString(colon + 1, static_cast<std::int64_t>(end - (colon + 1)));
  }
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::GetBeforeColon() const {
  const TChar* const colon = ic::edit::FindColon<TChar>(m_pData, m_pData + GetLength());
  if (colon == nullptr) return ICString();
  return ICString(m_pData, static_cast<std::int64_t>(colon - m_pData));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::KeepBeforeColon() {
  const TChar* const colon = ic::edit::FindColon<TChar>(m_pData, m_pData + GetLength());
  const std::int64_t keep = colon == nullptr ? 0 : colon - m_pData;
  // A shared block becomes a private one of the prefix's length (none for an
  // empty prefix); TNullData is never written.
  PrepareEdit(keep);
  _SetStringEnd(keep);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::JoinWithColon(const TChar* rest) const {
  const std::int64_t length = GetLength();
  if (length == 0) return ICString(rest);  // TLightStorage borrows `rest`
  const std::int64_t restLength = ic::edit::TextLength(rest);
  const std::int64_t total =
      ic::edit::SaturatingAdd(ic::edit::SaturatingAdd(length, 1), restLength);
  ICString<TChar, TUniqueStorage> result;
  result._AllocateStorage(total);
  std::memcpy(result.m_pData, m_pData, static_cast<std::size_t>(length) * sizeof(TChar));
  result.m_pData[length] = TChar(':');
  if (restLength > 0) {
    std::memcpy(result.m_pData + length + 1, rest,
                static_cast<std::size_t>(restLength) * sizeof(TChar));
  }
  result.m_pData[total] = 0;
  result._SetLength(total);
  ICString out;
  out.TakeResult(std::move(result));
  return out;
}
