#include <windows.h>

#include "ic/platform/platform.h"

namespace ic::platform {

void OnLibraryAttach(void* module) {
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

}  // namespace ic::platform
