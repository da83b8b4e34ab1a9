#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

IC_STRING_TYPED_TEST_SUITE(PathResolveTest);

template <class S>
using TText = std::optional<TUnits<S>>;  // nullopt: a null pointer

template <class S>
const typename S::TCharType* Ptr(const TText<S>& text) {
  return text ? text->c_str() : nullptr;
}

// A text that is null in one row and given in another.
constexpr std::nullopt_t kNull = std::nullopt;

// ---- Resolving ----

template <class S>
struct TResolveRow {
  std::string what;
  TUnits<S> path;
  TText<S> base;
  TText<S> defaultBase;
  bool drop;
  bool resolve;
  TUnits<S> expected;
};

// Every row through the copy form, in place, and through the core into a
// second string that already holds text (and, in the shared state, has a
// second owner), in every state the string type has.
template <class S>
void RunResolveRows(const std::vector<TResolveRow<S>>& rows) {
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      const auto* base = Ptr<S>(row.base);
      const auto* defaultBase = Ptr<S>(row.defaultBase);
      {
        TSubject<S> subject(row.path, state);
        const TSnapshot<S> before(subject.s);
        const S result = subject.s.GetResolvedPath(base, defaultBase, row.drop, row.resolve);
        EXPECT_EQ(All(result), row.expected) << what << ": copy";
        before.ExpectUnchanged(subject.s, what + ": the source changed");
        subject.ExpectOthersIntact(what);
      }
      {
        TSubject<S> subject(row.path, state);
        S& self = subject.s.ResolvePath(base, defaultBase, row.drop, row.resolve);
        EXPECT_EQ(&self, &subject.s) << what;
        EXPECT_EQ(All(subject.s), row.expected) << what << ": in place";
        subject.ExpectOthersIntact(what + ": in place");
      }
      {
        TSubject<S> source(row.path, state);
        TSubject<S> output(U<S>("old output"), state);
        S::_ResolvePath(output.s, source.s, base, defaultBase, row.drop, row.resolve);
        EXPECT_EQ(All(output.s), row.expected) << what << ": core";
        source.ExpectOthersIntact(what + ": core source");
        output.ExpectOthersIntact(what + ": core output");
      }
    }
  }
}

