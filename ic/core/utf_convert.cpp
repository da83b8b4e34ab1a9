#include "ic/core/utf_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ic/core/lane_pack_table.h"
#include "ic/core/simd_blocks.h"

namespace ic::textservices {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

// True when the 8 bytes at `p` are all ASCII.
bool AsciiWord8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// True when the 4 units at `p` are all below 0x80.
bool AsciiWord16(const char16_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0xFF80FF80FF80FF80ULL) == 0;
}

// Widens the 16 ASCII bytes at `p` to `out`; false, writing nothing, when
// one of them is not ASCII. TBlock: TBytes16, or TNoBlocks for words.
template <class TBlock>
inline bool WidenAscii16(const unsigned char* p, char16_t* out) {
  if constexpr (TBlock::kSize == 16) {
    const TBlock block = TBlock::Load(p);
    if (Mask(block) != 0) return false;
    WidenLow(block).Store(out);
    WidenHigh(block).Store(out + 8);
    return true;
  } else {
    if (!AsciiWord8(p) || !AsciiWord8(p + 8)) return false;
    for (int i = 0; i < 16; ++i) out[i] = p[i];
    return true;
  }
}

// The decoder's rule: a well-formed sequence gives its codepoint; each maximal
// ill-formed subpart (the longest start of a well-formed sequence, or else a
// single byte) gives one U+FFFD, so every target gets the same UTF-16 for the
// same bytes. The walks of ic/core/utf8.h split malformed text by another
// rule on purpose: they keep malformed bytes as characters of their own, so
// that a walk never hides an ASCII byte and a rewrite copies them unchanged;
// C0 AE is one character to a walk and two U+FFFD here.
//
// One walk for both passes of the decoder: `kWrite` false only counts. The
// walk stops before the first character whose units would pass `room`
// (writing walks only; INT64_MAX: no bound) and sets `consumed` to the bytes
// it decoded.
// Only the steps that begin before `stopAfter` bytes are taken (reads still
// go up to `length`). ASCII runs are widened in blocks of TBlock.
template <bool kWrite, class TBlock>
std::int64_t DecodeWalk(const char* text, std::int64_t length, char16_t* out, std::int64_t room,
                        std::int64_t& consumed, std::int64_t stopAfter) {
  const auto* const start = reinterpret_cast<const unsigned char*>(text);
  const auto* p = start;
  const unsigned char* const end = p + length;
  const unsigned char* const stop = p + stopAfter;
  std::int64_t units = 0;
  auto emit = [&](char16_t unit) {
    if constexpr (kWrite) out[units] = unit;
    ++units;
  };
  // Every step writes one unit, a surrogate pair two (checked where it is
  // written).
  while (p < stop && units < room) {
    const unsigned lead = *p;
    if (lead < 0x80) {
      // ASCII run: this byte, then 16 bytes at a time, then byte by byte.
      emit(static_cast<char16_t>(lead));
      ++p;
      if constexpr (kWrite) {
        while (end - p >= 16 && units <= room - 16 && WidenAscii16<TBlock>(p, out + units)) {
          units += 16;
          p += 16;
        }
      } else {
        while (end - p >= 8 && AsciiWord8(p)) {
          units += 8;
          p += 8;
        }
      }
      while (p < end && *p < 0x80 && units < room) emit(*p++);
      continue;
    }
    const std::int64_t left = end - p;
    // Well-formed sequences first, by value range: a 3-byte form must give
    // 0x800 or more and no surrogate, a 4-byte form 0x10000-0x10FFFF. Anything
    // else takes the careful path below, which finds the ill-formed subpart.
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
      emit(static_cast<char16_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
      continue;
    }
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
      const std::uint32_t c = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      if (c >= 0x800 && (c & 0xF800) != 0xD800) {
        emit(static_cast<char16_t>(c));
        p += 3;
        continue;
      }
    } else if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80) {
      const std::uint32_t c =
          ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        if (units + 2 > room) break;
        emit(static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10)));
        emit(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        p += 4;
        continue;
      }
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (left >= 2 && (p[1] & 0xC0) == 0x80) {
        emit(static_cast<char16_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F)));
        p += 2;
      } else {
        emit(kReplacement);
        p += 1;
      }
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // Second byte range: E0 A0-BF (no overlong forms), ED 80-9F (no
      // surrogates), otherwise 80-BF.
      const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
      if (left < 2 || p[1] < lo || p[1] > hi) {
        emit(kReplacement);
        p += 1;
      } else if (left < 3 || (p[2] & 0xC0) != 0x80) {
        emit(kReplacement);
        p += 2;
      } else {
        emit(static_cast<char16_t>(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
        p += 3;
      }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // Second byte range: F0 90-BF (no overlong forms), F4 80-8F (nothing
      // above U+10FFFF), otherwise 80-BF.
      const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
      if (left < 2 || p[1] < lo || p[1] > hi) {
        emit(kReplacement);
        p += 1;
      } else if (left < 3 || (p[2] & 0xC0) != 0x80) {
        emit(kReplacement);
        p += 2;
      } else if (left < 4 || (p[3] & 0xC0) != 0x80) {
        emit(kReplacement);
        p += 3;
      } else {
        const std::uint32_t c =
            ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        if (units + 2 > room) break;
        emit(static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10)));
        emit(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        p += 4;
      }
    } else {
      // A continuation byte, C0, C1 or F5-FF standing alone.
      emit(kReplacement);
      p += 1;
    }
  }
  consumed = p - start;
  return units;
}

