// Case of single UTF-16 units through the C runtime's wide case functions.
#include "ic/core/utf16_case.h"

#include <clocale>
#include <cstring>
#include <cwctype>

namespace {

// The mapped value as a unit, or `unit` when it needs more than 16 bits (only
// possible where wint_t is wider than 16 bits).
template <class TWide>
char16_t KeepSixteenBits(char16_t unit, TWide mapped) {
  if constexpr (sizeof(TWide) > sizeof(char16_t)) {
    if (mapped > 0xFFFF) return unit;
  }
  return static_cast<char16_t>(mapped);
}

}  // namespace

char16_t UTF16UnitToUpper(char16_t unit) {
  return KeepSixteenBits(unit, std::towupper(static_cast<std::wint_t>(unit)));
}

char16_t UTF16UnitToLower(char16_t unit) {
  return KeepSixteenBits(unit, std::towlower(static_cast<std::wint_t>(unit)));
}

bool UTF16CaseIsASCIIOnly() {
#if !defined(_WIN32)
  // towupper follows a locale the thread set with uselocale before the global
  // one; setlocale names only the global one, so a thread locale asks the
  // runtime.
  if (uselocale(locale_t{}) != LC_GLOBAL_LOCALE) return false;
#endif
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

int CompareUTF16NoCase(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  for (;; ++a, ++b) {
    const char16_t x = UTF16UnitToLower(*a);
    const char16_t y = UTF16UnitToLower(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}
