// The Unicode 9.0 property tables: blocks, general categories, scripts and
// script extensions, each a fixed array of named codepoint sets.
//
//   const TUnicodeProperty* latin = UnicodeBlockTable.Find("BasicLatin");
//   if (latin != nullptr && latin->ranges.Contains(0x41)) { ... }
//   (compiled and run in ic/charsets/header_examples_test.cpp)
//
// The tables are built once while the library loads (the load sequence in
// ic/resources/ calls the four Build functions after the core's globals and
// before the resource modules, in the order blocks, categories, scripts,
// script extensions) and destroyed at unload in the reverse order. In between
// they are read-only and any thread may read them without a lock. Nothing may
// read a table before its Build function has run.
//
// Entries are sorted by name in byte order ("CJKCompatibility" before
// "Carian", "Latin-1Supplement" before "LatinExtended-A"), so Find is a binary
// search. What the ranges of an entry look like depends on the table:
//
//   UnicodeBlockTable            279 entries, 281 ranges: one range per block
//                                (three for "PrivateUse"), normal form
//   UnicodeCategoryTable          38 entries, 5752 ranges: the 30 two-letter
//                                values (a partition of 0..0x10FFFF, "Cn"
//                                holding everything unassigned), the seven
//                                one-letter groups and "LC"; normal form
//   UnicodeScriptTable           137 entries, 1922 ranges, ISO 15924 codes
//                                ("Zyyy" Common, "Zinh" Inherited): ascending,
//                                but neighbours may touch
//   UnicodeScriptExtensionTable   59 entries, 455 ranges: only the codepoints
//                                whose extension is listed explicitly, NOT
//                                sorted by codepoint
//
// Only normal entries may enter the set algebra of ICCodepointRangeSet; test
// membership of a script entry with `Contains` and of a script-extension
// entry with `ContainsUnsorted`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "ic/charsets/codepoint_range_set.h"

// One named entry of a property table. The fields are public and read
// directly; entries are only made by the tables' Build functions and tests.
struct TUnicodeProperty {
  // The entry's NUL-terminated ASCII name; borrowed constant data, never freed.
  const char* name;
  // Bytes of `name`, terminator excluded.
  std::uint64_t nameLength;
  // The entry's codepoints, owned by the entry.
  ICCodepointRangeSet ranges;

  // An entry of one range, added with ICCodepointRangeSet::Add. The text
  // `name` (of `nameLength` bytes) must outlive the entry.
  TUnicodeProperty(const char* name, std::uint64_t nameLength, const TCodepointRange& range);
  // An entry of three ranges, added in the given order with Add.
  TUnicodeProperty(const char* name, std::uint64_t nameLength, const TCodepointRange& range1,
                   const TCodepointRange& range2, const TCodepointRange& range3);
  // An entry of `count` ranges copied as given: no sorting, no merging. Raises
  // std::length_error for a `count` no array can hold, std::bad_alloc when
  // memory runs out.
  TUnicodeProperty(const char* name, std::uint64_t nameLength, const TCodepointRange* ranges,
                   std::uint64_t count);
  // Frees the ranges; the name is not freed.
  ~TUnicodeProperty() = default;

  TUnicodeProperty(const TUnicodeProperty&) = delete;
  TUnicodeProperty& operator=(const TUnicodeProperty&) = delete;

  // The name as a view of `nameLength` bytes.
  std::string_view GetName() const noexcept { return {name, static_cast<std::size_t>(nameLength)}; }
};

// The stored rows the tables are built from (generated into
// unicode_property_tables.cpp from the Unicode 9.0 data).
struct TUnicodePropertySource {
  const char* name;               // NUL-terminated ASCII name
  std::uint64_t nameLength;       // bytes of the name
  const TCodepointRange* ranges;  // the entry's ranges, as the table holds them
  std::uint64_t count;            // number of ranges
};

// Builds `count` entries in place at `entries`, in order, from `sources`.
// With `addRanges`, a row of one range uses the one-range constructor and a
// row of three the three-range one (both through ICCodepointRangeSet::Add,
// as blocks are built); every other row, and every row without `addRanges`,
// uses the array constructor. When a row fails, the entries built so far
// are destroyed again, last first, and the exception leaves the function.
void BuildUnicodeProperties(TUnicodeProperty* entries, const TUnicodePropertySource* sources,
                            std::size_t count, bool addRanges);

// Destroys `count` entries at `entries`, last first.
void DestroyUnicodeProperties(TUnicodeProperty* entries, std::size_t count) noexcept;

// A fixed array of N entries, built in place at load and destroyed at unload.
// Its storage is raw and constant-initialised, so no static constructor or
// exit-time destructor of its own runs: the Build and Destroy functions
// alone decide when its entries live.
template <std::size_t N>
class TUnicodePropertyTable {
 public:
  // Entries in the table.
  static constexpr std::size_t Size = N;

  // Entry `index` (0 <= index < N); only while the table is built.
  const TUnicodeProperty& operator[](std::size_t index) const noexcept { return data()[index]; }
  // The entries, in table order; only while the table is built.
  const TUnicodeProperty* begin() const noexcept { return data(); }
  const TUnicodeProperty* end() const noexcept { return data() + N; }
  static constexpr std::size_t size() noexcept { return N; }

  // The entry named `name` (exact bytes, binary search), or null when none is.
  const TUnicodeProperty* Find(std::string_view name) const noexcept;

  // The first entry: for the Build and Destroy functions, which construct and
  // destroy the entries in place.
  TUnicodeProperty* data() noexcept {
    return std::launder(reinterpret_cast<TUnicodeProperty*>(m_Storage));
  }
  const TUnicodeProperty* data() const noexcept {
    return std::launder(reinterpret_cast<const TUnicodeProperty*>(m_Storage));
  }

