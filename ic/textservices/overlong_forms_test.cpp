// Overlong UTF-8 forms (C0 AE spells '.', C0 AF '/', E0 80 AF and F0 80 80 AF
// '/' too) are malformed: one character of the bytes read, equal to no ASCII
// character and no search argument, copied as read by every rewrite. So no
// operation turns them into ASCII: a text that passed a check cannot come out
// of a rewrite holding a "../" it did not hold, and every narrow walk agrees
// with the wide form the system gets (the converter's U+FFFD per maximal
// subpart, rows of the wide types below).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/edit/lines.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"
#include "ic/textservices/paths.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(OverlongFormsTest);

// "../" in overlong forms, and its wide form: C0 and each stray continuation
// byte are one U+FFFD each.
const std::string kDots = "\xC0\xAE\xC0\xAE\xC0\xAF";
const std::u16string kWideDots = u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD";

TYPED_TEST(OverlongFormsTest, RewritesCopyThemAsRead) {
  using S = TypeParam;
  const auto x = [](const std::string& narrow, const std::u16string& wide) {
    return Pick<S>(narrow, wide);
  };
  const std::vector<TEditRow<S>> rows{
      {"RemoveChars", x("x," + kDots + "etc", u"x," + kWideDots + u"etc"),
       [](S& s) { s.RemoveChars(U<S>(",").c_str()); },
       x("x" + kDots + "etc", u"x" + kWideDots + u"etc")},
      {"ReplaceChars", x("x," + kDots + "etc", u"x," + kWideDots + u"etc"),
       [](S& s) { s.ReplaceChars(U<S>(",").c_str(), '_'); },
       x("x_" + kDots + "etc", u"x_" + kWideDots + u"etc")},
      {"Translate", x("x," + kDots + "etc", u"x," + kWideDots + u"etc"),
       [](S& s) { s.Translate(U<S>(",").c_str(), U<S>(";").c_str()); },
       x("x;" + kDots + "etc", u"x;" + kWideDots + u"etc")},
      // The overlong forms are no members of "a..z./": dropped like any other
      // non-member, never kept as the dots and slash they spell.
      {"KeepChars", x("-" + kDots + "etc", u"-" + kWideDots + u"etc"),
       [](S& s) { s.KeepChars(U<S>("a..z./").c_str()); }, U<S>("etc")},
      {"RemoveSections", x("-" + kDots + "etc(x)", u"-" + kWideDots + u"etc(x)"),
       [](S& s) { s.RemoveSections(U<S>("(").c_str(), U<S>(")").c_str(), false); },
       x("-" + kDots + "etc", u"-" + kWideDots + u"etc")},
      {"RemoveChars of a real dot",
       x(".\xE0\x80\xAE.\xF0\x80\x80\xAE", u".\uFFFD\uFFFD\uFFFD.\uFFFD\uFFFD\uFFFD\uFFFD"),
       [](S& s) { s.RemoveChars(U<S>(".").c_str()); },
       x("\xE0\x80\xAE\xF0\x80\x80\xAE", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
      // Case mapping leaves an overlong 'a' (C1 A1) as it is.
      {"ConvertToUpper", x("a\xC1\xA1", u"a\uFFFD\uFFFD"), [](S& s) { s.ConvertToUpper(false); },
       x("A\xC1\xA1", u"A\uFFFD\uFFFD")},
  };
  RunRows(rows);
}

// The whole attack: a path that normalisation leaves alone (no component is
// "..") and a file name that passes the check stay free of ".." after a
// rewrite removes the character in front of the overlong dots.
TYPED_TEST(OverlongFormsTest, APathThatPassedItsCheckGainsNoTraversal) {
  using S = TypeParam;
  const auto x = [](const std::string& narrow, const std::u16string& wide) {
    return Pick<S>(narrow, wide);
  };
  const TUnits<S> path =
      x("C:\\safe\\_\xC0\xAE\xC0\xAE\\Windows", u"C:\\safe\\_\uFFFD\uFFFD\uFFFD\uFFFD\\Windows");
  const TUnits<S> removed =
      x("C:\\safe\\\xC0\xAE\xC0\xAE\\Windows", u"C:\\safe\\\uFFFD\uFFFD\uFFFD\uFFFD\\Windows");
  S s(path.c_str());
  EXPECT_EQ(All(s.NormalizePath(true, true)), path);
  EXPECT_EQ(All(s.RemoveChars(U<S>("_").c_str())), removed);
  EXPECT_EQ(All(s.NormalizePath(true, true)), removed);

  const TUnits<S> name = x("x\xC0\xAE\xC0\xAE", u"x\uFFFD\uFFFD\uFFFD\uFFFD");
  S file(name.c_str());
  EXPECT_TRUE(file.IsValidFileName());
  file.RemoveChars(U<S>("x").c_str());
  EXPECT_EQ(All(file), x("\xC0\xAE\xC0\xAE", u"\uFFFD\uFFFD\uFFFD\uFFFD"));
  EXPECT_TRUE(file.IsValidFileName());  // not a name of dots only
}

// Walks that look for a separator or a delimiter pass over an overlong '/'
// as the wide form's U+FFFD units are passed over.
TYPED_TEST(OverlongFormsTest, WalksSeeNoSeparatorInThem) {
  using S = TypeParam;
  const auto x = [](const std::string& narrow, const std::u16string& wide) {
    return Pick<S>(narrow, wide);
  };
  const TUnits<S> cut =
      x("a\xC0\xAF"
        "b",
        u"a\uFFFD\uFFFDb");
  const TUnits<S> file =
      x("a\xC0\xAF"
        "b.txt",
        u"a\uFFFD\uFFFDb.txt");
  const TUnits<S> dotted = x("dir.\xC0\xAFx", u"dir.\uFFFD\uFFFDx");
  const TUnits<S> rooted =
      x("\xC0\xAF"
        "etc",
        u"\uFFFD\uFFFDetc");
  const TUnits<S> slash = U<S>("/");
  {
    const S s(file.c_str());
    EXPECT_EQ(All(s.GetParentDirectory(false, 1)), U<S>(""));
    EXPECT_EQ(All(s.GetFileName()), file);
    EXPECT_EQ(s.FindLastSeparator(false), nullptr);
  }
  {
    const S s(dotted.c_str());
    ASSERT_NE(s.FindExtension(), nullptr);
    EXPECT_EQ(s.FindExtension() - s.c_str(), 3);
  }
  {
    const S s(cut.c_str());
    std::int64_t position = 0;
    EXPECT_EQ(All(s.NextToken(slash.c_str(), position)), cut);
    std::vector<ICString<typename S::TCharType, TUniqueStorage>> pieces;
    const ICCharSet<typename S::TCharType> separators(slash.c_str());
    SplitText(cut.c_str(), pieces, separators, false, false, false);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(All(pieces[0]), cut);
    EXPECT_EQ(s.Find(slash.c_str(), CU(0)), -1);
    EXPECT_EQ(s.CountOccurrences(typename S::TCharType('/'), CU(0)), 0u);
  }
  {
    const S s(rooted.c_str());
    EXPECT_FALSE(s.StartsWith(slash.c_str(), CU(0)));
  }
}

// Every overlong form of '.', '/', ':', '\\' and NUL, of two, three and four
// bytes, is one malformed character in a file name: allowed, as the U+FFFD
// units the system gets are.
TEST(OverlongFormsNarrow, EveryOverlongFormIsAnOrdinaryCharacterOfAFileName) {
  for (const unsigned char unit : {'.', '/', ':', '\\', '\0'}) {
    const std::string forms[] = {
        {static_cast<char>(0xC0 | unit >> 6), static_cast<char>(0x80 | (unit & 63))},
        {'\xE0', static_cast<char>(0x80 | unit >> 6), static_cast<char>(0x80 | (unit & 63))},
        {'\xF0', '\x80', static_cast<char>(0x80 | unit >> 6),
         static_cast<char>(0x80 | (unit & 63))},
    };
    for (const std::string& form : forms) {
      EXPECT_TRUE(IsValidFileName(("x" + form).c_str())) << int(unit) << " in " << form.size();
      EXPECT_TRUE(IsValidFileName(form.c_str())) << int(unit) << " in " << form.size();
      // Neither the terminator nor the character it spells.
      const ICStringA s(("x" + form + "y").c_str());
      EXPECT_EQ(s.GetLength(), static_cast<std::int64_t>(form.size()) + 2);
      if (unit != 0) {
        EXPECT_EQ(s.Find(static_cast<char32_t>(unit), CU(0)), -1) << int(unit);
      }
    }
  }
}

}  // namespace
