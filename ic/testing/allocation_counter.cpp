/*
 * Replaces the global operator new and delete so that array allocations can be counted and a
 * chosen allocation can be made to fail. The throwing and nothrow forms of new both reach one of
 * two allocators, plain or aligned, and each of these asks the failure countdown before it touches
 * the heap. Array forms add to process-wide totals, which tests read as differences. All state
 * sits in atomics, since new and delete may run on several threads at once. Blocks from the
 * aligned allocator must return through the aligned deletes, because Windows keeps a separate heap
 * interface for them.
 */
#include "ic/testing/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {
// Constant-initialized, so allocations made by other static initializers before main are counted
// correctly.
std::atomic<std::int64_t> gNewArrays{0};
std::atomic<std::int64_t> gDeleteArrays{0};

// Allocations left before the injected failure; 0 = no injection. Scalar and
// array allocations count down alike.
std::atomic<std::int64_t> gFailCountdown{0};
// Stays set after the failing scope ends; only the next TFailingAllocation clears it.
std::atomic<bool> gFailed{false};

// True when this allocation is the one chosen to fail.
bool FailThisAllocation() {
  // The load keeps an idle countdown at 0 instead of letting it run negative. fetch_sub returns
  // the old value, so with nth = 3 successive allocations see 3, 2 and 1, and the third fails; the
  // countdown is then 0 and later ones succeed. If two threads pass the load together, still only
  // one of them sees 1.
  if (gFailCountdown.load(std::memory_order_relaxed) > 0 &&
      gFailCountdown.fetch_sub(1, std::memory_order_relaxed) == 1) {
    gFailed.store(true, std::memory_order_relaxed);
    return true;
  }
  return false;
}

// Null for the injected failure or an exhausted heap.
void* TryAllocate(std::size_t size) {
  if (FailThisAllocation()) return nullptr;
  // malloc(0) may return null, which the callers would take for an exhausted heap.
  return std::malloc(size == 0 ? 1 : size);
}

void* TryAllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (FailThisAllocation()) return nullptr;
  const auto align = static_cast<std::size_t>(alignment);
  if (size == 0) size = 1;
#ifdef _WIN32
  return _aligned_malloc(size, align);
#else
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // Size 20 at alignment 16 rounds to 35 / 16 * 16 = 32. A size near the top of size_t wraps in
  // the addition and comes out smaller than requested, so it is reported as a failed allocation.
  if (rounded < size) return nullptr;
  return std::aligned_alloc(align, rounded);
#endif
}

void FreeAligned(void* block) {
#ifdef _WIN32
  _aligned_free(block);
#else
  std::free(block);
#endif
}

void* Allocate(std::size_t size) {
  void* block = TryAllocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  void* block = TryAllocateAligned(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Allocate throws before the count is raised, so a failed array allocation leaves the totals
// unchanged.
void* AllocateArray(std::size_t size) {
  void* block = Allocate(size);
  gNewArrays.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* TryAllocateArray(std::size_t size) {
  void* block = TryAllocate(size);
  if (block != nullptr) gNewArrays.fetch_add(1, std::memory_order_relaxed);
  return block;
}

// Deleting null is legal and releases nothing, so it is left uncounted to keep the deletes
// comparable with the news.
void FreeArray(void* block) {
  if (block == nullptr) return;
  gDeleteArrays.fetch_add(1, std::memory_order_relaxed);
  std::free(block);
}

void FreeAlignedArray(void* block) {
  if (block == nullptr) return;
  gDeleteArrays.fetch_add(1, std::memory_order_relaxed);
  FreeAligned(block);
}
}  // namespace

namespace ic::testing {
// The two totals are loaded separately, so they form a consistent pair only while no other thread
// allocates or frees arrays.
TAllocationCounts CurrentAllocationCounts() {
  return {gNewArrays.load(std::memory_order_relaxed),
          gDeleteArrays.load(std::memory_order_relaxed)};
}

TFailingAllocation::TFailingAllocation(std::int64_t nth) {
  // Cleared before the countdown is armed, so that a failure from an earlier scope is not reported
  // as this one's. An nth of 0 or less injects nothing.
  gFailed.store(false, std::memory_order_relaxed);
  gFailCountdown.store(nth > 0 ? nth : 0, std::memory_order_relaxed);
}

TFailingAllocation::~TFailingAllocation() {
  gFailCountdown.store(0, std::memory_order_relaxed);
}

bool TFailingAllocation::Failed() const {
  return gFailed.load(std::memory_order_relaxed);
}
}  // namespace ic::testing

// Every replaceable form. The array forms are counted; the scalar forms only
// take part in the failure injection, so that standard containers inside the
// library meet it too. The nothrow forms return null instead of throwing.

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return TryAllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  FreeAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  FreeAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(block);
}

void* operator new[](std::size_t size) {
  return AllocateArray(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return TryAllocateArray(size);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  // Reached only when AllocateAligned has not thrown.
  gNewArrays.fetch_add(1, std::memory_order_relaxed);
  return block;
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  void* block = TryAllocateAligned(size, alignment);
  if (block != nullptr) gNewArrays.fetch_add(1, std::memory_order_relaxed);
  return block;
}
void operator delete[](void* block) noexcept {
  FreeArray(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  FreeArray(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  FreeArray(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  FreeAlignedArray(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  FreeAlignedArray(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAlignedArray(block);
}