 private:
  alignas(TUnicodeProperty) unsigned char m_Storage[N * sizeof(TUnicodeProperty)];
};

// Entries of each table.
inline constexpr std::size_t UnicodeBlockTableSize = 279;
inline constexpr std::size_t UnicodeCategoryTableSize = 38;
inline constexpr std::size_t UnicodeScriptTableSize = 137;
inline constexpr std::size_t UnicodeScriptExtensionTableSize = 59;

// The four tables (see the header comment).
extern TUnicodePropertyTable<UnicodeBlockTableSize> UnicodeBlockTable;
extern TUnicodePropertyTable<UnicodeCategoryTableSize> UnicodeCategoryTable;
extern TUnicodePropertyTable<UnicodeScriptTableSize> UnicodeScriptTable;
extern TUnicodePropertyTable<UnicodeScriptExtensionTableSize> UnicodeScriptExtensionTable;

// Load-time initialisers: each builds every entry of its table in table order
// and, as its last step, registers the matching Destroy function in the
// runtime's exit list (once; it runs when the library unloads, also by
// dlclose). When an entry cannot be built, the entries built so far are
// destroyed again, last first, and the exception leaves the function. A
// table already built is left as it is. Called by the library's load sequence.
void BuildUnicodeBlockTable();
void BuildUnicodeCategoryTable();
void BuildUnicodeScriptTable();
void BuildUnicodeScriptExtensionTable();

// Exit-time clean-ups: destroy the entries of one table, last entry first.
// A table that is not built is left alone, so each runs once in effect.
void DestroyUnicodeBlockTable();
void DestroyUnicodeCategoryTable();
void DestroyUnicodeScriptTable();
void DestroyUnicodeScriptExtensionTable();

// Which tables are built: bit 0 blocks, bit 1 categories, bit 2 scripts,
// bit 3 script extensions (0xF after load, 0 after unload).
unsigned UnicodePropertyTablesBuilt() noexcept;

// One row per entry of each table, in table order.
extern const TUnicodePropertySource UnicodeBlockSources[UnicodeBlockTableSize];
extern const TUnicodePropertySource UnicodeCategorySources[UnicodeCategoryTableSize];
extern const TUnicodePropertySource UnicodeScriptSources[UnicodeScriptTableSize];
extern const TUnicodePropertySource UnicodeScriptExtensionSources[UnicodeScriptExtensionTableSize];

// The stored ranges of category "Zs" (0020, 00A0, 1680, 2000-200A, 202F,
// 205F, 3000), which the regular-expression class sets read directly.
extern const TCodepointRange UnicodeZsRanges[7];

// ---- General categories by direct index ----
//
// The categories of UnicodeCategoryTable once more, as constant two-stage
// tables (generated with the range arrays), for membership tests without a
// search. They are plain constant data: usable before the tables are built
// and after they are destroyed.
//
//   const std::size_t letters = UnicodeCategoryTable.Find("L") - UnicodeCategoryTable.begin();
//   if (UnicodeCategoryContains(letters, c)) { ... }
//   (compiled and run in ic/charsets/header_examples_test.cpp)

// `UnicodeCategoryBlocks[c >> kCategoryBlockShift]` names a block of 128
// values and `UnicodeCategoryValues[block][c & 127]` is the index in
// UnicodeCategoryTable of c's two-letter category.
inline constexpr int kCategoryBlockShift = 7;
inline constexpr std::uint32_t kCategoryBlockSize = 1u << kCategoryBlockShift;
inline constexpr std::uint32_t kCategoryIndexBlocks = 0x110000 >> kCategoryBlockShift;
extern const std::uint8_t UnicodeCategoryBlocks[kCategoryIndexBlocks];
extern const std::uint8_t UnicodeCategoryValues[][kCategoryBlockSize];
// Per entry of UnicodeCategoryTable, bit i set for each two-letter entry i it
// holds: its own bit for a two-letter value, its members' for a one-letter
// group and "LC".
extern const std::uint64_t UnicodeCategoryMembers[UnicodeCategoryTableSize];

// What UnicodeCategoryIndexOf gives for a value above 0x10FFFF.
inline constexpr std::uint8_t kNoUnicodeCategory = 0xFF;

// The index in UnicodeCategoryTable of the two-letter general category of
// `codepoint` ("Cn" for what Unicode 9.0 does not assign), or
// kNoUnicodeCategory above 0x10FFFF.
inline std::uint8_t UnicodeCategoryIndexOf(char32_t codepoint) noexcept {
  if (codepoint > 0x10FFFF) return kNoUnicodeCategory;
  return UnicodeCategoryValues[UnicodeCategoryBlocks[codepoint >> kCategoryBlockShift]]
                              [codepoint & (kCategoryBlockSize - 1)];
}

// Whether entry `index` of UnicodeCategoryTable holds `codepoint`: the answer
// of UnicodeCategoryTable[index].ranges.Contains(codepoint), in two loads.
// False for an index of 38 or more and for a value above 0x10FFFF.
inline bool UnicodeCategoryContains(std::size_t index, char32_t codepoint) noexcept {
  if (index >= UnicodeCategoryTableSize || codepoint > 0x10FFFF) return false;
  return ((UnicodeCategoryMembers[index] >> UnicodeCategoryIndexOf(codepoint)) & 1) != 0;
}

template <std::size_t N>
const TUnicodeProperty* TUnicodePropertyTable<N>::Find(std::string_view name) const noexcept {
  std::size_t low = 0;
  std::size_t high = N;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = data()[middle].GetName().compare(name);
    if (order == 0) return data() + middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}
