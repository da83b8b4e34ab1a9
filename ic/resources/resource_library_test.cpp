/*
 * Exercises resource records in two ways: the registered `res` module is checked against its known
 * contents, and small records made on the spot cover cases that module does not have. A local
 * record joins the registry's chain in its constructor and leaves it in its destructor, so it is
 * linked just for the length of its test. The index maps are filled through the record's
 * callbacks, which lets a counting callback show how often a build ran. That counter is static and
 * outlives each test, so a test that checks it sets it to zero first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ic/resources/catalogue.h"
#include "ic/resources/export.h"
#include "ic/resources/registry.h"

namespace {

// A null result becomes a visible marker, because constructing a std::u16string from a null
// pointer is undefined; the comparisons then go by content.
std::u16string Text(const char16_t* text) {
  return text == nullptr ? u"(null)" : text;
}

ResourceStringLibrary* Res() {
  return ResourceStringRegistry::Find(u"res");
}

TEST(ResourceRecord, ReadThroughTheExport) {
  ResourceStringLibrary* first = GetFirstResourceStringLibrary();
  ASSERT_NE(first, nullptr);
  ResourceStringLibrary* res = Res();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->Version, 2u);
  EXPECT_EQ(res->Count, 23);
  EXPECT_EQ(res->SecondaryKeyCount, 0);
  EXPECT_EQ(res->GetIdEntry, nullptr);
  EXPECT_EQ(res->GetSecondaryKey, nullptr);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(res->LanguageSlots[i].load(), 0u);
    EXPECT_EQ(res->LanguageSlots2[i].load(), 0u);
  }
  EXPECT_EQ(Text(res->GetKey(res, 0)), u"FailedWritingToFile");
  EXPECT_EQ(Text(res->GetText(res, 1)), u"No se puede abrir el archivo {name}.");
  EXPECT_EQ(Text(res->GetKey(res, 22)), u"CannotLoadResourceDll");
  // 22 is the last index, so 23 is the first one past the end. 0xFFFFFFFF would be -1 as a signed
  // number and pass a signed `index < Count` test.
  for (const std::uint32_t past : {23u, 24u, 0xFFFFFFFFu}) {
    EXPECT_EQ(res->GetText(res, past), nullptr) << past;
    EXPECT_EQ(res->GetKey(res, past), nullptr) << past;
  }
  // The callbacks do not read the record.
  EXPECT_EQ(Text(res->GetText(nullptr, 0)), u"No se puede escribir en el archivo {name}.");
}

TEST(ResourceRecord, AnchorIsStablePerModule) {
  const void* anchor = ResourceStringLibrary_res::GetAnchor();
  EXPECT_NE(anchor, nullptr);
  EXPECT_EQ(ResourceStringLibrary_res::GetAnchor(), anchor);
  EXPECT_EQ(ResourceStringLibrary_res::GetLibrary(), Res());
}

TEST(ResourceRecord, KeyIndexOfARealModule) {
  ResourceStringLibrary::EnsureKeyIndex(nullptr);  // accepted, does nothing
  ResourceStringLibrary* res = Res();
  ResourceStringLibrary::EnsureKeyIndex(res);
  ASSERT_TRUE(res->KeyIndexBuilt.load());
  const TKeyIndexMap& map = *res->KeyIndex.Map;
  // A size equal to Count means no key is null or repeated, which is why every index can be
  // expected back from its own key below.
  ASSERT_EQ(map.size(), 23u);
  for (std::uint32_t i = 0; i < 23; ++i) {
    const auto found = map.find(res->GetKey(res, i));
    ASSERT_NE(found, map.end());
    EXPECT_EQ(found->second, static_cast<std::int32_t>(i));
  }
  // Lookups go by text, not by pointer.
  EXPECT_EQ(map.at(u"FailedOpeningFile"), 1);

  ResourceStringLibrary::EnsureSecondaryIndexes(nullptr);
  // This record has neither secondary callback, so the build fills nothing yet still sets its
  // flag.
  ResourceStringLibrary::EnsureSecondaryIndexes(res);
  EXPECT_TRUE(res->SecondaryIndexBuilt.load());
  EXPECT_TRUE(res->SecondaryKeyIndex.Map->empty());
  EXPECT_TRUE(res->IdIndex.Map->empty());
}

// A record of the test's own, over keys that repeat and a null key, whose key
// callback counts its calls.
struct TProbeModule {
  // Five real entries, then a null that GetKey returns for every index from 5 up.
  static constexpr const char16_t* kKeys[] = {u"b", u"a", nullptr, u"b", u"c", nullptr};
  static inline std::atomic<int> keyCalls{0};
  static const char16_t* GetKey(const ResourceStringLibrary*, std::uint32_t index) {
    keyCalls.fetch_add(1);
    return kKeys[index < 5 ? index : 5];
  }
  static const char16_t* GetText(const ResourceStringLibrary*, std::uint32_t) { return u"t"; }

  static constexpr TIdEntry kIds[] = {{5, 50}, {-1, 10}, {5, 51}};
  // The id table has no count: the build asks for ordinals 0, 1, 2 and stops at the null for
  // ordinal 3.
  static const TIdEntry* GetIdEntry(std::int64_t ordinal) {
    return ordinal < 3 ? &kIds[ordinal] : nullptr;
  }
  static const char16_t* GetSecondaryKey(std::uint32_t index) {
    static constexpr const char16_t* kSecondary[] = {u"x", nullptr, u"x"};
    return index < 3 ? kSecondary[index] : nullptr;
  }
};

TEST(ResourceRecord, KeyIndexLaterKeyWinsAndNullKeysAreSkipped) {
  TProbeModule::keyCalls = 0;
  ResourceStringLibrary record(u"probe", &TProbeModule::GetText, &TProbeModule::GetKey, 5);
  ResourceStringLibrary::EnsureKeyIndex(&record);
  const TKeyIndexMap& map = *record.KeyIndex.Map;
  // Of the five entries, "b" at 0 is overwritten by "b" at 3 and the null at 2 is skipped, leaving
  // a, b and c. The null still costs a call, hence 5 calls.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at(u"b"), 3);
  EXPECT_EQ(map.at(u"a"), 1);
  EXPECT_EQ(map.at(u"c"), 4);
  EXPECT_EQ(TProbeModule::keyCalls.load(), 5);

  ResourceStringLibrary::EnsureKeyIndex(&record);  // built once: no more calls
  EXPECT_EQ(TProbeModule::keyCalls.load(), 5);
}

TEST(ResourceRecord, SecondaryIndexesFromBothTables) {
  ResourceStringLibrary record(u"probe", &TProbeModule::GetText, &TProbeModule::GetKey, 5);
  // The callbacks and the count must be in place before the build, which runs once and would not
  // pick up later changes.
  record.GetIdEntry = &TProbeModule::GetIdEntry;
  record.GetSecondaryKey = &TProbeModule::GetSecondaryKey;
  record.SecondaryKeyCount = 3;
  ResourceStringLibrary::EnsureSecondaryIndexes(&record);
  EXPECT_TRUE(record.SecondaryIndexBuilt.load());
  EXPECT_EQ(record.SecondaryKeyIndex.Map->size(), 1u);
  EXPECT_EQ(record.SecondaryKeyIndex.Map->at(u"x"), 2);
  const TIdIndexMap& ids = *record.IdIndex.Map;
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids.at(5), 51);           // a repeated id keeps the later value
  EXPECT_EQ(ids.begin()->first, -1);  // signed order
}

TEST(ResourceRecord, KeyIndexIsBuiltOnceUnderConcurrentCalls) {
  TProbeModule::keyCalls = 0;
  ResourceStringLibrary record(u"probe", &TProbeModule::GetText, &TProbeModule::GetKey, 5);
  // Holds the threads back until all 16 exist, so that their calls overlap as much as possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      ResourceStringLibrary::EnsureKeyIndex(&record);
      // Once the builder returns, the map is complete and may be read.
      EXPECT_EQ(record.KeyIndex.Map->size(), 3u);
    });
  }
  go = true;
  // The threads use `record` and `go` by reference, so they must finish before either goes out of
  // scope.
  for (std::thread& thread : threads) thread.join();
  // One build makes 5 calls; a build in each thread would make 80.
  EXPECT_EQ(TProbeModule::keyCalls.load(), 5);
}

TEST(ResourceRecord, BuilderMayRunWhileTheRegistryLockIsHeld) {
  ResourceStringLibrary record(u"probe", &TProbeModule::GetText, &TProbeModule::GetKey, 5);
  // EnsureKeyIndex locks this same mutex again on this thread, which works because it is
  // recursive.
  std::lock_guard<std::recursive_mutex> lock(ResourceStringRegistry::Instance().Mutex);
  ResourceStringLibrary::EnsureKeyIndex(&record);
  EXPECT_TRUE(record.KeyIndexBuilt.load());
}

}  // namespace
