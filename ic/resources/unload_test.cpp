// At exit every module record must have unlinked itself before the registry
// goes away. This program enters a check in the exit list after the registry
// and before the modules, so the check runs after the last module's clean-up
// and before the registry's.
#include <cstdio>
#include <cstdlib>

#include "ic/core/config.h"
#include "ic/resources/catalogue.h"
#include "ic/resources/export.h"
#include "ic/resources/registry.h"

namespace {

int gModulesAtStart = 0;

void CheckChainIsEmpty() {
  if (ResourceStringRegistry::GetFirst() != nullptr) {
    std::printf("module records still linked after their clean-up\n0 passed, 1 failed\n");
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::printf("%d records unlinked themselves at exit\n1 passed, 0 failed\n", gModulesAtStart);
  std::fflush(stdout);
}

struct TExitCheck {
  TExitCheck() {
    ResourceStringRegistry::Instance();
    std::atexit(&CheckChainIsEmpty);
  }
};

// Between the Unicode tables and the modules.
IC_INIT_PRIORITY(IC_INIT_PRIORITY_MODULES - 1) const TExitCheck gExitCheck;

}  // namespace

int main() {
  for (auto* record = GetFirstResourceStringLibrary(); record != nullptr; record = record->Next) {
    ++gModulesAtStart;
  }
  if (gModulesAtStart == 0) {
    std::printf("no module registered at load\n0 passed, 1 failed\n");
    return 1;
  }
  // A module's clean-up ends its record once: run early by hand, it unlinks the
  // record, and the runtime's call at exit then does nothing.
  ResourceStringLibrary_res::DestroyLibrary();
  ResourceStringLibrary_res::DestroyLibrary();
  if (ResourceStringRegistry::Find(u"res") != nullptr) {
    std::printf("res still linked after its clean-up\n0 passed, 1 failed\n");
    return 1;
  }
  return 0;
}
