// The few services the library needs from the operating system, named after
// what the library needs them for. win32.cpp implements them with the Windows
// API; posix.cpp gives the same behaviour elsewhere. No other file talks to the
// system directly.
#pragma once

namespace ic::platform {

// Called when the shared library is attached to a process: turns off the
// per-thread attach and detach notifications, which the library does not use.
// `module` is the library's module handle. Does nothing where there are none.
void OnLibraryAttach(void* module);

}  // namespace ic::platform
