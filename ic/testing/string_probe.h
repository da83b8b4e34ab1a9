// Test access to a string's fields, for building states that the public
// operations reach only through longer paths.
#pragma once

#include <type_traits>

#include "ic/core/string.h"

namespace ic::testing {

template <class TString>
struct TStringProbe : TString {
  using TChar = typename TString::TCharType;

  // The string's data pointer, as a reference that can be redirected.
  static TChar*& Data(TString& s) { return static_cast<TStringProbe&>(s).m_pData; }

  // Makes a TLightStorage string borrow `text` with the given cached length.
  static void Borrow(TString& s, const TChar* text, std::int64_t cachedLength) {
    auto& probe = static_cast<TStringProbe&>(s);
    probe.m_pData = const_cast<TChar*>(text);
    probe.m_Light.Heap = false;
    probe.m_Light.Length = cachedLength;
  }
  static std::int64_t CachedLength(const TString& s) {
    return static_cast<const TStringProbe&>(s).m_Light.Length;
  }
};

// Six combinations of character type and storage policy, for typed tests.
using TAllStringTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char, TSharedStorage>,
                     ICString<char, TLightStorage>, ICString<char16_t, TUniqueStorage>,
                     ICString<char16_t, TSharedStorage>, ICString<char16_t, TLightStorage>>;

}  // namespace ic::testing
