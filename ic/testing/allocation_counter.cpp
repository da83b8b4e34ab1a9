#include "ic/testing/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::int64_t> gNewArrays{0};
std::atomic<std::int64_t> gDeleteArrays{0};

void* AllocateArray(std::size_t size) {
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
