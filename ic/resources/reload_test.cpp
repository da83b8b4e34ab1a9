// A host that loads the built shared library, walks its whole catalogue and
// unloads it, 2,000 times in one process, as hosts that load resource
// libraries on demand do (a plug-in host, a translation tool, a test runner).
//
// Every walk must see the same catalogue. And the process must keep nothing
// from a cycle: after a warm-up the same thread-local-storage slot and the same
// handle (file descriptor on Linux) come back after every unload, and the heap
// and the resident memory stay where they were. A runtime that takes a TLS
// slot per load runs the process out of slots after about a thousand cycles,
// and then the next load ends the host.
//
// Built with a sanitizer, the test still checks every walk, every unload and
// the slots, but over fewer cycles and without the memory checks that the
// sanitizer's own bookkeeping defeats: it keeps records of every instrumented
// library it saw loaded, also after the unload. AddressSanitizer keeps about
// 1 MB of records of the library's globals and one exit-list entry for each
// exit-time clean-up the library registers; ThreadSanitizer keeps about 3 MB
// of shadow of the unloaded image (its heap stays flat, so the heap check
// stays on). Over 2,000 cycles that would be gigabytes. The memory checks run
// in the builds that are not instrumented: the Windows DLL and the release
// build.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/icres/library_loader.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IC_RELOAD_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define IC_RELOAD_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define IC_RELOAD_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define IC_RELOAD_TSAN 1
#endif

#if defined(_WIN32)
#include <psapi.h>
#else
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>

#include <fstream>
#if defined(IC_RELOAD_ASAN) || defined(IC_RELOAD_TSAN)
// The sanitizer runtime's count of the bytes the program holds (its allocator
// replaces the C library's, so mallinfo2 does not see them).
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif
#endif

namespace {

#if defined(IC_RELOAD_ASAN)
constexpr int kCycles = 100;
constexpr bool kCheckHeap = false;
constexpr bool kCheckResident = false;
#elif defined(IC_RELOAD_TSAN)
constexpr int kCycles = 100;
constexpr bool kCheckHeap = true;
constexpr bool kCheckResident = false;
#else
constexpr int kCycles = 2000;
constexpr bool kCheckHeap = true;
constexpr bool kCheckResident = true;
#endif
// The first cycles build what the host keeps for good: its output buffers, the
// system's own state behind the first load, the C library's exit-list blocks
// (on Linux they grow for some 50 cycles, by 1.7 KB in all, then are reused).
constexpr int kWarmUpCycles = 20;

// What the catalogue holds.
constexpr int kModuleCount = 35;
constexpr std::int64_t kEntryCount = 3789;

// Slack for the measures after the warm-up. The heap is counted in bytes in
// use: a leak of the smallest block (16 bytes) per cycle adds up to 31 KB over
// the measured cycles, a leaked runtime buffer to megabytes; the slack leaves
// room for the allocator's and the loader's own bookkeeping only. The resident
// set moves by whole pages: one page kept per cycle would add almost 8 MB; the
// slack allows a few dozen pages of caches.
constexpr std::int64_t kHeapSlackBytes = 8 * 1024;
constexpr std::int64_t kResidentSlackKiB = 256;

struct TWalk {
  int Modules = 0;
  std::int64_t Entries = 0;
  std::uint64_t Checksum = 14695981039346656037u;  // FNV-1a offset basis

  void Mix(const char16_t* text) {
    if (text == nullptr) {
      Checksum = (Checksum ^ 0xFFFFFu) * 1099511628211u;
      return;
    }
    for (; *text != 0; ++text) Checksum = (Checksum ^ *text) * 1099511628211u;
    Checksum = (Checksum ^ 0u) * 1099511628211u;
  }

  bool operator==(const TWalk&) const = default;
};

// Every module's name, and every key and text by index, from the head of the chain.
TWalk Walk(const ResourceStringLibrary* first) {
  TWalk walk;
  for (const ResourceStringLibrary* record = first; record != nullptr; record = record->Next) {
    ++walk.Modules;
    walk.Mix(record->Name);
    const auto count = static_cast<std::uint32_t>(record->Count);
    for (std::uint32_t i = 0; i < count; ++i) {
      walk.Mix(record->GetKey(record, i));
      walk.Mix(record->GetText(record, i));
    }
    walk.Entries += count;
  }
  return walk;
}

// What the process holds between cycles.
struct TProcessState {
  std::int64_t TlsSlot = -1;     // the slot the process gets when it asks for one now
  std::int64_t HandleSlot = -1;  // the value of the next kernel handle or file descriptor
  std::int64_t HeapBytes = 0;
  std::int64_t ResidentKiB = 0;
};

#if defined(_WIN32)

TProcessState Measure() {
  TProcessState state;
  const DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) {
    TlsFree(slot);
    state.TlsSlot = slot;
  }
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event != nullptr) {
    state.HandleSlot = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(event));
    CloseHandle(event);
  }
  HANDLE heaps[64];
  const DWORD heapCount = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < heapCount && i < 64; ++i) {
    HeapLock(heaps[i]);
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) state.HeapBytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    state.ResidentKiB = static_cast<std::int64_t>(counters.WorkingSetSize / 1024);
  }
  return state;
}

