// ResourceStringRegistry: the process-wide chain of module records.
//
// Every module record pushes itself onto the head of the chain when it is
// built at load, and unlinks itself when it is destroyed at unload, so after
// load the chain runs from the module registered last to the first. The chain
// is written only then, on the loader's thread, and is read without a lock.
// `Mutex` guards the language, the override texts and the modules' key maps.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ic/core/string.h"
#include "ic/resources/resource_library.h"

// Helpers for hosts that hold wide strings: never called by the library.
struct TStringFunctions {
  // Fills an object of two 64-bit fields with the wide empty text and 0.
  void* (*ConstructEmptyWideString)(void* object);
  void* (*ConstructEmptyWideString2)(void* object);
  // Releases a wide TUniqueStorage string's block and leaves it empty.
  void* (*ReleaseWideString)(void* string, ...);
  void* (*ReleaseWideString2)(void* string);
  void (*DoNothing)(...);
};

class ResourceStringRegistry {
 public:
  using TWideString = ICString<char16_t, TUniqueStorage>;
  using TScopedTexts =
      std::map<std::u16string, std::map<std::u16string, std::map<std::uint32_t, std::u16string>>>;

  // The singleton, built on the first call (by the first module to register).
  static ResourceStringRegistry& Instance();

  // Pushes a record onto the head of the chain; null is ignored. No lock.
  static void Register(ResourceStringLibrary* record);
  // Unlinks the first link to the record; a record not in the chain, or null,
  // changes nothing. The record's own Next is left as it was. No lock.
  static void Unregister(ResourceStringLibrary* record);
  // The head of the chain; null while no module is registered.
  static ResourceStringLibrary* GetFirst();
  // The first record from `start` onwards whose Name equals `name` exactly
  // (case-sensitive, unit by unit); null when none, or for a null argument.
  static ResourceStringLibrary* FindInChain(ResourceStringLibrary* start, const char16_t* name);
  // FindInChain from the head of the chain.
  static ResourceStringLibrary* Find(const char16_t* name);

  ResourceStringRegistry(const ResourceStringRegistry&) = delete;
  ResourceStringRegistry& operator=(const ResourceStringRegistry&) = delete;

  std::recursive_mutex Mutex;
  std::uint64_t Reserved = 0;
  TStringFunctions StringFunctions;
  ResourceStringLibrary* First = nullptr;
  std::atomic<std::int32_t> LanguageIndex{0};
  TWideString LanguageCode;
  std::map<std::uint32_t, TWideString> OverrideTexts;
  TScopedTexts ScopedOverrideTexts;
  std::shared_ptr<void> LanguageData[6];
  TWideString Spare;

 private:
  ResourceStringRegistry();
  ~ResourceStringRegistry() = default;
};
