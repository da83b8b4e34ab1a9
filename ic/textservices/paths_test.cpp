#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"
#include "ic/textservices/paths.h"
#include "ic/textservices/url_hook_test_support.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(PathsTest);

// One copy operation of a table: applied to `input` it gives `expected`, and
// the source keeps its text.
template <class S>
struct TCopyRow {
  std::string what;
  TUnits<S> input;
  // Returns S by value. For a light S the result may point into its source, so it is usable only
  // while that source is alive and unchanged.
  std::function<S(const S&)> make;
  TUnits<S> expected;
};

template <class S>
void RunCopyRows(const std::vector<TCopyRow<S>>& rows) {
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      TSubject<S> subject(row.input, state);
      const TSnapshot<S> before(subject.s);
      const S result = row.make(subject.s);
      EXPECT_EQ(All(result), row.expected) << what;
      before.ExpectUnchanged(subject.s, what + ": the source changed");
      subject.ExpectOthersIntact(what);
    }
  }
}

TYPED_TEST(PathsTest, TrailingSeparator) {
  using S = TypeParam;
  const auto ensure = [](S& s) { s.EnsureTrailingSeparator(); };
  RunRows<S>({
      {"dir", U<S>("dir"), ensure, U<S>("dir/")},
      {"drive path takes a backslash", U<S>("C:\\dir"), ensure, U<S>("C:\\dir\\")},
      {"any backslash selects it", U<S>("a/b\\c"), ensure, U<S>("a/b\\c\\")},
      {"blanks dropped, no second separator", U<S>("dir/  "), ensure, U<S>("dir/")},
      {"blanks only", U<S>(" \t\r\n"), ensure, U<S>("")},
      {"empty", U<S>(""), ensure, std::nullopt},
      {"already ends in a backslash", U<S>("a\\"), ensure, std::nullopt},
      {"zero unit inside is data", U<S>("a\0b", 3), ensure, U<S>("a\0b/", 4)},
  });
  RunCopyRows<S>({
      {"copy form", U<S>("dir"), [](const S& s) { return s.WithTrailingSeparator(); },
       U<S>("dir/")},
      {"copy of empty", U<S>(""), [](const S& s) { return s.WithTrailingSeparator(); }, U<S>("")},
  });
}

TYPED_TEST(PathsTest, DirectoryAndFileName) {
  using S = TypeParam;
  const auto dir = [](bool keep) { return [keep](const S& s) { return s.GetDirectory(keep); }; };
  const auto name = [](const S& s) { return s.GetFileName(); };
  RunCopyRows<S>({
      {"dir of a/b/c.txt", U<S>("a/b/c.txt"), dir(false), U<S>("a/b")},
      {"dir keeping the separator", U<S>("a/b/c.txt"), dir(true), U<S>("a/b/")},
      {"no separator", U<S>("c.txt"), dir(false), U<S>("")},
      {"separator at 0", U<S>("/c.txt"), dir(false), U<S>("")},
      {"separator at 0, kept", U<S>("/c.txt"), dir(true), U<S>("/")},
      {"trailing separator", U<S>("a\\b/"), dir(false), U<S>("a\\b")},
      {"name of a/b/c.txt", U<S>("a/b/c.txt"), name, U<S>("c.txt")},
      {"name after a trailing separator", U<S>("a/b/"), name, U<S>("")},
      {"name without separator", U<S>("c.txt"), name, U<S>("c.txt")},
      {"multi-byte name", Pick<S>("dir/\xC3\xA9t\xC3\xA9", u"dir/\u00E9t\u00E9"), name,
       Pick<S>("\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9")},
      {"dir before a multi-byte name", Pick<S>("dir/\xC3\xA9t\xC3\xA9", u"dir/\u00E9t\u00E9"),
       dir(false), U<S>("dir")},
  });
  RunRows<S>({
      {"keep dir", U<S>("a/b/c"), [](S& s) { s.KeepDirectory(false); }, U<S>("a/b")},
      {"keep dir with separator", U<S>("a/b/c"), [](S& s) { s.KeepDirectory(true); }, U<S>("a/b/")},
      {"keep dir without separator empties", U<S>("abc"), [](S& s) { s.KeepDirectory(true); },
       U<S>("")},
      {"keep name", U<S>("a/b/c"), [](S& s) { s.KeepFileName(); }, U<S>("c")},
      {"keep name without separator", U<S>("abc"), [](S& s) { s.KeepFileName(); }, std::nullopt},
  });
}

