// System texts into wide strings: error message texts and locale information.
#pragma once

#include "ic/core/string.h"
#include "ic/platform/platform.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignSystemErrorText(
    std::uint32_t code) requires(kUnique && sizeof(TChar) == 2) {
  std::int64_t length = 0;
  char16_t* text = ic::platform::SystemErrorText(code, length);
  if (text == nullptr) {
    Format(u"Unknown error 0x%08x", static_cast<unsigned>(code));
    return *this;
  }
  // Released on every path, also when the assignment cannot allocate.
  struct TRelease {
    char16_t* Text;
    ~TRelease() { ic::platform::FreeSystemErrorText(Text); }
  } release{text};
  Assign(reinterpret_cast<const TChar*>(text), length);
  return *this;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::AssignLocaleInfo(std::uint32_t type) requires(kUnique &&
                                                                              sizeof(TChar) == 2) {
  return AssignLocaleInfo(ic::platform::kLocaleUserDefault, type);
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::AssignLocaleInfo(std::uint32_t locale,
                                                 std::uint32_t type) requires(kUnique &&
                                                                              sizeof(TChar) == 2) {
  // Measure (terminator included); nothing changes when that fails.
  const std::int32_t size = ic::platform::LocaleInfo(locale, type, nullptr, 0);
  if (size <= 0) return false;
  _ReallocateStorage(size, TReallocateMode::WriteTerminator | TReallocateMode::KeepContents);
  if (_IsNullData()) return false;
  TStringHeader::MarkUncounted(m_pData);
  // The system writes the item and its terminator; the length is counted from
  // it on the next query.
  return ic::platform::LocaleInfo(locale, type, reinterpret_cast<char16_t*>(m_pData), size) > 0;
}
