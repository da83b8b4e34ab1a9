// What the library does at load, after the core's globals and the Unicode
// tables: it registers the resource modules, in catalogue order. Each module
// enters its own clean-up in the exit list as it registers, so at unload they
// are destroyed in the reverse order, before the registry they stand in.
#include "ic/core/config.h"
#include "ic/resources/catalogue.h"

namespace {

struct TModuleLoader {
  TModuleLoader() {
#define IC_RESOURCE_MODULE(NAME) ResourceStringLibrary_##NAME::RegisterAtStartup();
#include "ic/resources/modules/catalogue.inc"
#undef IC_RESOURCE_MODULE
  }
};

IC_INIT_PRIORITY(IC_INIT_PRIORITY_MODULES) const TModuleLoader gModuleLoader;

}  // namespace
