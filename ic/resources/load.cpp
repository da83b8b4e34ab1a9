// What the library does at load, after the core's globals: it builds the
// Unicode property tables, then registers the resource modules, in catalogue
// order. Each table and each module enters its own clean-up in the exit list
// as it is built, so at unload they are destroyed in the reverse order: the
// modules before the registry they stand in, then the tables.
#include "ic/charsets/unicode_property.h"
#include "ic/core/config.h"
#include "ic/resources/catalogue.h"

namespace {

struct TUnicodeTableLoader {
  TUnicodeTableLoader() {
    BuildUnicodeBlockTable();
    BuildUnicodeCategoryTable();
    BuildUnicodeScriptTable();
    BuildUnicodeScriptExtensionTable();
  }
};

IC_INIT_PRIORITY(IC_INIT_PRIORITY_UNICODE) const TUnicodeTableLoader gUnicodeTableLoader;

struct TModuleLoader {
  TModuleLoader() {
#define IC_RESOURCE_MODULE(NAME) ResourceStringLibrary_##NAME::RegisterAtStartup();
#include "ic/resources/modules/catalogue.inc"
#undef IC_RESOURCE_MODULE
  }
};

IC_INIT_PRIORITY(IC_INIT_PRIORITY_MODULES) const TModuleLoader gModuleLoader;

}  // namespace
