#include <gtest/gtest.h>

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

IC_STRING_TYPED_TEST_SUITE(FileUrlTest);

struct TUrlRow {
  std::string what;
  std::string input;  // UTF-8; the wide rows use its UTF-16 form
  // Without a value the text must stay as it is, and the static form is compared with the input.
  // That differs from an empty string, which expects the text to be emptied, as for a path of
  // blanks only.
  std::optional<std::string> expected;
};

template <class S>
TUnits<S> T(const std::string& utf8) {
  if constexpr (kNarrow<S>) {
    return utf8;
  } else {
    const ICStringW w = ICStringW().ConvertFromUTF8String(utf8.c_str(), -1);
    return All(w);
  }
}

// Runs the rows through the in-place member in every state, and checks that
// the static form gives the same text.
template <class S>
void RunUrlRows(const std::vector<TUrlRow>& rows, void (*convert)(S&),
                S (*fromText)(const typename S::TCharType*)) {
  std::vector<TEditRow<S>> edits;
  for (const auto& row : rows) {
    std::optional<TUnits<S>> expected;
    if (row.expected) expected = T<S>(*row.expected);
    edits.push_back({row.what, T<S>(row.input), convert, expected});
  }
  RunRows<S>(edits);
  for (const auto& row : rows) {
    // Named so that it outlives the copy: a light string may borrow this buffer, and a temporary
    // would be gone before the comparison.
    const TUnits<S> input = T<S>(row.input);
    const S copy = fromText(input.c_str());
    EXPECT_EQ(All(copy), row.expected ? T<S>(*row.expected) : input) << row.what << " (static)";
  }
}

template <class S>
void ToUrl(S& s) {
  s.ConvertPathToFileUrl();
}
template <class S>
void ToPath(S& s) {
  s.ConvertFileUrlToPath();
}

TYPED_TEST(FileUrlTest, PathToUrl) {
  using S = TypeParam;
  RunUrlRows<S>(
      {
          {"drive path", "C:\\My Docs\\a.txt", "file:///C:/My%20Docs/a.txt"},
          {"leading blanks", " \t\r\nC:\\x", "file:///C:/x"},
          {"percent in a drive path", "C:\\100%.txt", "file:///C:/100%25.txt"},
          {"escape in a drive path", "C:\\a%20b", "file:///C:/a%2520b"},
          {"UNC path", "\\\\server\\share\\a b", "file://server/share/a%20b"},
          {"bare server", "\\\\server", "file://server/"},
          {"relative text keeps its escapes", "docs\\a%20b.txt", "docs/a%20b.txt"},
          {"root-relative", "/usr/a b", "/usr/a%20b"},
          {"URL", "ftp://server/a b", "ftp://server/a%20b"},
          {"file text in another case", "FILE:C:\\x", "FILE:C:/x"},
          {"file URL stays", "file:///C:/a%20b", "file:///C:/a%20b"},
          {"two forward slashes", "//host/x", "file://///host/x"},
          {"empty", "", std::nullopt},
          {"blanks only", "  \t", ""},
          {"another control ends the blanks",
           "\x0B"
           "C:\\x",
           "file:///%0BC:/x"},
          {"non-ASCII name", "C:\\\xC3\xA9.txt", "file:///C:/%C3%A9.txt"},
          {"non-ASCII relative text with an escape", "d\\\xE4\xB8\xAD%20", "d/%E4%B8%AD%20"},
      },
      &ToUrl<S>, &S::PathToFileUrl);
}

// Text that gets no prefix is not decoded first: the escapes it holds stay
// as they are, and a '%' that starts none is escaped.
TYPED_TEST(FileUrlTest, PathToUrlKeepsEscapesWithoutDecoding) {
  using S = TypeParam;
  // Decoding first would turn "a%2Fb" into "a/b" and add a separator. 'z' is no hex digit, so the
  // '%' of "%zz" becomes "%25".
  RunUrlRows<S>(
      {
          {"escaped slash", "a%2Fb", "a%2Fb"},
          {"escaped dots", "%2E%2E", "%2E%2E"},
          {"lone percent", "docs\\100%.txt", "docs/100%25.txt"},
          {"malformed escape in a URL", "ftp://h/%zz", "ftp://h/%25zz"},
      },
      &ToUrl<S>, &S::PathToFileUrl);
}

