// Test access to a string's fields, for building states that the public
// operations reach only through longer paths.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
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
  // The heap flag of a TLightStorage string.
  static bool IsHeap(const TString& s) { return static_cast<const TStringProbe&>(s).m_Light.Heap; }
  // Puts a TLightStorage string on its inline buffer holding `units` (at most
  // the buffer's room less its terminator) with that cached length.
  static void SetInline(TString& s, const std::basic_string<TChar>& units) {
    auto& probe = static_cast<TStringProbe&>(s);
    std::memset(probe.m_Light.Inline, 0, sizeof probe.m_Light.Inline);
    std::memcpy(probe.m_Light.Inline, units.data(), units.size() * sizeof(TChar));
    probe.m_pData = probe.m_Light.Inline;
    probe.m_Light.Heap = false;
    probe.m_Light.Length = static_cast<std::int64_t>(units.size());
  }
  static const TChar* InlineBuffer(const TString& s) {
    return static_cast<const TStringProbe&>(s).m_Light.Inline;
  }
};

// The ASCII (or Latin-1 byte) text `text` in units of TChar, unit for byte.
template <class TChar>
std::basic_string<TChar> Units(const char* text) {
  std::basic_string<TChar> out;
  for (; *text != 0; ++text) out.push_back(static_cast<TChar>(static_cast<unsigned char>(*text)));
  return out;
}

// Units(text) in the character type of the string type TString.
template <class TString>
std::basic_string<typename TString::TCharType> U(const char* text) {
  return Units<typename TString::TCharType>(text);
}

// Gives `s` the text `text` the way every writing operation does: prepare for
// assignment, copy, set the end. A light string ends up with a block of its own.
template <class TString>
void SetText(TString& s, const std::basic_string<typename TString::TCharType>& text) {
  using TChar = typename TString::TCharType;
  const auto n = static_cast<std::int64_t>(text.size());
  s._PrepareAssign(n);
  if (n == 0) {
    s._SetEmpty();
    return;
  }
  std::memcpy(TStringProbe<TString>::Data(s), text.data(), text.size() * sizeof(TChar));
  s._SetStringEnd(n);
}

// The string's text up to its terminator.
template <class TString>
std::basic_string<typename TString::TCharType> Text(const TString& s) {
  return std::basic_string<typename TString::TCharType>(s.c_str());
}

// Six combinations of character type and storage policy, for typed tests.
using TAllStringTypes =
    ::testing::Types<ICString<char, TUniqueStorage>, ICString<char, TSharedStorage>,
                     ICString<char, TLightStorage>, ICString<char16_t, TUniqueStorage>,
                     ICString<char16_t, TSharedStorage>, ICString<char16_t, TLightStorage>>;

}  // namespace ic::testing