// The light file name borrows the source's text right after the separator.
TYPED_TEST(PathsTest, LightFileNameBorrows) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    // Held in a named variable so that the units outlive `s`; a temporary here would be gone by
    // the next statement.
    const auto text = U<S>("a/b/c.txt");
    S s(text.c_str());
    // Opened after `s` is built, so only arrays allocated by GetFileName are counted.
    ic::testing::TAllocationScope scope;
    const S name = s.GetFileName();
    // "a/b/" is 4 units long, so a borrowed name begins at offset 4 of the same buffer.
    EXPECT_EQ(name.c_str(), s.c_str() + 4);
    EXPECT_EQ(scope.NewArrays(), 0);
  }
}

// Empty results of the light copy forms own nothing and borrow nothing.
TYPED_TEST(PathsTest, LightEmptyResultsSetTheHeapFlag) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    // There is no separator in this text, so GetDirectory and GetParentDirectory both have an
    // empty result to return.
    const auto text = U<S>("abc");
    const S s(text.c_str());
    EXPECT_TRUE(TStringProbe<S>::IsHeap(s.GetDirectory(false)));
    EXPECT_TRUE(TStringProbe<S>::IsHeap(s.GetParentDirectory(false, 1)));
    EXPECT_TRUE(s.GetDirectory(false)._IsNullData());
  }
}

// A sequence cut short by the end of an exact-size block stays whole and is
// never read past.
TEST(Paths, CutSequenceInExactBlock) {
  // The explicit length ends the text after the lead byte 0xC3, which announces a two-byte
  // sequence. Code that trusts the lead and steps two bytes would pass the end of the text.
  ICString<char, TUniqueStorage> s("a/\xC3", 3);
  EXPECT_EQ(std::string(s.GetFileName().c_str()), "\xC3");
  EXPECT_EQ(std::string(s.GetParentDirectory(true, 1).c_str()), "a/");
  EXPECT_EQ(s.FindExtension(), nullptr);
  s.NormalizePath(true, true);
  EXPECT_EQ(std::string(s.c_str()), "a/\xC3");
}

// The flag picks the position relative to the separator: false points at it, true one past it. For
// "a/" that is index 1 or the end of the text. Without a separator both forms give null, so a
// caller has to test the result before doing arithmetic with it.
TYPED_TEST(PathsTest, FindLastSeparator) {
  using S = TypeParam;
  const auto abc = U<S>("abc");
  const auto aSlash = U<S>("a/");
  const S none(abc.c_str());
  EXPECT_EQ(none.FindLastSeparator(false), nullptr);
  EXPECT_EQ(none.FindLastSeparator(true), nullptr);
  const S trailing(aSlash.c_str());
  EXPECT_EQ(trailing.FindLastSeparator(true), trailing.GetEnd());
  EXPECT_EQ(trailing.FindLastSeparator(false), trailing.c_str() + 1);
}