// Gives one fixed answer whatever the text and records the calls, so a test can tell whether the
// conversion asked and with which pointer.
template <class TChar>
class TFileSystemHook : public ICUrlHook<TChar> {
 public:
  explicit TFileSystemHook(bool answer) : m_Answer(answer) {}
  bool IsFileSystemPath(const TChar* text) override {
    seen = text;
    ++calls;
    return m_Answer;
  }
  bool GetExtension(const TChar*, ICString<TChar, TUniqueStorage>&) override { return false; }
  bool AdjustBase(ICString<TChar, TUniqueStorage>&) override { return false; }
  // Compared by address only; the text behind it may be gone once the conversion has rewritten the
  // string.
  const TChar* seen = nullptr;
  int calls = 0;

 private:
  bool m_Answer;
};

TYPED_TEST(FileUrlTest, HookDecidesWhatIsAFileSystemPath) {
  using S = TypeParam;
  using TChar = typename S::TCharType;
  {
    TFileSystemHook<TChar> hook(false);
    // Declared after the hook, so the scope ends first and the hook object is still alive while it
    // is installed.
    THookScope<TChar> scope(&hook);
    RunUrlRows<S>({{"not a file-system path", "C:\\a b", "C:/a%20b"}}, &ToUrl<S>,
                  &S::PathToFileUrl);
    const auto text = U<S>("C:\\x");
    S s(text.c_str());
    // Taken before the conversion, which may move the text to another block. The equal address
    // below shows that the hook reads the string's own text and no copy.
    const TChar* data = s.c_str();
    // The rows above have already called the hook, so counting starts again here.
    hook.calls = 0;
    s.ConvertPathToFileUrl();
    EXPECT_EQ(hook.seen, data);
    EXPECT_EQ(hook.calls, 1);
    // Relative text and the empty text never reach the hook.
    const auto relative = U<S>("a b");
    S r(relative.c_str());
    r.ConvertPathToFileUrl();
    S empty;
    empty.ConvertPathToFileUrl();
    EXPECT_EQ(hook.calls, 1);
  }
  {
    TFileSystemHook<TChar> hook(true);
    THookScope<TChar> scope(&hook);
    RunUrlRows<S>({{"a URL the hook calls a path", "ftp://h/a b", "file:///ftp://h/a%20b"}},
                  &ToUrl<S>, &S::PathToFileUrl);
  }
}

TYPED_TEST(FileUrlTest, UrlToPath) {
  using S = TypeParam;
  // A drive letter with its ':' is found after no, two or three slashes; without the ':' a single
  // letter is a host. One backslash after two slashes counts as the third slash and is dropped.
  // The scheme must be in lower case, and leading blanks go even when the rest is no file URL.
  RunUrlRows<S>(
      {
          {"drive URL", "file:///C:/My%20Docs/a.txt", "C:\\My Docs\\a.txt"},
          {"drive after two slashes", "file://C:/x", "C:\\x"},
          {"drive after the colon", "file:C:/x", "C:\\x"},
          {"host", "file://server/share/a%20b", "\\\\server\\share\\a b"},
          {"backslash UNC lead", "file://\\\\server\\x", "\\\\server\\x"},
          {"one backslash after two slashes", "file://\\x", "x"},
          {"two slashes only", "file://", "\\\\"},
          {"three slashes only", "file:///", ""},
          {"host of one letter", "file://a", "\\\\a"},
          {"backslash ends the text", "file://\\", ""},
          {"upper-case scheme", "FILE:///C:/x", std::nullopt},
          {"other scheme", "ftp://server/x", std::nullopt},
          {"leading blank", " file:///C:/x", "C:\\x"},
          {"blanks dropped from other text", " ftp://x", "ftp://x"},
          {"UTF-8 escapes", "file:///C:/%C3%A9", "C:\\\xC3\xA9"},
          {"short text", "file", std::nullopt},
      },
      &ToPath<S>, &S::FileUrlToPath);
}