#if defined(IC_SIMD_HAS_AVX2)
// The shuffles that keep, in order, the 16-bit lanes of an 8-lane half whose
// bit is set in the index (the rest of the half becomes zero).
constexpr const auto& kKeepTable = ic::detail::kLanePackTable<2>;

// Bytes a block walk reads from its start: the 32 bytes of the block and the
// three after it (the tail of a character that starts in the block).
constexpr std::int64_t kBlockReads = 35;
// Bytes a writing block walk wants left from its start when the output has
// no bound of its own. A block writes up to 32 units from the current end of
// the output; the text from a character boundary no more than 3 bytes into
// the block decodes to at least a unit per 3 bytes (no character and no
// ill-formed subpart takes more), so with 128 bytes left those writes stay
// inside an output of exactly the decoded size. With a bound, 32 units of
// room are enough.
constexpr std::int64_t kWriteBlockLeft = 128;

IC_SIMD_TARGET_AVX2 inline __m256i WidenBytes(const char* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
IC_SIMD_TARGET_AVX2 inline __m256i AboveUnits(__m256i v, int bound) {
  return _mm256_cmpgt_epi16(v, _mm256_set1_epi16(static_cast<short>(bound)));
}

// The UTF-16 units of the 16 bytes at `p` (16h to 16h + 15 of a block), one per
// 16-bit lane, each lane decoded as if its byte began a character: ASCII,
// the lead of a 2-, 3- or 4-byte form (the last giving its high surrogate),
// and a continuation byte as the second byte of a 4-byte form (its low
// surrogate). Reads 18 bytes.
IC_SIMD_TARGET_AVX2 inline __m256i DecodeLanes(const char* p) {
  // The first byte sign-extended: ASCII 0..127, continuation bytes -128..-65,
  // 2-byte leads -64..-33, 3-byte leads -32..-17, 4-byte leads -16..-1. Only
  // its low bits go into the units.
  const __m256i b0 =
      _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  const __m256i bits6 = _mm256_set1_epi16(0x3F);
  const __m256i c1 = _mm256_and_si256(WidenBytes(p + 1), bits6);
  const __m256i c2 = _mm256_and_si256(WidenBytes(p + 2), bits6);
  // The lead's bits and the next byte's 6: 110aaaaa 10bbbbbb gives
  // aaaaabbbbbb in the low 11 bits.
  const __m256i first = _mm256_or_si256(_mm256_slli_epi16(b0, 6), c1);
  const __m256i two = _mm256_and_si256(first, _mm256_set1_epi16(0x7FF));
  // 1110aaaa 10bbbbbb 10cccccc: the lead's high bits leave the lane.
  const __m256i three = _mm256_or_si256(_mm256_slli_epi16(first, 6), c2);
  // 11110aaa 10bbbbbb 10cc.... at the lead: 0xD800 + (aaabbbbbbcc - 0x40).
  const __m256i high = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(0xD7C0)), _mm256_srli_epi16(c2, 4)),
      _mm256_and_si256(_mm256_slli_epi16(first, 2), _mm256_set1_epi16(0x7FC)));
  // 10bbbbbb 10..cccc 10dddddd at the byte after the lead: 0xDC00 | ccccdddddd,
  // the low 10 bits of `three` there.
  const __m256i low =
      _mm256_or_si256(_mm256_and_si256(three, _mm256_set1_epi16(0x3FF)),
                      _mm256_set1_epi16(static_cast<short>(0xDC00)));
  __m256i units = _mm256_blendv_epi8(low, two, AboveUnits(b0, -65));  // leads and ASCII
  units = _mm256_blendv_epi8(units, three, AboveUnits(b0, -33));
  units = _mm256_blendv_epi8(units, high, AboveUnits(b0, -17));
  return _mm256_blendv_epi8(units, b0, AboveUnits(b0, -1));
}

