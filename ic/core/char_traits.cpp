// The per-character-type operations of TCharTraits that are not one-liners.
#include "ic/core/char_traits.h"

#include <algorithm>
#include <cstring>

#include "ic/core/case_mapping.h"
#include "ic/core/simd_blocks.h"
#include "ic/core/utf16_case.h"
#include "ic/core/utf8_case.h"

char32_t TCharTraits<char>::FoldUp(char32_t codepoint) {
  return CodepointToUpper(codepoint);
}

void TCharTraits<char>::MapCaseQuick(char* text, std::int64_t length, bool lower) {
  MapUTF8CaseInPlace(text, length, lower);
}

std::int64_t TCharTraits<char>::MapCaseFull(char* text, std::int64_t length, bool lower) {
  return MapUTF8CaseFull(text, length, lower);
}

std::unique_ptr<char[]> TCharTraits<char>::MapCaseGrown(const char* text, std::int64_t& length,
                                                        bool lower) {
  return MapUTF8CaseGrown(text, length, lower);
}

void TCharTraits<char>::ReverseUnits(char* begin, char* end) {
  // Each sequence of the range (as the forward walk reads it, cut at `end`)
  // is put into reverse order first, so that reversing the whole range puts
  // it back into its own order at its new place.
  for (char* p = begin; p < end;) {
    const std::int64_t length = ReadUTF8Sequence(p, end).length;
    if (length == 0) {
      ++p;  // a zero unit inside the range is data: one unit of its own
      continue;
    }
    if (length > 1) std::reverse(p, p + length);
    p += length;
  }
  std::reverse(begin, end);
}

char16_t TCharTraits<char16_t>::FoldUp(char16_t unit) {
  return UTF16UnitToUpper(unit);
}

namespace {

// Four UTF-16 units read as one word, in memory order.
std::uint64_t LoadUnits(const char16_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

constexpr std::uint64_t kEveryUnit = 0x0001000100010001u;
constexpr std::uint64_t kUnitBit7 = kEveryUnit * 0x80;
// Set in a word of four units when some unit is 0x80 or above.
constexpr std::uint64_t kNotASCII = kEveryUnit * 0xFF80;

// The case of four ASCII units: 'A'-'Z' (lower) or 'a'-'z' (upper) flip bit 5.
std::uint64_t MapASCIIUnits(std::uint64_t word, bool lower) {
  const std::uint64_t first = kEveryUnit * (lower ? 'A' : 'a');
  const std::uint64_t last = kEveryUnit * (lower ? 'Z' : 'z');
  // Units below 0x80 plus (0x80 - bound) set bit 7 exactly when they reach
  // the bound, without a carry out of the unit.
  const std::uint64_t letters =
      (word + (kUnitBit7 - first)) & ~(word + (kUnitBit7 - last - kEveryUnit)) & kUnitBit7;
  return word ^ (letters >> 2);
}

char16_t MapASCIIUnit(char16_t unit, bool lower) {
  const char16_t first = lower ? u'A' : u'a';
  return static_cast<unsigned>(unit - first) < 26u ? static_cast<char16_t>(unit ^ 0x20) : unit;
}

// ASCII units of [text, text + length) by MapASCIIUnits, four at a time; every
// other unit through `other`.
template <class TOther>
void MapUnits(char16_t* text, std::int64_t length, bool lower, TOther other) {
  std::int64_t i = 0;
  while (i < length) {
    if (length - i >= 4) {
      const std::uint64_t word = LoadUnits(text + i);
      if ((word & kNotASCII) == 0) {
        const std::uint64_t mapped = MapASCIIUnits(word, lower);
        if (mapped != word) std::memcpy(text + i, &mapped, sizeof mapped);
        i += 4;
        continue;
      }
    }
    const char16_t unit = text[i];
    text[i] = unit < 0x80 ? MapASCIIUnit(unit, lower) : other(unit);
    ++i;
  }
}

// Maps 'a'-'z' (upper) or 'A'-'Z' (lower) of [text, text + length) and leaves
// every other unit, ASCII or not, as it is: eight units a step where SSE2
// runs (a step that changes nothing stores nothing), one by one for the rest.
void MapASCIILettersOnly(char16_t* text, std::int64_t length, bool lower) {
  std::int64_t i = 0;
#if defined(IC_SIMD_HAS_SSE2)
  if (ic::simd::Runs(ic::simd::TLevel::SSE2)) {
    using ic::simd::TUnits8;
    // unit - first, biased by 0x8000, is below 0x8000 + 26 as a signed value
    // exactly when unit - first is 0..25 unsigned.
    const TUnits8 first = TUnits8::Splat(lower ? 'A' : 'a');
    const TUnits8 bias = TUnits8::Splat(0x8000);
    const TUnits8 limit = TUnits8::Splat(0x8000 + 26);
    const TUnits8 flip = TUnits8::Splat(0x20);
    for (; length - i >= 8; i += 8) {
      const TUnits8 units = TUnits8::Load(text + i);
      const TUnits8 letters = Less(Subtract(units, first) ^ bias, limit);
      if (Mask(letters) == 0) continue;
      (units ^ (letters & flip)).Store(text + i);
    }
  }
#endif
  for (; i < length; ++i) text[i] = MapASCIIUnit(text[i], lower);
}

}  // namespace

void TCharTraits<char16_t>::MapCaseQuick(char16_t* text, std::int64_t length, bool lower) {
  MapASCIILettersOnly(text, length, lower);
}

std::int64_t TCharTraits<char16_t>::MapCaseFull(char16_t* text, std::int64_t length, bool lower) {
  if (length <= 0) return length;
  // In the "C" and "POSIX" locales the runtime changes ASCII letters only:
  // the same result without a call per unit.
  if (UTF16CaseIsASCIIOnly()) {
    MapASCIILettersOnly(text, length, lower);
    return length;
  }
  const auto viaRuntime = [lower](char16_t unit) {
    return lower ? UTF16UnitToLower(unit) : UTF16UnitToUpper(unit);
  };
  // The C runtime maps ASCII letters as ASCII in every locale except those
  // with a dotted and a dotless i (towupper('i') is U+0130 in Turkish): one
  // question per text decides whether ASCII may skip the call.
  if (viaRuntime(lower ? u'I' : u'i') != (lower ? u'i' : u'I')) {
    for (std::int64_t i = 0; i < length; ++i) text[i] = viaRuntime(text[i]);
    return length;
  }
  if (length < 256) {
    MapUnits(text, length, lower, viaRuntime);
    return length;
  }
  // Long texts repeat their letters: the runtime's answers for other units
  // are kept in a small table indexed by the unit's low byte (the locale does
  // not change during the call; an empty slot holds unit 0, never asked).
  struct TSlot {
    char16_t unit;
    char16_t mapped;
  };
  TSlot slots[256] = {};
  MapUnits(text, length, lower, [&](char16_t unit) {
    TSlot& slot = slots[unit & 0xFF];
    if (slot.unit != unit) slot = {unit, viaRuntime(unit)};
    return slot.mapped;
  });
  return length;
}

std::unique_ptr<char16_t[]> TCharTraits<char16_t>::MapCaseGrown(const char16_t* /*text*/,
                                                                std::int64_t& /*length*/,
                                                                bool /*lower*/) {
  return nullptr;
}

void TCharTraits<char16_t>::ReverseUnits(char16_t* begin, char16_t* end) {
  std::reverse(begin, end);
}