TYPED_TEST(PathResolveTest, Resolve) {
  using S = TypeParam;
  const TText<S> docBase = U<S>("C:\\dir\\file.txt");
  const TText<S> ftpBase = U<S>("ftp://srv/a/b.html");
  const TText<S> empty = U<S>("");
  RunResolveRows<S>({
      {"drive path passes", U<S>("C:\\x"), docBase, kNull, true, true, U<S>("C:\\x")},
      {"UNC path passes", U<S>("\\\\srv\\x"), docBase, kNull, true, true, U<S>("\\\\srv\\x")},
      {"URL passes", U<S>("ftp://srv/x"), docBase, kNull, true, true, U<S>("ftp://srv/x")},
      {"absolute is not normalised", U<S>("C:\\a\\..\\b"), docBase, kNull, true, true,
       U<S>("C:\\a\\..\\b")},
      {"empty passes", U<S>(""), docBase, U<S>("D:\\w"), true, true, U<S>("")},
      {"relative into the base folder", U<S>("sub\\f.txt"), docBase, kNull, false, false,
       U<S>("C:\\dir\\sub\\f.txt")},
      {"dot-dot resolved", U<S>("..\\f.txt"), docBase, kNull, true, true, U<S>("C:\\f.txt")},
      {"dot-dot kept without flags", U<S>("..\\f.txt"), docBase, kNull, false, false,
       U<S>("C:\\dir\\..\\f.txt")},
      {"dot-dot with only resolveDotDot", U<S>("..\\f.txt"), docBase, kNull, false, true,
       U<S>("C:\\f.txt")},
      {"root-relative keeps the drive", U<S>("\\f.txt"), docBase, kNull, false, false,
       U<S>("C:\\f.txt")},
      {"root-relative keeps its slash", U<S>("/f.txt"), docBase, kNull, false, false,
       U<S>("C:/f.txt")},
      {"root-relative is never normalised", U<S>("\\a\\..\\f"), docBase, kNull, true, true,
       U<S>("C:\\a\\..\\f")},
      {"URL base", U<S>("c.html"), ftpBase, kNull, false, false, U<S>("ftp://srv/a/c.html")},
      {"URL base, root-relative", U<S>("/c.html"), ftpBase, kNull, false, false,
       U<S>("ftp://srv/c.html")},
      {"URL base, backslashes become slashes", U<S>("\\c\\d.html"), ftpBase, kNull, false, false,
       U<S>("ftp://srv/c/d.html")},
      {"URL base with backslashes, host without a slash", U<S>("\\x"), U<S>("ftp://srv\\a\\b.html"),
       kNull, false, false, U<S>("ftp://srv/a/x")},
      {"scheme and host only", U<S>("x"), U<S>("ftp://srv"), kNull, false, false,
       U<S>("ftp://srv/x")},
      {"scheme and host only, root-relative", U<S>("/x"), U<S>("ftp://srv"), kNull, false, false,
       U<S>("ftp://srv/x")},
      {"dot segment kept", U<S>("./a"), U<S>("dir/"), kNull, false, false, U<S>("dir/./a")},
      {"dot segment dropped", U<S>("./a"), U<S>("dir/"), kNull, true, false, U<S>("dir/a")},
      {"empty base, default folder", U<S>("a.txt"), empty, U<S>("D:\\work"), false, false,
       U<S>("D:\\work\\a.txt")},
      {"default folder with its separator", U<S>("a.txt"), empty, U<S>("D:\\work\\"), false, false,
       U<S>("D:\\work\\a.txt")},
      {"default folder is not cut", U<S>("a.txt"), kNull, U<S>("D:\\work/f.txt"), false, false,
       U<S>("D:\\work/f.txt\\a.txt")},
      {"no base, no default", U<S>("a.txt"), empty, empty, false, false, U<S>("a.txt")},
      {"null base and default", U<S>("a.txt"), kNull, kNull, true, true, U<S>("a.txt")},
      {"default folder, root-relative", U<S>("\\x"), kNull, U<S>("D:\\work"), false, false,
       U<S>("D:\\x")},
      {"drive base", U<S>("x"), U<S>("C:"), kNull, false, false, U<S>("C:x")},
      {"base without a drive, root-relative", U<S>("/etc/x"), U<S>("/home/u/f"), kNull, false,
       false, U<S>("/etc/x")},
      {"relative base", U<S>("x"), U<S>("a/b/c"), kNull, false, false, U<S>("a/b/x")},
      {"base ending in a separator", U<S>("x"), U<S>("C:\\d\\"), kNull, false, false,
       U<S>("C:\\d\\x")},
      {"flags on a relative base", U<S>("../../../x"), U<S>("a/b/c"), kNull, true, true,
       U<S>("a/../../x")},
      {"non-ASCII names", Pick<S>("\xC3\xBC", u"\u00FC"),
       Pick<S>("C:\\\xC3\xA9\\f", u"C:\\\u00E9\\f"), kNull, false, false,
       Pick<S>("C:\\\xC3\xA9\\\xC3\xBC", u"C:\\\u00E9\\\u00FC")},
  });
}

// Fault mended: a base with neither separator nor ':' is a bare file name,
// whose folder is empty, so the default folder stands in; the name is never
// glued to the path.
TYPED_TEST(PathResolveTest, BareFileNameBaseHasAnEmptyFolder) {
  using S = TypeParam;
  RunResolveRows<S>({
      {"bare name, no default", U<S>("x"), U<S>("file.txt"), kNull, false, false, U<S>("x")},
      {"bare name, default folder", U<S>("x"), U<S>("file.txt"), U<S>("D:\\w"), false, false,
       U<S>("D:\\w\\x")},
      {"bare name, root-relative", U<S>("\\x"), U<S>("file.txt"), U<S>("D:\\w"), false, false,
       U<S>("D:\\x")},
  });
}

// Fault mended: a base with a ':' but no separator keeps its text through the
// ':' (the drive), not the file name after it.
TYPED_TEST(PathResolveTest, DriveRelativeBaseKeepsTheDrive) {
  using S = TypeParam;
  RunResolveRows<S>({
      {"drive-relative file", U<S>("x"), U<S>("C:f.txt"), U<S>("D:\\w"), false, false, U<S>("C:x")},
      {"drive-relative file, root-relative", U<S>("\\x"), U<S>("C:f.txt"), kNull, false, false,
       U<S>("C:\\x")},
  });
}