// Writes the lanes of `units` whose bit is set in `keep` (16 bits) to `out`,
// in order; returns how many. Writes 16 units at most, past those it keeps.
IC_SIMD_TARGET_AVX2 inline int KeepLanes(__m256i units, std::uint32_t keep, char16_t* out) {
  const unsigned low = keep & 0xFF;
  const unsigned high = keep >> 8 & 0xFF;
  const __m256i shuffle = _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(kKeepTable.shuffle[low]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(kKeepTable.shuffle[high])), 1);
  const __m256i packed = _mm256_shuffle_epi8(units, shuffle);
  const int lowCount = std::popcount(low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + lowCount),
                   _mm256_extracti128_si256(packed, 1));
  return lowCount + std::popcount(high);
}

// The leads that no well-formed text has, as bits that a lead's high half,
// its low half and the high half of the byte after it all carry: C0 and C1
// (overlong), E0 80-9F (overlong), ED A0-BF (a surrogate), F0 80-8F
// (overlong), F4 90-BF and F5-FF (above 0x10FFFF).
constexpr unsigned char kOverlong2 = 1, kOverlong3 = 2, kSurrogate = 4, kOverlong4 = 8,
                        kTooLarge = 16, kNoLead = 32;
alignas(16) constexpr unsigned char kLeadHigh[16] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOverlong2, 0, kOverlong3 | kSurrogate,
    kOverlong4 | kTooLarge | kNoLead};
alignas(16) constexpr unsigned char kLeadLow[16] = {
    kOverlong2 | kOverlong3 | kOverlong4, kOverlong2, 0, 0, kTooLarge, kNoLead, kNoLead,
    kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kSurrogate | kNoLead, kNoLead,
    kNoLead};
constexpr unsigned char kAnyNext = kOverlong2 | kNoLead;
alignas(16) constexpr unsigned char kNextHigh[16] = {
    kAnyNext, kAnyNext, kAnyNext, kAnyNext, kAnyNext, kAnyNext, kAnyNext, kAnyNext,
    kAnyNext | kOverlong3 | kOverlong4,                              // 80-8F
    kAnyNext | kOverlong3 | kTooLarge,                               // 90-9F
    kAnyNext | kSurrogate | kTooLarge, kAnyNext | kSurrogate | kTooLarge,  // A0-BF
    kAnyNext, kAnyNext, kAnyNext, kAnyNext};

// Where the block walk stands: the next block at `at`, `units` written. A
// character that begins in a block is decoded there, with the bytes it takes
// from the next one: `carry` (bits 0-2) marks those bytes at `at`, and `split`
// is set when it is a 4-byte form whose lead ended the block, so that its
// high surrogate was the block's last unit and its low one is the next
// block's first.
struct TBlockWalk {
  std::int64_t at = 0;
  std::int64_t units = 0;
  std::uint32_t carry = 0;
  std::uint32_t split = 0;

  // Leaves the blocks for the steps: after the character carried into the
  // next block, or at the lead of a split one, its high surrogate taken back
  // (the steps never write half a pair).
  void ToCharacterBoundary() {
    if (split != 0) {
      at -= 1;
      units -= 1;
    } else {
      at += std::popcount(carry);
    }
    carry = split = 0;
  }
};

