// The load sequence builds the Unicode tables after the core's globals and
// before any module registers, and unload destroys them after the modules.
// This program enters two checks: one between the core and the tables (its
// exit check runs last of all), one between the tables and the modules (its
// exit check runs after every module's clean-up and before the tables').
#include <cstdio>
#include <cstdlib>

#include "ic/charsets/unicode_property.h"
#include "ic/core/config.h"
#include "ic/core/string.h"
#include "ic/resources/export.h"
#include "ic/resources/registry.h"

namespace {

int gFailures = 0;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::printf("failed: %s\n", what);
    ++gFailures;
  }
}

void AfterModulesUnloaded() {
  Check(ResourceStringRegistry::GetFirst() == nullptr, "modules unlinked before the tables go");
  Check(UnicodePropertyTablesBuilt() == 0xF, "the tables outlive the modules");
}

void AfterEverything() {
  Check(UnicodePropertyTablesBuilt() == 0, "every table destroyed at unload");
  if (gFailures != 0) {
    std::printf("0 passed, 1 failed\n");
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::printf("load and unload order held\n1 passed, 0 failed\n");
  std::fflush(stdout);
}

struct TBeforeTables {
  TBeforeTables() {
    Check(TNullData<char>::IsAllZero() && TNullData<char16_t>::IsAllZero(), "core globals first");
    Check(UnicodePropertyTablesBuilt() == 0, "no table before the load sequence");
    std::atexit(&AfterEverything);
  }
};

struct TBeforeModules {
  TBeforeModules() {
    Check(UnicodePropertyTablesBuilt() == 0xF, "all four tables built before the modules");
    Check(UnicodeCategoryTable.Find("Zs") != nullptr, "the category table readable");
    ResourceStringRegistry::Instance();
    Check(ResourceStringRegistry::GetFirst() == nullptr, "no module before the tables");
    std::atexit(&AfterModulesUnloaded);
  }
};

IC_INIT_PRIORITY(IC_INIT_PRIORITY_UNICODE - 1) const TBeforeTables gBeforeTables;
IC_INIT_PRIORITY(IC_INIT_PRIORITY_MODULES - 1) const TBeforeModules gBeforeModules;

}  // namespace

int main() {
  Check(GetFirstResourceStringLibrary() != nullptr, "modules registered after the tables");
  return 0;
}
