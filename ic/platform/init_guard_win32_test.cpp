// The DLL's guards for function-local statics, linked into this test program
// in place of the C++ runtime's: one construction however many threads arrive
// first, a throwing constructor leaves the object to be built by the next
// caller, and a constructor may build other statics.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

extern "C" int __cxa_guard_acquire(std::int64_t* guard);   // NOLINT(bugprone-reserved-identifier)
extern "C" void __cxa_guard_release(std::int64_t* guard);  // NOLINT(bugprone-reserved-identifier)
extern "C" void __cxa_guard_abort(std::int64_t* guard);    // NOLINT(bugprone-reserved-identifier)

namespace {

constexpr int kThreads = 16;

// Starts `count` threads that wait for one another, then run `body` together.
template <class TBody>
void RunTogether(int count, TBody body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < count) std::this_thread::yield();
      body(i);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST(InitGuard, TheAbiCallsMarkBuildingBuiltAndAbandoned) {
  std::int64_t guard = 0;
  ASSERT_EQ(__cxa_guard_acquire(&guard), 1);  // not built: the caller builds
  __cxa_guard_abort(&guard);
  EXPECT_EQ(guard, 0);  // abandoned: as if never tried
  ASSERT_EQ(__cxa_guard_acquire(&guard), 1);
  __cxa_guard_release(&guard);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&guard)[0], 1);  // the byte the compiler tests
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&guard)[1], 0);
  EXPECT_EQ(__cxa_guard_acquire(&guard), 0);  // built: nothing to do
}

std::atomic<int> gSlowConstructions{0};

struct TSlow {
  int Value;
  TSlow() : Value(42) {
    gSlowConstructions.fetch_add(1);
    Sleep(50);  // long enough for every other thread to arrive and wait
  }
};

const TSlow& SlowStatic() {
  static const TSlow slow;
  return slow;
}

TEST(InitGuard, ConcurrentFirstCallersWaitForTheOneThatBuilds) {
  std::vector<int> seen(kThreads, 0);
  std::vector<const TSlow*> where(kThreads, nullptr);
  RunTogether(kThreads, [&](int i) {
    where[i] = &SlowStatic();
    seen[i] = where[i]->Value;
  });
  EXPECT_EQ(gSlowConstructions.load(), 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], 42) << "thread " << i;
    EXPECT_EQ(where[i], where[0]) << "thread " << i;
  }
}

std::atomic<int> gFlakyAttempts{0};

struct TFlaky {
  int Attempt;
  TFlaky() : Attempt(gFlakyAttempts.fetch_add(1) + 1) {
    if (Attempt == 1) throw std::runtime_error("first attempt fails");
  }
};

const TFlaky& FlakyStatic() {
  static const TFlaky flaky;
  return flaky;
}

TEST(InitGuard, AThrowingConstructorLeavesTheObjectForTheNextCaller) {
  EXPECT_THROW(FlakyStatic(), std::runtime_error);
  EXPECT_EQ(FlakyStatic().Attempt, 2);
  EXPECT_EQ(FlakyStatic().Attempt, 2);
  EXPECT_EQ(gFlakyAttempts.load(), 2);
}

std::atomic<int> gSlowFlakyAttempts{0};

struct TSlowFlaky {
  int Attempt;
  TSlowFlaky() : Attempt(gSlowFlakyAttempts.fetch_add(1) + 1) {
    Sleep(50);  // the others are waiting by now
    if (Attempt == 1) throw std::runtime_error("first attempt fails");
  }
};

const TSlowFlaky& SlowFlakyStatic() {
  static const TSlowFlaky slowFlaky;
  return slowFlaky;
}

TEST(InitGuard, AWaitingThreadBuildsWhenTheBuilderThrows) {
  std::atomic<int> failures{0};
  std::vector<int> attempt(kThreads, 0);
  RunTogether(kThreads, [&](int i) {
    try {
      attempt[i] = SlowFlakyStatic().Attempt;
    } catch (const std::runtime_error&) {
      failures.fetch_add(1);
    }
  });
  EXPECT_EQ(failures.load(), 1);
  EXPECT_EQ(gSlowFlakyAttempts.load(), 2);
  int built = 0;
  for (int value : attempt) built += value == 2 ? 1 : 0;
  EXPECT_EQ(built, kThreads - 1);
}

int InnerStatic() {
  static const int inner = 7;
  static const int twice = [] { return inner * 2; }();
  return twice;
}

struct TOuter {
  int Value = InnerStatic() + 1;  // builds other statics while this one is being built
};

TEST(InitGuard, AConstructorMayBuildOtherStatics) {
  std::vector<int> seen(kThreads, 0);
  RunTogether(kThreads, [&](int i) {
    static const TOuter outer;
    seen[i] = outer.Value;
  });
  for (int value : seen) EXPECT_EQ(value, 15);
}

}  // namespace
