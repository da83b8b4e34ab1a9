// Counts the array allocations of a test binary, so that tests can assert that
// an operation allocates nothing, shares a block, or frees each block once.
//
// The test binaries replace every form of operator new and operator delete;
// the counts cover the array forms, on every thread. The same replacement can
// make a chosen allocation fail, scalar or array (TFailingAllocation), to show
// what an operation leaves when memory runs out, standard containers included.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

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

// Allocation-failure injection: while a TFailingAllocation lives, the
// `nth` allocation from its start (1 = the next one; scalar and array forms
// count alike) throws std::bad_alloc instead of allocating, or returns null
// from a nothrow form; later ones succeed again. Counts cover
// every thread, so use it where one thread allocates. Scopes do not nest: a
// new scope replaces the countdown of the one before, and leaving either ends
// the injection.
class TFailingAllocation {
 public:
  explicit TFailingAllocation(std::int64_t nth);
  ~TFailingAllocation();
  TFailingAllocation(const TFailingAllocation&) = delete;
  TFailingAllocation& operator=(const TFailingAllocation&) = delete;

  // True once the injected failure has been thrown.
  bool Failed() const;
};

// Runs `operation` with the nth allocation failing, for n = 1, 2, ...
// until a run completes without reaching the injected failure. Before each run
// `reset` rebuilds the state under test; after a run that threw std::bad_alloc
// `check(n)` asserts what the failure must leave. A `check(n, threw)` is also
// called after a run that met the failure and swallowed it (threw false).
// Returns the number of allocations the complete run made. Stops after
// `limit` failing runs.
template <class TReset, class TOperation, class TCheck>
std::int64_t ForEachFailingAllocation(TReset reset, TOperation operation, TCheck check,
                                      std::int64_t limit = 10000) {
  for (std::int64_t n = 1; n <= limit; ++n) {
    reset();
    bool threw = false;
    bool failed = false;
    {
      TFailingAllocation failure(n);
      try {
        operation();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      failed = failure.Failed();
    }
    if (!threw && !failed) return n - 1;
    if constexpr (std::is_invocable_v<TCheck&, std::int64_t, bool>) {
      check(n, threw);
    } else if (threw) {
      check(n);
    }
  }
  return limit;
}

}  // namespace ic::testing
