// The entry routines of the Windows DLL. Only the DLL has them, so the static
// library can be linked into a DLL with an entry routine of its own.
//
// The loader calls IcLibraryEntry (the DLL's entry point, set at link time).
// It hands every notification to the C runtime's own entry routine, which runs
// the library's initialisers on attach and its exit list on detach, and calls
// DllMain between them. When a host unloads the DLL, IcLibraryEntry then gives
// back what the C++ runtime keeps for the life of the module and frees only at
// process exit: the emergency buffer it reserves at start for exceptions
// thrown while memory is exhausted (some 73 KiB). Without that, each load and
// unload would leave the buffer behind in the host.
#include "ic/platform/platform.h"

namespace __gnu_cxx {  // NOLINT(cert-dcl58-cpp): the C++ runtime's own function
// Frees the runtime's emergency exception buffer; nothing may throw after it.
void __freeres() noexcept;  // NOLINT(bugprone-reserved-identifier)
}  // namespace __gnu_cxx

namespace {
constexpr unsigned long kProcessDetach = 0;  // DLL_PROCESS_DETACH
constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH
}  // namespace

// The C runtime's entry routine for DLLs.
extern "C" int __stdcall DllMainCRTStartup(void* instance, unsigned long reason, void* reserved);

// Called by the C runtime's entry routine, after the initialisers on attach and
// before the exit list on detach.
extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void*) {
  if (reason == kProcessAttach) ic::platform::OnLibraryAttach(instance);
  return 1;
}

extern "C" int __stdcall IcLibraryEntry(void* instance, unsigned long reason, void* reserved) {
  const int result = DllMainCRTStartup(instance, reason, reserved);
  // A null `reserved` on detach means FreeLibrary, not process exit: at exit
  // the system takes the memory back, and other threads may have been stopped
  // holding the heap's lock. An attach that failed has run the exit list too,
  // and the loader unloads the DLL without a detach.
  const bool unloaded = (reason == kProcessDetach && reserved == nullptr) ||
                        (reason == kProcessAttach && result == 0);
  if (unloaded) __gnu_cxx::__freeres();
  return result;
}
