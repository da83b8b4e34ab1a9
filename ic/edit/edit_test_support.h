// Shared pieces of the editing tests: strings in the states that tell faults
// apart (an own exact-size block, a shared block with a second owner, borrowed
// light text), and a runner for tables of edits over them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ic/compose/builder.h"
#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

namespace ic::edit::testing {

template <class S>
using TUnits = std::basic_string<typename S::TCharType>;

template <class S>
constexpr bool kNarrow = sizeof(typename S::TCharType) == 1;

// `narrow` (UTF-8 bytes) or `wide` (UTF-16 units), by the string's type.
template <class S>
TUnits<S> X(const std::string& narrow, const std::u16string& wide) {
  if constexpr (kNarrow<S>) {
    return narrow;
  } else {
    return wide;
  }
}

// As X, where either may be "refused" (nullopt).
template <class S>
std::optional<TUnits<S>> Per(const std::optional<std::string>& narrow,
                             const std::optional<std::u16string>& wide) {
  if constexpr (kNarrow<S>) {
    return narrow;
  } else {
    return wide;
  }
}

// The units of `text` given with an explicit length (zero units included).
template <class S>
TUnits<S> Z(const char* text, std::size_t length) {
  TUnits<S> out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(static_cast<typename S::TCharType>(static_cast<unsigned char>(text[i])));
  }
  return out;
}

// The whole text up to the stored length (zero units included).
template <class S>
TUnits<S> All(const S& s) {
  return TUnits<S>(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// How the string under test holds its text before the edit.
enum class TState {
  Own,       // a block of its own, exactly the text's size (full capacity)
  Shared,    // TSharedStorage: the block has a second owner
  Borrowed,  // TLightStorage: borrows text that it must never write
};

inline const char* Name(TState state) {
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
        ic::testing::TStringProbe<S>::Borrow(s, m_Borrowed.c_str(),
                                             static_cast<std::int64_t>(m_Borrowed.size()));
      }
      return;
    }
    ic::testing::SetText(s, text);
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
      : text(All(s)), data(s.c_str()), capacity(s._GetCapacity()), length(s.GetLength()) {}
  void ExpectUnchanged(const S& s, const std::string& what) const {
    EXPECT_EQ(All(s), text) << what;
    EXPECT_EQ(s.c_str(), data) << what << ": the data pointer moved";
    EXPECT_EQ(s._GetCapacity(), capacity) << what;
    EXPECT_EQ(s.GetLength(), length) << what;
  }
  TUnits<S> text;
  const typename S::TCharType* data;
  std::int64_t capacity;
  std::int64_t length;
};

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
      const std::string what = row.what + " (" + Name(state) + ")";
      TSubject<S> subject(row.input, state);
      const TSnapshot<S> before(subject.s);
      ic::testing::TAllocationScope scope;
      row.edit(subject.s);
      if (row.expected) {
        EXPECT_EQ(All(subject.s), *row.expected) << what;
      } else {
        const auto news = scope.NewArrays();
        const auto deletes = scope.DeleteArrays();
        before.ExpectUnchanged(subject.s, what);
        EXPECT_EQ(news, 0) << what << ": a refused edit allocated";
        EXPECT_EQ(deletes, 0) << what << ": a refused edit freed";
      }
      subject.ExpectOthersIntact(what);
    }
  }
}

// Runs `edit` on `input` in every state and expects the allocator's refusal
// (std::bad_alloc) with the text unchanged.
template <class S>
void ExpectSizeRefused(const TUnits<S>& input, const std::function<void(S&)>& edit,
                       const std::string& what) {
  for (TState state : StatesOf<S>()) {
    TSubject<S> subject(input, state);
    const TSnapshot<S> before(subject.s);
    EXPECT_THROW(edit(subject.s), std::bad_alloc) << what << " (" << Name(state) << ")";
    before.ExpectUnchanged(subject.s, what + " (" + Name(state) + ")");
    subject.ExpectOthersIntact(what);
  }
}

constexpr TPosition CU(std::int64_t n) {
  return TPosition::CodeUnits(n);
}
constexpr TPosition CP(std::int64_t n) {
  return TPosition::Codepoints(n);
}
constexpr TPosition kEndPosition = TPosition::End();

}  // namespace ic::edit::testing