// Decodes (or, when `kWrite` is false, counts) blocks of 32 bytes at fixed
// steps while every character that begins in the block is well formed, as
// long as the block's reads stay inside the text and its writes inside
// `room`. Returns true when it stopped at a block with any other byte, which
// the steps take.
template <bool kWrite>
IC_SIMD_TARGET_AVX2 bool DecodeBlocksAVX2(const char* text, std::int64_t length, char16_t* out,
                                          std::int64_t room, TBlockWalk& walk) {
  using ic::simd::TBytes32;
  const std::int64_t blockLeft = kWrite && room == INT64_MAX ? kWriteBlockLeft : kBlockReads;
  std::int64_t at = walk.at;
  std::int64_t units = walk.units;
  std::uint32_t carry = walk.carry;
  std::uint32_t split = walk.split;
  bool anomaly = false;
  while (length - at >= blockLeft && (!kWrite || room - units >= 32)) {
    const char* const p = text + at;
    const TBytes32 bytes = TBytes32::Load(p);
    const __m256i block = bytes.v;
    const std::uint32_t high = Mask(bytes);
    if ((high | carry) == 0) {
      if constexpr (kWrite) {
        const __m256i zero = _mm256_setzero_si256();
        // Lanes: bytes 0-7 and 16-23 in `low`, 8-15 and 24-31 in `upper`.
        const __m256i low = _mm256_unpacklo_epi8(block, zero);
        const __m256i upper = _mm256_unpackhi_epi8(block, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + units),
                            _mm256_permute2x128_si256(low, upper, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + units + 16),
                            _mm256_permute2x128_si256(low, upper, 0x31));
      }
      units += 32;
      at += 32;
      continue;
    }
    // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
    const std::uint32_t lead2 = Mask(Above(bytes, -65)) & high;  // 0xC0 and above
    const std::uint32_t lead3 = Mask(Above(bytes, -33)) & high;  // 0xE0 and above
    const std::uint32_t lead4 = Mask(Above(bytes, -17)) & high;  // 0xF0 and above
    const std::uint32_t continuation = high & ~lead2;
    // Continuation bytes 32-34, where a character that begins in the block
    // may end (bits 29-31 of the bytes from 3 on).
    const std::uint32_t continuation3 = Mask(Below(TBytes32::Load(p + 3), -64));
    const std::uint64_t expected =
        (std::uint64_t{lead2} << 1) | (std::uint64_t{lead3} << 2) | (std::uint64_t{lead4} << 3);
    const std::uint64_t found = continuation | (std::uint64_t{continuation3 >> 29} << 32);
    // Inside the block every continuation byte is expected and every expected
    // byte is one; past it only the second half holds (the next block's own
    // characters begin there).
    const std::uint64_t mismatch =
        ((expected | carry) ^ found) & (expected | std::uint64_t{0xFFFFFFFF});
    // Leads whose value would be overlong, a surrogate or above 0x10FFFF, by
    // the lead's two halves and the high half of the byte after it: a bit of
    // each kLead*/kNextHigh row that all three have (non-zero only at leads).
    const TBytes32 next = TBytes32::Load(p + 1);
    const TBytes32 bad = Shuffle(TBytes32::LoadTable(kLeadHigh), HighNibbles(bytes)) &
                         Shuffle(TBytes32::LoadTable(kLeadLow), LowNibbles(bytes)) &
                         Shuffle(TBytes32::LoadTable(kNextHigh), HighNibbles(next));
    if (mismatch != 0 || !_mm256_testz_si256(bad.v, bad.v)) {
      anomaly = true;
      break;
    }
    // Every byte that is no continuation byte gives a unit, and so does the
    // byte after a 4-byte lead (the low surrogate).
    const std::uint32_t keep = ~continuation | (lead4 << 1) | split;
    if constexpr (kWrite) {
      units += KeepLanes(DecodeLanes(p), keep & 0xFFFF, out + units);
      units += KeepLanes(DecodeLanes(p + 16), keep >> 16, out + units);
    } else {
      units += std::popcount(keep);
    }
    carry = static_cast<std::uint32_t>(expected >> 32);
    split = lead4 >> 31;
    at += 32;
  }
  walk.at = at;
  walk.units = units;
  walk.carry = carry;
  walk.split = split;
  // The caller goes on in code without AVX: no dirty upper halves there.
  _mm256_zeroupper();
  return anomaly;
}

