// Counts the modules of the chain, linked against the shared library.
#include <cstdio>

#include "ic/resources/resource_library.h"

// The library's one export, resolved by linking the shared library.
extern "C" ResourceStringLibrary* GetFirstResourceStringLibrary();

int main() {
  int modules = 0;
  for (const ResourceStringLibrary* m = GetFirstResourceStringLibrary(); m != nullptr;
       m = m->Next) {
    ++modules;
  }
  std::printf("%d modules\n", modules);
  return modules == 35 ? 0 : 1;
}
