// Both file-URL conversions over arbitrary bytes and 16-bit units (no crash,
// sanitizer-clean, in every policy), and a round trip: a drive or UNC path
// built from the input's names without '%' or '/' comes back from its URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ic/core/string.h"

namespace {

template <class TString>
void Convert(const std::basic_string<typename TString::TCharType>& units) {
  TString a(units.c_str(), static_cast<std::int64_t>(units.size()));
  a.ConvertPathToFileUrl();
  TString b(units.c_str(), static_cast<std::int64_t>(units.size()));
  b.ConvertFileUrlToPath();
  (void)TString::PathToFileUrl(units.c_str());
  (void)TString::FileUrlToPath(units.c_str());
}

template <class TChar>
void ConvertAll(const std::basic_string<TChar>& units) {
  Convert<ICString<TChar, TUniqueStorage>>(units);
  Convert<ICString<TChar, TSharedStorage>>(units);
  Convert<ICString<TChar, TLightStorage>>(units);
}

// A drive path ("C:\\...") or a UNC path ("\\\\srv\\...") of names drawn from
// letters, digits, blanks, '\\' and non-ASCII characters.
template <class TChar>
std::basic_string<TChar> PathOf(const std::uint8_t* data, std::size_t size) {
  static const char* const pieces[] = {
      "a", "Z", "7", " ", "\\", "_", ".", "~", "#", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
  static const char16_t* const widePieces[] = {
      u"a", u"Z", u"7", u" ", u"\\", u"_", u".", u"~", u"#", u"\u00E9", u"\u4E2D", u"\U0001F600"};
  std::basic_string<TChar> path;
  if ((data[0] & 1) != 0) {
    path = {TChar('\\'), TChar('\\'), TChar('s'), TChar('\\')};
  } else {
    path = {TChar('C'), TChar(':'), TChar('\\')};
  }
  for (std::size_t i = 1; i < size; ++i) {
    const std::size_t k = data[i] % 12;
    if constexpr (sizeof(TChar) == 1) {
      path += pieces[k];
    } else {
      path += widePieces[k];
    }
  }
  return path;
}

template <class TChar>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  const std::basic_string<TChar> path = PathOf<TChar>(data, size);
  ICString<TChar, TSharedStorage> s(path.c_str(), static_cast<std::int64_t>(path.size()));
  s.ConvertPathToFileUrl();
  s.ConvertFileUrlToPath();
  if (std::basic_string<TChar>(s.c_str(), static_cast<std::size_t>(s.GetLength())) != path) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ConvertAll(std::string(reinterpret_cast<const char*>(data), size));
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  ConvertAll(wide);
  RoundTrip<char>(data, size);
  RoundTrip<char16_t>(data, size);
  return 0;
}