TYPED_TEST(PathsTest, ParentDirectory) {
  using S = TypeParam;
  const auto up = [](bool keep, std::int32_t levels) {
    return [keep, levels](const S& s) { return s.GetParentDirectory(keep, levels); };
  };
  RunCopyRows<S>({
      {"one level", U<S>("a/b/c"), up(false, 1), U<S>("a/b")},
      {"two levels", U<S>("a/b/c"), up(false, 2), U<S>("a")},
      {"three levels", U<S>("a/b/c"), up(false, 3), U<S>("")},
      {"trailing separator does not count", U<S>("a/b/c/"), up(false, 1), U<S>("a/b")},
      {"levels 0 is 1", U<S>("a/b/c"), up(false, 0), U<S>("a/b")},
      {"levels -5 is 1", U<S>("a/b/c"), up(false, -5), U<S>("a/b")},
      {"levels minimum is 1", U<S>("a/b/c"), up(false, INT32_MIN), U<S>("a/b")},
      {"levels -1 is 1", U<S>("a/b/c"), up(false, -1), U<S>("a/b")},
      {"levels maximum", U<S>("a/b/c"), up(false, INT32_MAX), U<S>("")},
      {"keeping the separator", U<S>("a\\b\\c"), up(true, 1), U<S>("a\\b\\")},
      {"root alone", U<S>("/"), up(false, 1), U<S>("")},
      {"one unit", U<S>("x"), up(false, 1), U<S>("")},
      {"separator at 0", U<S>("/x"), up(true, 1), U<S>("/")},
      {"multi-byte segments", Pick<S>("\xC3\xA9/\xE2\x82\xAC/x", u"\u00E9/\u20AC/x"), up(false, 1),
       Pick<S>("\xC3\xA9/\xE2\x82\xAC", u"\u00E9/\u20AC")},
  });
}

TYPED_TEST(PathsTest, StripDriveOrScheme) {
  using S = TypeParam;
  const auto strip = [](S& s) { s.StripDriveOrScheme(); };
  RunRows<S>({
      {"drive path", U<S>("C:\\dir\\file"), strip, U<S>("dir\\file")},
      {"scheme", U<S>("ftp://srv/x"), strip, U<S>("srv/x")},
      {"file URL", U<S>("file:///C:/x"), strip, U<S>("C:/x")},
      {"drive alone", U<S>("C:"), strip, U<S>("")},
      {"mixed separators", U<S>("C:\\\\/x"), strip, U<S>("x")},
      {"first colon only", U<S>("a:b:c"), strip, U<S>("b:c")},
      {"no colon", U<S>("dir\\file"), strip, std::nullopt},
  });
}

TEST(Paths, IsRelativePath) {
  struct TRow {
    const char* text;
    bool rootedIsAbsolute;
    bool expected;
  };
  // The flag matters only for a single leading separator: "\\dir" turns from relative to absolute,
  // while "\\\\srv\\share" is absolute with either value. "x/y:z" shows that a colon behind a
  // separator is enough to make a text not relative.
  const TRow rows[] = {
      {"dir\\f", false, true},         {"\\dir", false, true},
      {"\\dir", true, false},          {"\\\\srv\\share", false, false},
      {"\\\\srv\\share", true, false}, {"//host", false, false},
      {"C:f", false, false},           {"", false, false},
      {"x/y:z", false, false},
  };
  for (const auto& row : rows) {
    // The rows are ASCII, so one expected value serves the narrow and the wide overload.
    const auto wide = ic::testing::Units<char16_t>(row.text);
    EXPECT_EQ(IsRelativePath(row.text, row.rootedIsAbsolute), row.expected) << row.text;
    EXPECT_EQ(IsRelativePath(wide.c_str(), row.rootedIsAbsolute), row.expected) << row.text;
  }
  EXPECT_FALSE(IsRelativePath(static_cast<const char*>(nullptr), false));
  EXPECT_FALSE(IsRelativePath(static_cast<const char16_t*>(nullptr), false));
}

// ---- Extensions ----