// An escaped separator never becomes path structure, and an escaped zero
// never ends the path early.
TYPED_TEST(FileUrlTest, UrlToPathKeepsEscapedSeparators) {
  using S = TypeParam;
  // The hex digits keep the case they were written in. Decoding "..%2fc" would create a ".."
  // component that the URL did not have.
  RunUrlRows<S>(
      {
          {"escaped slash and backslash", "file:///C:/a%2Fb%5C..%2fc%5c", "C:\\a%2Fb%5C..%2fc%5c"},
          {"escaped zero", "file:///C:/a%00b", "C:\\a%00b"},
      },
      &ToPath<S>, &S::FileUrlToPath);
}

// A zero unit inside the text is escaped like any control; decoding keeps
// "%00" and the text after a zero unit.
TYPED_TEST(FileUrlTest, ZeroUnitInsideIsData) {
  using S = TypeParam;
  RunRows<S>({
      {"to a URL", U<S>("C:\\a\0b", 6), &ToUrl<S>, U<S>("file:///C:/a%00b")},
      {"to a path", U<S>("file:///C:/a\0b%20", 17), &ToPath<S>, U<S>("C:\\a\0b ", 7)},
  });
}

// A UTF-8 sequence cut short at the end of an exact-size block is escaped
// whole and comes back as the same byte.
TEST(FileUrl, CutSequenceInExactBlock) {
  // 0xC3 announces two bytes, but the text ends right after it.
  ICStringA s("C:\\\xC3", 4);
  s.ConvertPathToFileUrl();
  EXPECT_EQ(std::string(s.c_str()), "file:///C:/%C3");
  s.ConvertFileUrlToPath();
  EXPECT_EQ(std::string(s.c_str(), static_cast<std::size_t>(s.GetLength())), "C:\\\xC3");
}

// The light static forms borrow the argument when nothing was written.
TYPED_TEST(FileUrlTest, LightStaticFormsBorrowWhenNothingWasWritten) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto url = U<S>("ftp://server/x");
    // Opened after the argument is built, so that only allocations of the conversion count.
    ic::testing::TAllocationScope scope;
    const S path = S::FileUrlToPath(url.c_str());
    EXPECT_EQ(path.c_str(), url.c_str());
    EXPECT_EQ(scope.NewArrays(), 0);
    // A null pointer is accepted and gives the empty text.
    const S empty = S::PathToFileUrl(static_cast<const typename S::TCharType*>(nullptr));
    EXPECT_EQ(empty.GetLength(), 0);
  }
}

// Drive and UNC paths with '%' and non-ASCII names come back from their URL.
TYPED_TEST(FileUrlTest, PathToUrlAndBack) {
  using S = TypeParam;
  // The way back depends on escaping '%': "%41" left as it is would return as "A", whereas "%2541"
  // is decoded once to "%41". The last path holds characters with a meaning in URLs, which must
  // return the same whether or not they were escaped.
  const char* paths[] = {
      "C:\\100% sure\\a%20b.txt",
      "D:\\\xC3\xA9t\xC3\xA9\\\xE4\xB8\xAD\xE6\x96\x87 %41.txt",
      "z:\\",
      "\\\\server\\share\\50%\\\xF0\x9F\x98\x80.txt",
      "\\\\srv\\a b\\%%\\c",
      "C:\\a#b?c;d@e&f=g+h$i,j",
  };
  for (const char* path : paths) {
    const TUnits<S> text = T<S>(path);
    S s(text.c_str());
    s.ConvertPathToFileUrl();
    s.ConvertFileUrlToPath();
    EXPECT_EQ(All(s), text) << path;
  }
}

}  // namespace
