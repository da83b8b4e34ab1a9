// The set algebra of ICCodepointRangeSet over its sorted, inclusive ranges.
#include "ic/charsets/codepoint_range_set.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "ic/core/case_mapping.h"

void ICCodepointRangeSet::Add(const TCodepointRange& range, bool caseClosure) {
  // Nothing above the last codepoint is taken in, so `last` + 1 always exists
  // and never wraps to 0 (which would merge the range with the first one).
  if (range.last < range.first || range.first > kLastCodepoint) return;
  const std::uint32_t first = range.first;
  const std::uint32_t last = std::min(range.last, kLastCodepoint);
  if (!caseClosure) {
    InsertRange(first, last);  // one insertion at most: the vector's own guarantee
    return;
  }

  // The case variants of the range's codepoints, one step deep. Walking the
  // table entries that lie in the range visits, in ascending order, exactly
  // the codepoints that have an entry; the others add nothing.
  const TCaseMapping* const end = std::end(UnicodeCaseTable);
  const TCaseMapping* const from = std::lower_bound(
      std::begin(UnicodeCaseTable), end, first,
      [](const TCaseMapping& e, std::uint32_t value) { return e.Codepoint < value; });
  const TCaseMapping* const to = std::upper_bound(
      from, end, last,
      [](std::uint32_t value, const TCaseMapping& e) { return value < e.Codepoint; });
  // Each addition inserts at most one range: room for all of them first, so
  // that either the whole closure goes in or, when the room cannot be had,
  // the set stays as it was.
  const std::size_t most = m_Ranges.size() + 1 + 4 * static_cast<std::size_t>(to - from);
  if (m_Ranges.capacity() < most) m_Ranges.reserve(std::max(most, 2 * m_Ranges.capacity()));
  InsertRange(first, last);
  for (const TCaseMapping* entry = from; entry != to; ++entry) {
    const std::uint32_t variants[] = {entry->Upper, entry->Lower, entry->ClassMember1,
                                      entry->ClassMember1 != 0 ? entry->ClassMember2 : 0};
    for (const std::uint32_t variant : variants) {
      // The codepoint itself is in the set already; 0 marks no member.
      if (variant != 0 && variant != entry->Codepoint && variant <= kLastCodepoint) {
        InsertRange(variant, variant);
      }
    }
  }
}

void ICCodepointRangeSet::RebuildAscii() noexcept {
  m_Ascii.Clear();
  for (const TCodepointRange& range : m_Ranges) {
    m_Ascii.AddRange(range.first, range.last);
  }
}

void ICCodepointRangeSet::RebuildSortedAscii() noexcept {
  m_Ascii.Clear();
  for (const TCodepointRange& range : m_Ranges) {
    if (range.first >= 0x80) break;  // ascending: no later range reaches ASCII
    m_Ascii.AddRange(range.first, range.last);
  }
}

void ICCodepointRangeSet::InsertRange(std::uint32_t first, std::uint32_t last) {
  // The ASCII bits follow the ranges only once the ranges hold the codepoints.
  // Appending past the end is the common case of sets built in order.
  if (m_Ranges.empty() || m_Ranges.back().last + 1 < first) {
    m_Ranges.push_back({first, last});
    m_Ascii.AddRange(first, last);
    return;
  }
  // [low, high): the ranges that overlap or touch [first, last]; first - 1
  // is taken as 0 when first is 0, and last + 1 exists (last <= 0x10FFFF).
  const std::uint32_t touchBelow = first == 0 ? 0 : first - 1;
  const std::uint32_t touchAbove = last + 1;
  const auto low =
      std::partition_point(m_Ranges.begin(), m_Ranges.end(),
                           [&](const TCodepointRange& r) { return r.last < touchBelow; });
  const auto high = std::partition_point(
      low, m_Ranges.end(), [&](const TCodepointRange& r) { return r.first <= touchAbove; });
  if (low == high) {
    m_Ranges.insert(low, {first, last});
    m_Ascii.AddRange(first, last);
    return;
  }
  // The last of them takes in the others and the new range.
  const auto merged = high - 1;
  merged->first = std::min(low->first, first);
  merged->last = std::max(merged->last, last);
  m_Ranges.erase(low, merged);
  m_Ascii.AddRange(first, last);
}

void ICCodepointRangeSet::Complement() {
  // The gaps are never more than the ranges plus the tail after the last
  // one: room for that first, so that the rewrite below cannot fail half way.
  if (m_Ranges.size() == m_Ranges.capacity() &&
      (m_Ranges.empty() || m_Ranges.back().last < kLastCodepoint)) {
    m_Ranges.reserve(m_Ranges.size() + 1);
  }
  // Each range is replaced by the gap before it, in place: the write index
  // never passes the read index. A range that starts where the previous one
  // ended (or at 0) leaves no gap and is dropped.
  std::uint64_t next = 0;
  std::size_t written = 0;
  for (std::size_t read = 0; read < m_Ranges.size(); ++read) {
    const TCodepointRange range = m_Ranges[read];
    if (next < range.first) {
      m_Ranges[written++] = {static_cast<std::uint32_t>(next), range.first - 1};
    }
    next = std::max<std::uint64_t>(next, std::uint64_t{range.last} + 1);
  }
  m_Ranges.resize(written);
  if (next <= kLastCodepoint) {
    m_Ranges.push_back({static_cast<std::uint32_t>(next), kLastCodepoint});
  }
  RebuildSortedAscii();
}

