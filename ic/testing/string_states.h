// Strings in the states that tell faults apart (an own exact-size block, a
// shared block with a second owner, borrowed light text), and a runner for
// tables of edits over them:
//
//   RunRows<S>({
//       {"inside", U<S>("abcdef"), [](S& s) { s.Delete(CU(1), 2); }, U<S>("adef")},
//       {"count 0", U<S>("abcdef"), [](S& s) { s.Delete(CU(1), 0); }, std::nullopt},
//   });
//
// Each row runs in every state the string type has. A row that expects a
// text checks it and its terminator, and that the other owner and the
// borrowed text kept theirs; a refused row (nullopt) checks that text,
// length, pointer and capacity are as they were and that nothing was
// allocated or freed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/text.h"

namespace ic::testing {

// How the string under test holds its text before the edit.
enum class TState {
  Own,       // a block of its own, exactly the text's size (full capacity)
  Shared,    // TSharedStorage: the block has a second owner
  Borrowed,  // TLightStorage: borrows text that it must never write
};

inline const char* StateName(TState state) {
  switch (state) {
    case TState::Own:
      return "own block";
    case TState::Shared:
      return "shared block";
    case TState::Borrowed:
      return "borrowed text";
  }
  return "?";
}

template <class S>
std::vector<TState> StatesOf() {
  std::vector<TState> states{TState::Own};
  if constexpr (S::kShared) states.push_back(TState::Shared);
  if constexpr (S::kLight) states.push_back(TState::Borrowed);
  return states;
}

// A string in one state, with what it must leave intact.
template <class S>
class TSubject {
 public:
  TSubject(const TUnits<S>& text, TState state) : m_Original(text), m_Borrowed(text) {
    if (state == TState::Borrowed) {
      if constexpr (S::kLight) {
        TStringProbe<S>::Borrow(s, m_Borrowed.c_str(),
                                static_cast<std::int64_t>(m_Borrowed.size()));
      }
      return;
    }
    SetText(s, text);
    if (state == TState::Shared) m_Other.emplace(s);
  }

  // The second owner kept its text and the borrowed text was not written.
  void ExpectOthersIntact(const std::string& what) const {
    if (m_Other) {
      EXPECT_EQ(All(*m_Other), m_Original) << what << ": the other owner's text changed";
    }
    EXPECT_EQ(m_Borrowed, m_Original) << what << ": the borrowed text was written";
  }

  S s;

 private:
  TUnits<S> m_Original;
  TUnits<S> m_Borrowed;
  std::optional<S> m_Other;
};

// What a refused edit must not change.
template <class S>
struct TSnapshot {
  explicit TSnapshot(const S& s)
      : text(All(s)), data(s.c_str()), capacity(s.GetCapacity()), length(s.GetLength()) {}
  void ExpectUnchanged(const S& s, const std::string& what) const {
    EXPECT_EQ(All(s), text) << what;
    EXPECT_EQ(s.c_str(), data) << what << ": the data pointer moved";
    EXPECT_EQ(s.GetCapacity(), capacity) << what;
    EXPECT_EQ(s.GetLength(), length) << what;
  }
  TUnits<S> text;
  const typename S::TCharType* data;
  std::int64_t capacity;
  std::int64_t length;
};

// A refused edit: `s` as `before` saw it, and no array allocated or freed
// since `scope` began.
template <class S>
void ExpectRefused(const S& s, const TSnapshot<S>& before, const TAllocationScope& scope,
                   const std::string& what) {
  const auto news = scope.NewArrays();
  const auto deletes = scope.DeleteArrays();
  before.ExpectUnchanged(s, what);
  EXPECT_EQ(news, 0) << what << ": a refused edit allocated";
  EXPECT_EQ(deletes, 0) << what << ": a refused edit freed";
}

// One edit of a table: applied to `input`, it gives `expected`, or is refused
// (nullopt): then text, pointer, capacity and allocations stay as they were.
template <class S>
struct TEditRow {
  std::string what;
  TUnits<S> input;
  std::function<void(S&)> edit;
  std::optional<TUnits<S>> expected;
};

// Runs every row in every state the string type has.
template <class S>
void RunRows(const std::vector<TEditRow<S>>& rows) {
  for (TState state : StatesOf<S>()) {
    for (const auto& row : rows) {
      const std::string what = row.what + " (" + StateName(state) + ")";
      TSubject<S> subject(row.input, state);
      const TSnapshot<S> before(subject.s);
      TAllocationScope scope;
      row.edit(subject.s);
      if (row.expected) {
        EXPECT_EQ(All(subject.s), *row.expected) << what;
        EXPECT_EQ(subject.s.c_str()[subject.s.GetLength()], 0) << what << ": no terminator";
      } else {
        ExpectRefused(subject.s, before, scope, what);
      }
      subject.ExpectOthersIntact(what);
    }
  }
}

// Runs `edit` on `input` in every state and expects it to throw TError (the
// allocator's std::bad_alloc by default) with the string unchanged, nothing
// allocated and nothing freed.
template <class S, class TError = std::bad_alloc>
void ExpectThrowsUnchanged(const TUnits<S>& input, const std::function<void(S&)>& edit,
                           const std::string& what) {
  for (TState state : StatesOf<S>()) {
    const std::string where = what + " (" + StateName(state) + ")";
    TSubject<S> subject(input, state);
    const TSnapshot<S> before(subject.s);
    TAllocationScope scope;
    EXPECT_THROW(edit(subject.s), TError) << where;
    ExpectRefused(subject.s, before, scope, where);
    subject.ExpectOthersIntact(where);
  }
}

}  // namespace ic::testing