// DecodeWalk with the blocks of DecodeBlocksAVX2: a block it stops at is
// walked step by step from its first character boundary to its end, and the
// blocks go on from where those steps stopped; the steps take the text's
// last bytes too.
template <bool kWrite>
std::int64_t WalkAVX2(const char* text, std::int64_t length, char16_t* out, std::int64_t room,
                      std::int64_t& consumed) {
  TBlockWalk walk;
  while (DecodeBlocksAVX2<kWrite>(text, length, out, room, walk)) {
    const std::int64_t blockEnd = walk.at + 32;
    walk.ToCharacterBoundary();
    std::int64_t step = 0;
    walk.units += DecodeWalk<kWrite, ic::simd::TBytes16>(
        text + walk.at, length - walk.at, kWrite ? out + walk.units : nullptr, room - walk.units,
        step, blockEnd - walk.at);
    walk.at += step;
    if (walk.at < blockEnd) break;  // the next character does not fit
  }
  walk.ToCharacterBoundary();
  std::int64_t step = 0;
  walk.units += DecodeWalk<kWrite, ic::simd::TBytes16>(text + walk.at, length - walk.at,
                                                       kWrite ? out + walk.units : nullptr,
                                                       room - walk.units, step, length - walk.at);
  consumed = walk.at + step;
  return walk.units;
}
#endif

