// ICString members that collapse runs: CollapseRuns, CollapseRunsAndTrim and
// the static Simplify (Simplify and SimplifyAndTrim are defined in the class).
#pragma once

#include <cstdint>

#include "ic/core/string.h"
#include "ic/edit/collapse_runs.h"
#include "ic/edit/edit_text.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::CollapseRunsCore(const TChar* runSet,
                                                                    TChar replacement,
                                                                    const TChar* quoteSet,
                                                                    bool trim) {
  // Sets taken from this string's own block are read as they stood.
  const auto measure = [](const TChar* t) {
    return t == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(t));
  };
  const ic::edit::TEditText<TChar> runs(this, runSet, measure(runSet));
  const ic::edit::TEditText<TChar> quotes(this, quoteSet, measure(quoteSet));
  const std::int64_t length = GetLength();
  if constexpr (kLight) {
    PrepareEdit(length);  // an own block holding the whole length
  } else {
    _MakeWritable();
  }
  if (_IsNullData()) return *this;  // empty: TNullData is never written
  const std::int64_t n = ic::edit::CollapseRunsIn(
      m_pData, length, runSet == nullptr ? nullptr : runs.GetUnits(), replacement,
      quoteSet == nullptr ? nullptr : quotes.GetUnits(), trim);
  _SetStringEnd(n);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::CollapseRuns(const TChar* runSet,
                                                                   TChar replacement,
                                                                   const TChar* quoteSet) {
  return CollapseRunsCore(runSet, replacement, quoteSet, false);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::CollapseRunsAndTrim(const TChar* runSet,
                                                                          TChar replacement,
                                                                          const TChar* quoteSet) {
  return CollapseRunsCore(runSet, replacement, quoteSet, true);
}

template <class TChar, class TStorage>
std::int64_t ICString<TChar, TStorage>::Simplify(TChar* text, const TChar* runSet,
                                                 TChar replacement, const TChar* quoteSet,
                                                 bool trim) {
  return ::CollapseRuns(text, runSet, replacement, quoteSet, trim);
}
