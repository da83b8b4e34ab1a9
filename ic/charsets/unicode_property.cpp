// The property entries and the building and destroying of the four tables.
#include "ic/charsets/unicode_property.h"

#include <memory>

// In name(name) the outer name is the member and the inner one the parameter, which hides the
// member in the body too.
TUnicodeProperty::TUnicodeProperty(const char* name, std::uint64_t nameLength,
                                   const TCodepointRange& range)
    : name(name), nameLength(nameLength) {
  ranges.Add(range);
}

TUnicodeProperty::TUnicodeProperty(const char* name, std::uint64_t nameLength,
                                   const TCodepointRange& range1, const TCodepointRange& range2,
                                   const TCodepointRange& range3)
    : name(name), nameLength(nameLength) {
  // Asks for room for all three ranges before the first Add.
  ranges.Reserve(3);
  ranges.Add(range1);
  ranges.Add(range2);
  ranges.Add(range3);
}

TUnicodeProperty::TUnicodeProperty(const char* name, std::uint64_t nameLength,
                                   const TCodepointRange* rangeArray, std::uint64_t count)
    : name(name), nameLength(nameLength) {
  ranges.AssignRanges(rangeArray, count);
}

// constinit rules out run-time initialization of the tables, so a build called from another file's
// static initializer finds them ready and is not overwritten later.
constinit TUnicodePropertyTable<UnicodeBlockTableSize> UnicodeBlockTable{};
constinit TUnicodePropertyTable<UnicodeCategoryTableSize> UnicodeCategoryTable{};
constinit TUnicodePropertyTable<UnicodeScriptTableSize> UnicodeScriptTable{};
constinit TUnicodePropertyTable<UnicodeScriptExtensionTableSize> UnicodeScriptExtensionTable{};

// Constructs entries[0] to entries[count - 1] in place. The storage must hold no live entries,
// since placement new destroys nothing. With addRanges, rows of 1 or 3 ranges go through Add; a
// row of 2, or any row without addRanges, goes through AssignRanges.
void BuildUnicodeProperties(TUnicodeProperty* entries, const TUnicodePropertySource* sources,
                            std::size_t count, bool addRanges) {
  std::size_t built = 0;
  try {
    for (; built < count; ++built) {
      const TUnicodePropertySource& row = sources[built];
      TUnicodeProperty* const entry = entries + built;
      if (addRanges && row.count == 1) {
        ::new (entry) TUnicodeProperty(row.name, row.nameLength, row.ranges[0]);
      } else if (addRanges && row.count == 3) {
        ::new (entry)
            TUnicodeProperty(row.name, row.nameLength, row.ranges[0], row.ranges[1], row.ranges[2]);
      } else {
        ::new (entry) TUnicodeProperty(row.name, row.nameLength, row.ranges, row.count);
      }
    }
  } catch (...) {
    // `built` counts finished entries only: if row 5 throws, entries 4 down to 0 are destroyed
    // here, and the language has already unwound the partial one.
    DestroyUnicodeProperties(entries, built);
    throw;
  }
}

void DestroyUnicodeProperties(TUnicodeProperty* entries, std::size_t count) noexcept {
  while (count > 0) std::destroy_at(entries + --count);
}

namespace {

// One bit per table whose entries are alive: blocks and scripts built give 1 | 4 = 5.
unsigned gBuilt = 0;

// Enters `Destroy` in the exit list on the first call. The clean-up is the
// destructor of a function-local static, which the runtime registers for
// this module (executable or shared library): it runs when the module
// unloads, also by dlclose, in reverse order of registration.
template <void (*Destroy)()>
void RegisterCleanUp() {
  struct TCleanUp {
    ~TCleanUp() { Destroy(); }
  };
  // Each Destroy has its own instantiation and so its own static. A rebuild registers nothing new;
  // the first registration still covers it, because DestroyTable tests the bit when it runs.
  static TCleanUp cleanUp;
}

// Builds `table` from `sources`, marks it built under `bit` and, as the last
// step, registers `Destroy` for the exit list.
template <void (*Destroy)(), std::size_t N>
void BuildTable(TUnicodePropertyTable<N>& table, const TUnicodePropertySource (&sources)[N],
                bool addRanges, unsigned bit) {
  if ((gBuilt & bit) != 0) return;
  BuildUnicodeProperties(table.data(), sources, N, addRanges);
  // Set only after the build returns: if it throws, the bit stays clear and a later call starts
  // again from the first row.
  gBuilt |= bit;
  RegisterCleanUp<Destroy>();
}

template <std::size_t N>
void DestroyTable(TUnicodePropertyTable<N>& table, unsigned bit) {
  // Makes a second destroy harmless, such as the exit clean-up after an explicit call.
  if ((gBuilt & bit) == 0) return;
  gBuilt &= ~bit;
  DestroyUnicodeProperties(table.data(), N);
}

// Each table needs a separate power of two, as the values are combined in gBuilt.
constexpr unsigned kBlocks = 1;
constexpr unsigned kCategories = 2;
constexpr unsigned kScripts = 4;
constexpr unsigned kScriptExtensions = 8;

}  // namespace

void BuildUnicodeBlockTable() {
  // Blocks are the one table built with addRanges true.
  BuildTable<&DestroyUnicodeBlockTable>(UnicodeBlockTable, UnicodeBlockSources, true, kBlocks);
}

void BuildUnicodeCategoryTable() {
  BuildTable<&DestroyUnicodeCategoryTable>(UnicodeCategoryTable, UnicodeCategorySources, false,
                                           kCategories);
}

void BuildUnicodeScriptTable() {
  BuildTable<&DestroyUnicodeScriptTable>(UnicodeScriptTable, UnicodeScriptSources, false, kScripts);
}

void BuildUnicodeScriptExtensionTable() {
  BuildTable<&DestroyUnicodeScriptExtensionTable>(
      UnicodeScriptExtensionTable, UnicodeScriptExtensionSources, false, kScriptExtensions);
}

void DestroyUnicodeBlockTable() {
  DestroyTable(UnicodeBlockTable, kBlocks);
}
void DestroyUnicodeCategoryTable() {
  DestroyTable(UnicodeCategoryTable, kCategories);
}
void DestroyUnicodeScriptTable() {
  DestroyTable(UnicodeScriptTable, kScripts);
}
void DestroyUnicodeScriptExtensionTable() {
  DestroyTable(UnicodeScriptExtensionTable, kScriptExtensions);
}

unsigned UnicodePropertyTablesBuilt() noexcept {
  return gBuilt;
}