// Writes the character at text[i]: a pair of surrogates as one 4-byte
// sequence, a lone surrogate as U+FFFD; returns the units it took.
inline std::int64_t EncodeOne(const char16_t* text, std::int64_t i, std::int64_t count,
                              char*& out) {
  std::uint32_t c = text[i];
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (IsHighSurrogate(static_cast<char16_t>(c)) && i + 1 < count &&
             IsLowSurrogate(text[i + 1])) {
    c = (((c & 0x3FF) << 10) | (text[i + 1] & 0x3FFu)) + 0x10000;
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  } else {
    if ((c & 0xF800) == 0xD800) c = kReplacement;
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return 1;
}

// The units from `i` on: ASCII runs in blocks of TBlock (TUnits8; TNoBlocks:
// 4 units a word), the rest one character at a time.
template <class TBlock>
char* EncodeFrom(const char16_t* text, std::int64_t i, std::int64_t count, char* out) {
  while (i < count) {
    if constexpr (TBlock::kSize == 8) {
      // ASCII runs 8 units at a time (packed to bytes).
      while (count - i >= 8 && text[i] < 0x80) {
        const TBlock units = TBlock::Load(text + i);
        if (Mask(Equal(units & TBlock::Splat(-128), TBlock::Zero())) != 0xFFFF) break;
        Narrow(units).StoreLow8(out);
        out += 8;
        i += 8;
      }
    }
    while (count - i >= 4 && text[i] < 0x80 && AsciiWord16(text + i)) {
      out[0] = static_cast<char>(text[i]);
      out[1] = static_cast<char>(text[i + 1]);
      out[2] = static_cast<char>(text[i + 2]);
      out[3] = static_cast<char>(text[i + 3]);
      out += 4;
      i += 4;
    }
    // Units outside the surrogates by one 4-byte store each, advanced by
    // their length: at least one byte of the output is left per unit left,
    // so with 4 units left the store stays inside it.
    while (count - i >= 4) {
      const std::uint32_t u = text[i];
      if (u < 0x80 || (u & 0xF800) == 0xD800) break;  // to the ASCII runs, or a pair
      const std::uint32_t two = (0xC0 | (u >> 6)) | ((0x80 | (u & 0x3F)) << 8);
      const std::uint32_t three =
          (0xE0 | (u >> 12)) | ((0x80 | ((u >> 6) & 0x3F)) << 8) | ((0x80 | (u & 0x3F)) << 16);
      const std::uint32_t word = u < 0x800 ? two : three;
      // The bytes in memory order, the first lowest.
      const unsigned char bytes[4] = {static_cast<unsigned char>(word),
                                      static_cast<unsigned char>(word >> 8),
                                      static_cast<unsigned char>(word >> 16), 0};
      std::memcpy(out, bytes, 4);
      out += 2 + static_cast<int>(u >= 0x800);
      ++i;
    }
    if (i >= count) break;
    i += EncodeOne(text, i, count, out);
  }
  return out;
}

#if defined(IC_SIMD_HAS_AVX2)
// The byte shuffles that pack four sequences of one to three bytes, each in
// the low bytes of its 32-bit lane, into consecutive bytes. Index: lane k's
// length minus one in bits 2k and 2k + 1.
struct TPackTable {
  alignas(16) unsigned char shuffle[256][16];
  unsigned char length[256];
};

constexpr TPackTable MakePackTable() {
  TPackTable table{};
  for (int index = 0; index < 256; ++index) {
    int at = 0;
    for (int lane = 0; lane < 4; ++lane) {
      const int length = std::min(((index >> (2 * lane)) & 3) + 1, 3);
      for (int b = 0; b < length; ++b)
        table.shuffle[index][at++] = static_cast<unsigned char>(4 * lane + b);
    }
    table.length[index] = static_cast<unsigned char>(at);
    while (at < 16) table.shuffle[index][at++] = 0x80;  // a zero byte
  }
  return table;
}

constexpr TPackTable kPackTable = MakePackTable();

// Bit k of a 4-bit mask moved to bit 2k.
constexpr unsigned char kSpreadBits[16] = {0,  1,  4,  5,  16, 17, 20, 21,
                                           64, 65, 68, 69, 80, 81, 84, 85};

// EncodeFrom with blocks of 16 ASCII units packed at once and blocks of 8
// units outside the surrogates encoded in 32-bit lanes and packed by a table
// shuffle; a block with a surrogate goes character by character.
IC_SIMD_TARGET_AVX2 char* EncodeAVX2(const char16_t* text, std::int64_t count, char* out) {
  std::int64_t i = 0;
  // Each unit left takes at least one byte of the output, so with 24 units
  // left every 16-byte store of a block (the second one 4 units in) stays
  // inside an output of exactly the encoded size.
  while (count - i >= 24) {
    const __m256i sixteen = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    if (_mm256_testz_si256(sixteen, _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(out),
          _mm_packus_epi16(_mm256_castsi256_si128(sixteen), _mm256_extracti128_si256(sixteen, 1)));
      out += 16;
      i += 16;
      continue;
    }
    const __m128i eight = _mm256_castsi256_si128(sixteen);
    const __m128i surrogates =
        _mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xF800))),
                        _mm_set1_epi16(static_cast<short>(0xD800)));
    if (!_mm_testz_si128(surrogates, surrogates)) {
      for (const std::int64_t stop = i + 8; i < stop;) i += EncodeOne(text, i, count, out);
      continue;
    }
    const __m256i u = _mm256_cvtepu16_epi32(eight);
    const __m256i bits6 = _mm256_set1_epi32(0x3F);
    const __m256i marker = _mm256_set1_epi32(0x80);
    const __m256i last = _mm256_or_si256(_mm256_and_si256(u, bits6), marker);
    const __m256i middle =
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), bits6), marker);
    // The bytes in memory order, the first lowest.
    const __m256i two =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xC0)),
                        _mm256_slli_epi32(last, 8));
    const __m256i three =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_set1_epi32(0xE0)),
                        _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(last, 16)));
    const __m256i isTwo = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F));
    const __m256i isThree = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
    const __m256i words = _mm256_blendv_epi8(_mm256_blendv_epi8(u, two, isTwo), three, isThree);
    const auto twoMask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(isTwo)));
    const auto threeMask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(isThree)));
    const unsigned low = kSpreadBits[twoMask & 15] + kSpreadBits[threeMask & 15];
    const unsigned high = kSpreadBits[twoMask >> 4] + kSpreadBits[threeMask >> 4];
    const __m256i shuffle = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(kPackTable.shuffle[low]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kPackTable.shuffle[high])), 1);
    const __m256i packed = _mm256_shuffle_epi8(words, shuffle);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    out += kPackTable.length[low];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(packed, 1));
    out += kPackTable.length[high];
    i += 8;
  }
  // The rest runs in SSE code: leave the upper halves clean (no transition
  // penalty there and in the caller).
  _mm256_zeroupper();
  return EncodeFrom<ic::simd::TUnits8>(text, i, count, out);
}
#endif

}  // namespace

