// ICCodepointRangeSet: a set of Unicode codepoints held as inclusive ranges.
//
// The set carries the Unicode property tables (unicode_property.h) and the
// character classes of regular expressions (regex_class_sets.h), and offers
// the algebra such classes need: adding a range (merging it with what it
// overlaps or touches, optionally with the case variants of its codepoints),
// complementing over 0..0x10FFFF, subtracting another set, and finding a
// codepoint two sets share.
//
//   ICCodepointRangeSet word;
//   word.Add({'0', '9'});
//   word.Add({'A', 'Z'}, /*caseClosure=*/true);   // also 'a'-'z', U+017F, U+212A
//   ICCodepointRangeSet other = word;
//   other.Complement();                           // everything but those
//   (compiled and run in ic/charsets/header_examples_test.cpp)
//
// Normal form. The ranges are ascending and no two of them overlap or touch
// (the `last` of one plus 1 is below the `first` of the next). Add, Complement
// and Subtract keep a normal set normal, and the algebra (Add, Complement,
// Subtract, FirstCommon, PickCommon) takes normal sets only. A set filled
// with AssignRanges keeps the ranges as given: the script entries of the
// property tables hold sorted ranges that may touch, the script-extension
// entries hold unsorted ones. Such sets serve membership tests (Contains for
// sorted ranges, ContainsUnsorted for any), not the algebra.
//
// Values are codepoints 0..0x10FFFF; 0xFFFFFFFF (kNoCodepoint) stands for no
// codepoint in the query results. The set is a plain value with no character
// type or storage policy: copying copies the ranges, moving moves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ic/core/unit_bitmap.h"

// One inclusive range of codepoints, `first` <= `last` (unsigned 32-bit).
struct TCodepointRange {
  std::uint32_t first;
  std::uint32_t last;

  friend bool operator==(const TCodepointRange&, const TCodepointRange&) = default;
};

class ICCodepointRangeSet {
 public:
  // The result of the queries when there is no codepoint to give.
  static constexpr std::uint32_t kNoCodepoint = 0xFFFFFFFF;
  // The largest codepoint; Complement works over 0..kLastCodepoint.
  static constexpr std::uint32_t kLastCodepoint = 0x10FFFF;

  // The empty set; allocates nothing.
  ICCodepointRangeSet() noexcept = default;
  ICCodepointRangeSet(const ICCodepointRangeSet&) = default;
  ICCodepointRangeSet(ICCodepointRangeSet&&) noexcept = default;
  ICCodepointRangeSet& operator=(const ICCodepointRangeSet&) = default;
  ICCodepointRangeSet& operator=(ICCodepointRangeSet&&) noexcept = default;
  ~ICCodepointRangeSet() = default;

  // Adds `range`, merging it with every range it overlaps or touches (one
  // added range can bridge any number of them). A reversed range (`last` <
  // `first`) and a range starting above 0x10FFFF change nothing; a `last`
  // above 0x10FFFF counts as 0x10FFFF. With `caseClosure` it also adds, for
  // each codepoint of the range as given, the upper- and lower-case mappings
  // and the further case-class members of its UnicodeCaseTable entry, one
  // step deep (codepoints without an entry add nothing more). Normal sets only.
  void Add(const TCodepointRange& range, bool caseClosure);
  // Add without case closure.
  void Add(const TCodepointRange& range) { Add(range, false); }

  // In place: the set becomes every codepoint 0..0x10FFFF it did not hold.
  // Normal sets; ranges that merely touch are handled too.
  void Complement();

  // In place: removes every codepoint that `other` holds. Both sets normal.
  void Subtract(const ICCodepointRangeSet& other);

  // The smallest codepoint both sets hold, or kNoCodepoint. Both sets normal.
  std::uint32_t FirstCommon(const ICCodepointRangeSet& other) const noexcept;

  // A codepoint of the first overlap of the two sets, chosen by `n`: from the
  // start of the overlap, `n` modulo the length of the later-starting range
  // (1 when that range is one codepoint) further on, or the start itself when
  // that candidate does not lie strictly below the `last` of both ranges.
  // kNoCodepoint when the sets share nothing. Both sets normal.
  std::uint32_t PickCommon(const ICCodepointRangeSet& other, std::uint64_t n) const noexcept;

  // Replaces the ranges by `count` ranges copied as given: no sorting, no
  // merging, no check. Raises std::length_error when `count` exceeds what an
  // array can hold, std::bad_alloc when memory runs out; the set is then
  // unchanged.
  void AssignRanges(const TCodepointRange* ranges, std::uint64_t count);

  // Empties the set, keeping its room.
  void Clear() noexcept {
    m_Ranges.clear();
    m_Ascii.Clear();
  }

  // Makes room for `count` ranges in all (no effect when there is room).
  void Reserve(std::size_t count) { m_Ranges.reserve(count); }

  // True when some range holds `codepoint`: a bit test below 0x80, a binary
  // search above, for sets whose ranges are ascending and apart or touching
  // (normal sets, script entries).
  bool Contains(std::uint32_t codepoint) const noexcept;

  // True when some range holds `codepoint`, by a walk over every range: for
  // any set, the unsorted script-extension entries included.
  bool ContainsUnsorted(std::uint32_t codepoint) const noexcept;

  // The ranges in their order.
  std::span<const TCodepointRange> Ranges() const noexcept { return m_Ranges; }
  // The number of ranges (not codepoints).
  std::size_t GetCount() const noexcept { return m_Ranges.size(); }
  // True when the set holds no range.
  bool IsEmpty() const noexcept { return m_Ranges.empty(); }

  // True when both sets hold the same ranges in the same order.
  friend bool operator==(const ICCodepointRangeSet& a, const ICCodepointRangeSet& b) {
    return a.m_Ranges == b.m_Ranges;
  }

 private:
  // Adds [first, last], both at most 0x10FFFF and first <= last.
  void InsertRange(std::uint32_t first, std::uint32_t last);
  // Rebuilds the ASCII bits from the ranges.
  void RebuildAscii() noexcept;
  // The same for ranges in ascending order: stops at the first range above
  // ASCII.
  void RebuildSortedAscii() noexcept;

  std::vector<TCodepointRange> m_Ranges;
  // Membership of 0..0x7F, kept in step with the ranges so that ASCII
  // probes need no search.
  ic::detail::TASCIIBitmap m_Ascii;
};
