#include "ic/search/scan.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "ic/core/simd_blocks.h"
#include "ic/core/utf8.h"

namespace {

// Membership of an ASCII set as a table over 0-127 (entry 0 stays false).
struct TASCIISet {
  bool member[128] = {};
};

// Fills `table` when every unit of `set` is below 0x80; false otherwise.
template <class TUnit>
bool BuildASCIISet(const TUnit* set, TASCIISet& table) {
  for (; *set != 0; ++set) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TUnit>>(*set));
    if (u >= 0x80) return false;
    table.member[u] = true;
  }
  return true;
}

// A decoded value against an ASCII table: only values below 0x80 can be in it.
inline bool InTable(const TASCIISet& table, char32_t value) {
  return value < 0x80 && table.member[value];
}

#if defined(IC_SIMD_HAS_AVX2)
// A small ASCII set for the nibble lookup, the zero byte put in too, so that
// the block test also stops at the terminator.
ic::simd::TNibbleTable BuildNibbleSet(const TASCIISet& table) {
  ic::simd::TNibbleTable set;
  set.Add(0);
  for (std::uint32_t u = 1; u < 128; ++u) {
    if (table.member[u]) set.Add(u);
  }
  return set;
}

// The first byte of [text, end) that is a member, a zero byte or at or above
// 0x80, found 32 bytes at a time; or the point where fewer than 32 are left.
IC_SIMD_KERNEL_AVX2 const char* SkipPlainAVX2(const char* text, const char* end,
                                              const ic::simd::TNibbleTable& set) {
  using ic::simd::TBytes32;
  const TBytes32 lo = TBytes32::LoadTable(set.lo);
  const TBytes32 hi = TBytes32::LoadTable(set.hi);
  while (end - text >= 32) {
    const TBytes32 block = TBytes32::Load(text);
    const std::uint32_t plain = Mask(Equal(NibbleHits(block, lo, hi), TBytes32::Zero()));
    const std::uint32_t stop = ~plain | Mask(block);
    if (stop != 0) return text + std::countr_zero(stop);
    text += 32;
  }
  return text;
}

#endif

#if defined(IC_SIMD_HAS_SSE2)
// Up to 8 set members as 16-byte splats (a shorter set repeats its first).
struct TSplatSet {
  ic::simd::TBytes16 member[8];
};

// False when `table` holds more than 8 members.
bool BuildSplatSet(const TASCIISet& table, TSplatSet& splat) {
  int count = 0;
  for (int u = 1; u < 128; ++u) {
    if (!table.member[u]) continue;
    if (count == 8) return false;
    splat.member[count++] = ic::simd::TBytes16::Splat(u);
  }
  for (int i = count; i < 8; ++i) splat.member[i] = splat.member[0];
  return count > 0;
}

// As SkipPlainAVX2, 16 bytes at a time with one compare per member.
const char* SkipPlainSSE2(const char* text, const char* end, const TSplatSet& splat) {
  using ic::simd::TBytes16;
  while (end - text >= 16) {
    const TBytes16 block = TBytes16::Load(text);
    TBytes16 hit = Equal(block, TBytes16::Zero()) | block;
    for (const TBytes16& m : splat.member) hit = hit | Equal(block, m);
    const std::uint32_t stop = Mask(hit);
    if (stop != 0) return text + std::countr_zero(stop);
    text += 16;
  }
  return text;
}
#endif

// Forward walk with an ASCII table; `want` is the membership that ends it.
const char* ScanUTF8Table(const char* text, const char* end, const TASCIISet& table, bool want) {
  // Looking for a member with a known end: blocks of plain ASCII bytes are
  // skipped at once, and the walk below looks only at the byte that stopped
  // the block test (a member, a zero byte or a non-ASCII sequence).
  [[maybe_unused]] int skip = 0;  // 2: AVX2 blocks, 1: SSE2 blocks
#if defined(IC_SIMD_HAS_AVX2)
  ic::simd::TNibbleTable nibbles;
  if (want && end != nullptr && ic::simd::Runs(ic::simd::TLevel::AVX2)) {
    nibbles = BuildNibbleSet(table);
    skip = 2;
  }
#endif
#if defined(IC_SIMD_HAS_SSE2)
  TSplatSet splat;
  if (skip == 0 && want && end != nullptr && ic::simd::Runs(ic::simd::TLevel::SSE2) &&
      BuildSplatSet(table, splat)) {
    skip = 1;
  }
#endif
  for (;;) {
#if defined(IC_SIMD_HAS_AVX2)
    if (skip == 2) text = SkipPlainAVX2(text, end, nibbles);
#endif
#if defined(IC_SIMD_HAS_SSE2)
    if (skip == 1) text = SkipPlainSSE2(text, end, splat);
#endif
    if (text == end) return nullptr;
    const auto b = static_cast<unsigned char>(*text);
    if (b < 0x80) {
      if (b == 0) return nullptr;
      if (table.member[b] == want) return text;
      ++text;
      continue;
    }
    const TUTF8Sequence s = ReadUTF8Sequence(text, end);
    if (InTable(table, s.codepoint) == want) return text;
    text += s.length;
  }
}