// The copy of an absolute path follows the policy: a shared block is shared,
// borrowed light text is borrowed, and neither allocates.
TYPED_TEST(PathResolveTest, AbsolutePathIsThePolicysCopy) {
  using S = TypeParam;
  const auto text = U<S>("C:\\x\\y");
  const auto base = U<S>("D:\\b\\");
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(text, state);
    ic::testing::TAllocationScope scope;
    const S result = subject.s.GetResolvedPath(base.c_str(), nullptr, true, true);
    EXPECT_EQ(All(result), text) << StateName(state);
    if (S::kShared || state == TState::Borrowed) {
      EXPECT_EQ(result.c_str(), subject.s.c_str()) << StateName(state);
      EXPECT_EQ(scope.NewArrays(), 0) << StateName(state);
    } else {
      EXPECT_NE(result.c_str(), subject.s.c_str()) << StateName(state);
    }
    if constexpr (S::kLight) {
      EXPECT_EQ(TStringProbe<S>::IsHeap(result), state != TState::Borrowed);
    }
  }
}

// A resolved relative path owns its text, also from a borrowed light path.
TYPED_TEST(PathResolveTest, ResolvedRelativePathOwnsItsText) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto text = U<S>("x");
    const auto base = U<S>("C:\\b\\f");
    TSubject<S> subject(text, TState::Borrowed);
    const S result = subject.s.GetResolvedPath(base.c_str(), nullptr, false, false);
    EXPECT_TRUE(TStringProbe<S>::IsHeap(result));
    EXPECT_EQ(All(result), U<S>("C:\\b\\x"));
  }
}

// Base and default folder may point into the string that is resolved in
// place: they are read as they were.
TYPED_TEST(PathResolveTest, BaseInsideTheOutput) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> relative(U<S>("sub/f"), state);
    relative.s.ResolvePath(relative.s.c_str(), nullptr, false, false);
    EXPECT_EQ(All(relative.s), U<S>("sub/sub/f")) << StateName(state);
    relative.ExpectOthersIntact(StateName(state));
    // The default folder is the text after the zero unit; the path is
    // root-relative, so the result is its drive and the whole path.
    TSubject<S> rooted(U<S>("/x\0C:\\d\\", 8), state);
    rooted.s.ResolvePath(nullptr, rooted.s.c_str() + 3, false, false);
    EXPECT_EQ(All(rooted.s), U<S>("C:/x\0C:\\d\\", 10)) << StateName(state);
    rooted.ExpectOthersIntact(StateName(state));
    TSubject<S> url(U<S>("\\y\0ftp://h/", 11), state);
    url.s.ResolvePath(url.s.c_str() + 3, nullptr, false, false);
    EXPECT_EQ(All(url.s), U<S>("ftp://h/y\0ftp://h/", 18)) << StateName(state);
    // The base lies in an output that is not the path.
    for (const char* text : {"y", "\\y"}) {
      TSubject<S> path(U<S>(text), state);
      TSubject<S> out(U<S>("C:\\x\\"), state);
      S::_ResolvePath(out.s, path.s, out.s.c_str(), nullptr, false, false);
      EXPECT_EQ(All(out.s), U<S>(text[0] == 'y' ? "C:\\x\\y" : "C:\\y"))
          << StateName(state) << text;
      out.ExpectOthersIntact(StateName(state));
      TSubject<S> file(U<S>("C:\\x\\y"), state);
      TSubject<S> dir(U<S>("C:\\x\\"), state);
      S::_MakeRelativePath(dir.s, file.s, nullptr, dir.s.c_str(), false, false);
      EXPECT_EQ(All(dir.s), U<S>("y")) << StateName(state);
      dir.ExpectOthersIntact(StateName(state));
    }
  }
}