TYPED_TEST(PathsTest, Extensions) {
  using S = TypeParam;
  const auto ext = [](bool lower) { return [lower](const S& s) { return s.GetExtension(lower); }; };
  const auto without = [](const S& s) { return s.WithoutExtension(); };
  RunCopyRows<S>({
      {"last dot", U<S>("archive.tar.gz"), ext(false), U<S>("gz")},
      {"without it", U<S>("archive.tar.gz"), without, U<S>("archive.tar")},
      {"dot in a directory", U<S>("dir.d/file"), ext(false), U<S>("")},
      {"dot in a directory, without", U<S>("dir.d/file"), without, U<S>("dir.d/file")},
      {"empty extension", U<S>("name."), ext(false), U<S>("")},
      {"empty extension, without", U<S>("name."), without, U<S>("name")},
      {"leading dot", U<S>(".profile"), ext(false), U<S>("profile")},
      {"leading dot, without", U<S>(".profile"), without, U<S>("")},
      {"space after the dot", U<S>("a.b c"), ext(false), U<S>("")},
      {"percent after the dot", U<S>("x.y%20z"), ext(false), U<S>("")},
      {"fragment", U<S>("page.html#top"), ext(false), U<S>("")},
      {"parameter", U<S>("a.txt;1"), ext(false), U<S>("")},
      {"question mark is no terminator", U<S>("page.php?x=1"), ext(false), U<S>("php?x=1")},
      {"upper case kept", U<S>("NAME.TXT"), ext(false), U<S>("TXT")},
      {"lower-cased", U<S>("NAME.TXT"), ext(true), U<S>("txt")},
      {"non-ASCII lower-casing", Pick<S>("Foto.JP\xC3\x89G", u"Foto.JP\u00C9G"), ext(true),
       Pick<S>("jp\xC3\xA9g", u"jp\u00C9g")},
      {"empty string", U<S>(""), ext(true), U<S>("")},
      {"no dot", U<S>("README"), ext(false), U<S>("")},
  });
  RunRows<S>({
      {"remove", U<S>("a/b.txt"), [](S& s) { s.RemoveExtension(); }, U<S>("a/b")},
      {"remove none", U<S>("dir.d/file"), [](S& s) { s.RemoveExtension(); }, std::nullopt},
  });
}

// Fault mended: the extension is read up to the first zero unit, the name
// the system sees, not from the whole stored text.
TYPED_TEST(PathsTest, ExtensionEndsAtZeroUnit) {
  using S = TypeParam;
  RunCopyRows<S>({
      {"zero unit then .txt", U<S>("a.exe\0.txt", 10),
       [](const S& s) { return s.GetExtension(false); }, U<S>("exe")},
  });
  S s;
  ic::testing::SetText(s, U<S>("a.exe\0.txt", 10));
  EXPECT_EQ(s.FindExtension(), s.c_str() + 1);
}

TYPED_TEST(PathsTest, LightExtensionBorrows) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto text = U<S>("a/b.txt");
    S s(text.c_str());
    const S e = s.GetExtension(false);
    EXPECT_EQ(e.c_str(), s.c_str() + 4);
    const S lower = s.GetExtension(true);
    // "txt" is already lower case, yet the lower-cased form must have storage of its own: folding
    // a borrowed extension in place would write into the text of `s`, which the next check
    // compares.
    EXPECT_NE(lower.c_str(), s.c_str() + 4);
    EXPECT_EQ(All(s), text);
  }
}

// A stub that records the path pointer, writes "X" and then gives a fixed answer. Writing
// regardless of the answer lets a test tell the effect of the written text from the effect of the
// return value.
template <class TChar>
class TTestHook : public ICUrlHook<TChar> {
 public:
  TTestHook(bool answer) : m_Answer(answer) {}
  bool IsFileSystemPath(const TChar* /*text*/) override { return true; }
  bool GetExtension(const TChar* path, ICString<TChar, TUniqueStorage>& extension) override {
    // Keeps the pointer, not a copy of the text, so a test can tell whether the hook was handed
    // the string's own buffer. It is good only as long as that string.
    seen = path;
    extension.Assign(TChar('X'));
    return m_Answer;
  }
  bool AdjustBase(ICString<TChar, TUniqueStorage>& /*base*/) override { return false; }
  const TChar* seen = nullptr;

 private:
  bool m_Answer;
};

