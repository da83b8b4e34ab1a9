// ResourceStringLibrary: the record of one resource module, as the host reads it.
//
// A host gets the first record from GetFirstResourceStringLibrary and follows
// `Next`. Each record serves `Count` entries by index: `GetText(record, i)` is
// the translated text of entry i and `GetKey(record, i)` its English key, both
// NUL-terminated UTF-16 that live as long as the library is loaded. Any index at
// or beyond `Count` (unsigned comparison) gives a null pointer.
//
// The layout below is the binary interface: 224 bytes, every offset fixed. The
// key maps are built on demand by EnsureKeyIndex and EnsureSecondaryIndexes;
// the library itself never looks a key up in them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

struct ResourceStringLibrary;

// One entry of an id table: id at offset 0, value at offset 8.
struct TIdEntry {
  std::int32_t Id;
  std::int64_t Value;
};

using TGetTextFunction = const char16_t* (*)(const ResourceStringLibrary* self,
                                             std::uint32_t index);
using TGetIdEntryFunction = const TIdEntry* (*)(std::int64_t ordinal);
using TGetSecondaryKeyFunction = const char16_t* (*)(std::uint32_t index);

// Orders NUL-terminated UTF-16 texts by their units as unsigned 16-bit values;
// a proper prefix sorts first.
struct TWideStringLess {
  bool operator()(const char16_t* a, const char16_t* b) const {
    while (*a != 0 && *a == *b) {
      ++a;
      ++b;
    }
    return *a < *b;
  }
};

// Key text (pointing into the module's key array, not copied) to entry index.
using TKeyIndexMap = std::map<const char16_t*, std::int32_t, TWideStringLess>;
// Id to value, ordered by signed comparison.
using TIdIndexMap = std::map<std::int32_t, std::int64_t>;

// A 16-byte map field of the record. The standard library's map object is
// larger than 16 bytes here, so the field holds the map on the heap.
template <class TMap>
struct TMapField {
  TMap* Map = nullptr;
  std::uint64_t Reserved = 0;
};

struct ResourceStringLibrary {
  std::atomic<std::uint64_t> LanguageSlots[6];
  std::atomic<std::uint64_t> LanguageSlots2[6];
  TGetTextFunction GetText;
  TGetTextFunction GetKey;
  TGetIdEntryFunction GetIdEntry;
  TGetSecondaryKeyFunction GetSecondaryKey;
  const char16_t* Name;
  ResourceStringLibrary* Next;
  std::uint64_t Version;
  std::int32_t Count;
  std::int32_t SecondaryKeyCount;
  std::atomic<bool> KeyIndexBuilt;
  TMapField<TKeyIndexMap> KeyIndex;
  std::atomic<bool> SecondaryIndexBuilt;
  TMapField<TKeyIndexMap> SecondaryKeyIndex;
  TMapField<TIdIndexMap> IdIndex;

  // Builds the record and pushes it onto the head of the registry's chain.
  // Throws std::bad_alloc (nothing registered, nothing leaked) when the maps
  // cannot be created.
  ResourceStringLibrary(const char16_t* name, TGetTextFunction getText, TGetTextFunction getKey,
                        std::int32_t count);
  // Unlinks the record from the chain and frees its maps.
  ~ResourceStringLibrary();

  ResourceStringLibrary(const ResourceStringLibrary&) = delete;
  ResourceStringLibrary& operator=(const ResourceStringLibrary&) = delete;

  // Builds KeyIndex once: every non-null key of indexes 0..Count-1 maps to its
  // index, a repeated key to its last index. A null record does nothing. Safe
  // from any thread; once it returns, KeyIndex may be read without a lock.
  static void EnsureKeyIndex(ResourceStringLibrary* record);

  // Builds SecondaryKeyIndex and IdIndex once from GetSecondaryKey and
  // GetIdEntry, where the record has them. A null record does nothing.
  static void EnsureSecondaryIndexes(ResourceStringLibrary* record);
};

static_assert(sizeof(ResourceStringLibrary) == 224);
static_assert(alignof(ResourceStringLibrary) == 8);
static_assert(sizeof(TMapField<TKeyIndexMap>) == 16);
static_assert(offsetof(ResourceStringLibrary, LanguageSlots) == 0);
static_assert(offsetof(ResourceStringLibrary, LanguageSlots2) == 48);
static_assert(offsetof(ResourceStringLibrary, GetText) == 96);
static_assert(offsetof(ResourceStringLibrary, GetKey) == 104);
static_assert(offsetof(ResourceStringLibrary, GetIdEntry) == 112);
static_assert(offsetof(ResourceStringLibrary, GetSecondaryKey) == 120);
static_assert(offsetof(ResourceStringLibrary, Name) == 128);
static_assert(offsetof(ResourceStringLibrary, Next) == 136);
static_assert(offsetof(ResourceStringLibrary, Version) == 144);
static_assert(offsetof(ResourceStringLibrary, Count) == 152);
static_assert(offsetof(ResourceStringLibrary, SecondaryKeyCount) == 156);
static_assert(offsetof(ResourceStringLibrary, KeyIndexBuilt) == 160);
static_assert(offsetof(ResourceStringLibrary, KeyIndex) == 168);
static_assert(offsetof(ResourceStringLibrary, SecondaryIndexBuilt) == 184);
static_assert(offsetof(ResourceStringLibrary, SecondaryKeyIndex) == 192);
static_assert(offsetof(ResourceStringLibrary, IdIndex) == 208);
static_assert(offsetof(TIdEntry, Value) == 8);

// The type of the library's one export, GetFirstResourceStringLibrary, as a
// host that loads the library by name looks it up.
using TGetFirstResourceStringLibrary = ResourceStringLibrary* (*)();
inline constexpr const char* kGetFirstResourceStringLibraryName = "GetFirstResourceStringLibrary";