// An output with a buffer of its own keeps it: the result is copied in.
TEST(PathResolve, InlineOutputKeepsItsBuffer) {
  ICStringInline<char, 64> out;
  const char* buffer = out.c_str();
  const ICString<char, TUniqueStorage> path("sub\\f");
  ICString<char, TUniqueStorage>::_ResolvePath(out, path, "C:\\d\\x", nullptr, false, false);
  EXPECT_EQ(std::string(out.c_str()), "C:\\d\\sub\\f");
  EXPECT_EQ(out.c_str(), buffer);
  ICStringInline<char16_t, 64> wide;
  const char16_t* wideBuffer = wide.c_str();
  wide.Assign(u"a\\b", 3);
  wide.ResolvePath(u"C:\\d\\x", nullptr, false, false);
  EXPECT_EQ(std::u16string(wide.c_str()), u"C:\\d\\a\\b");
  EXPECT_EQ(wide.c_str(), wideBuffer);
}

// ---- The URL hook ----

template <class TChar>
class TBaseHook : public ICUrlHook<TChar> {
 public:
  explicit TBaseHook(std::function<void(ICString<TChar, TUniqueStorage>&)> adjust)
      : m_Adjust(std::move(adjust)) {}
  bool IsFileSystemPath(const TChar* /*text*/) override { return true; }
  bool GetExtension(const TChar* /*path*/, ICString<TChar, TUniqueStorage>& /*out*/) override {
    return false;
  }
  bool AdjustBase(ICString<TChar, TUniqueStorage>& base) override {
    ++calls;
    seen = std::basic_string<TChar>(base.c_str(), static_cast<std::size_t>(base.GetLength()));
    seenPointer = base.c_str();
    m_Adjust(base);
    return false;
  }
  int calls = 0;
  std::basic_string<TChar> seen;
  const TChar* seenPointer = nullptr;

 private:
  std::function<void(ICString<TChar, TUniqueStorage>&)> m_Adjust;
};

TYPED_TEST(PathResolveTest, HookEmptiesTheBase) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  TBaseHook<TChar> hook([](ICString<TChar, TUniqueStorage>& base) { base.Empty(); });
  THookScope<TChar> scope(&hook);
  RunResolveRows<S>({
      {"default folder stands in", U<S>("x"), U<S>("C:\\d\\f"), U<S>("D:\\def"), false, false,
       U<S>("D:\\def\\x")},
      {"no default folder", U<S>("x"), U<S>("C:\\d\\f"), kNull, false, false, U<S>("x")},
  });
}

TYPED_TEST(PathResolveTest, HookReplacesTheBase) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  const auto other = U<S>("E:\\other\\f.txt");
  TBaseHook<TChar> hook([&other](ICString<TChar, TUniqueStorage>& base) {
    base.Assign(other.c_str(), static_cast<std::int64_t>(other.size()));
  });
  THookScope<TChar> scope(&hook);
  // The hook runs before the base is cut after its last separator.
  RunResolveRows<S>({
      {"replaced base", U<S>("x"), U<S>("C:\\d\\f"), kNull, false, false, U<S>("E:\\other\\x")},
      {"replaced base, root-relative", U<S>("\\x"), U<S>("C:\\d\\f"), kNull, false, false,
       U<S>("E:\\x")},
  });
}

// The hook works on a private copy of the base (a light copy that borrowed the
// caller's text takes its own block first), only for relative paths.
TYPED_TEST(PathResolveTest, HookSeesAPrivateCopy) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  TBaseHook<TChar> hook(
      [](ICString<TChar, TUniqueStorage>& base) { base.ReplaceCodepoint(U'd', U'X'); });
  THookScope<TChar> scope(&hook);
  const auto base = U<S>("C:\\d\\f");
  const auto path = U<S>("y");
  S s(path.c_str());
  const S result = s.GetResolvedPath(base.c_str(), nullptr, false, false);
  EXPECT_EQ(hook.calls, 1);
  EXPECT_EQ(hook.seen, base);
  EXPECT_NE(hook.seenPointer, base.c_str());
  EXPECT_EQ(base, U<S>("C:\\d\\f"));
  EXPECT_EQ(All(result), U<S>("C:\\X\\y"));
  const auto absolute = U<S>("C:\\y");
  const S a(absolute.c_str());
  (void)a.GetResolvedPath(base.c_str(), nullptr, true, true);
  EXPECT_EQ(hook.calls, 1) << "the hook is asked for relative paths only";
}

// ---- Making relative ----

// Whether `p` points into the text of `s`, its terminator included.
template <class S>
bool Within(const typename S::TCharType* p, const S& s) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto begin = reinterpret_cast<std::uintptr_t>(s.c_str());
  const auto end = reinterpret_cast<std::uintptr_t>(s.GetEnd());
  return at >= begin && at <= end;
}

