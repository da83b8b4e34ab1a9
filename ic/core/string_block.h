// The character block behind every string that owns storage.
//
// A block is one array allocation of code units: a `TStringHeader` followed by
// the character area (capacity + 1 units: the text, its terminator and the
// room after it). A string object keeps only a pointer to the first character;
// the header is found by stepping back from it.
//
// Short form (capacity 0..0x7FFFFFFF), 10 bytes, in order:
//   length      int32   code units before the terminator; INT32_MIN = uncounted
//   capacity    int32   code units the area holds besides the terminator
//   policy word uint16  meaning set by the storage policy
// Long form (larger capacities), 18 bytes, in order:
//   length low, capacity low  uint32  low halves of the negated 64-bit values
//   length high, capacity high int32  high halves; INT32_MIN = uncounted
//   policy word               uint16
// The last three fields sit at the same distance from the first character in
// both forms; a block is long exactly when the capacity field is negative.
//
// Header fields are not aligned to their width in general, so they are read
// and written through memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TStringHeader {

inline constexpr std::ptrdiff_t kShortBytes = 10;
inline constexpr std::ptrdiff_t kLongBytes = 18;
inline constexpr std::int32_t kUncounted = INT32_MIN;
inline constexpr std::int64_t kMaxShortCapacity = 0x7FFFFFFF;

// Byte distances of the fields before the first character.
inline constexpr std::ptrdiff_t kPolicyWordAt = 2;
inline constexpr std::ptrdiff_t kCapacityAt = 6;
inline constexpr std::ptrdiff_t kLengthAt = 10;
inline constexpr std::ptrdiff_t kCapacityLowAt = 14;
inline constexpr std::ptrdiff_t kLengthLowAt = 18;

namespace detail {
template <class T>
inline T Load(const void* chars, std::ptrdiff_t back) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(chars) - back, sizeof value);
  return value;
}
template <class T>
inline void Store(void* chars, std::ptrdiff_t back, T value) {
  std::memcpy(static_cast<unsigned char*>(chars) - back, &value, sizeof value);
}
inline std::int64_t Join(std::int32_t high, std::uint32_t low) {
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low);
}
}  // namespace detail

// True when the block uses the long header.
inline bool IsLong(const void* chars) {
  return detail::Load<std::int32_t>(chars, kCapacityAt) < 0;
}

// Header size in bytes of the block the characters belong to.
inline std::ptrdiff_t HeaderBytes(const void* chars) {
  return IsLong(chars) ? kLongBytes : kShortBytes;
}

inline std::uint16_t PolicyWord(const void* chars) {
  return detail::Load<std::uint16_t>(chars, kPolicyWordAt);
}
inline void SetPolicyWord(void* chars, std::uint16_t word) {
  detail::Store(chars, kPolicyWordAt, word);
}

// Capacity in code units, not counting the terminator.
inline std::int64_t Capacity(const void* chars) {
  const auto field = detail::Load<std::int32_t>(chars, kCapacityAt);
  if (field >= 0) return field;
  return -detail::Join(field, detail::Load<std::uint32_t>(chars, kCapacityLowAt));
}

// The short form's length field: the length when it is 0 or more; negative
// for an uncounted length and for every long header.
inline std::int32_t ShortLengthField(const void* chars) {
  return detail::Load<std::int32_t>(chars, kLengthAt);
}

// Stored length in code units, or -1 when the length is marked uncounted.
inline std::int64_t StoredLength(const void* chars) {
  const auto field = detail::Load<std::int32_t>(chars, kLengthAt);
  if (field >= 0) return field;
  if (field == kUncounted) return -1;
  return -detail::Join(field, detail::Load<std::uint32_t>(chars, kLengthLowAt));
}

// Stores a length n (0 <= n <= capacity) in the block's own form.
inline void StoreLength(void* chars, std::int64_t n) {
  if (!IsLong(chars)) {
    detail::Store(chars, kLengthAt, static_cast<std::int32_t>(n));
    return;
  }
  const auto negated = static_cast<std::uint64_t>(-n);
  detail::Store(chars, kLengthLowAt, static_cast<std::uint32_t>(negated));
  detail::Store(chars, kLengthAt,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(negated >> 32)));
}

inline void MarkUncounted(void* chars) {
  detail::Store(chars, kLengthAt, kUncounted);
}

// Writes a fresh header in front of `chars`: policy word 0, capacity n, length
// uncounted. The caller has placed `chars` HeaderBytesFor(n) past the block.
inline void Initialize(void* chars, std::int64_t n) {
  if (n <= kMaxShortCapacity) {
    detail::Store(chars, kCapacityAt, static_cast<std::int32_t>(n));
  } else {
    const auto negated = static_cast<std::uint64_t>(-n);
    detail::Store(chars, kCapacityLowAt, static_cast<std::uint32_t>(negated));
    detail::Store(chars, kCapacityAt,
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(negated >> 32)));
    detail::Store(chars, kLengthLowAt, std::uint32_t{0});
  }
  SetPolicyWord(chars, 0);
  MarkUncounted(chars);
}

// Writes a short header in front of `chars`: length `length` (or uncounted
// when negative), capacity n (at most kMaxShortCapacity), policy word 0. The
// caller has placed `chars` kShortBytes past the block.
inline void InitializeShort(void* chars, std::int64_t n, std::int64_t length) {
  detail::Store(chars, kLengthAt,
                length < 0 ? kUncounted : static_cast<std::int32_t>(length));
  detail::Store(chars, kCapacityAt, static_cast<std::int32_t>(n));
  detail::Store(chars, kPolicyWordAt, std::uint16_t{0});
}

// Header size in bytes for a block of capacity n.
inline constexpr std::ptrdiff_t HeaderBytesFor(std::int64_t n) {
  return n <= kMaxShortCapacity ? kShortBytes : kLongBytes;
}

}  // namespace TStringHeader

// The shared empty block of a character type: a short header of zeros and one
// zero code unit. Every empty string that owns no block points at `Chars`. It is
// recognised by its address and is never written or freed; it is plain static
// storage with no constructor, so it is zero before any code runs.
template <class TChar>
struct alignas(8) TNullData {
  unsigned char Header[TStringHeader::kShortBytes];
  TChar Chars[1];

  static TNullData Block;

  // True when the header and the terminator are all zero.
  static bool IsAllZero() {
    for (unsigned char byte : Block.Header) {
      if (byte != 0) return false;
    }
    return Block.Chars[0] == 0;
  }
};

static_assert(offsetof(TNullData<char>, Chars) == TStringHeader::kShortBytes);
static_assert(offsetof(TNullData<char16_t>, Chars) == TStringHeader::kShortBytes);

template <>
TNullData<char> TNullData<char>::Block;
template <>
TNullData<char16_t> TNullData<char16_t>::Block;