// With the answer true the built-in rule is skipped and "a.txt" gives "X", which the lower-case
// flag still folds to "x". With false the built-in rule runs over what the hook wrote: "a.txt" has
// a dot, so "txt" replaces the "X", but "abc" has none and the "X" stays as the result.
TYPED_TEST(PathsTest, ExtensionHook) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  {
    TTestHook<TChar> hook(true);
    // Declared after the hook, so it is destroyed first; a hook must stay valid for as long as it
    // is installed.
    THookScope<TChar> scope(&hook);
    const auto ext = [](bool lower) {
      return [lower](const S& s) { return s.GetExtension(lower); };
    };
    RunCopyRows<S>({
        {"hook answers true", U<S>("a.txt"), ext(false), U<S>("X")},
        {"hook answers true, lower", U<S>("a.txt"), ext(true), U<S>("x")},
    });
    const auto pq = U<S>("p.q");
    const S s(pq.c_str());
    (void)s.GetExtension(false);
    EXPECT_EQ(hook.seen, s.c_str());
    // The finder and the removal never ask the hook.
    EXPECT_NE(s.FindExtension(), nullptr);
    EXPECT_EQ(All(s.WithoutExtension()), U<S>("p"));
  }
  {
    TTestHook<TChar> hook(false);
    THookScope<TChar> scope(&hook);
    RunCopyRows<S>({
        {"writes, answers false, dot", U<S>("a.txt"),
         [](const S& s) { return s.GetExtension(false); }, U<S>("txt")},
        {"writes, answers false, no dot", U<S>("abc"),
         [](const S& s) { return s.GetExtension(false); }, U<S>("X")},
    });
  }
  // Both scopes have ended, so no hook may be left. One that stayed installed would change the
  // extension results of later tests in this process.
  EXPECT_EQ(GetUrlHook<TChar>(), nullptr);
}

// ---- Valid file names ----

TEST(Paths, IsValidFileName) {
  // Near misses of the device names: a digit outside 1-9 ("COM0"), a longer base ("LPT10", "CONX",
  // "con2") and a leading dot. In ".con" the leading dot does not end the base, so the base is
  // ".con" and not an empty text or "con".
  const char* valid[] = {"report.txt", "a",        ".profile", "name.", "COM0", "LPT10",
                         "CONX",       "con2.txt", "AUX1",     ".con",  ".com1"};
  // The device check looks at the text before the first dot in any case, so "Nul.tar.gz" is
  // refused for "Nul" and "aux." for "aux". "." and "..." fail because they consist only of dots.
  const char* invalid[] = {"",         ".",      "...",        "a/b",        "a\\b", "c:x",
                           "what?",    "a*b",    "x\"y",       "a|b",        "<a>",  "a\rb",
                           "a\nb",     "CON",    "con.txt",    "Nul.tar.gz", "aux.", "COM1",
                           "lpt9.log", "clock$", "CLOCK$.dat", "prn"};
  for (const char* text : valid) {
    EXPECT_TRUE(IsValidFileName(text)) << text;
    EXPECT_TRUE(IsValidFileName(ic::testing::Units<char16_t>(text).c_str())) << text;
  }
  for (const char* text : invalid) {
    EXPECT_FALSE(IsValidFileName(text)) << text;
    EXPECT_FALSE(IsValidFileName(ic::testing::Units<char16_t>(text).c_str())) << text;
  }
  EXPECT_TRUE(IsValidFileName("r\xC3\xA9sum\xC3\xA9.doc"));
  EXPECT_TRUE(IsValidFileName(u"r\u00E9sum\u00E9.doc"));
  EXPECT_FALSE(IsValidFileName(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(IsValidFileName(static_cast<const char16_t*>(nullptr)));
}

// Fault mended: every control character is refused, as Windows does.
TEST(Paths, ControlCharactersAreNotValidInFileNames) {
  // Starts at 1 because a zero would end the text. The letters on both sides put the control
  // character in the middle, where trimming the ends could not hide it.
  for (int c = 1; c < 32; ++c) {
    const char narrow[] = {'a', static_cast<char>(c), 'b', 0};
    const char16_t wide[] = {u'a', static_cast<char16_t>(c), u'b', 0};
    EXPECT_FALSE(IsValidFileName(narrow)) << c;
    EXPECT_FALSE(IsValidFileName(wide)) << c;
  }
}

TEST(Paths, FileNameLengthLimit) {
  const std::string a260(260, 'a');
  EXPECT_TRUE(IsValidFileName(a260.c_str()));
  EXPECT_FALSE(IsValidFileName((a260 + "a").c_str()));
  // 260 codepoints of two bytes each are 520 bytes and still valid.
  std::string e260;
  for (int i = 0; i < 260; ++i) e260 += "\xC3\xA9";
  EXPECT_TRUE(IsValidFileName(e260.c_str()));
  EXPECT_FALSE(IsValidFileName((e260 + "\xC3\xA9").c_str()));
  // Wide text counts UTF-16 units: 130 astral characters are 260 units.
  std::u16string astral;
  // Each of these characters is a surrogate pair, so 130 of them fill the limit exactly. One more
  // pair makes 262 units, and a single 'a' makes 261, the smallest length over it.
  for (int i = 0; i < 130; ++i) astral += u"\U0001F600";
  EXPECT_TRUE(IsValidFileName(astral.c_str()));
  EXPECT_FALSE(IsValidFileName((astral + u"\U0001F600").c_str()));
  EXPECT_FALSE(IsValidFileName((astral + u"a").c_str()));
  const std::u16string w260(260, u'a');
  EXPECT_TRUE(IsValidFileName(w260.c_str()));
  EXPECT_FALSE(IsValidFileName((w260 + u"a").c_str()));
}

TYPED_TEST(PathsTest, MemberIsValidFileName) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> ok(U<S>("a.txt"), state);
    EXPECT_TRUE(ok.s.IsValidFileName()) << StateName(state);
    TSubject<S> reserved(U<S>("lpt1.txt"), state);
    EXPECT_FALSE(reserved.s.IsValidFileName()) << StateName(state);
  }
  EXPECT_EQ(All(ForbiddenFileNameChars<typename S::TCharType>()), U<S>("\r\n\\/:*?\"<>|"));
}

