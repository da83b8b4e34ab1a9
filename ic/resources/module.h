// How a resource module is defined.
//
// A module source lists its entries once, as key and text pairs in index order,
// and names the module:
//
//   constexpr TResourceEntry kEntries[] = {
//       {u"FailedOpeningFile", u"No se puede abrir el archivo {name}."},
//       ...
//   };
//   IC_DEFINE_RESOURCE_MODULE(res, kEntries)
//   (compiled and run in ic/resources/header_examples_test.cpp)
//
// The macro generates the parallel key and text arrays with their null entry
// at index Count, and ResourceStringLibrary_<name> with the module's callbacks,
// its record and its start-up and exit-time functions. A module without
// entries uses IC_DEFINE_EMPTY_RESOURCE_MODULE(name).
//
// Modules have no static initialiser of their own: ic/resources/load.cpp
// registers them in catalogue order (modules/catalogue.inc).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ic/resources/resource_library.h"

struct TResourceEntry {
  const char16_t* Key;
  const char16_t* Text;
};

namespace ic::resources {

// The parallel arrays of a module: N entries and a null one after them.
template <std::size_t N>
struct TResourceTables {
  std::array<const char16_t*, N + 1> Keys{};
  std::array<const char16_t*, N + 1> Texts{};

  // Entry min(index, N): every index at or beyond N gives null.
  static const char16_t* At(const std::array<const char16_t*, N + 1>& table, std::uint32_t index) {
    return table[index < N ? index : N];
  }
};

template <std::size_t N>
consteval TResourceTables<N> MakeResourceTables(const std::array<TResourceEntry, N>& entries) {
  TResourceTables<N> tables;
  for (std::size_t i = 0; i < N; ++i) {
    tables.Keys[i] = entries[i].Key;
    tables.Texts[i] = entries[i].Text;
  }
  return tables;
}

template <std::size_t N>
consteval TResourceTables<N> MakeResourceTables(const TResourceEntry (&entries)[N]) {
  return MakeResourceTables(std::to_array(entries));
}

// The function-local static that holds a module's record. Constructing it
// builds the record, which registers itself in the chain, and points `live`
// at it; the runtime then enters its destructor in the library's exit list,
// and the destructor calls the module's DestroyLibrary. A construction that
// throws leaves the static unbuilt, so the next call tries again.
class TModuleRecord {
 public:
  TModuleRecord(const char16_t* name, TGetTextFunction getText, TGetTextFunction getKey,
                std::int32_t count, ResourceStringLibrary*& live, void (*destroy)());
  ~TModuleRecord();
  TModuleRecord(const TModuleRecord&) = delete;
  TModuleRecord& operator=(const TModuleRecord&) = delete;

  ResourceStringLibrary* Get() { return &m_Record; }

 private:
  // Ended by the module's DestroyLibrary, not by this object.
  union {
    ResourceStringLibrary m_Record;
  };
  void (*m_Destroy)();
};

// Ends the record `live` points at, once: it unlinks itself from the chain and
// frees its maps; `live` becomes null, so a second call does nothing.
void DestroyModuleRecord(ResourceStringLibrary*& live);

}  // namespace ic::resources

// Declares the functions of one module; modules/catalogue.inc lists them all.
#define IC_DECLARE_RESOURCE_MODULE(NAME)                                                    \
  struct ResourceStringLibrary_##NAME {                                                     \
    /* Text of entry `index`; null at or beyond the count. */                               \
    static const char16_t* GetText(const ResourceStringLibrary* self, std::uint32_t index); \
    /* English key of entry `index`; null at or beyond the count. */                        \
    static const char16_t* GetKey(const ResourceStringLibrary* self, std::uint32_t index);  \
    /* The module's record, built and registered on the first call. */                      \
    static ResourceStringLibrary* GetLibrary();                                             \
    /* A distinct address per module; builds the record first. */                           \
    static const void* GetAnchor();                                                         \
    /* The start-up step: builds and registers the record. */                               \
    static void RegisterAtStartup();                                                        \
    /* The exit-time step: unlinks the record and frees its maps. */                        \
    static void DestroyLibrary();                                                           \
  };

#define IC_DEFINE_RESOURCE_MODULE_WITH_TABLES(NAME, TABLES)                                       \
  IC_DECLARE_RESOURCE_MODULE(NAME)                                                                \
  namespace {                                                                                     \
  /* Writable, so no linker folds it with another module's. */                                    \
  unsigned char g_##NAME##_anchor = 0;                                                            \
  /* The built record while it lives. */                                                          \
  ResourceStringLibrary* g_##NAME##_live = nullptr;                                               \
  }                                                                                               \
  const char16_t* ResourceStringLibrary_##NAME::GetText(const ResourceStringLibrary*,             \
                                                        std::uint32_t index) {                    \
    return TABLES.At(TABLES.Texts, index);                                                        \
  }                                                                                               \
  const char16_t* ResourceStringLibrary_##NAME::GetKey(const ResourceStringLibrary*,              \
                                                       std::uint32_t index) {                     \
    return TABLES.At(TABLES.Keys, index);                                                         \
  }                                                                                               \
  ResourceStringLibrary* ResourceStringLibrary_##NAME::GetLibrary() {                             \
    static ic::resources::TModuleRecord record(u"" #NAME, &GetText, &GetKey,                      \
                                               static_cast<std::int32_t>(TABLES.Keys.size() - 1), \
                                               g_##NAME##_live, &DestroyLibrary);                 \
    return record.Get();                                                                          \
  }                                                                                               \
  const void* ResourceStringLibrary_##NAME::GetAnchor() {                                         \
    GetLibrary();                                                                                 \
    return &g_##NAME##_anchor;                                                                    \
  }                                                                                               \
  void ResourceStringLibrary_##NAME::RegisterAtStartup() {                                        \
    GetLibrary();                                                                                 \
  }                                                                                               \
  void ResourceStringLibrary_##NAME::DestroyLibrary() {                                           \
    ic::resources::DestroyModuleRecord(g_##NAME##_live);                                          \
  }

#define IC_DEFINE_RESOURCE_MODULE(NAME, ENTRIES)                              \
  namespace {                                                                 \
  constexpr auto kTables_##NAME = ic::resources::MakeResourceTables(ENTRIES); \
  }                                                                           \
  IC_DEFINE_RESOURCE_MODULE_WITH_TABLES(NAME, kTables_##NAME)

#define IC_DEFINE_EMPTY_RESOURCE_MODULE(NAME)                   \
  namespace {                                                   \
  constexpr ic::resources::TResourceTables<0> kTables_##NAME{}; \
  }                                                             \
  IC_DEFINE_RESOURCE_MODULE_WITH_TABLES(NAME, kTables_##NAME)