template <class S>
struct TRelativeRow {
  std::string what;
  TUnits<S> path;
  TText<S> baseFile;
  TText<S> baseDir;
  bool allowUp;
  bool pathIsDir;
  TUnits<S> expected;
};

template <class S>
void RunRelativeRows(const std::vector<TRelativeRow<S>>& rows) {
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      const auto* baseFile = Ptr<S>(row.baseFile);
      const auto* baseDir = Ptr<S>(row.baseDir);
      {
        TSubject<S> subject(row.path, state);
        const TSnapshot<S> before(subject.s);
        const S result = subject.s.GetRelativePath(baseFile, baseDir, row.allowUp, row.pathIsDir);
        EXPECT_EQ(All(result), row.expected) << what << ": copy";
        before.ExpectUnchanged(subject.s, what + ": the source changed");
        subject.ExpectOthersIntact(what);
      }
      {
        TSubject<S> subject(row.path, state);
        S& self = subject.s.MakeRelativePath(baseFile, baseDir, row.allowUp, row.pathIsDir);
        EXPECT_EQ(&self, &subject.s) << what;
        EXPECT_EQ(All(subject.s), row.expected) << what << ": in place";
        subject.ExpectOthersIntact(what + ": in place");
      }
      {
        TSubject<S> source(row.path, state);
        TSubject<S> output(U<S>("old output"), state);
        S::_MakeRelativePath(output.s, source.s, baseFile, baseDir, row.allowUp, row.pathIsDir);
        EXPECT_EQ(All(output.s), row.expected) << what << ": core";
        source.ExpectOthersIntact(what + ": core source");
        output.ExpectOthersIntact(what + ": core output");
      }
    }
  }
}

TYPED_TEST(PathResolveTest, Relative) {
  using S = TypeParam;
  const auto docs = U<S>("C:\\Work\\Docs\\a.txt");
  RunRelativeRows<S>({
      {"below the base file's folder", docs, U<S>("c:\\work\\report.doc"), kNull, false, false,
       U<S>("Docs\\a.txt")},
      {"own case and separators", U<S>("c:/work/docs/a.txt"), kNull, U<S>("C:\\Work\\"), false,
       false, U<S>("docs/a.txt")},
      {"one step up", docs, kNull, U<S>("C:\\Work\\Other"), true, false, U<S>("..\\Docs\\a.txt")},
      {"two steps up", docs, kNull, U<S>("C:\\Work\\Other\\Deep\\"), true, false,
       U<S>("..\\..\\Docs\\a.txt")},
      {"steps not allowed", docs, kNull, U<S>("C:\\Work\\Other"), false, false, docs},
      {"steps always use a backslash", U<S>("C:/Work/Docs/a.txt"), kNull, U<S>("c:/work/other/"),
       true, false, U<S>("..\\Docs/a.txt")},
      {"path above the base", U<S>("C:\\a"), kNull, U<S>("C:\\a\\b\\"), true, false,
       U<S>("..\\..\\a")},
      {"folder above the base", U<S>("C:\\a\\"), kNull, U<S>("C:\\a\\b\\"), true, false,
       U<S>("..\\")},
      {"other drive", U<S>("D:\\x\\y.txt"), kNull, U<S>("C:\\x\\"), true, false,
       U<S>("D:\\x\\y.txt")},
      {"no drive colon", U<S>("/usr/share/a"), kNull, U<S>("/usr/lib/"), true, false,
       U<S>("/usr/share/a")},
      {"UNC paths", U<S>("\\\\srv\\share\\x"), kNull, U<S>("\\\\srv\\other\\"), true, false,
       U<S>("\\\\srv\\share\\x")},
      {"colon not at index 1", U<S>("ab:c\\x"), kNull, U<S>("ab:c\\y\\"), true, false,
       U<S>("ab:c\\x")},
      {"drive-relative path", U<S>("C:x"), kNull, U<S>("C:y"), true, false, U<S>("..\\x")},
      {"folder equal to the base", U<S>("C:\\Work"), kNull, U<S>("C:\\Work"), false, true,
       U<S>(".")},
      {"file path shorter than the base", U<S>("C:\\Work"), kNull, U<S>("C:\\Work"), false, false,
       U<S>("C:\\Work")},
      {"file path shorter than the base, up", U<S>("C:\\Work"), kNull, U<S>("C:\\Work"), true,
       false, U<S>("..\\Work")},
      {"path equal to the base", U<S>("C:\\Work\\"), kNull, U<S>("C:\\Work"), false, false,
       U<S>("")},
      {"folder path equal to the base", U<S>("C:\\Work\\"), kNull, U<S>("C:\\Work"), false, true,
       U<S>(".")},
      {"folder below the base", U<S>("C:\\Work\\Sub"), kNull, U<S>("C:\\Work"), false, true,
       U<S>("Sub")},
      {"base file without a separator", U<S>("C:\\x"), U<S>("report.doc"), U<S>("C:\\"), true,
       false, U<S>("C:\\x")},
      {"no base", U<S>("C:\\x"), kNull, kNull, true, false, U<S>("C:\\x")},
      {"empty bases", U<S>("C:\\x"), U<S>(""), U<S>(""), true, false, U<S>("C:\\x")},
      {"empty path as a folder", U<S>(""), kNull, kNull, false, true, U<S>(".")},
      {"empty path", U<S>(""), kNull, U<S>("C:\\"), true, false, U<S>("")},
      {"base folder's trailing blanks", U<S>("C:\\Work\\a"), kNull, U<S>("C:\\Work \t\r\n"), false,
       false, U<S>("a")},
      {"non-ASCII names kept", Pick<S>("C:\\\xC3\xA9\\\xC3\xBC", u"C:\\\u00E9\\\u00FC"), kNull,
       Pick<S>("C:\\\xC3\xA9", u"C:\\\u00E9"), false, false, Pick<S>("\xC3\xBC", u"\u00FC")},
  });
}