// ---- Normalisation ----

struct TNormalizeRow {
  const char* input;
  const char* expected;
  // Both flags default to true, so a row names them only when it tests another combination.
  bool dropDotSegments = true;
  bool resolveDotDot = true;
};

// ".." removes the component before it, but not the root, drive, scheme with host, or the first
// component of a relative path. "a/b/../../c" first loses "b", then finds only "a" and keeps the
// second "..", giving "a/../c". A leading "./" lifts that limit: "./a/../b" gives "b". Separator
// runs shrink to their last separator even with both flags off, so "a/\\b" becomes "a\\b", while a
// leading pair is kept. With "." segments kept, a ".." behind one stays too, as in "/a/./../b".
const TNormalizeRow kNormalizeRows[] = {
    {"/x/..", "/"},
    {"/..", "/"},
    {"/a/../../b", "/b"},
    {"/a/./../b", "/b"},
    {"C:\\a\\..\\b", "C:\\b"},
    {"C:/a/..", "C:/"},
    {"C:\\..", "C:\\"},
    {"C:", "C:"},
    {"C:\\", "C:\\"},
    {"ftp://srv/a/../b", "ftp://srv/b"},
    {"ftp://srv/../b", "ftp://srv/b"},
    {"file:///C:/a/../b", "file:///C:/b"},
    {"//server/share/../x", "//server/x"},
    {"\\\\srv\\..\\x", "\\\\srv\\x"},
    {"a/b/../c", "a/c"},
    {"a/b/../../c", "a/../c"},
    {"a/..", "a/.."},
    {"a/../b", "a/../b"},
    {"../a", "../a"},
    {"../../a", "../../a"},
    {"./", "."},
    {"./a", "a"},
    {"./a", "a", false, false},
    {".\\a", "a"},
    {".a/../b", ".a/../b"},
    {"a//b", "a/b"},
    {"a//b", "a/b", false, false},
    {"a/\\b", "a\\b"},
    {"a/b//", "a/b/"},
    {"//", "//"},
    {"a/./b", "a/b"},
    {"a/./b", "a/./b", false, true},
    {"a/.", "a/"},
    {"/./a", "/a"},
    {"/a/./../b", "/a/./../b", false, true},
    {"/a/b./..", "/a"},
    {"/a/x../..", "/a"},
    {"/a/..b", "/a/..b"},
    {"/a/b/../", "/a/"},
    {"", ""},
    {".", "."},
    {"..", ".."},
    {"abc", "abc"},
    {"/a/../b", "/a/../b", true, false},
    // The text start is a segment boundary of its own.
    {"./a/../b", "b"},
    {"./a/..", "."},
    {"./../..", "../.."},
    {"./a/../../b", "../b"},
    {".//a", "a"},
};

