// The parts of ICString's declaration that are not the class: the argument
// concepts of its overload sets, the extra fields of TLightStorage strings, the
// byte movers that its inline members share, the adapters of Replace's
// arguments, and the sizes of characters and texts that its members work
// with. ic/core/string.h includes this header; nothing else needs to.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ic/core/char_traits.h"

// Storage policy tags (ic/core/string.h).
struct TUniqueStorage;
struct TSharedStorage;
struct TLightStorage;

template <class TChar, class TStorage>
class ICString;
template <class TChar>
class ICStringBuilder;

namespace ic::detail {

// An integer argument other than int64_t (and bool): members that take either
// an end pointer or an int64_t length forward these to the length form, so that
// a literal such as 0 is a length and never an ambiguous null pointer.
template <class T>
concept TOtherInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, std::int64_t>;

// The fields a TLightStorage string keeps besides its data pointer; empty for
// the other policies, so their objects are one pointer.
template <class TChar, class TStorage>
struct TLightFields {
  static TLightFields MovedFrom(const TLightFields&) { return {}; }
  static TLightFields Borrowing(bool) { return {}; }
};

template <class TChar>
struct TLightFields<TChar, TLightStorage> {
  // Inline room: one UTF-8 sequence and its terminator, or one UTF-16 unit and
  // its terminator.
  static constexpr int kInlineUnits = sizeof(TChar) == 1 ? 5 : 2;

  bool Heap = true;          // set: owns a block or points at TNullData
  std::int64_t Length = -1;  // length while Heap is clear; negative = uncounted
  // kInlineUnits used, the buffer filling the object's last word (which
  // would be padding otherwise), so that it is cleared and copied in one
  // store.
  TChar Inline[sizeof(std::uint64_t) / sizeof(TChar)] = {};

  TLightFields() = default;
  // The fields of a move's target: `source`'s heap flag and cached length,
  // each read as wide as it was written (a source made just before, as a
  // vector's push_back gets it, then forwards from its stores) and before
  // anything is stored; the inline buffer empty (a move from inline text
  // copies it).
  static TLightFields MovedFrom(const TLightFields& source) {
    return TLightFields(source.Heap, source.Length);
  }
  // The fields of a string that borrows a text (`borrowed`, length
  // uncounted) or, for a null text, stays on TNullData: each stored once.
  static TLightFields Borrowing(bool borrowed) { return TLightFields(!borrowed, -1); }

 private:
  TLightFields(bool heap, std::int64_t length) : Heap(heap), Length(length) {}
};

// The first and the last word of `bytes` bytes (sizeof(TWord) <= bytes <=
// 2 * sizeof(TWord)): both loaded, then both stored.
template <class TWord>
inline void MoveHeadAndTail(unsigned char* d, const unsigned char* s, std::size_t bytes) {
  TWord head;
  TWord tail;
  std::memcpy(&head, s, sizeof head);
  std::memcpy(&tail, s + bytes - sizeof tail, sizeof tail);
  std::memcpy(d, &head, sizeof head);
  std::memcpy(d + bytes - sizeof tail, &tail, sizeof tail);
}

// memmove of `bytes` bytes, with the short pieces a writer appends most
// (up to 16 bytes) copied inline: every byte is loaded before any is stored,
// so the ranges may overlap.
[[gnu::always_inline]] inline void MoveSmallOrLarge(void* to, const void* from, std::size_t bytes) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (bytes > 16) {
    std::memmove(d, s, bytes);
  } else if (bytes >= 8) {
    MoveHeadAndTail<std::uint64_t>(d, s, bytes);
  } else if (bytes >= 4) {
    MoveHeadAndTail<std::uint32_t>(d, s, bytes);
  } else if (bytes > 0) {
    const unsigned char first = s[0];
    const unsigned char middle = s[bytes / 2];
    const unsigned char last = s[bytes - 1];
    d[0] = first;
    d[bytes / 2] = middle;
    d[bytes - 1] = last;
  }
}