// The char forms fold non-ASCII letters whose lower case has the same UTF-8
// length; the wide forms fold 'A'-'Z' only.
TYPED_TEST(PathResolveTest, RelativeCaseOfNonASCIILetters) {
  using S = TypeParam;
  const auto path = Pick<S>("C:\\\xC3\xA9\\x", u"C:\\\u00E9\\x");
  RunRelativeRows<S>({
      {"letters differing in case", path, kNull, Pick<S>("C:\\\xC3\x89\\", u"C:\\\u00C9\\"), false,
       false, kNarrow<S> ? U<S>("x") : path},
  });
}

// Fault mended: the rest after a drive whose letter is a multi-byte sequence
// begins after its ':', as it does for one-byte letters.
TYPED_TEST(PathResolveTest, RestBeginsAfterAMultiByteDriveColon) {
  using S = TypeParam;
  RunRelativeRows<S>({
      {"no separator after the colon", Pick<S>("\xC3\xA9:x", u"\u00E9:x"), kNull,
       Pick<S>("\xC3\xA9:y\\", u"\u00E9:y\\"), true, false, U<S>("..\\x")},
      {"separators after the colon", Pick<S>("\xC3\xA9:\\a\\x", u"\u00E9:\\a\\x"), kNull,
       Pick<S>("\xC3\xA9:\\a\\b\\", u"\u00E9:\\a\\b\\"), true, false, U<S>("..\\x")},
  });
  if constexpr (kNarrow<S>) {
    // A lead byte never takes the ':' after it: a lone lead is one character,
    // and the colon after it makes a drive as after any other character.
    RunRelativeRows<S>({
        {"colon after a lone lead", U<S>("\xC3:x", 3), kNull, U<S>("\xC3:y\\", 4), true, false,
         U<S>("..\\x")},
    });
  }
}

// Fault mended: when the separator the folder form added to the path is the
// last one in common, the rest is empty; the result never reads past the
// path's end.
TYPED_TEST(PathResolveTest, FolderFormSeparatorIsNoPartOfThePath) {
  using S = TypeParam;
  RunRelativeRows<S>({
      {"folder above the base", U<S>("C:\\a"), kNull, U<S>("C:\\a\\b\\"), true, true, U<S>("..\\")},
      {"folder two above the base", U<S>("C:\\a"), kNull, U<S>("C:\\a\\b\\c\\"), true, true,
       U<S>("..\\..\\")},
  });
}

