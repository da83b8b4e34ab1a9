#include "ic/resources/resource_library.h"

#include <memory>
#include <mutex>

#include "ic/resources/registry.h"

ResourceStringLibrary::ResourceStringLibrary(const char16_t* name, TGetTextFunction getText,
                                             TGetTextFunction getKey, std::int32_t count)
    : LanguageSlots{},
      LanguageSlots2{},
      GetText(getText),
      GetKey(getKey),
      GetIdEntry(nullptr),
      GetSecondaryKey(nullptr),
      Name(name),
      Next(nullptr),
      Version(2),
      Count(count),
      SecondaryKeyCount(0),
      KeyIndexBuilt(false),
      SecondaryIndexBuilt(false) {
  // Create the three maps; if one cannot be had, free the others and let the
  // exception leave the record unbuilt and unregistered.
  auto keyIndex = std::make_unique<TKeyIndexMap>();
  auto secondaryKeyIndex = std::make_unique<TKeyIndexMap>();
  auto idIndex = std::make_unique<TIdIndexMap>();
  for (int i = 0; i < 6; ++i) {
    LanguageSlots[i].store(0, std::memory_order_seq_cst);
    LanguageSlots2[i].store(0, std::memory_order_seq_cst);
  }
  KeyIndexBuilt.store(false, std::memory_order_seq_cst);
  SecondaryIndexBuilt.store(false, std::memory_order_seq_cst);
  ResourceStringRegistry::Instance();  // may throw; build it before anything is handed over
  KeyIndex.Map = keyIndex.release();
  SecondaryKeyIndex.Map = secondaryKeyIndex.release();
  IdIndex.Map = idIndex.release();
  ResourceStringRegistry::Register(this);
}

ResourceStringLibrary::~ResourceStringLibrary() {
  ResourceStringRegistry::Unregister(this);
  delete IdIndex.Map;
  delete SecondaryKeyIndex.Map;
  delete KeyIndex.Map;
  IdIndex.Map = nullptr;
  SecondaryKeyIndex.Map = nullptr;
  KeyIndex.Map = nullptr;
}

namespace {

// Runs `build` once for the flag: tested without the lock, again under the
// registry's recursive mutex, and published with an atomic exchange after the
// build. A build that throws leaves the flag clear, so a later call retries.
template <class TBuild>
void BuildOnce(std::atomic<bool>& built, TBuild build) {
  if (built.load(std::memory_order_seq_cst)) return;
  std::lock_guard<std::recursive_mutex> lock(ResourceStringRegistry::Instance().Mutex);
  if (built.load(std::memory_order_seq_cst)) return;
  build();
  built.exchange(true, std::memory_order_seq_cst);
}

}  // namespace

void ResourceStringLibrary::EnsureKeyIndex(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  BuildOnce(record->KeyIndexBuilt, [record] {
    TKeyIndexMap& map = *record->KeyIndex.Map;
    for (std::int32_t index = 0; index < record->Count; ++index) {
      const char16_t* key = record->GetKey(record, static_cast<std::uint32_t>(index));
      if (key != nullptr) map[key] = index;
    }
  });
}

void ResourceStringLibrary::EnsureSecondaryIndexes(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  BuildOnce(record->SecondaryIndexBuilt, [record] {
    if (record->GetSecondaryKey != nullptr) {
      TKeyIndexMap& map = *record->SecondaryKeyIndex.Map;
      for (std::int32_t index = 0; index < record->SecondaryKeyCount; ++index) {
        const char16_t* key = record->GetSecondaryKey(static_cast<std::uint32_t>(index));
        if (key != nullptr) map[key] = index;
      }
    }
    if (record->GetIdEntry != nullptr) {
      TIdIndexMap& map = *record->IdIndex.Map;
      for (std::int64_t ordinal = 0;; ++ordinal) {
        const TIdEntry* entry = record->GetIdEntry(ordinal);
        if (entry == nullptr) break;
        map[entry->Id] = entry->Value;
      }
    }
  });
}
