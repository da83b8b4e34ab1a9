/*
 * Reads the registry's chain head on each call and caches nothing here.
 */
#include "ic/resources/export.h"

#include "ic/resources/registry.h"

extern "C" IC_EXPORT ResourceStringLibrary* GetFirstResourceStringLibrary() {
  return ResourceStringRegistry::GetFirst();
}