// Results that are a tail of the path: the light result borrows the path's
// text at the cut (also when the path owns a block); the others own a copy.
TYPED_TEST(PathResolveTest, RelativeTailStorage) {
  using S = TypeParam;
  const auto base = U<S>("C:\\w\\");
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(U<S>("C:\\w\\a.txt"), state);
    const S result = subject.s.GetRelativePath(nullptr, base.c_str(), false, false);
    EXPECT_EQ(All(result), U<S>("a.txt")) << StateName(state);
    if constexpr (S::kLight) {
      EXPECT_EQ(result.c_str(), subject.s.c_str() + 5) << StateName(state);
      EXPECT_FALSE(TStringProbe<S>::IsHeap(result)) << StateName(state);
    } else {
      EXPECT_NE(result.c_str(), subject.s.c_str() + 5) << StateName(state);
    }
  }
}

// An unchanged path is the policy's copy: shared, or borrowed where the light
// path borrows; "." and the "..\\" results are the light result's own.
TYPED_TEST(PathResolveTest, RelativeUnchangedAndBuiltStorage) {
  using S = TypeParam;
  const auto base = U<S>("C:\\w\\v\\");
  for (TState state : StatesOf<S>()) {
    TSubject<S> other(U<S>("D:\\x"), state);
    const S same = other.s.GetRelativePath(nullptr, base.c_str(), true, false);
    EXPECT_EQ(All(same), U<S>("D:\\x")) << StateName(state);
    if (S::kShared || state == TState::Borrowed) {
      EXPECT_EQ(same.c_str(), other.s.c_str()) << StateName(state);
    } else {
      EXPECT_NE(same.c_str(), other.s.c_str()) << StateName(state);
    }

    TSubject<S> up(U<S>("C:\\w\\x"), state);
    const S steps = up.s.GetRelativePath(nullptr, base.c_str(), true, false);
    EXPECT_EQ(All(steps), U<S>("..\\x")) << StateName(state);
    EXPECT_FALSE(Within(steps.c_str(), up.s)) << StateName(state);

    TSubject<S> dir(U<S>("C:\\w\\v"), state);
    const S dot = dir.s.GetRelativePath(nullptr, base.c_str(), false, true);
    EXPECT_EQ(All(dot), U<S>(".")) << StateName(state);
    EXPECT_FALSE(Within(dot.c_str(), dir.s)) << StateName(state);
  }
}

// The bases may point into the string made relative in place.
TYPED_TEST(PathResolveTest, BasesInsideTheOutput) {
  using S = TypeParam;
  for (TState state : StatesOf<S>()) {
    TSubject<S> file(U<S>("C:\\a\\b.txt"), state);
    file.s.MakeRelativePath(file.s.c_str(), nullptr, false, false);
    EXPECT_EQ(All(file.s), U<S>("b.txt")) << StateName(state);
    file.ExpectOthersIntact(StateName(state));
    // The base folder is the text after the zero unit, and the steps' rest
    // reads the path's own text while the path is rewritten.
    TSubject<S> dir(U<S>("C:\\a\\b.txt\0C:\\a\\c\\", 18), state);
    dir.s.MakeRelativePath(nullptr, dir.s.c_str() + 11, true, false);
    EXPECT_EQ(All(dir.s), U<S>("..\\b.txt\0C:\\a\\c\\", 16)) << StateName(state);
    dir.ExpectOthersIntact(StateName(state));
  }
}

// Zero units inside the path are data: the result keeps them, and only the
// absolute test reads the path as a C API would, up to its first zero unit.
TYPED_TEST(PathResolveTest, ZeroUnitsInsideThePathAreData) {
  using S = TypeParam;
  RunResolveRows<S>({
      {"zero unit inside the path is data", U<S>("a\0b", 3), U<S>("C:\\d\\"), kNull, false, false,
       U<S>("C:\\d\\a\0b", 8)},
      {"zero unit, then a drive: relative as a C API reads it", U<S>("x\0C:", 4), U<S>("C:\\d\\"),
       kNull, false, false, U<S>("C:\\d\\x\0C:", 9)},
      {"zero unit kept through normalising", U<S>("a/../b\0z", 8), U<S>("/r/"), kNull, true, true,
       U<S>("/r/b\0z", 6)},
  });
  RunRelativeRows<S>({
      {"zero unit inside the path is data", U<S>("C:\\w\\a\0b", 8), kNull, U<S>("C:\\w\\"), false,
       false, U<S>("a\0b", 3)},
      {"zero unit kept behind the steps", U<S>("C:\\w\\a\0b", 8), kNull, U<S>("C:\\v\\"), true,
       false, U<S>("..\\w\\a\0b", 8)},
  });
}

