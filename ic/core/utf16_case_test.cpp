#include "ic/core/utf16_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ic/core/string.h"

namespace {

// The test binaries never set a locale, so they run in the "C" locale, where
// the C runtime folds ASCII letters only; the same on Linux and on Windows.
TEST(UTF16UnitCase, CLocaleChangesOnlyASCIILetters) {
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
    const auto unit = static_cast<char16_t>(u);
    const bool lower = u >= 'a' && u <= 'z';
    const bool upper = u >= 'A' && u <= 'Z';
    EXPECT_EQ(std::uint32_t{UTF16UnitToUpper(unit)}, lower ? u - 0x20 : u) << std::hex << u;
    EXPECT_EQ(std::uint32_t{UTF16UnitToLower(unit)}, upper ? u + 0x20 : u) << std::hex << u;
  }
}

// Sets LC_CTYPE to the first locale of the list that the C runtime accepts and
// puts back "C" when it ends.
class TCTypeLocale {
 public:
  TCTypeLocale(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::setlocale(LC_CTYPE, name) != nullptr) {
        m_Name = name;
        return;
      }
    }
  }
  ~TCTypeLocale() { std::setlocale(LC_CTYPE, "C"); }
  const std::string& Name() const { return m_Name; }

 private:
  std::string m_Name;
};

// This test expects more than ASCII, so it sets a locale that knows Latin
// letters (UTF-8 on Linux, code page 1252 on Windows) and skips where none is
// installed.
TEST(UTF16UnitCase, FollowsTheLocaleTheHostSets) {
  TCTypeLocale locale({"C.UTF-8", "C.utf8", "en_US.UTF-8", ".1252", "English_United States.1252"});
  if (locale.Name().empty()) GTEST_SKIP() << "no locale with Latin letters is installed";
  SCOPED_TRACE(locale.Name());
  EXPECT_EQ(UTF16UnitToUpper(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(UTF16UnitToLower(u'\u00C9'), u'\u00E9');
  EXPECT_EQ(UTF16UnitToUpper(u'\u00F1'), u'\u00D1');
  EXPECT_EQ(UTF16UnitToUpper(u'a'), u'A');
  EXPECT_EQ(UTF16UnitToUpper(u'1'), u'1');
  // Units, not codepoints: the halves of a pair never change.
  EXPECT_EQ(UTF16UnitToUpper(char16_t{0xD801}), char16_t{0xD801});
  EXPECT_EQ(UTF16UnitToLower(char16_t{0xDC00}), char16_t{0xDC00});
}

// The whole-text fold maps ASCII itself only in the "C" and "POSIX" locales;
// in a locale that knows more letters every unit still goes through the
// runtime, so U+00E9 becomes U+00C9.
TEST(UTF16UnitCase, ASCIIOnlyFoldIsTakenOnlyInTheCLocale) {
  ASSERT_TRUE(UTF16CaseIsASCIIOnly());
  {
    TCTypeLocale posix({"POSIX"});
    if (!posix.Name().empty()) {
      EXPECT_TRUE(UTF16CaseIsASCIIOnly());
    }
  }
  TCTypeLocale locale({"C.UTF-8", "C.utf8", "en_US.UTF-8", ".1252", "English_United States.1252"});
  if (locale.Name().empty()) GTEST_SKIP() << "no locale with Latin letters is installed";
  SCOPED_TRACE(locale.Name());
  EXPECT_FALSE(UTF16CaseIsASCIIOnly());
  ICStringW s(u"caf\u00E9 \u00F1u");
  s.ConvertToUpper(false);
  EXPECT_EQ(std::u16string(s.c_str()), u"CAF\u00C9 \u00D1U");
  s.ConvertToLower(false);
  EXPECT_EQ(std::u16string(s.c_str()), u"caf\u00E9 \u00F1u");
  // The quick form maps ASCII only in every locale.
  s.ConvertToUpper(true);
  EXPECT_EQ(std::u16string(s.c_str()), u"CAF\u00E9 \u00F1U");
}

#if !defined(_WIN32)
// A thread that set its own locale with uselocale folds by that locale, even
// when the global one is "C".
TEST(UTF16UnitCase, ThreadLocaleIsFollowed) {
  locale_t latin = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (latin == locale_t{}) latin = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t{});
  if (latin == locale_t{}) GTEST_SKIP() << "no locale with Latin letters is installed";
  const locale_t previous = uselocale(latin);
  EXPECT_FALSE(UTF16CaseIsASCIIOnly());
  ICStringW s(u"\u00E9t\u00E9");
  s.ConvertToUpper(false);
  EXPECT_EQ(std::u16string(s.c_str()), u"\u00C9T\u00C9");
  uselocale(previous);
  freelocale(latin);
  EXPECT_TRUE(UTF16CaseIsASCIIOnly());
}
#endif

TEST(UTF16NoCase, ComparesLowerFoldedUnits) {
  struct TCase {
    const char16_t* A;
    const char16_t* B;
    int Sign;
  };
  const TCase cases[] = {
      {u"en", u"EN", 0},  {u"Es", u"eS", 0},  {u"en", u"english", -1}, {u"fr", u"de", 1},
      {u"", u"", 0},      {u"", u"a", -1},    {u"[", u"a", -1},  // '[' < 'a' only after folding 'A'
      {nullptr, u"", -1}, {u"a", nullptr, 1}, {nullptr, nullptr, 0},
  };
  for (const TCase& c : cases) {
    const int result = CompareUTF16NoCase(c.A, c.B);
    EXPECT_EQ((result > 0) - (result < 0), c.Sign);
    const int reverse = CompareUTF16NoCase(c.B, c.A);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.Sign);
  }
  // In the "C" locale only ASCII letters fold.
  EXPECT_NE(CompareUTF16NoCase(u"\u00E9", u"\u00C9"), 0);
}

}  // namespace
