// The entry routine of the Windows DLL. The library's initialisers and exit
// list are run by the C runtime around it; on attach it only turns off the
// thread notifications. Only the DLL has it, so the static library can be
// linked into a DLL with an entry routine of its own.
#include "ic/platform/platform.h"

namespace {
constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH
}

extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void*) {
  if (reason == kProcessAttach) ic::platform::OnLibraryAttach(instance);
  return 1;
}