void ICCodepointRangeSet::Subtract(const ICCodepointRangeSet& other) {
  if (m_Ranges.empty() || other.m_Ranges.empty()) return;
  // One pass over both sets into a fresh array (each cut can split one
  // range in two, so the result holds at most one range per cut more),
  // which then takes the set's place: when the array cannot be had the set
  // is unchanged. `other` may be this set itself: it is read in full before
  // the swap.
  std::vector<TCodepointRange> result;
  result.reserve(m_Ranges.size() + other.m_Ranges.size());  // no growth below
  const TCodepointRange* a = m_Ranges.data();
  const TCodepointRange* const aEnd = a + m_Ranges.size();
  const TCodepointRange* b = other.m_Ranges.data();
  const TCodepointRange* const bEnd = b + other.m_Ranges.size();
  while (a != aEnd) {
    while (b != bEnd && b->last < a->first) ++b;
    if (b == bEnd) break;
    // The ranges that end before the next cut begins stay whole: one copy
    // for the run.
    const TCodepointRange* run = a;
    while (run != aEnd && run->last < b->first) ++run;
    if (run != a) {
      result.insert(result.end(), a, run);
      a = run;
      continue;
    }
    // *a overlaps *b: keep what lies before each cut, until the rest of the
    // range lies inside a cut or before the next one.
    TCodepointRange rest = *a++;
    for (;;) {
      if (rest.first < b->first) result.push_back({rest.first, b->first - 1});
      if (rest.last <= b->last) break;
      rest.first = b->last + 1;
      while (b != bEnd && b->last < rest.first) ++b;
      if (b == bEnd || b->first > rest.last) {
        result.push_back(rest);
        break;
      }
    }
  }
  // Whatever no cut reaches stays as it is.
  result.insert(result.end(), a, aEnd);
  m_Ranges.swap(result);
  RebuildSortedAscii();
}

std::uint32_t ICCodepointRangeSet::FirstCommon(const ICCodepointRangeSet& other) const noexcept {
  const std::vector<TCodepointRange>& a = m_Ranges;
  const std::vector<TCodepointRange>& b = other.m_Ranges;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].last < b[j].first) {
      ++i;
    } else if (a[i].first > b[j].last) {
      ++j;
    } else {
      return std::max(a[i].first, b[j].first);
    }
  }
  return kNoCodepoint;
}

std::uint32_t ICCodepointRangeSet::PickCommon(const ICCodepointRangeSet& other,
                                              std::uint64_t n) const noexcept {
  const std::vector<TCodepointRange>& a = m_Ranges;
  const std::vector<TCodepointRange>& b = other.m_Ranges;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].last < b[j].first) {
      ++i;
    } else if (a[i].first > b[j].last) {
      ++j;
    } else {
      // The range that starts later; the other set's on a tie.
      const TCodepointRange& later = a[i].first > b[j].first ? a[i] : b[j];
      const std::uint64_t length = later.last - later.first;
      const std::uint64_t candidate = later.first + n % (length == 0 ? 1 : length);
      return candidate < a[i].last && candidate < b[j].last ? static_cast<std::uint32_t>(candidate)
                                                            : later.first;
    }
  }
  return kNoCodepoint;
}

void ICCodepointRangeSet::AssignRanges(const TCodepointRange* ranges, std::uint64_t count) {
  if (count > m_Ranges.max_size()) {
    throw std::length_error("ICCodepointRangeSet::AssignRanges count too large!");
  }
  m_Ranges.assign(ranges, ranges + count);
  RebuildAscii();
}

bool ICCodepointRangeSet::Contains(std::uint32_t codepoint) const noexcept {
  if (codepoint < 0x80) return m_Ascii.Contains(codepoint);
  // The first range whose `last` is not below the codepoint, by a binary
  // search without branches on the data.
  const TCodepointRange* range = m_Ranges.data();
  const TCodepointRange* const end = range + m_Ranges.size();
  if (range == end) return false;
  std::size_t count = m_Ranges.size();
  while (count > 1) {
    const std::size_t half = count / 2;
    range = range[half].last < codepoint ? range + half : range;
    count -= half;
  }
  range += range->last < codepoint ? 1 : 0;
  return range != end && range->first <= codepoint;
}

bool ICCodepointRangeSet::ContainsUnsorted(std::uint32_t codepoint) const noexcept {
  return std::any_of(m_Ranges.begin(), m_Ranges.end(), [codepoint](const TCodepointRange& r) {
    return r.first <= codepoint && codepoint <= r.last;
  });
}
