// The registry's language and override texts are process state: one ordered
// test walks them from their start values.
#include <gtest/gtest.h>

#include <string>

#include "ic/resources/registry.h"

namespace {

using TRegistry = ResourceStringRegistry;

std::u16string Text(const TRegistry::TWideString& s) {
  return s.c_str();
}

TEST(RegistryLanguage, IndexOfIgnoresCase) {
  struct TCase {
    const char16_t* Code;
    std::uint32_t Index;
  };
  const TCase cases[] = {{u"en", 0}, {u"DE", 1},      {u"Ja", 2}, {u"zh", 3}, {u"es", 4},
                         {u"FR", 5}, {u"english", 6}, {u"e", 6},  {u"", 6},   {nullptr, 6}};
  for (const TCase& c : cases) EXPECT_EQ(TRegistry::LanguageIndexOf(c.Code), c.Index);
}

TEST(RegistryLanguage, LanguageAndOverrideTextsInOrder) {
  TRegistry& registry = TRegistry::Instance();
  ASSERT_EQ(registry.LanguageIndex.load(), 0);
  ASSERT_TRUE(registry.LanguageCode._IsNullData());
  ASSERT_TRUE(registry.OverrideTexts.empty());
  // Before any SetLanguage: "en", either way.
  EXPECT_EQ(Text(TRegistry::GetLanguage(false)), u"en");
  EXPECT_EQ(Text(TRegistry::GetLanguage(true)), u"en");

  TRegistry::SetLanguage(u"ES");
  EXPECT_EQ(registry.LanguageIndex.load(), 4);
  EXPECT_EQ(Text(TRegistry::GetLanguage(false)), u"ES");  // kept as set
  EXPECT_EQ(Text(TRegistry::GetLanguage(true)), u"es");
  EXPECT_EQ(Text(registry.LanguageCode), u"ES");  // lower-casing a copy leaves it alone

  TRegistry::SetLanguage(nullptr);  // ignored
  TRegistry::SetLanguage(u"");      // ignored
  EXPECT_EQ(registry.LanguageIndex.load(), 4);
  EXPECT_EQ(Text(TRegistry::GetLanguage(false)), u"ES");

  TRegistry::SetLanguage(u"pt");
  EXPECT_EQ(registry.LanguageIndex.load(), 6);
  EXPECT_EQ(Text(TRegistry::GetLanguage(false)), u"pt");

  // Override texts by id.
  const std::uint32_t seven = 7, zero = 0, last = 0xFFFFFFFF, never = 12345;
  TRegistry::SetOverrideText(u"Texto Propio", &seven);
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &seven)), u"Texto Propio");
  EXPECT_EQ(Text(TRegistry::GetOverrideText(true, &seven)), u"texto propio");
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &seven)), u"Texto Propio");
  TRegistry::SetOverrideText(u"Otro", &seven);  // replaces
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &seven)), u"Otro");

  // 0 and 0xFFFFFFFF are ordinary ids, independent of each other.
  TRegistry::SetOverrideText(u"cero", &zero);
  TRegistry::SetOverrideText(u"último", &last);
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &zero)), u"cero");
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &last)), u"último");
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &never)), u"");

  // An empty or null text removes the entry; null ids are ignored.
  TRegistry::SetOverrideText(u"", &seven);
  EXPECT_EQ(Text(TRegistry::GetOverrideText(false, &seven)), u"");
  EXPECT_EQ(registry.OverrideTexts.count(7), 0u);
  TRegistry::SetOverrideText(nullptr, &zero);
  EXPECT_EQ(registry.OverrideTexts.count(0), 0u);
  TRegistry::SetOverrideText(u"x", nullptr);
  EXPECT_EQ(Text(TRegistry::GetOverrideText(true, nullptr)), u"");
  EXPECT_EQ(registry.OverrideTexts.size(), 1u);

  // The lock is recursive: a thread holding it may call these again.
  {
    std::lock_guard<std::recursive_mutex> lock(registry.Mutex);
    TRegistry::SetLanguage(u"fr");
    EXPECT_EQ(Text(TRegistry::GetLanguage(false)), u"fr");
  }
  EXPECT_EQ(registry.LanguageIndex.load(), 5);
}

}  // namespace
