#include "ic/resources/registry.h"

#include <cstring>

namespace {

void* ConstructEmptyWideString(void* object) {
  char16_t* const empty = ICString<char16_t, TUniqueStorage>::NullChars();
  const std::uint64_t zero = 0;
  std::memcpy(object, &empty, sizeof empty);
  std::memcpy(static_cast<unsigned char*>(object) + 8, &zero, sizeof zero);
  return object;
}

void* ReleaseWideString2(void* string) {
  static_cast<ICString<char16_t, TUniqueStorage>*>(string)->_FreeStorage();
  return string;
}

void* ReleaseWideString(void* string, ...) {
  return ReleaseWideString2(string);
}

void DoNothing(...) {}

}  // namespace

ResourceStringRegistry::ResourceStringRegistry()
    : StringFunctions{&ConstructEmptyWideString, &ConstructEmptyWideString, &ReleaseWideString,
                      &ReleaseWideString2, &DoNothing} {
  LanguageIndex.store(0, std::memory_order_seq_cst);
}

ResourceStringRegistry& ResourceStringRegistry::Instance() {
  static ResourceStringRegistry instance;
  return instance;
}

void ResourceStringRegistry::Register(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  ResourceStringRegistry& registry = Instance();
  record->Next = registry.First;
  registry.First = record;
}

void ResourceStringRegistry::Unregister(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  for (ResourceStringLibrary** link = &Instance().First; *link != nullptr; link = &(*link)->Next) {
    if (*link == record) {
      *link = record->Next;
      return;
    }
  }
}

ResourceStringLibrary* ResourceStringRegistry::GetFirst() {
  return Instance().First;
}

ResourceStringLibrary* ResourceStringRegistry::FindInChain(ResourceStringLibrary* start,
                                                           const char16_t* name) {
  if (name == nullptr) return nullptr;
  for (ResourceStringLibrary* record = start; record != nullptr; record = record->Next) {
    const char16_t* a = record->Name;
    const char16_t* b = name;
    while (*a != 0 && *a == *b) {
      ++a;
      ++b;
    }
    if (*a == *b) return record;
  }
  return nullptr;
}

ResourceStringLibrary* ResourceStringRegistry::Find(const char16_t* name) {
  return FindInChain(GetFirst(), name);
}