TEST(PathResolve, InlineOutputKeepsItsBufferWhenMadeRelative) {
  ICStringInline<char, 64> s;
  const char* buffer = s.c_str();
  s.Assign("C:\\a\\b\\c", 8);
  s.MakeRelativePath(nullptr, "c:/A/", false, false);
  EXPECT_EQ(std::string(s.c_str()), "b\\c");
  EXPECT_EQ(s.c_str(), buffer);
  s.Assign("C:\\a\\b\\c", 8);
  s.MakeRelativePath(nullptr, "c:/A/x/", true, false);
  EXPECT_EQ(std::string(s.c_str()), "..\\b\\c");
  EXPECT_EQ(s.c_str(), buffer);
}

// A UTF-8 sequence cut short by the end of an exact-size block is copied as
// it stands and never read past, in the path, the base and the comparison
// copies.
TEST(PathResolve, CutSequenceInExactBlock) {
  using S = ICString<char, TUniqueStorage>;
  const S path("a/\xE2\x82", 4);
  EXPECT_EQ(std::string(path.GetResolvedPath("C:\\d\\", nullptr, true, true).c_str()),
            "C:\\d\\a/\xE2\x82");
  const S x("x", 1);
  EXPECT_EQ(std::string(x.GetResolvedPath("C:\\d\\\xE2", nullptr, false, false).c_str()),
            "C:\\d\\x");
  const S tail("C:\\w\\\xC3", 6);
  EXPECT_EQ(std::string(tail.GetRelativePath(nullptr, "c:\\W", false, false).c_str()), "\xC3");
  const S lead("\xC3", 1);
  EXPECT_EQ(std::string(lead.GetRelativePath(nullptr, "\xC3:\\", true, false).c_str()), "\xC3");
  // The lead announces four bytes but the ':' ends it: a one-byte drive.
  const S four("\xF0:x", 3);
  EXPECT_EQ(std::string(four.GetRelativePath(nullptr, "\xF0:y\\", true, false).c_str()), "..\\x");
}

// A light path that keeps its one character inline.
TYPED_TEST(PathResolveTest, LightInlinePath) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto base = U<S>("C:\\d\\f");
    S s('x');
    EXPECT_EQ(All(s.GetResolvedPath(base.c_str(), nullptr, false, false)), U<S>("C:\\d\\x"));
    s.ResolvePath(base.c_str(), nullptr, false, false);
    EXPECT_EQ(All(s), U<S>("C:\\d\\x"));
    S t('x');
    const S same = t.GetRelativePath(nullptr, nullptr, false, false);
    EXPECT_EQ(All(same), U<S>("x"));
    EXPECT_EQ(same.c_str(), t.c_str());  // the tail from 0 borrows t's text
    t.MakeRelativePath(nullptr, nullptr, false, true);
    EXPECT_EQ(All(t), U<S>("x"));
  }
}

// A light path that borrows the output's own text: the output keeps a copy of
// what it takes instead of borrowing text its own block would free.
TYPED_TEST(PathResolveTest, LightPathBorrowsTheOutputsText) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto dir = U<S>("C:\\w\\");
    S out;
    ic::testing::SetText(out, U<S>("C:\\w\\a"));
    const S tail(out.c_str());
    S::_MakeRelativePath(out, tail, nullptr, dir.c_str(), false, false);
    EXPECT_EQ(All(out), U<S>("a"));
    EXPECT_TRUE(TStringProbe<S>::IsHeap(out));
    ic::testing::SetText(out, U<S>("C:\\w\\a"));
    const S whole(out.c_str());
    S::_ResolvePath(out, whole, dir.c_str(), nullptr, true, true);
    EXPECT_EQ(All(out), U<S>("C:\\w\\a"));
    EXPECT_TRUE(TStringProbe<S>::IsHeap(out));
  }
}

}  // namespace
