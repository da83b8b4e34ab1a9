// Malformed UTF-8 never hides an ASCII character: a lead byte's sequence ends
// before the first byte that does not continue it, so a separator, a
// terminator, a line break, markup or a forbidden character right after a
// lone lead, a cut sequence or a stray continuation byte is seen by every walk
// that looks for it. Wide rows hold lone surrogates at the same places and give
// the same results.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"
#include "ic/textservices/paths.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(MalformedWalksTest);

// One walk of the table: `observe` runs it on the string (in place or not) and
// gives what it found as text: a result string, the string itself after an
// in-place edit, or a number.
template <class S>
struct TWalkRow {
  std::string what;
  TUnits<S> input;
  std::function<TUnits<S>(S&)> observe;
  TUnits<S> expected;
};

template <class S>
TUnits<S> Number(std::int64_t n) {
  return U<S>(std::to_string(n).c_str());
}

template <class S>
TUnits<S> IndexOf(const S& s, const typename S::TCharType* p) {
  return Number<S>(p == nullptr ? -1 : p - s.c_str());
}

TYPED_TEST(MalformedWalksTest, AnASCIICharacterAfterAMalformedSequenceIsSeen) {
  using S = TypeParam;
  using T = typename S::TCharType;
  // The malformed pieces: a lone two-, three- and four-byte lead, a sequence
  // cut short, and a stray continuation byte; in wide text lone surrogates.
  const auto x = [](const char* narrow, const char16_t* wide) { return Pick<S>(narrow, wide); };
  const auto parent = [](S& s) { return All(s.GetParentDirectory(false, 1)); };
  const auto extension = [](S& s) { return IndexOf(s, s.FindExtension()); };
  const auto valid = [](S& s) { return Number<S>(s.IsValidFileName() ? 1 : 0); };
  const auto normalize = [](S& s) { return All(s.NormalizePath(true, true)); };
  const TUnits<S> safeBase = x("C:\\safe\\\xC3\\f", u"C:\\safe\\\xD800\\f");
  const std::vector<TWalkRow<S>> rows{
      // Separators, components and extensions.
      {"last separator", x("a\xC3/b", u"a\xD800/b"),
       [](S& s) { return IndexOf(s, s.FindLastSeparator(false)); }, Number<S>(2)},
      {"parent over stray bytes", x("a/\x80\x80x", u"a/\xDC00\xDC00x"), parent, U<S>("a")},
      {"parent of a drive path", x("C:\\a\\\x80\x80", u"C:\\a\\\xDC00\xDC00"), parent,
       U<S>("C:\\a")},
      {"parent after a lone lead", x("a/b\xE2/c", u"a/b\xD800/c"), parent,
       x("a/b\xE2", u"a/b\xD800")},
      {"no extension across '/'", x("dir.\xC3/file", u"dir.\xD800/file"), extension, Number<S>(-1)},
      {"no extension across ' '", x("a.\xE2 b", u"a.\xD800 b"), extension, Number<S>(-1)},
      {"no extension across '#'", x("x.\xF0#frag", u"x.\xD800#frag"), extension, Number<S>(-1)},
      {"an extension of a lone lead", x("a.\xC3", u"a.\xD800"), extension, Number<S>(1)},
      {"GetExtension", x("dir.\xC3/file", u"dir.\xD800/file"),
       [](S& s) { return All(s.GetExtension(false)); }, U<S>("")},
      {"RemoveExtension", x("dir.\xC3/file", u"dir.\xD800/file"),
       [](S& s) { return All(s.RemoveExtension()); }, x("dir.\xC3/file", u"dir.\xD800/file")},
      // Valid file names: the forbidden character after the lead is found.
      {"'/' in a name", x("a\xC3/b", u"a\xD800/b"), valid, Number<S>(0)},
      {"'/' then '..'", x("\xC3/..", u"\xD800/.."), valid, Number<S>(0)},
      {"':' and '\\'", x("x\xE2:\\y", u"x\xD800:\\y"), valid, Number<S>(0)},
      {"'\\' and '*'", x("\xF0\\a*b", u"\xD800\\a*b"), valid, Number<S>(0)},
      {"CR", x("n\xC3\r", u"n\xD800\r"), valid, Number<S>(0)},
      {"'<' after a cut sequence", x("a\xE2\x82<", u"a\xD800<"), valid, Number<S>(0)},
      {"'|' after a stray byte", x("a\x80|", u"a\xDC00|"), valid, Number<S>(0)},
      {"a lone lead alone is a character", x("a\xC3", u"a\xD800"), valid, Number<S>(1)},
      // Normalisation and resolution: ".." after a lone lead climbs one level.
      {"normalize a drive path",
       x("C:\\safe\\\xC3\\..\\..\\Windows", u"C:\\safe\\\xD800\\..\\..\\Windows"), normalize,
       U<S>("C:\\Windows")},
      {"normalize '..'", x("/a\xC3/../b", u"/a\xD800/../b"), normalize, U<S>("/b")},
      {"normalize '.'", x("/a/\xE2/./x", u"/a/\xD800/./x"), normalize,
       x("/a/\xE2/x", u"/a/\xD800/x")},
      {"normalize '//'", x("/a/\xF0//b", u"/a/\xD800//b"), normalize,
       x("/a/\xF0/b", u"/a/\xD800/b")},
      {"normalize after a cut sequence", x("/a/\xE2\x82/../b", u"/a/\xD800/../b"), normalize,
       U<S>("/a/b")},
      {"normalize after stray bytes", x("/a/\x80\x80/../b", u"/a/\xDC00\xDC00/../b"), normalize,
       U<S>("/a/b")},
      {"resolve against the base's folder", U<S>("..\\..\\Windows"),
       [&safeBase](S& s) { return All(s.GetResolvedPath(safeBase.c_str(), nullptr, true, true)); },
       U<S>("C:\\Windows")},
      // Searches, sets, delimiters and tokens.
      {"first of a set", x("\xC3,x", u"\xD800,x"),
       [](S& s) { return Number<S>(s.FindFirstOf(U<S>(",").c_str(), CU(0))); }, Number<S>(1)},
      {"count", x("\xC3/\xE2\x82/", u"\xD800/\xD800/"),
       [](S& s) { return Number<S>(s.CountOccurrences(T('/'), CU(0))); }, Number<S>(2)},
      {"whole word", x("\xC3 b", u"\xD800 b"),
       [](S& s) {
         return Number<S>(s.FindWholeWord(U<S>("b").c_str(), U<S>(" ").c_str(), CU(0), false));
       },
       Number<S>(2)},
      {"matching close", x("(\xC3)", u"(\xD800)"),
       [](S& s) { return Number<S>(s.FindMatchingClose(U'(', U')', 0, false, CU(0), 0)); },
       Number<S>(2)},
      {"token", x("a\xC3,b", u"a\xD800,b"),
       [](S& s) {
         std::int64_t position = 0;
         return All(s.NextToken(U<S>(",").c_str(), position));
       },
       x("a\xC3", u"a\xD800")},
      // Line breaks, markup, letters and reversal.
      {"line break", x("a\xC3\nb", u"a\xD800\nb"),
       [](S& s) { return All(s.LeftLines(1, false, false, nullptr)); }, x("a\xC3", u"a\xD800")},
      {"line ending", x("\xC3\n", u"\xD800\n"),
       [](S& s) { return All(s.ConvertLineEndings(S::kLineEndingCRLF)); },
       x("\xC3\r\n", u"\xD800\r\n")},
      {"XML markup", x("\xC3<", u"\xD800<"), [](S& s) { return All(s.EscapeXml(false, nullptr)); },
       x("\xC3&lt;", u"\xD800&lt;")},
      {"title case", x("\xC3 b\xE2\x82 c", u"\xD800 b\xD800 c"),
       [](S& s) { return All(s.ConvertToTitleCase()); },
       x("\xC3 B\xE2\x82 C", u"\xD800 B\xD800 C")},
      {"trim", x(" \xC3 \t", u" \xD800 \t"), [](S& s) { return All(s.Trim()); },
       x("\xC3", u"\xD800")},
      {"upper case", x("\xC3i", u"\xD800i"), [](S& s) { return All(s.ConvertToUpper(false)); },
       x("\xC3I", u"\xD800I")},
      {"reversal", x("\xC3/", u"\xD800/"), [](S& s) { return All(s.Reverse(kEndPosition)); },
       x("/\xC3", u"/\xD800")},
  };
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      TSubject<S> subject(row.input, state);
      EXPECT_EQ(row.observe(subject.s), row.expected) << what;
      subject.ExpectOthersIntact(what);
    }
  }
}

}  // namespace
