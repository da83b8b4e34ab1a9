// Strings and the standard character streams.
//
//   ICStringA word;
//   std::cin >> word;          // one whitespace-delimited word, at most 1023 bytes
//   word.WriteTo(std::cout);   // the text, byte by byte
//   (compiled and run in ic/core/header_examples_test.cpp)
//
// Extraction reads into TUniqueStorage strings only (ICStringInline objects
// included). The standard streams carry no char16_t, so wide strings read from
// and write to std::wistream and std::wostream, or the narrow streams byte by
// byte (see ICString::ReadWord and ICString::WriteTo in string.h).
#pragma once

#include <ios>
#include <iosfwd>

#include "ic/core/string.h"

namespace ic::detail {

// The room of the word buffer, in stream characters, terminator included.
constexpr std::streamsize kStreamWordUnits = 1024;

// What one word reading took: the characters stored and the state bits the
// caller sets on the stream once it has stored them (failbit when none was
// taken, eofbit when input ended).
struct TStreamWord {
  std::streamsize taken = 0;
  std::ios_base::iostate state = std::ios_base::goodbit;
};

// Reads one word into `word` by the rules of ICString::ReadWord, without a
// terminator and without setting the state bits it returns. An exception from
// the stream buffer sets badbit on the stream; it passes out when the stream's
// exception mask holds badbit and is swallowed otherwise (the characters taken
// before it are kept).
TStreamWord ReadStreamWord(std::istream& in, char (&word)[kStreamWordUnits]);
TStreamWord ReadStreamWord(std::wistream& in, wchar_t (&word)[kStreamWordUnits]);

}  // namespace ic::detail

// Reads one word into `target` (ICString::ReadWord) and returns `in`.
inline std::istream& operator>>(std::istream& in, ICString<char, TUniqueStorage>& target) {
  return target.ReadWord(in);
}
// Each byte becomes one unit of U+0000-U+00FF; no UTF-8 decoding.
inline std::istream& operator>>(std::istream& in, ICString<char16_t, TUniqueStorage>& target) {
  return target.ReadWord(in);
}
inline std::wistream& operator>>(std::wistream& in, ICString<char16_t, TUniqueStorage>& target) {
  return target.ReadWord(in);
}
