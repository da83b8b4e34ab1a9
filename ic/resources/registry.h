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

  // The language codes a language index stands for, in index order; index 6
  // (kOtherLanguage) stands for any other code.
  static constexpr const char16_t* LanguageCodes[6] = {u"en", u"de", u"ja", u"zh", u"es", u"fr"};
  static constexpr std::uint32_t kOtherLanguage = 6;

  // The index of `code` in LanguageCodes, compared without case (wide case
  // folding of the current C locale); kOtherLanguage when absent or null.
  // Takes no lock.
  static std::uint32_t LanguageIndexOf(const char16_t* code);
  // Sets the current language: the code exactly as passed, and its index. A
  // null or empty code changes nothing.
  static void SetLanguage(const char16_t* code);
  // A copy of the current language code; "en" before the first SetLanguage.
  // Lower-cased (in the copy only) when `lowerCase` is set.
  static TWideString GetLanguage(bool lowerCase);
  // A copy of the override text stored for *id, empty when there is none or
  // when `id` is null. Lower-cased (in the copy only) when `lowerCase` is set.
  static TWideString GetOverrideText(bool lowerCase, const std::uint32_t* id);
  // Stores `text` (up to its terminator) as the override text of *id,
  // replacing an earlier one; a null or empty text removes the entry. A null
  // `id` is ignored.
  static void SetOverrideText(const char16_t* text, const std::uint32_t* id);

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
