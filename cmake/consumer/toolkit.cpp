// Uses the static toolkit as a program that links icresources::ic does: the
// string class, and what the library builds while it loads (the Unicode
// property tables and the chain of resource modules). Each line states one
// result; the test compares them all.
#include <cstdio>

#include "ic/charsets/regex_mask.h"
#include "ic/charsets/unicode_property.h"
#include "ic/core/string.h"
#include "ic/resources/registry.h"

int main() {
  ICStringA text("hello");
  text.ConvertToUpper(true);
  std::printf("%s, %lld\n", text.c_str(), static_cast<long long>(text.GetLength()));

  // A wide "\s" class is made from the general-category table.
  TRegexMask<char16_t> mask;
  const ICString<char16_t, TUniqueStorage> space(u"one two three");
  std::printf("\\s at %lld\n",
              static_cast<long long>(space.FindRegex(u"\\s", TPosition::CodeUnits(0), mask)));

  const TUnicodeProperty* upper = UnicodeCategoryTable.Find("Lu");
  const TUnicodeProperty* latin = UnicodeScriptTable.Find("Latn");
  std::printf("Lu holds A: %s, Latn holds A: %s\n",
              upper != nullptr && upper->ranges.Contains(0x41) ? "yes" : "no",
              latin != nullptr && latin->ranges.Contains(0x41) ? "yes" : "no");

  int modules = 0;
  for (const ResourceStringLibrary* m = ResourceStringRegistry::GetFirst(); m != nullptr;
       m = m->Next) {
    ++modules;
  }
  std::printf("%d modules\n", modules);
  return 0;
}