std::int64_t Utf8LengthOfUtf16(const char16_t* text, std::int64_t count) {
  // One byte per unit, one more from 0x80 and one more from 0x800: right for
  // every unit outside a pair, lone surrogates included (three bytes, as
  // U+FFFD). A pair counts 3 + 3 that way but takes 4, so each pair gives back
  // 2. A high surrogate directly followed by a low one is always a pair (a
  // low surrogate never opens one), so pairs are counted position by
  // position, in a chunk that holds a surrogate at all. The sums have no
  // branch, so the compiler vectorises them; they run in 32 bits over chunks
  // that cannot overflow them.
  if (count <= 0) return 0;
  std::int64_t bytes = count;
  constexpr std::int64_t kChunk = std::int64_t{1} << 24;
  for (std::int64_t start = 0; start < count; start += kChunk) {
    const std::int64_t stop = std::min(count, start + kChunk);
    std::uint32_t extra = 0;
    std::uint32_t surrogates = 0;
    for (std::int64_t i = start; i < stop; ++i) {
      const unsigned unit = text[i];
      extra += static_cast<std::uint32_t>(unit >= 0x80) + static_cast<std::uint32_t>(unit >= 0x800);
      surrogates |= static_cast<std::uint32_t>((unit & 0xF800) == 0xD800);
    }
    // Pairs that start in this chunk, looked for only when it holds a
    // surrogate; the unit after the last one is read only when it belongs to
    // the text.
    std::uint32_t pairs = 0;
    if (surrogates != 0) {
      const std::int64_t pairStop = std::min(stop, count - 1);
      for (std::int64_t i = start; i < pairStop; ++i) {
        pairs += static_cast<std::uint32_t>(IsHighSurrogate(text[i])) &
                 static_cast<std::uint32_t>(IsLowSurrogate(text[i + 1]));
      }
    }
    bytes += static_cast<std::int64_t>(extra) - 2 * static_cast<std::int64_t>(pairs);
  }
  return bytes;
}

char* EncodeUtf16AsUtf8(const char16_t* text, std::int64_t count, char* out) {
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) return EncodeAVX2(text, count, out);
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    return EncodeFrom<ic::simd::TUnits8>(text, 0, count, out);
  }
#endif
  return EncodeFrom<ic::simd::TNoBlocks>(text, 0, count, out);
}

std::int64_t Utf16LengthOfUtf8(const char* text, std::int64_t length) {
  std::int64_t consumed = 0;
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) {
    return WalkAVX2<false>(text, length, nullptr, INT64_MAX, consumed);
  }
#endif
  // (Counting widens nothing: one form below AVX2.)
  return DecodeWalk<false, ic::simd::TNoBlocks>(text, length, nullptr, INT64_MAX, consumed, length);
}

char16_t* DecodeUtf8AsUtf16(const char* text, std::int64_t length, char16_t* out) {
  std::int64_t consumed = 0;
  return out + DecodeUtf8AsUtf16Bounded(text, length, out, INT64_MAX, consumed);
}

std::int64_t DecodeUtf8AsUtf16Bounded(const char* text, std::int64_t length, char16_t* out,
                                      std::int64_t capacity, std::int64_t& consumed) {
#if defined(IC_SIMD_HAS_AVX2)
  if (ic::simd::Runs(ic::simd::TLevel::AVX2)) {
    return WalkAVX2<true>(text, length, out, capacity, consumed);
  }
#endif
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    return DecodeWalk<true, ic::simd::TBytes16>(text, length, out, capacity, consumed, length);
  }
#endif
  return DecodeWalk<true, ic::simd::TNoBlocks>(text, length, out, capacity, consumed, length);
}

}  // namespace ic::textservices