const char* ScanUTF8Lookup(const char* text, const char* end, const char* set,
                           ic::detail::TSetPredicate<char> predicate) {
  for (;;) {
    const TUTF8Sequence s = ReadUTF8Sequence(text, end);
    if (s.length == 0) return nullptr;
    if (predicate(LookUpSetMember(set, s.codepoint))) return text;
    text += s.length;
  }
}

const char* ScanUTF8BackTable(const char* begin, const char* end, const TASCIISet& table,
                              bool want) {
  while (end != begin) {
    const auto b = static_cast<unsigned char>(end[-1]);
    if (b < 0x80) {
      --end;
      if ((b != 0 && table.member[b]) == want) return end;
      continue;
    }
    const TUTF8Sequence s = ReadUTF8SequenceBefore(begin, end);
    end -= s.length;
    if (InTable(table, s.codepoint) == want) return end;
  }
  return nullptr;
}

const char* ScanUTF8BackLookup(const char* begin, const char* end, const char* set,
                               ic::detail::TSetPredicate<char> predicate) {
  while (end != begin) {
    const TUTF8Sequence s = ReadUTF8SequenceBefore(begin, end);
    end -= s.length;
    if (predicate(LookUpSetMember(set, s.codepoint))) return end;
  }
  return nullptr;
}

// The membership a known predicate asks for: 1 for IsSetMember, 0 for
// IsNotSetMember, -1 for any other predicate.
template <class TChar>
int WantedMembership(ic::detail::TSetPredicate<TChar> predicate) {
  if (predicate == static_cast<ic::detail::TSetPredicate<TChar>>(&IsSetMember)) return 1;
  if (predicate == static_cast<ic::detail::TSetPredicate<TChar>>(&IsNotSetMember)) return 0;
  return -1;
}

inline bool InUnitTable(const TASCIISet& table, char16_t unit) {
  return unit < 0x80 && table.member[unit];
}

}  // namespace

const char* LookUpSetMember(const char* set, char32_t codepoint) {
  return codepoint == 0 ? nullptr : FindUTF8Codepoint(set, codepoint);
}

const char16_t* LookUpSetMember(const char16_t* set, char16_t unit) {
  if (unit == 0) return nullptr;
  for (; *set != 0; ++set) {
    if (*set == unit) return set;
  }
  return nullptr;
}

bool IsSetMember(const char* lookup) {
  return lookup != nullptr;
}
bool IsSetMember(const char16_t* lookup) {
  return lookup != nullptr;
}
bool IsNotSetMember(const char* lookup) {
  return lookup == nullptr;
}
bool IsNotSetMember(const char16_t* lookup) {
  return lookup == nullptr;
}

namespace ic::detail {

const char* ScanForward(const char* text, const char* end, const char* set,
                        TSetPredicate<char> predicate) {
  const int want = WantedMembership(predicate);
  TASCIISet table;
  if (want >= 0 && BuildASCIISet(set, table)) return ScanUTF8Table(text, end, table, want == 1);
  return ScanUTF8Lookup(text, end, set, predicate);
}

const char16_t* ScanForward(const char16_t* text, const char16_t* end, const char16_t* set,
                            TSetPredicate<char16_t> predicate) {
  const int want = WantedMembership(predicate);
  TASCIISet table;
  if (want >= 0 && BuildASCIISet(set, table)) {
    for (; text != end && *text != 0; ++text) {
      if (InUnitTable(table, *text) == (want == 1)) return text;
    }
    return nullptr;
  }
  for (; text != end && *text != 0; ++text) {
    if (predicate(LookUpSetMember(set, *text))) return text;
  }
  return nullptr;
}

const char* ScanBackward(const char* begin, const char* end, const char* set,
                         TSetPredicate<char> predicate) {
  const int want = WantedMembership(predicate);
  TASCIISet table;
  if (want >= 0 && BuildASCIISet(set, table)) {
    return ScanUTF8BackTable(begin, end, table, want == 1);
  }
  return ScanUTF8BackLookup(begin, end, set, predicate);
}

const char16_t* ScanBackward(const char16_t* begin, const char16_t* end, const char16_t* set,
                             TSetPredicate<char16_t> predicate) {
  const int want = WantedMembership(predicate);
  TASCIISet table;
  if (want >= 0 && BuildASCIISet(set, table)) {
    while (end != begin) {
      --end;
      if (InUnitTable(table, *end) == (want == 1)) return end;
    }
    return nullptr;
  }
  while (end != begin) {
    --end;
    if (predicate(LookUpSetMember(set, *end))) return end;
  }
  return nullptr;
}

std::uint64_t CountChar(const char* text, std::int64_t length, char32_t value) {
  if (value == 0 || UTF8EncodedLength(value) == 0 || length <= 0) return 0;
  const char* end =
      static_cast<const char*>(std::memchr(text, 0, static_cast<std::size_t>(length)));
  if (end == nullptr) end = text + length;
  std::uint64_t count = 0;
  if (value < 0x80) {
    // No sequence holds an ASCII byte and none has an ASCII value (an overlong
    // form is malformed), so the ASCII value is counted as a byte, 16 or 8
    // bytes at a time.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t splat = 0x0101010101010101ull * value;
#if defined(IC_SIMD_HAS_SSE2)
    if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
      using ic::simd::TBytes16;
      const TBytes16 wanted = TBytes16::Splat(static_cast<int>(value));
      for (; end - text >= 16; text += 16) {
        count += static_cast<unsigned>(std::popcount(Mask(Equal(TBytes16::Load(text), wanted))));
      }
    }
#endif
    for (; end - text >= 8; text += 8) {
      std::uint64_t word;
      std::memcpy(&word, text, 8);
      // A byte of x is 0 exactly when it matched; bit 7 of `hit` marks those.
      const std::uint64_t x = word ^ splat;
      const std::uint64_t hit = ~(((x & kLow7) + kLow7) | x) & kHigh;
      count += static_cast<unsigned>(std::popcount(hit));
    }
    for (; text != end; ++text) count += static_cast<unsigned char>(*text) == value;
    return count;
  }
  while (text != end) {
    const TUTF8Sequence s = ReadUTF8Sequence(text, end);
    count += s.codepoint == value;
    text += s.length;
  }
  return count;
}