// Writes `count` copies of `unit` from `dst` on (no terminator). Runs up to
// 32 bytes, the common case of pads and fills, take a few overlapping word
// stores instead of a call; longer ones a memset or a unit fill.
template <class TChar>
inline void FillUnits(TChar* dst, TChar unit, std::int64_t count) {
  if (count <= 0) return;
  const auto bytes = static_cast<std::size_t>(count) * sizeof(TChar);
  if (bytes > 32) {
    if constexpr (sizeof(TChar) == 1) {
      std::memset(dst, static_cast<unsigned char>(unit), bytes);
    } else {
      std::fill_n(dst, count, unit);
    }
    return;
  }
  if (bytes < 4) {
    for (std::int64_t i = 0; i < count; ++i) dst[i] = unit;
    return;
  }
  // The unit in every lane of a word: the same bytes in either byte order,
  // and every store below starts at a whole unit.
  constexpr std::uint64_t kLanes = sizeof(TChar) == 1 ? 0x0101010101010101u : 0x0001000100010001u;
  const std::uint64_t word =
      kLanes * static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<TChar>>(unit));
  auto* d = reinterpret_cast<unsigned char*>(dst);
  if (bytes >= 8) {
    std::memcpy(d, &word, 8);
    std::memcpy(d + bytes - 8, &word, 8);
    if (bytes > 16) {
      std::memcpy(d + 8, &word, 8);
      std::memcpy(d + bytes - 16, &word, 8);
    }
  } else {
    const auto half = static_cast<std::uint32_t>(word);
    std::memcpy(d, &half, 4);
    std::memcpy(d + bytes - 4, &half, 4);
  }
}

// A single-character argument of the search and suffix members: char (its
// byte value), char16_t or char32_t. Other integers are not characters here.
template <class T>
concept TCharArgument =
    std::same_as<T, char> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// The value a character argument stands for: a char as U+0000-U+00FF.
template <TCharArgument T>
constexpr char32_t CharArgumentValue(T c) {
  if constexpr (std::same_as<T, char>) {
    return static_cast<unsigned char>(c);
  } else {
    return c;
  }
}

// A pattern or replacement argument of ICString::Replace: a TUniqueStorage or
// TSharedStorage string, a builder, or a NUL-terminated text (null included).
template <class T, class TChar>
concept TReplaceArgument = std::same_as<T, ICString<TChar, TUniqueStorage>> ||
                           std::same_as<T, ICString<TChar, TSharedStorage>> ||
                           std::same_as<T, ICStringBuilder<TChar>> ||
                           std::same_as<std::decay_t<T>, const TChar*> ||
                           std::same_as<std::decay_t<T>, TChar*> ||
                           std::same_as<T, std::nullptr_t>;

// Points `text` at the units of a Replace argument and returns their length
// in code units: a string's whole text, a builder's flattened text, a
// NUL-terminated text measured to its terminator (0 for null).
template <class TChar, class TStorage>
std::int64_t ReplaceArgumentText(const ICString<TChar, TStorage>& source, const TChar*& text) {
  text = source.c_str();
  return source.GetLength();
}
template <class TChar>
std::int64_t ReplaceArgumentText(const ICStringBuilder<TChar>& source, const TChar*& text) {
  source.Flatten();
  text = source.Flattened.c_str();
  return source.Flattened.GetLength();
}
template <class TChar>
std::int64_t ReplaceArgumentText(const TChar* source, const TChar*& text) {
  text = source;
  return source == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(source));
}
template <class TChar>
std::int64_t ReplaceArgumentText(std::nullptr_t, const TChar*& text) {
  text = nullptr;
  return 0;
}

// The room in code units that one character takes in a TChar string (at least
// 1, so that the empty text has room too): a char 1, or 2 for 0x80-0xFF in
// char strings (its two-byte UTF-8 form); a codepoint 1 to 4 in char strings
// by value range alone (also for values without a UTF-8 form), 1 or 2 (a
// surrogate pair for 0x10000-0x10FFFF) in wide strings.
template <class TChar>
constexpr std::int64_t RoomForChar(char c) {
  return sizeof(TChar) == 1 && static_cast<unsigned char>(c) >= 0x80 ? 2 : 1;
}
template <class TChar>
constexpr std::int64_t RoomForCodepoint(char32_t codepoint) {
  if constexpr (sizeof(TChar) == 1) {
    return codepoint < 0x80 ? 1 : codepoint < 0x800 ? 2 : codepoint < 0x10000 ? 3 : 4;
  } else {
    return codepoint >= 0x10000 && codepoint <= 0x10FFFF ? 2 : 1;
  }
}

// The units a text measures: `count` when 0 or more, else its length up to
// the first zero unit (0 for null).
template <class TChar>
std::int64_t MeasureText(const TChar* text, std::int64_t count) {
  if (count >= 0) return count;
  return text == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
}

// Code units from `from` to `to`, from their byte distance (an odd byte of a
// wide distance dropped).
template <class TChar>
std::int64_t UnitDistance(const TChar* from, const TChar* to) {
  const auto bytes = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(to) -
                                               reinterpret_cast<std::uintptr_t>(from));
  return bytes / static_cast<std::int64_t>(sizeof(TChar));
}

}  // namespace ic::detail
