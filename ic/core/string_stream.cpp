#include "ic/core/string_stream.h"

#include <istream>
#include <locale>
#include <string>

namespace ic::detail {
namespace {

// The bounded word extraction of a character array, written out so that it
// stops at a NUL character as well as at white space (libstdc++'s own stops at
// white space only).
template <class TStreamChar>
TStreamWord ReadWord(std::basic_istream<TStreamChar>& in, TStreamChar* word) {
  using TTraits = std::char_traits<TStreamChar>;
  TStreamWord result;
  const typename std::basic_istream<TStreamChar>::sentry ready(in, false);
  if (ready) {
    try {
      std::streamsize limit = kStreamWordUnits;
      const std::streamsize width = in.width();
      if (width > 0 && width < limit) limit = width;
      const auto& ctype = std::use_facet<std::ctype<TStreamChar>>(in.getloc());
      std::basic_streambuf<TStreamChar>* const buffer = in.rdbuf();
      auto next = buffer->sgetc();
      while (result.taken < limit - 1 && !TTraits::eq_int_type(next, TTraits::eof())) {
        const TStreamChar c = TTraits::to_char_type(next);
        if (c == TStreamChar() || ctype.is(std::ctype_base::space, c)) break;
        word[result.taken++] = c;
        next = buffer->snextc();
      }
      // The input ended, also when the last character it had filled the
      // word: the step past that character already met the end.
      if (TTraits::eq_int_type(next, TTraits::eof())) result.state |= std::ios_base::eofbit;
      in.width(0);
    } catch (...) {
      // As the standard extractors do: badbit, and the buffer's own exception
      // when the stream asks for exceptions on badbit.
      if ((in.exceptions() & std::ios_base::badbit) == 0) {
        in.setstate(std::ios_base::badbit);
      } else {
        try {
          in.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {
        }
        throw;
      }
    }
  }
  if (result.taken == 0) result.state |= std::ios_base::failbit;
  return result;
}

}  // namespace

TStreamWord ReadStreamWord(std::istream& in, char (&word)[kStreamWordUnits]) {
  return ReadWord(in, word);
}

TStreamWord ReadStreamWord(std::wistream& in, wchar_t (&word)[kStreamWordUnits]) {
  return ReadWord(in, word);
}

}  // namespace ic::detail