bool IsStillLoaded(const std::string& path) {
  return GetModuleHandleA(path.c_str()) != nullptr;
}

#else

TProcessState Measure() {
  TProcessState state;
  pthread_key_t key;
  if (pthread_key_create(&key, nullptr) == 0) {
    pthread_key_delete(key);
    state.TlsSlot = static_cast<std::int64_t>(key);
  }
  const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    state.HandleSlot = descriptor;
    close(descriptor);
  }
#if defined(IC_RELOAD_ASAN) || defined(IC_RELOAD_TSAN)
  state.HeapBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  state.HeapBytes = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0;
  std::int64_t residentPages = 0;
  statm >> pages >> residentPages;
  state.ResidentKiB = residentPages * (sysconf(_SC_PAGESIZE) / 1024);
  return state;
}

bool IsStillLoaded(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module != nullptr;
}

#endif

int Fail(int cycle, const char* what) {
  std::printf("cycle %d: %s\n0 passed, 1 failed\n", cycle, what);
  return 1;
}

}  // namespace

// With --trace, prints the measures after every cycle.
int main(int argc, char** argv) {
  const bool trace = argc > 1 && std::string(argv[1]) == "--trace";
  const std::string path = icres::ExecutableFolder() + icres::kLibraryFile;
  TWalk first;
  TProcessState warm;
  std::int64_t heapDrift = 0;
  std::int64_t residentDrift = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    {
      icres::TLoadedLibrary library(path);
      if (!library.IsLoaded()) return Fail(cycle, ("load failed: " + library.Error()).c_str());
      const TGetFirstResourceStringLibrary getFirst = library.Export();
      if (getFirst == nullptr) return Fail(cycle, "no GetFirstResourceStringLibrary export");
      const TWalk walk = Walk(getFirst());
      if (cycle == 0) {
        first = walk;
        if (walk.Modules != kModuleCount || walk.Entries != kEntryCount) {
          std::printf("walk: %d modules, %" PRId64 " entries\n", walk.Modules, walk.Entries);
          return Fail(cycle, "the catalogue is not 35 modules with 3789 entries");
        }
      } else if (!(walk == first)) {
        return Fail(cycle, "the walk differs from the first one");
      }
    }
    if (IsStillLoaded(path)) return Fail(cycle, "the library stayed loaded after its unload");

    const TProcessState now = Measure();
    if (trace) {
      std::printf("cycle %d: TLS slot %" PRId64 ", next handle %" PRId64 ", heap %" PRId64
                  " bytes, resident %" PRId64 " KiB\n",
                  cycle, now.TlsSlot, now.HandleSlot, now.HeapBytes, now.ResidentKiB);
    }
    if (now.TlsSlot < 0) return Fail(cycle, "no thread-local-storage slot left");
    if (now.HandleSlot < 0) return Fail(cycle, "no handle left");
    if (cycle == kWarmUpCycles) warm = now;
    if (cycle <= kWarmUpCycles) continue;
    if (now.TlsSlot != warm.TlsSlot) {
      std::printf("TLS slot %" PRId64 " after warm-up, %" PRId64 " now\n", warm.TlsSlot,
                  now.TlsSlot);
      return Fail(cycle, "a thread-local-storage slot was kept");
    }
    if (now.HandleSlot != warm.HandleSlot) {
      std::printf("next handle %" PRId64 " after warm-up, %" PRId64 " now\n", warm.HandleSlot,
                  now.HandleSlot);
      return Fail(cycle, "a handle was kept open");
    }
    const std::int64_t heap = now.HeapBytes - warm.HeapBytes;
    const std::int64_t resident = now.ResidentKiB - warm.ResidentKiB;
    if (heap > heapDrift) heapDrift = heap;
    if (resident > residentDrift) residentDrift = resident;
    if (trace) continue;
    if (kCheckHeap && heap > kHeapSlackBytes) {
      std::printf("heap %+" PRId64 " bytes since warm-up\n", heap);
      return Fail(cycle, "the heap grows from cycle to cycle");
    }
    if (kCheckResident && resident > kResidentSlackKiB) {
      std::printf("resident set %+" PRId64 " KiB since warm-up\n", resident);
      return Fail(cycle, "the resident set grows from cycle to cycle");
    }
  }
  std::printf("%d loads and unloads: %d modules, %" PRId64 " entries, checksum %016" PRIx64
              " every time; TLS slot %" PRId64 " and next handle %" PRId64 " after each unload\n",
              kCycles, first.Modules, first.Entries, first.Checksum, warm.TlsSlot, warm.HandleSlot);
  std::printf("over the warm-up: heap at most %+" PRId64
              " bytes (%s), resident set at most %+" PRId64 " KiB (%s)\n1 passed, 0 failed\n",
              heapDrift, kCheckHeap ? "checked" : "not checked in this build", residentDrift,
              kCheckResident ? "checked" : "not checked in this build");
  return 0;
}
