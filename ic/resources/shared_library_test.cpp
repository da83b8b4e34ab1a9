// The built shared library, loaded and unloaded as a host does it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ic/resources/registry.h"
#include "tools/icres/library_loader.h"

namespace {

// The parts are joined without adding a separator, so one of them has to supply it.
std::string LibraryPath() {
  return icres::ExecutableFolder() + icres::kLibraryFile;
}

// Holds a copy of the name, so views from two separately loaded chains compare by text and not by
// address.
struct TModuleView {
  std::u16string Name;
  std::int32_t Count;
  bool operator==(const TModuleView&) const = default;
};

// Keeps the chain's order, so two equal walks mean the same modules linked in the same sequence. A
// null `first` gives an empty list.
std::vector<TModuleView> Walk(const ResourceStringLibrary* first) {
  std::vector<TModuleView> modules;
  for (const ResourceStringLibrary* record = first; record != nullptr; record = record->Next) {
    modules.push_back({record->Name, record->Count});
  }
  return modules;
}

TEST(SharedLibrary, ServesTheSameCatalogueAsTheLinkedObjects) {
  icres::TLoadedLibrary library(LibraryPath());
  ASSERT_TRUE(library.IsLoaded()) << library.Error();
  const TGetFirstResourceStringLibrary getFirst = library.Export();
  ASSERT_NE(getFirst, nullptr);
  const ResourceStringLibrary* first = getFirst();
  ASSERT_NE(first, nullptr);
  // The library's records are its own, not the test binary's.
  EXPECT_NE(first, ResourceStringRegistry::GetFirst());
  // Equal walks also mean equal length, which the loop below relies on when it advances both
  // chains together.
  EXPECT_EQ(Walk(first), Walk(ResourceStringRegistry::GetFirst()));

  for (const ResourceStringLibrary* mine = ResourceStringRegistry::GetFirst(); mine != nullptr;
       mine = mine->Next, first = first->Next) {
    EXPECT_EQ(first->Version, 2u);
    EXPECT_EQ(first->GetIdEntry, nullptr);
    EXPECT_EQ(first->GetSecondaryKey, nullptr);
    const auto count = static_cast<std::uint32_t>(mine->Count);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Wrapping one side in a string compares the characters; the two pointers lead to separate
      // copies of the text.
      EXPECT_EQ(std::u16string(first->GetKey(first, i)), mine->GetKey(mine, i));
      EXPECT_EQ(std::u16string(first->GetText(first, i)), mine->GetText(mine, i));
    }
    // `count` is the first index past the end.
    EXPECT_EQ(first->GetText(first, count), nullptr);
    EXPECT_EQ(first->GetKey(first, count + 1), nullptr);
    EXPECT_EQ(first->GetKey(first, 0xFFFFFFFFu), nullptr);
  }
}

TEST(SharedLibrary, LoadsAgainAfterUnload) {
  // Taken from the test binary's own chain, which stays linked while the library comes and goes.
  std::vector<TModuleView> expected = Walk(ResourceStringRegistry::GetFirst());
  for (int round = 0; round < 3; ++round) {
    icres::TLoadedLibrary library(LibraryPath());
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    {
      // A second load of a loaded library shares it: the same chain.
      icres::TLoadedLibrary again(LibraryPath());
      ASSERT_TRUE(again.IsLoaded());
      EXPECT_EQ(again.Export()(), library.Export()());
    }
    // `again` is out of scope here, so this also checks that the first handle still reaches a
    // complete chain.
    EXPECT_EQ(Walk(library.Export()()), expected) << "round " << round;
    // Ends the round with an explicit unload, so that the next round tests loading after one.
    library.Unload();
  }
}

}  // namespace
