/*
 * Links module records into one process-wide list and holds the language and override texts that
 * go with them. Records enter and leave through Register and Unregister, and Find walks the list
 * by name, all without the lock. The language and override functions instead take the recursive
 * mutex and hand out copies, so a caller never holds a reference into shared state. All of them
 * reach that state through Instance.
 */
#include "ic/resources/registry.h"

#include <cstring>

#include "ic/core/utf16_case.h"

namespace {

// Treats the object as 16 raw bytes, an 8-byte pointer and then a 64-bit zero, and writes with
// memcpy because no string need exist there yet. What was there is overwritten without being
// released, so a live string must not be passed.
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

// Extra arguments are accepted and ignored.
void* ReleaseWideString(void* string, ...) {
  return ReleaseWideString2(string);
}

void DoNothing(...) {}

}  // namespace

// The function table is filled by position, so this order must match the fields of
// TStringFunctions. LanguageCode stays empty, which GetLanguage reads as "use the index".
ResourceStringRegistry::ResourceStringRegistry()
    : StringFunctions{&ConstructEmptyWideString, &ConstructEmptyWideString, &ReleaseWideString,
                      &ReleaseWideString2, &DoNothing} {
  LanguageIndex.store(0, std::memory_order_seq_cst);
}

// A local static is built during the first record's registration, hence before that record is
// complete. It is therefore destroyed after the static records, whose destructors still need it to
// unlink themselves.
ResourceStringRegistry& ResourceStringRegistry::Instance() {
  static ResourceStringRegistry instance;
  return instance;
}

// The record must not be in the chain already: pushing the head again would make its Next point to
// itself, and a walk would not end.
void ResourceStringRegistry::Register(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  ResourceStringRegistry& registry = Instance();
  record->Next = registry.First;
  registry.First = record;
}

void ResourceStringRegistry::Unregister(ResourceStringLibrary* record) {
  if (record == nullptr) return;
  // Walks the addresses of the links, not the records, so removing the head and removing a middle
  // record are the same assignment.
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
    // The loop stops at the first difference or at the end of the record's name, so equal units
    // here mean both strings ended. "res" against "re" stops at 's' against 0 and fails.
    if (*a == *b) return record;
  }
  return nullptr;
}

ResourceStringLibrary* ResourceStringRegistry::Find(const char16_t* name) {
  return FindInChain(GetFirst(), name);
}

std::uint32_t ResourceStringRegistry::LanguageIndexOf(const char16_t* code) {
  if (code == nullptr) return kOtherLanguage;
  for (std::uint32_t i = 0; i < kOtherLanguage; ++i) {
    if (CompareUTF16NoCase(LanguageCodes[i], code) == 0) return i;
  }
  return kOtherLanguage;
}

void ResourceStringRegistry::SetLanguage(const char16_t* code) {
  if (code == nullptr || code[0] == 0) return;
  const auto index = static_cast<std::int32_t>(LanguageIndexOf(code));
  ResourceStringRegistry& registry = Instance();
  // Index and code change under one lock, so GetLanguage sees a matching pair.
  std::lock_guard<std::recursive_mutex> lock(registry.Mutex);
  registry.LanguageIndex.exchange(index);
  registry.LanguageCode.Assign(code,
                               static_cast<std::int64_t>(TCharTraits<char16_t>::Length(code)));
}

ResourceStringRegistry::TWideString ResourceStringRegistry::GetLanguage(bool lowerCase) {
  ResourceStringRegistry& registry = Instance();
  std::lock_guard<std::recursive_mutex> lock(registry.Mutex);
  const std::int32_t index = registry.LanguageIndex.load();
  TWideString result(registry.LanguageCode);
  // The bound keeps index 6, "other", from reading past the six codes. Each code has two units,
  // hence the length 2 below.
  if (result.GetLength() == 0 && index >= 0 && index < static_cast<std::int32_t>(kOtherLanguage)) {
    result.Assign(LanguageCodes[index], 2);
  }
  if (lowerCase) result.ConvertToLower(false);
  return result;
}

ResourceStringRegistry::TWideString ResourceStringRegistry::GetOverrideText(
    bool lowerCase, const std::uint32_t* id) {
  TWideString result;
  if (id == nullptr) return result;
  {
    ResourceStringRegistry& registry = Instance();
    std::lock_guard<std::recursive_mutex> lock(registry.Mutex);
    // Uses find because operator[] would add an empty entry for an unknown id.
    const auto found = registry.OverrideTexts.find(*id);
    if (found != registry.OverrideTexts.end()) {
      result.Assign(found->second.c_str(), found->second.GetLength());
    }
  }
  // Works on the local copy, after the lock is released.
  if (lowerCase) result.ConvertToLower(false);
  return result;
}

void ResourceStringRegistry::SetOverrideText(const char16_t* text, const std::uint32_t* id) {
  if (id == nullptr) return;
  ResourceStringRegistry& registry = Instance();
  std::lock_guard<std::recursive_mutex> lock(registry.Mutex);
  if (text == nullptr || text[0] == 0) {
    registry.OverrideTexts.erase(*id);
    return;
  }
  registry.OverrideTexts[*id].Assign(
      text, static_cast<std::int64_t>(TCharTraits<char16_t>::Length(text)));
}