TEST(Paths, NormalizePathInPlace) {
  for (const auto& row : kNormalizeRows) {
    std::string narrow = row.input;
    auto wide = ic::testing::Units<char16_t>(row.input);
    const std::string what = std::string(row.input) + (row.dropDotSegments ? " drop" : "") +
                             (row.resolveDotDot ? " resolve" : "");
    // Works directly in the std::string's buffer, which is enough because the result is never
    // longer than the input. The std::string keeps its old size, so the checks read through
    // c_str() up to the newly written terminator.
    const std::int64_t n =
        NormalizePathInPlace(narrow.data(), row.dropDotSegments, row.resolveDotDot);
    EXPECT_EQ(std::string(narrow.c_str()), row.expected) << what;
    EXPECT_EQ(n, static_cast<std::int64_t>(std::strlen(row.expected))) << what;
    const std::int64_t w =
        NormalizePathInPlace(wide.data(), row.dropDotSegments, row.resolveDotDot);
    EXPECT_EQ(std::u16string(wide.c_str()), ic::testing::Units<char16_t>(row.expected)) << what;
    EXPECT_EQ(w, n) << what;
  }
  EXPECT_EQ(NormalizePathInPlace(static_cast<char*>(nullptr), true, true), 0);
  EXPECT_EQ(NormalizePathInPlace(static_cast<char16_t*>(nullptr), true, true), 0);
}

// A multi-byte character is copied whole: a '/' byte that its lead announces
// belongs to it.
TEST(Paths, NormalizeCopiesWholeSequences) {
  // A lone lead is a component of its own: its '/' is a separator.
  std::string text = "a/\xC3/../b";
  // 0xC3 wants a continuation byte and '/' is not one, so the lead stands alone as a component.
  // The ".." then removes it, and "a/" and "b" remain.
  NormalizePathInPlace(text.data(), true, true);
  EXPECT_EQ(std::string(text.c_str()), "a/b");
  std::string whole = "a/\xC3\xA9/../b";
  NormalizePathInPlace(whole.data(), true, true);
  EXPECT_EQ(std::string(whole.c_str()), "a/b");
  std::string cut = "a/\xE2\x82";  // cut short at the terminator
  // 0xE2 announces three bytes but only two precede the terminator. All 4 bytes of the text are
  // kept, and the copy must not step over the terminator to look for the third.
  EXPECT_EQ(NormalizePathInPlace(cut.data(), true, true), 4);
}

TYPED_TEST(PathsTest, NormalizeMembers) {
  using S = TypeParam;
  RunRows<S>({
      {"normalize", U<S>("/a/./b/../c"), [](S& s) { s.NormalizePath(true, true); }, U<S>("/a/c")},
      {"normalize, nothing to do", U<S>("a/b"), [](S& s) { s.NormalizePath(true, true); },
       U<S>("a/b")},
      {"normalize empty", U<S>(""), [](S& s) { s.NormalizePath(true, true); }, std::nullopt},
      {"zero unit keeps the tail", U<S>("/a/../b\0/x/..", 13),
       [](S& s) { s.NormalizePath(true, true); }, U<S>("/b\0/x/..", 8)},
      {"absolute", U<S>("/a/./b/../c"), [](S& s) { s.NormalizeAbsolutePath(); }, U<S>("/a/c")},
      {"absolute, drive", U<S>("C:\\x\\..\\y"), [](S& s) { s.NormalizeAbsolutePath(); },
       U<S>("C:\\y")},
      {"absolute, root-relative", U<S>("\\x\\..\\y"), [](S& s) { s.NormalizeAbsolutePath(); },
       U<S>("\\y")},
      {"absolute leaves relative", U<S>("a/../b"), [](S& s) { s.NormalizeAbsolutePath(); },
       std::nullopt},
      {"absolute leaves x/./y", U<S>("x/./y"), [](S& s) { s.NormalizeAbsolutePath(); },
       std::nullopt},
      {"canonical quick", U<S>("C:\\Dir\\..\\F.TXT"), [](S& s) { s.CanonicalizePath(false); },
       U<S>("c:/dir/../f.txt")},
      {"canonical full", U<S>("C:\\Dir\\..\\F.TXT"), [](S& s) { s.CanonicalizePath(true); },
       U<S>("c:/f.txt")},
      {"canonical non-ASCII quick", Pick<S>("\xC3\x89.T", u"\u00C9.T"),
       [](S& s) { s.CanonicalizePath(false); }, Pick<S>("\xC3\xA9.t", u"\u00C9.t")},
  });
}