std::uint64_t CountChar(const char16_t* text, std::int64_t length, char32_t value) {
  if (value == 0 || value > 0xFFFF || length <= 0) return 0;
  const auto unit = static_cast<char16_t>(value);
  std::uint64_t count = 0;
  std::int64_t i = 0;
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    // Eight units at a time; a block with a zero unit is left to the loops
    // below.
    using ic::simd::TUnits8;
    const TUnits8 splat = TUnits8::Splat(unit);
    const TUnits8 zero = TUnits8::Zero();
    // 32 units a round: the matches go into eight 16-bit lanes (at most 4 per
    // round each), added up before a lane could overflow.
    TUnits8 lanes = zero;
    int rounds = 0;
    for (; i + 32 <= length; i += 32) {
      const TUnits8 b0 = TUnits8::Load(text + i);
      const TUnits8 b1 = TUnits8::Load(text + i + 8);
      const TUnits8 b2 = TUnits8::Load(text + i + 16);
      const TUnits8 b3 = TUnits8::Load(text + i + 24);
      const TUnits8 zeros =
          (Equal(b0, zero) | Equal(b1, zero)) | (Equal(b2, zero) | Equal(b3, zero));
      if (Mask(zeros) != 0) break;
      // A match compares to -1: subtracting it adds one.
      lanes = Subtract(lanes, Equal(b0, splat));
      lanes = Subtract(lanes, Equal(b1, splat));
      lanes = Subtract(lanes, Equal(b2, splat));
      lanes = Subtract(lanes, Equal(b3, splat));
      if (++rounds == 4096) {
        count += static_cast<std::uint64_t>(SumLanes(lanes));
        lanes = zero;
        rounds = 0;
      }
    }
    count += static_cast<std::uint64_t>(SumLanes(lanes));
    for (; i + 8 <= length; i += 8) {
      const TUnits8 block = TUnits8::Load(text + i);
      if (Mask(Equal(block, zero)) != 0) break;
      count += static_cast<unsigned>(std::popcount(Mask(Equal(block, splat)))) / 2;
    }
  }
#endif
  // Blocks of 64 units are counted without a branch per unit; the block that
  // holds a zero unit is counted again up to it.
  constexpr std::int64_t kBlock = 64;
  for (; i + kBlock <= length; i += kBlock) {
    unsigned matches = 0;
    bool zero = false;
    for (std::int64_t j = 0; j < kBlock; ++j) {
      matches += text[i + j] == unit;
      zero |= text[i + j] == 0;
    }
    if (zero) break;
    count += matches;
  }
  for (; i < length && text[i] != 0; ++i) count += text[i] == unit;
  return count;
}

}  // namespace ic::detail

std::uint32_t CountUTF8Occurrences(const char* text, char32_t codepoint) {
  if (text == nullptr) return 0;
  const std::uint64_t n =
      ic::detail::CountChar(text, static_cast<std::int64_t>(std::strlen(text)), codepoint);
  return n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
}

std::uint32_t CountUTF16Occurrences(const char16_t* text, char16_t unit) {
  if (text == nullptr) return 0;
  std::int64_t length = 0;
  while (text[length] != 0) ++length;
  const std::uint64_t n = ic::detail::CountChar(text, length, unit);
  return n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
}
