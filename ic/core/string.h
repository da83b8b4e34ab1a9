// ICString: the library's string class template.
//
// ICString<TChar, TStorage> holds UTF-8 text (TChar = char) or UTF-16 text
// (TChar = char16_t) under one of three storage policies:
//
//   TUniqueStorage  one owner per block; copies are deep. ICStringInline is its
//                   variant with a character buffer inside the object.
//   TSharedStorage  copy-on-write; copies share the block and count owners in
//                   the header's policy word (up to 0xFFFF more owners).
//   TLightStorage   a 32-byte object that borrows text or keeps one character
//                   inline, and takes a block of its own on its first write.
//
// Lengths, capacities and positions count code units (bytes for char, 16-bit
// units for char16_t) and never include the terminator. The data pointer always
// points at text that ends in a zero unit; empty strings that own nothing point
// at the shared `TNullData` block of their character type.
//
// The class is declared here completely, member by member, in sections by
// subsystem; each section names the folder whose topic files define it. The
// library instantiates the six combinations once (ic/core/instantiate_*.cpp);
// the extern template declarations at the end keep users from instantiating
// them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ic/core/string_block.h"

// Storage policy tags.
struct TUniqueStorage {};
struct TSharedStorage {};
struct TLightStorage {};

namespace ic::detail {

// The fields a TLightStorage string keeps besides its data pointer; empty for
// the other policies, so their objects are one pointer.
template <class TChar, class TStorage>
struct TLightFields {};

template <class TChar>
struct TLightFields<TChar, TLightStorage> {
  // Inline room: one UTF-8 sequence and its terminator, or one UTF-16 unit and
  // its terminator.
  static constexpr int kInlineUnits = sizeof(TChar) == 1 ? 5 : 2;

  bool Heap = true;          // set: owns a block or points at TNullData
  std::int64_t Length = -1;  // length while Heap is clear; negative = uncounted
  TChar Inline[kInlineUnits] = {};
};

}  // namespace ic::detail

template <class TChar, class TStorage>
class ICString {
 public:
  using TCharType = TChar;
  using TStorageType = TStorage;

  static constexpr bool kUnique = std::is_same_v<TStorage, TUniqueStorage>;
  static constexpr bool kShared = std::is_same_v<TStorage, TSharedStorage>;
  static constexpr bool kLight = std::is_same_v<TStorage, TLightStorage>;

  // Policy word bits of TUniqueStorage blocks.
  static constexpr std::uint16_t kInlineCapable = 1;  // block of an ICStringInline object
  static constexpr std::uint16_t kNotOwned = 2;       // that object's own buffer

  // ---- String block, null data and allocation (ic/core/string_block.ipp) ----

  // The process-wide empty string of this combination; it points at TNullData
  // and is never written. Defined for TUniqueStorage and TSharedStorage.
  static const ICString EmptyString;

  // An empty string on TNullData. Allocates nothing.
  constexpr ICString() noexcept : m_pData(NullChars()) {}

  // Releases the storage by the policy's rule: TNullData, an inline buffer,
  // borrowed text and blocks still shared with other owners are not freed.
  ~ICString();

  // Copies are specified with construction and assignment.
  ICString(const ICString&) = delete;
  ICString& operator=(const ICString&) = delete;

  // The length in code units. An uncounted length is counted up to the first
  // zero unit and stored, so even this query writes the header.
  std::int64_t GetLength() const;
  // Same as GetLength.
  std::int64_t Length() const { return GetLength(); }

  // The stored length without counting: -1 when it is marked uncounted.
  std::int64_t _GetStoredLength() const;

  // Stores the length (end minus data pointer, or a count) without writing a
  // terminator. Not for TNullData.
  void _SetLength(const TChar* end);
  void _SetLength(std::int64_t length);

  // Sets the policy word of the string's block to 0.
  void _ClearPolicyWord();

  // Points the string at a fresh block of capacity n (0 or more) without
  // releasing what it pointed at; the length is uncounted and the character
  // area uninitialised. Leaves the string unchanged when the allocation throws.
  void _AllocateStorage(std::int64_t n);

  // TUniqueStorage: drops the storage and leaves the string empty; an
  // ICStringInline object goes back to its own buffer.
  void _FreeStorage() requires kUnique;

  // Small header queries.
  std::uint16_t* _GetFlagsWord() const;
  std::int32_t* _GetCapacityWord() const;
  bool _IsLongHeader() const;
  // Header size in char16_t units: 5 for the short form, 9 for the long form.
  static constexpr std::int64_t _GetHeaderUnits(bool longHeader) { return longHeader ? 9 : 5; }
  TChar* _GetBlockStart() const;
  bool _IsNullData() const { return m_pData == NullChars(); }
  bool _IsNotOwned() const;