// ".." in a file URL never climbs above its drive ("file:///C:/") or its host
// ("file://host/"), as in a plain drive or UNC path.
TYPED_TEST(PathsTest, FileUrlsKeepTheirDriveAndHost) {
  using S = TypeParam;
  const auto normalize = [](S& s) { s.NormalizePath(true, true); };
  RunRows<S>({
      {"'..' right after the drive", U<S>("file:///C:/../x"), normalize, U<S>("file:///C:/x")},
      {"one '..' too many", U<S>("file:///C:/a/../../x"), normalize, U<S>("file:///C:/x")},
      {"'..' at the end", U<S>("file:///C:/.."), normalize, U<S>("file:///C:/")},
      {"backslashes", U<S>("file:///C:\\..\\x"), normalize, U<S>("file:///C:\\x")},
      {"scheme and drive in any case", U<S>("FILE:///c:/../x"), normalize, U<S>("FILE:///c:/x")},
      {"two slashes before the drive", U<S>("file://C:/../x"), normalize, U<S>("file://C:/x")},
      {"one slash before the drive", U<S>("file:/C:/../x"), normalize, U<S>("file:/C:/x")},
      {"drive only", U<S>("file:///C:"), normalize, U<S>("file:///C:")},
      {"inside the drive", U<S>("file:///C:/a/../b"), normalize, U<S>("file:///C:/b")},
      {"host", U<S>("file://host/share/../../x"), normalize, U<S>("file://host/x")},
      {"no drive", U<S>("file:///x/../../y"), normalize, U<S>("file:///y")},
      {"not a drive letter", U<S>("file:///1:/../x"), normalize, U<S>("file:///x")},
      {"another scheme", U<S>("ftp:///C:/../x"), normalize, U<S>("ftp:///x")},
      {"resolved against a file URL", U<S>("../../x"),
       [](S& s) { s.ResolvePath(U<S>("file:///C:/a/f").c_str(), nullptr, true, true); },
       U<S>("file:///C:/x")},
  });
}

TEST(Paths, PathsEqual) {
  struct TRow {
    const char* a;
    const char* b;
    bool full;
    bool expected;
  };
  // The same pair appears with `full` off and on where the flag decides: "a//b" equals "a/b" only
  // once separator runs are collapsed, and "C:/a/../b" equals "C:/b" only once ".." is resolved.
  // The first row needs only case and separator folding.
  const TRow rows[] = {
      {"C:\\Dir\\File.TXT", "c:/dir/file.txt", false, true},
      {"C:/a/../b", "C:/b", false, false},
      {"C:/a/../b", "C:/b", true, true},
      {"a//b", "a/b", false, false},
      {"a//b", "a/b", true, true},
      {"", "", false, true},
      {"a", "b", true, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PathsEqual(row.a, row.b, row.full), row.expected) << row.a << " " << row.b;
    EXPECT_EQ(PathsEqual(ic::testing::Units<char16_t>(row.a).c_str(),
                         ic::testing::Units<char16_t>(row.b).c_str(), row.full),
              row.expected)
        << row.a << " " << row.b;
  }
  EXPECT_TRUE(PathsEqual(static_cast<const char*>(nullptr), "", true));
  EXPECT_TRUE(PathsEqual(u"", static_cast<const char16_t*>(nullptr), false));
  // Narrow quick mode folds non-ASCII letters; wide folds ASCII only in "C".
  EXPECT_TRUE(PathsEqual("\xC3\x89", "\xC3\xA9", false));
  EXPECT_FALSE(PathsEqual(u"\u00C9", u"\u00E9", false));
}

}  // namespace
