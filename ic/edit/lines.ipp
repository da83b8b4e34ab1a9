// ICString members that read lines: the first lines of a text and the
// conversions between offsets and line/column pairs.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/string.h"
#include "ic/edit/lines.h"

template <class TChar, class TStorage>
ICString<TChar, TStorage> ICString<TChar, TStorage>::LeftLines(std::int64_t count, bool skipEmpty,
                                                               bool trim,
                                                               const TChar* suffix) const {
  ICString<TChar, TUniqueStorage> result;
  std::int64_t resultLength = 0;
  // Appends grow to the needed length plus 64 units, so short lines do not
  // allocate one by one.
  auto append = [&](const TChar* units, std::int64_t n) {
    if (n <= 0) return;
    const std::int64_t needed = resultLength + n;
    if (result.GetCapacity() < needed) {
      result._ReallocateStorage(needed + 64, TReallocateMode::KeepContents);
    }
    std::memcpy(result.m_pData + resultLength, units, static_cast<std::size_t>(n) * sizeof(TChar));
    resultLength = needed;
    result.m_pData[resultLength] = 0;
    result._SetLength(resultLength);
  };

  const TChar* const end = m_pData + GetLength();
  const TChar* scan = m_pData;
  const TChar* pendingBreak = nullptr;
  std::int64_t pendingLength = 0;
  const TChar* rest = end;
  for (;;) {
    const TChar* first = scan;
    const TChar* last = ic::edit::FindLineBreak(scan, end);
    const std::int64_t breakLength = ic::edit::LineBreakLength(last, end);
    const TChar* const next = last + breakLength;
    const TChar* const lineBreak = last;
    if (trim) {
      while (first != last && ic::edit::IsBlankUnit(*first)) ++first;
      while (first != last && ic::edit::IsBlankUnit(last[-1])) --last;
    }
    if (skipEmpty && first == last) {
      if (first == end) {
        rest = end;
        break;
      }
      scan = next;
      continue;
    }
    if (count <= 0) {
      rest = first;
      break;
    }
    append(pendingBreak, pendingLength);
    append(first, last - first);
    --count;
    if (breakLength == 0) {
      ICString out;
      out.TakeResult(std::move(result));
      return out;
    }
    pendingBreak = lineBreak;
    pendingLength = breakLength;
    scan = next;
  }
  if (suffix != nullptr && suffix[0] != 0) {
    const TChar* p = rest;
    while (p != end && ic::edit::IsBlankUnit(*p)) ++p;
    if (p != end) append(suffix, ic::edit::TextLength(suffix));
  }
  ICString out;
  out.TakeResult(std::move(result));
  return out;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::OffsetToLineColumn(std::uint64_t offset, std::uint64_t& line,
                                                   std::uint64_t& column) const {
  const TChar* const end = m_pData + GetLength();
  const TChar* p = m_pData;
  const TChar* lineStart = m_pData;
  std::uint64_t lines = 0;
  while (p != end && static_cast<std::uint64_t>(p - m_pData) < offset) {
    const std::int64_t breakLength = ic::edit::LineBreakLength(p, end);
    if (breakLength == 0) {
      ++p;
      continue;
    }
    p += breakLength;
    ++lines;
    lineStart = p;
  }
  line = lines;
  column = static_cast<std::uint64_t>(p - lineStart);
  return static_cast<std::uint64_t>(p - m_pData) == offset;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::LineColumnToOffset(std::int64_t line, std::uint64_t column,
                                                   std::uint64_t& offset) const {
  const TChar* const end = m_pData + GetLength();
  const TChar* p = m_pData;
  while (p != end && line > 0) {
    const std::int64_t breakLength = ic::edit::LineBreakLength(p, end);
    if (breakLength == 0) {
      ++p;
      continue;
    }
    p += breakLength;
    --line;
  }
  const TChar* const lineStart = p;
  while (p != end && static_cast<std::uint64_t>(p - lineStart) < column) {
    if (*p == TChar('\r') || *p == TChar('\n')) {
      offset = static_cast<std::uint64_t>(p - m_pData);
      return false;
    }
    ++p;
  }
  offset = static_cast<std::uint64_t>(p - m_pData);
  return true;
}