  // The text, always terminated.
  const TChar* c_str() const { return m_pData; }
  // The capacity in code units (0 for TNullData, borrowed and inline text).
  std::int64_t _GetCapacity() const;

  // The character area of TNullData for this character type.
  static constexpr TChar* NullChars() { return const_cast<TChar*>(TNullData<TChar>::Block.Chars); }

 protected:
  // True when the data pointer is a block header's character area (always for
  // TUniqueStorage and TSharedStorage; for TLightStorage while Heap is set).
  bool _HasBlock() const;

  // Releases the storage by the policy's rule, without resetting the pointer.
  void _Release();

  TChar* m_pData;
  [[no_unique_address]] ic::detail::TLightFields<TChar, TStorage> m_Light;
};

template <class TChar, int N>
class ICStringInline;

// Where the inline header and buffer of every ICStringInline object lie.
struct ICStringInlineLayout {
  static constexpr std::ptrdiff_t kHeaderOffset = sizeof(void*);
  static constexpr std::ptrdiff_t kBufferOffset = kHeaderOffset + TStringHeader::kShortBytes;

  // The inline buffer of the ICStringInline object that `string` is.
  template <class TChar>
  static TChar* Buffer(ICString<TChar, TUniqueStorage>* string) {
    return reinterpret_cast<TChar*>(reinterpret_cast<unsigned char*>(string) + kBufferOffset);
  }

  // True when ICStringInline<TChar, N> puts its header and buffer there.
  template <class TChar, int N>
  static constexpr bool Check() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    using T = ICStringInline<TChar, N>;
    return offsetof(T, m_nInlineLength) == kHeaderOffset &&
           offsetof(T, m_nInlineCapacity) == kHeaderOffset + 4 &&
           offsetof(T, m_nInlinePolicyWord) == kHeaderOffset + 8 &&
           offsetof(T, m_aInlineBuffer) == kBufferOffset;
#pragma GCC diagnostic pop
  }
};

// A TUniqueStorage string with a buffer of N code units inside the object.
// While the text fits it lives in the buffer, which carries a short header like
// any block (policy word 3); longer text moves to heap blocks with policy word 1.
// Code that does not know N finds the buffer at a fixed offset from the object
// (ICStringInlineLayout::kBufferOffset) and reads N from its header.
template <class TChar, int N>
class ICStringInline : public ICString<TChar, TUniqueStorage> {
  using TBase = ICString<TChar, TUniqueStorage>;

 public:
  static_assert(N > 0, "ICStringInline needs room for at least one code unit");

  ICStringInline() noexcept
      : m_nInlineLength(0),
        m_nInlineCapacity(N),
        m_nInlinePolicyWord(TBase::kInlineCapable | TBase::kNotOwned) {
    static_assert(ICStringInlineLayout::Check<TChar, N>());
    m_aInlineBuffer[0] = 0;
    this->m_pData = m_aInlineBuffer;
  }

  ICStringInline(const ICStringInline&) = delete;
  ICStringInline& operator=(const ICStringInline&) = delete;

  // The object's own buffer.
  TChar* _GetInlineBuffer() { return m_aInlineBuffer; }

 private:
  friend struct ICStringInlineLayout;

  std::int32_t m_nInlineLength;
  std::int32_t m_nInlineCapacity;
  std::uint16_t m_nInlinePolicyWord;
  TChar m_aInlineBuffer[N + 1];
};

static_assert(sizeof(ICString<char, TUniqueStorage>) == sizeof(void*));
static_assert(sizeof(ICString<char16_t, TSharedStorage>) == sizeof(void*));
static_assert(sizeof(ICString<char, TLightStorage>) == 32);
static_assert(sizeof(ICString<char16_t, TLightStorage>) == 32);

template <>
const ICString<char, TUniqueStorage> ICString<char, TUniqueStorage>::EmptyString;
template <>
const ICString<char, TSharedStorage> ICString<char, TSharedStorage>::EmptyString;
template <>
const ICString<char16_t, TUniqueStorage> ICString<char16_t, TUniqueStorage>::EmptyString;
template <>
const ICString<char16_t, TSharedStorage> ICString<char16_t, TSharedStorage>::EmptyString;

extern template class ICString<char, TUniqueStorage>;
extern template class ICString<char, TSharedStorage>;
extern template class ICString<char, TLightStorage>;
extern template class ICString<char16_t, TUniqueStorage>;
extern template class ICString<char16_t, TSharedStorage>;
extern template class ICString<char16_t, TLightStorage>;

using ICStringA = ICString<char, TUniqueStorage>;
using ICStringW = ICString<char16_t, TUniqueStorage>;
