#include "ic/testing/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::int64_t> gNewArrays{0};
std::atomic<std::int64_t> gDeleteArrays{0};

// Allocations left before the injected failure; 0 = no injection.
std::atomic<std::int64_t> gFailCountdown{0};
std::atomic<bool> gFailed{false};

void* AllocateArray(std::size_t size) {
  if (gFailCountdown.load(std::memory_order_relaxed) > 0 &&
      gFailCountdown.fetch_sub(1, std::memory_order_relaxed) == 1) {
    gFailed.store(true, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  gNewArrays.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void FreeArray(void* block) {
  if (block == nullptr) return;
  gDeleteArrays.fetch_add(1, std::memory_order_relaxed);
  std::free(block);
}
}  // namespace

namespace ic::testing {
TAllocationCounts CurrentAllocationCounts() {
  return {gNewArrays.load(std::memory_order_relaxed),
          gDeleteArrays.load(std::memory_order_relaxed)};
}

TFailingAllocation::TFailingAllocation(std::int64_t nth) {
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

void* operator new[](std::size_t size) {
  return AllocateArray(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return AllocateArray(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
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
