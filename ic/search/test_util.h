// Helpers shared by the search tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ic/core/string.h"
#include "ic/testing/string_probe.h"

namespace ic::search_test {

template <class TString>
using TUnits = std::basic_string<typename TString::TCharType>;

// The units `narrow` (UTF-8 bytes) or `wide` (UTF-16), by the string's type.
template <class TString>
TUnits<TString> Pick(const std::string& narrow, const std::u16string& wide) {
  if constexpr (sizeof(typename TString::TCharType) == 1) {
    return narrow;
  } else {
    return wide;
  }
}

// The whole text of a string up to its stored length (zero units included).
template <class TString>
TUnits<TString> All(const TString& s) {
  return TUnits<TString>(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// A string of the type holding `text` (zero units included).
template <class TString>
TString Make(const TUnits<TString>& text) {
  TString s;
  ic::testing::SetText(s, text);
  return s;
}

// `units` and a terminator in a heap array of exactly that size, so that a
// read past the terminator or before the first unit is caught by the address
// sanitizer.
template <class TChar>
std::unique_ptr<TChar[]> ExactBuffer(const std::basic_string<TChar>& units) {
  std::unique_ptr<TChar[]> buffer(new TChar[units.size() + 1]);
  std::memcpy(buffer.get(), units.data(), units.size() * sizeof(TChar));
  buffer[units.size()] = 0;
  return buffer;
}

constexpr std::int64_t kEnd = TPosition::kEnd;
constexpr std::int64_t kMin = INT64_MIN;

}  // namespace ic::search_test
