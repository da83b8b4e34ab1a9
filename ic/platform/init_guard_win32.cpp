// Thread-safe construction of function-local statics, for the Windows DLL.
//
// The compiler brackets the first construction of each function-local static
// with __cxa_guard_acquire and __cxa_guard_release (__cxa_guard_abort when the
// constructor throws). The C++ runtime's own versions go through the posix
// threads layer, which on its first use in a module takes a TLS index and a
// per-thread block and never gives them back when the module is unloaded: a
// host that loads and unloads the DLL loses one TLS index per cycle, and once
// the process has none left the next load ends the host.
//
// These versions wait on one slim reader/writer lock and one condition
// variable, both static and zero-initialised: they allocate nothing, so
// nothing outlives the DLL. Only the DLL links this file; the static library
// and the test programs keep the runtime's own guards.
//
// The guard is 64 bits. Byte 0 is non-zero once the object is built (the
// compiler's inline test reads it with acquire ordering before calling in);
// byte 1 is non-zero while one thread builds it. No lock is held while the
// constructor runs, so a constructor may build other statics; one that throws
// leaves the object unbuilt, and the next caller builds it.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

SRWLOCK gGuardLock = SRWLOCK_INIT;
CONDITION_VARIABLE gGuardChanged = CONDITION_VARIABLE_INIT;

unsigned char* GuardBytes(std::int64_t* guard) {
  return reinterpret_cast<unsigned char*>(guard);
}

bool IsBuilt(unsigned char* state) {
  return std::atomic_ref<unsigned char>(state[0]).load(std::memory_order_acquire) != 0;
}

// Clears the "being built" mark, marks the object built when `built`, and
// wakes the threads waiting for any guard.
void EndConstruction(std::int64_t* guard, bool built) {
  unsigned char* state = GuardBytes(guard);
  AcquireSRWLockExclusive(&gGuardLock);
  state[1] = 0;
  if (built) std::atomic_ref<unsigned char>(state[0]).store(1, std::memory_order_release);
  ReleaseSRWLockExclusive(&gGuardLock);
  WakeAllConditionVariable(&gGuardChanged);
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the C++ ABI's names.

// Returns 1 when the caller is to build the object (and then calls release or
// abort), 0 when it is already built. Waits while another thread builds it.
extern "C" int __cxa_guard_acquire(std::int64_t* guard) {
  unsigned char* state = GuardBytes(guard);
  if (IsBuilt(state)) return 0;
  AcquireSRWLockExclusive(&gGuardLock);
  while (!IsBuilt(state) && state[1] != 0) {
    SleepConditionVariableSRW(&gGuardChanged, &gGuardLock, INFINITE, 0);
  }
  const bool build = !IsBuilt(state);
  if (build) state[1] = 1;
  ReleaseSRWLockExclusive(&gGuardLock);
  return build ? 1 : 0;
}

// The object is built: later callers use it without building it again.
extern "C" void __cxa_guard_release(std::int64_t* guard) {
  EndConstruction(guard, true);
}

// The constructor threw: the object stays unbuilt; a waiting thread builds it.
extern "C" void __cxa_guard_abort(std::int64_t* guard) {
  EndConstruction(guard, false);
}

// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
