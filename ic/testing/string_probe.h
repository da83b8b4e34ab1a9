// Test access to a string's fields and to the class's own protected helpers,
// for building states that the public operations reach only through longer
// paths and for testing the helpers one by one. Brings the text helpers
// (text.h) and the string type lists (string_types.h) along.
//
//   Probe(s).PrepareAppend(8);        // a protected helper, called on s
//   TStringProbe<ICStringA>::UnitsForSize(size);  // a static one
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "ic/core/string.h"
#include "ic/testing/string_types.h"
#include "ic/testing/text.h"

namespace ic::testing {

template <class TString>
struct TStringProbe : TString {
  using TChar = typename TString::TCharType;

  // The protected helpers that tests call directly.
  using TString::EndWriteAt;
  using TString::FindFirstChange;
  using TString::IsOwnText;
  using TString::IsShared;
  using TString::Materialize;
  using TString::PercentDecodeCore;
  using TString::PercentEncodeCore;
  using TString::PrepareAppend;
  using TString::PrepareAssign;
  using TString::PrepareWriter;
  using TString::RewriteFrom;
  using TString::UnitsForSize;
  // ICStringInline: the object's own buffer.
  decltype(auto) GetInlineBuffer() { return TString::GetInlineBuffer(); }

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

// `s` seen through the probe, so that its protected helpers can be called:
// Probe(s).IsShared().
template <class TString>
TStringProbe<TString>& Probe(TString& s) {
  return static_cast<TStringProbe<TString>&>(s);
}
template <class TString>
const TStringProbe<TString>& Probe(const TString& s) {
  return static_cast<const TStringProbe<TString>&>(s);
}

// Gives `s` the text `text` the way every writing operation does: prepare for
// assignment, copy, set the end. A light string ends up with a block of its own.
template <class TString>
void SetText(TString& s, const std::basic_string<typename TString::TCharType>& text) {
  using TChar = typename TString::TCharType;
  const auto n = static_cast<std::int64_t>(text.size());
  Probe(s).PrepareAssign(n);
  if (n == 0) {
    s._SetEmpty();
    return;
  }
  std::memcpy(TStringProbe<TString>::Data(s), text.data(), text.size() * sizeof(TChar));
  s._SetStringEnd(n);
}

// A string of the type S holding `text` (zero units included), as SetText
// gives it.
template <class S>
S Make(const TUnits<S>& text) {
  S s;
  SetText(s, text);
  return s;
}

}  // namespace ic::testing
