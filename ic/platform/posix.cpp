#include "ic/platform/platform.h"

namespace ic::platform {

void OnLibraryAttach(void*) {}

}  // namespace ic::platform
