#include "ic/search/scan.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "ic/core/utf8.h"
#include "ic/core/utf8_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define IC_SCAN_AVX2 1
// A small ASCII set as two 16-entry nibble tables: byte b (below 0x80) is in
// the set when lo[b & 15] & hi[b >> 4] is not 0. The zero byte is put in too,
// so that the block test also stops at the terminator.
struct TNibbleSet {
  alignas(16) unsigned char lo[16] = {};
  alignas(16) unsigned char hi[16] = {};
};

TNibbleSet BuildNibbleSet(const TASCIISet& table) {
  TNibbleSet set;
  for (int h = 0; h < 8; ++h) set.hi[h] = static_cast<unsigned char>(1u << h);
  set.lo[0] = 1;
  for (int u = 1; u < 128; ++u) {
    if (table.member[u]) set.lo[u & 15] |= static_cast<unsigned char>(1u << (u >> 4));
  }
  return set;
}

// The first byte of [text, end) that is a member, a zero byte or at or above
// 0x80, found 32 bytes at a time; or the point where fewer than 32 are left.
__attribute__((target("avx2"))) const char* SkipPlainAVX2(const char* text, const char* end,
                                                          const TNibbleSet& set) {
  const __m256i lo =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.lo)));
  const __m256i hi =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.hi)));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  while (end - text >= 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i low = _mm256_and_si256(block, nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble);
    const __m256i hit =
        _mm256_and_si256(_mm256_shuffle_epi8(lo, low), _mm256_shuffle_epi8(hi, high));
    const auto plain =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hit, zero)));
    const std::uint32_t stop = ~plain | static_cast<std::uint32_t>(_mm256_movemask_epi8(block));
    if (stop != 0) return text + std::countr_zero(stop);
    text += 32;
  }
  return text;
}

#endif

#if defined(__SSE2__)
// Up to 8 set members as 16-byte splats (a shorter set repeats its first).
struct TSplatSet {
  __m128i member[8];
};

// False when `table` holds more than 8 members.
bool BuildSplatSet(const TASCIISet& table, TSplatSet& splat) {
  int count = 0;
  for (int u = 1; u < 128; ++u) {
    if (!table.member[u]) continue;
    if (count == 8) return false;
    splat.member[count++] = _mm_set1_epi8(static_cast<char>(u));
  }
  for (int i = count; i < 8; ++i) splat.member[i] = splat.member[0];
  return count > 0;
}

// As SkipPlainAVX2, 16 bytes at a time with one compare per member.
const char* SkipPlainSSE2(const char* text, const char* end, const TSplatSet& splat) {
  while (end - text >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()), block);
    for (const __m128i& m : splat.member) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, m));
    const auto stop = static_cast<unsigned>(_mm_movemask_epi8(hit));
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
  int skip = 0;
#if defined(IC_SCAN_AVX2)
  TNibbleSet nibbles;
  if (want && end != nullptr && ic::detail::HasAVX2()) {
    nibbles = BuildNibbleSet(table);
    skip = 2;
  }
#endif
#if defined(__SSE2__)
  TSplatSet splat;
  if (skip == 0 && want && end != nullptr && BuildSplatSet(table, splat)) skip = 1;
#endif
  for (;;) {
#if defined(IC_SCAN_AVX2)
    if (skip == 2) text = SkipPlainAVX2(text, end, nibbles);
#endif
#if defined(__SSE2__)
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
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    for (; end - text >= 16; text += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
      const auto match = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
      count += static_cast<unsigned>(std::popcount(match));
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
#if defined(__SSE2__)
  // Eight units at a time; a block with a zero unit is left to the loops below.
  const __m128i splat = _mm_set1_epi16(static_cast<short>(unit));
  const __m128i zero = _mm_setzero_si128();
  // 32 units a round: the matches go into eight 16-bit lanes (at most 4 per
  // round each), added up before a lane could overflow.
  const __m128i ones = _mm_set1_epi16(1);
  const auto addLanes = [&count, ones](__m128i lanes) {
    alignas(16) std::int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(lanes, ones));
    count += static_cast<std::uint64_t>(sums[0]) + static_cast<std::uint64_t>(sums[1]) +
             static_cast<std::uint64_t>(sums[2]) + static_cast<std::uint64_t>(sums[3]);
  };
  __m128i lanes = zero;
  int rounds = 0;
  for (; i + 32 <= length; i += 32) {
    const auto* at = reinterpret_cast<const __m128i*>(text + i);
    const __m128i b0 = _mm_loadu_si128(at);
    const __m128i b1 = _mm_loadu_si128(at + 1);
    const __m128i b2 = _mm_loadu_si128(at + 2);
    const __m128i b3 = _mm_loadu_si128(at + 3);
    const __m128i zeros =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(b0, zero), _mm_cmpeq_epi16(b1, zero)),
                     _mm_or_si128(_mm_cmpeq_epi16(b2, zero), _mm_cmpeq_epi16(b3, zero)));
    if (_mm_movemask_epi8(zeros) != 0) break;
    // A match compares to -1: subtracting it adds one.
    lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(b0, splat));
    lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(b1, splat));
    lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(b2, splat));
    lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(b3, splat));
    if (++rounds == 4096) {
      addLanes(lanes);
      lanes = zero;
      rounds = 0;
    }
  }
  addLanes(lanes);
  for (; i + 8 <= length; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)) != 0) break;
    count += static_cast<unsigned>(std::popcount(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, splat))))) /
             2;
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
