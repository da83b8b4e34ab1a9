/*
 * Checks the chain of module records and the registry's start state against the real process-wide
 * singleton, which already holds the library's modules. The tests therefore add only short-lived
 * records of their own and compare the chain before and after, instead of assuming it is empty.
 * The last test calls the string helpers through their function pointers, as a host would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ic/resources/export.h"
#include "ic/resources/registry.h"

namespace {

// Fills both function slots of the test records, which are created with 0 as their last argument.
const char16_t* NoText(const ResourceStringLibrary*, std::uint32_t) {
  return nullptr;
}

// Copies the names, so the list stays usable after records have left the chain.
std::vector<std::u16string> ChainNames() {
  std::vector<std::u16string> names;
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    names.emplace_back(record->Name);
  }
  return names;
}

TEST(Registry, ExportHandsOutTheHead) {
  EXPECT_EQ(GetFirstResourceStringLibrary(), ResourceStringRegistry::GetFirst());
}

// Relies on modules named "res" and "SQL" being linked in. The misses cover wrong case, a prefix
// ("re"), a longer name ("ress"), the empty name and null.
TEST(Registry, FindIsExact) {
  ResourceStringLibrary* res = ResourceStringRegistry::Find(u"res");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(std::u16string(res->Name), u"res");
  EXPECT_EQ(ResourceStringRegistry::Find(u"RES"), nullptr);
  EXPECT_NE(ResourceStringRegistry::Find(u"SQL"), nullptr);
  EXPECT_EQ(ResourceStringRegistry::Find(u"sql"), nullptr);
  EXPECT_EQ(ResourceStringRegistry::Find(u"re"), nullptr);
  EXPECT_EQ(ResourceStringRegistry::Find(u"ress"), nullptr);
  EXPECT_EQ(ResourceStringRegistry::Find(u""), nullptr);
  EXPECT_EQ(ResourceStringRegistry::Find(nullptr), nullptr);
  EXPECT_EQ(ResourceStringRegistry::FindInChain(nullptr, u"res"), nullptr);
}

TEST(Registry, RecordsLinkAndUnlinkThemselves) {
  const std::vector<std::u16string> before = ChainNames();
  {
    // Each new record becomes the head, so with c below the chain runs c, b, a and then the
    // library's modules.
    ResourceStringLibrary a(u"a", &NoText, &NoText, 0);
    ResourceStringLibrary b(u"b", &NoText, &NoText, 0);
    {
      ResourceStringLibrary c(u"c", &NoText, &NoText, 0);
      EXPECT_EQ(GetFirstResourceStringLibrary(), &c);
      EXPECT_EQ(c.Next, &b);
      EXPECT_EQ(b.Next, &a);

      // FindInChain starts at its record and never looks behind it.
      EXPECT_EQ(ResourceStringRegistry::FindInChain(&b, u"b"), &b);
      EXPECT_EQ(ResourceStringRegistry::FindInChain(&b, u"c"), nullptr);
      // The library's modules lie behind a, so a search from b still reaches "res" and finds the
      // same record as one from the head.
      EXPECT_EQ(ResourceStringRegistry::FindInChain(&b, u"res"),
                ResourceStringRegistry::Find(u"res"));

      // Unlinking from the middle joins the neighbours; the record keeps its link.
      ResourceStringRegistry::Unregister(&b);
      EXPECT_EQ(c.Next, &a);
      EXPECT_EQ(b.Next, &a);
      // b still points to a, but no link leads to b, so the walk runs to the end without a match.
      // The same happens when b's destructor unlinks it again.
      ResourceStringRegistry::Unregister(&b);  // not in the chain: no change
      ResourceStringRegistry::Unregister(nullptr);
      ResourceStringRegistry::Register(nullptr);
      EXPECT_EQ(GetFirstResourceStringLibrary(), &c);
      EXPECT_EQ(c.Next, &a);
    }
    // c's destructor unlinked it from the head.
    EXPECT_EQ(GetFirstResourceStringLibrary(), &a);
  }
  // Both remaining records are gone, and the library's modules must be in their old order.
  EXPECT_EQ(ChainNames(), before);
}

// Looks only at fields that no registry function writes, so the result does not depend on which
// tests ran before.
TEST(Registry, StartsWithItsDefaults) {
  ResourceStringRegistry& registry = ResourceStringRegistry::Instance();
  EXPECT_EQ(&registry, &ResourceStringRegistry::Instance());
  EXPECT_EQ(registry.Reserved, 0u);
  EXPECT_TRUE(registry.Spare._IsNullData());
  EXPECT_TRUE(registry.ScopedOverrideTexts.empty());
  for (const auto& data : registry.LanguageData) EXPECT_EQ(data, nullptr);
}

TEST(Registry, StringFunctions) {
  const TStringFunctions& functions = ResourceStringRegistry::Instance().StringFunctions;
  // Non-zero start values show that both fields really get written.
  std::uint64_t object[2] = {1, 2};
  EXPECT_EQ(functions.ConstructEmptyWideString(object), object);
  EXPECT_EQ(reinterpret_cast<char16_t*>(object[0]), TNullData<char16_t>::Block.Chars);
  EXPECT_EQ(object[1], 0u);
  // Dirtied again, or the second constructor could pass without writing the field.
  object[1] = 3;
  EXPECT_EQ(functions.ConstructEmptyWideString2(object), object);
  EXPECT_EQ(object[1], 0u);

  ICString<char16_t, TUniqueStorage> s;
  // A new string already counts as null data, so without a block of its own the check after the
  // release would prove nothing.
  s._AllocateStorage(3);
  s._SetLength(std::int64_t{0});
  EXPECT_EQ(functions.ReleaseWideString(&s, 1, 2), &s);
  EXPECT_TRUE(s._IsNullData());
  s._AllocateStorage(3);
  EXPECT_EQ(functions.ReleaseWideString2(&s), &s);
  EXPECT_TRUE(s._IsNullData());
  // Passes only by returning: there is no result to check.
  functions.DoNothing(1, 2.0, "three");
}

}  // namespace
