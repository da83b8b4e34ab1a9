// Counts the array allocations of a test binary, so that tests can assert that
// an operation allocates nothing, shares a block, or frees each block once.
//
// The test binaries replace operator new[] and operator delete[]; the counts
// cover every thread.
#pragma once

#include <cstdint>

namespace ic::testing {

struct TAllocationCounts {
  std::int64_t NewArrays = 0;
  std::int64_t DeleteArrays = 0;
};

// Totals since the start of the process.
TAllocationCounts CurrentAllocationCounts();

// The array allocations made since the scope began.
class TAllocationScope {
 public:
  TAllocationScope() : m_Start(CurrentAllocationCounts()) {}
  std::int64_t NewArrays() const { return CurrentAllocationCounts().NewArrays - m_Start.NewArrays; }
  std::int64_t DeleteArrays() const {
    return CurrentAllocationCounts().DeleteArrays - m_Start.DeleteArrays;
  }

 private:
  TAllocationCounts m_Start;
};

}  // namespace ic::testing
