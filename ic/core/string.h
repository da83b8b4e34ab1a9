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
// library instantiates the six combinations once (ic/string/instantiate_*.cpp);
// the extern template declarations at the end keep users from instantiating
// them again.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <type_traits>
#include <vector>

#include "ic/core/char_traits.h"
#include "ic/core/position.h"
#include "ic/core/string_block.h"
#include "ic/core/string_detail.h"
#include "ic/core/utf8_buffer.h"

// Storage policy tags.
struct TUniqueStorage {};
struct TSharedStorage {};
struct TLightStorage {};

// Composition types (ic/compose/): number layouts, pieces and builders.
template <class TChar>
struct TDecimalFormat;
template <class TChar>
struct THexFormat;
template <class TChar>
struct TPiece;
template <class TChar>
class ICStringBuilder;
template <class TChar>
class ICCharSet;
template <class TChar, class TStorage>
class ICString;
template <class TChar, class TStorage>
class ICStringWriter;
template <class TChar>
class TBuilderSource;

namespace ic::edit {
template <class TChar>
class TEditText;  // the text an edit writes (ic/edit/edit_text.h)
}  // namespace ic::edit

// Regular-expression mask (ic/charsets/regex_mask.h).
template <class TChar>
struct TRegexMask;

// Mode bits of ICString::_ReallocateStorage. The library uses the combinations
// None, KeepContents, ExactSize | KeepContents, WriteTerminator | KeepContents
// and all three.
enum class TReallocateMode : std::uint8_t {
  None = 0,
  // Reallocate whenever the capacity differs from the size asked, so also
  // shrink; a size of 0 drops the storage.
  ExactSize = 1,
  // Write a terminator at index n after a reallocation (n = 0, or a string that
  // was on TNullData: leave the string empty).
  WriteTerminator = 2,
  // Copy the text into the new storage.
  KeepContents = 4,
};

constexpr TReallocateMode operator|(TReallocateMode a, TReallocateMode b) {
  return static_cast<TReallocateMode>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// True when `mode` holds every bit of `bits`.
constexpr bool HasModeBits(TReallocateMode mode, TReallocateMode bits) {
  return (static_cast<std::uint8_t>(mode) & static_cast<std::uint8_t>(bits)) ==
         static_cast<std::uint8_t>(bits);
}

namespace ic::charsets {
struct TTokenSpan;  // what one tokenizer scan found (ic/charsets/tokenizer.ipp)
}  // namespace ic::charsets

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
  ~ICString() {
    if constexpr (kLight) {
      if (!m_Light.Heap) return;  // borrowed or inline text: nothing to free
    }
    if (_IsNullData()) return;
    if constexpr (!kShared) {
      // A plain block (a light string's own block too) goes straight back; an
      // ICStringInline buffer stays.
      if ((TStringHeader::PolicyWord(m_pData) & kNotOwned) == 0) {
        delete[] reinterpret_cast<TChar*>(reinterpret_cast<unsigned char*>(m_pData) -
                                          TStringHeader::HeaderBytes(m_pData));
      }
    } else {
      ReleaseStorage();
    }
  }

  // Copies and moves: see "Construction and assignment" and "Moves, swap,
  // equality and accessors" below.

  // The length in code units. An uncounted length is counted up to the first
  // zero unit and stored, so even this query writes the header.
  std::int64_t GetLength() const {
    if constexpr (kLight) {
      if (!m_Light.Heap) {
        // Borrowed or inline text: the length is counted once and cached in
        // the object (the text itself is never written).
        if (m_Light.Length < 0) {
          const_cast<ICString*>(this)->m_Light.Length =
              static_cast<std::int64_t>(TCharTraits<TChar>::Length(m_pData));
        }
        return m_Light.Length;
      }
    }
    const std::int32_t stored = TStringHeader::ShortLengthField(m_pData);
    return stored >= 0 ? stored : CountLength(m_pData);
  }
  // Same as GetLength.
  std::int64_t Length() const { return GetLength(); }

  // The stored length without counting: -1 when it is marked uncounted.
  std::int64_t _GetStoredLength() const;

  // Stores the length (end minus data pointer, or a count) without writing a
  // terminator. Not for TNullData.
  void _SetLength(const TChar* end);
  void _SetLength(std::int64_t length);
  template <ic::detail::TOtherInteger TInt>
  void _SetLength(TInt length) {
    _SetLength(static_cast<std::int64_t>(length));
  }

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
  std::int64_t GetCapacity() const;

  // The character area of TNullData for this character type.
  static constexpr TChar* NullChars() { return const_cast<TChar*>(TNullData<TChar>::Block.Chars); }

 protected:
  // GetLength of the block at `chars` when its short length field does not
  // hold it: the long header's length, or an uncounted length counted and
  // stored in the header. Static and noexcept, so that a string whose length
  // is asked for needs neither its address nor a cleanup path for the call,
  // and a local one (a light borrow) lives in registers.
  static std::int64_t CountLength(TChar* chars) noexcept;

 public:
  // ---- Construction and assignment (ic/core/string_construct.ipp) ----

  // Points the string at a fresh block of exactly `length` code units holding a
  // copy of `text`, its terminator and its length, without releasing what the
  // string pointed at; a length below 1 points it at TNullData instead. A light
  // string stores the length where its heap flag says: the caller sets the flag
  // before (length in the header) or after (length in the cached length, the
  // header stays uncounted). `text` may be the string's own current text.
  [[gnu::always_inline]] void _InitStorage(const TChar* text, std::int64_t length) {
    if (length < 1) {
      m_pData = NullChars();
      return;
    }
    bool lengthInHeader = true;
    if constexpr (kLight) lengthInHeader = m_Light.Heap;
    if (length > TStringHeader::kMaxShortCapacity) {
      m_pData = NewLongCopy(text, length, lengthInHeader);
      if constexpr (kLight) {
        if (!lengthInHeader) m_Light.Length = length;
      }
      return;
    }
    // The common case in one step: short header, text, terminator. `text`
    // is read before the new block replaces m_pData; a short text (a token,
    // a word) is copied inline rather than through a call.
    TChar* const chars = NewShortBlock(length, lengthInHeader ? length : -1);
    ic::detail::MoveSmallOrLarge(chars, text, static_cast<std::size_t>(length) * sizeof(TChar));
    chars[length] = 0;
    m_pData = chars;
    if constexpr (kLight) {
      if (!lengthInHeader) m_Light.Length = length;
    }
  }

  // Copy: TUniqueStorage a block of its own; TSharedStorage shares the source's
  // block (a deep copy once it has 0xFFFF further owners); TLightStorage copies
  // an owned block into a block of its own, inline text into its own inline
  // buffer, and borrows what the source borrows (same pointer, cached length
  // copied: valid only while that text lives unchanged). Copying from an
  // ICStringInline gives a plain string.
  ICString(const ICString& source) : m_pData(NullChars()) {
    if constexpr (kShared) {
      _ShareFrom(source);
    } else if constexpr (kLight) {
      if (source.m_Light.Heap) {
        _InitStorage(source.m_pData, source.GetLength());
      } else {
        CopyLightUnowned(source);
      }
    } else {
      _InitStorage(source.m_pData, source.GetLength());
    }
  }

  // A NUL-terminated text. TUniqueStorage and TSharedStorage copy it (null or
  // "" gives TNullData). TLightStorage borrows it without copying (length
  // uncounted): the string is valid only while `text` lives unchanged; null
  // gives TNullData.
  ICString(const TChar* text)
      : m_pData(kLight && text != nullptr ? const_cast<TChar*>(text) : NullChars()),
        m_Light(ic::detail::TLightFields<TChar, TStorage>::Borrowing(text != nullptr)) {
    if constexpr (!kLight) {
      if (text != nullptr) {
        _InitStorage(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
      }
    }
  }

  // `length` code units of `text`, copied into a block of exactly that
  // capacity; a length below 1 or a null text gives TNullData. The units are
  // copied as they are, zero units included.
  ICString(const TChar* text, std::int64_t length) : m_pData(NullChars()) {
    if (text != nullptr) _InitStorage(text, length);
  }
  template <ic::detail::TOtherInteger TInt>
  ICString(const TChar* text, TInt length) : ICString(text, static_cast<std::int64_t>(length)) {}

  // The code units from `begin` up to `end` (exclusive); empty when either is
  // null or `end` is not after `begin`.
  ICString(const TChar* begin, const TChar* end);

  // The first `count` characters of `text`: in char strings a count whose
  // `inCodeUnits` is 0 counts codepoints (stopping at the terminator);
  // otherwise code units, not bounded by the terminator. TPosition::kEnd takes
  // the whole NUL-terminated text. A null text or a count of 0 or less gives
  // TNullData.
  ICString(const TChar* text, TPosition count);

  // One 8-bit character: in char strings 0x80-0xFF becomes its two-byte UTF-8
  // form (U+0080-U+00FF), in wide strings the unit of the same value. A zero
  // char gives the empty text (in a block of capacity 1). TLightStorage keeps
  // the character in its inline buffer and allocates nothing.
  explicit ICString(char c);
  // Wide strings: one UTF-16 unit, stored as it is (surrogates too); zero
  // gives the empty text. TLightStorage keeps it inline.
  explicit ICString(char16_t unit) requires(sizeof(TChar) == 2);

  // One codepoint, in a block of exactly the room it needs: 1 to 4 bytes in
  // char strings, 1 unit or a surrogate pair above 0xFFFF in wide strings. A
  // value without a UTF form (above 0x10FFFF; in char strings also
  // 0xD800-0xDFFF) and 0 give the empty text; wide strings store a surrogate
  // value as one unit. Every policy takes a block.
  explicit ICString(char32_t codepoint);

  // Other integer types would pick a character overload by accident (and 0
  // would be ambiguous with a null text): pass char, char16_t or char32_t.
  template <ic::detail::TOtherInteger TInt>
  explicit ICString(TInt) = delete;

  // TUniqueStorage: an empty string with a block for `size` (a size in
  // codepoints reserves 4 bytes each in char strings), length 0; with
  // `zeroFill` every unit of the block is zero. A size of 0 or less gives
  // TNullData.
  explicit ICString(TPosition size, bool zeroFill) requires(kUnique);

  // Copy assignment; assigning a string to itself changes nothing.
  // TUniqueStorage copies into its block (reused when large enough);
  // TSharedStorage releases its block and shares the source's; TLightStorage
  // frees a block it owns and copies as the copy constructor does. A light
  // source that borrows text inside the target's own block makes the target
  // take a copy first (it then owns a block).
  ICString& operator=(const ICString& source);

  // TLightStorage: borrows `text` (length uncounted; valid only while the text
  // lives unchanged), freeing a block the string owns; null gives TNullData.
  // Text that lies in the string's own block is copied into a new block first
  // (the string then owns it). TUniqueStorage and TSharedStorage assign texts
  // through the text constructor and a move.
  ICString& operator=(const TChar* text) requires kLight;

  // Gives the string the `length` code units at `text` (a length below 0
  // counts as 0; a null text empties the string). The text may lie in the
  // string's own block, its own data pointer included: the first `length`
  // units are kept. TUniqueStorage keeps a block that is large enough;
  // TSharedStorage takes a fresh block of exactly `length` when its block is
  // shared or too small (TNullData for 0); TLightStorage first takes a block of
  // its own. Returns the string.
  ICString& Assign(const TChar* text, std::int64_t length);
  template <ic::detail::TOtherInteger TInt>
  ICString& Assign(const TChar* text, TInt length) {
    return Assign(text, static_cast<std::int64_t>(length));
  }

  // Gives the string the first `count` characters of `text`, counted as in the
  // constructor from a text and a count (TPosition::kEnd: the whole text). A
  // null text or a count of 0 or less empties the string as Empty does.
  ICString& Assign(const TChar* text, TPosition count);

  // The string holds one 8-bit character, converted as in the constructor
  // (0 gives the empty text, still in a block of capacity 1). Returns the
  // string.
  ICString& Assign(char c);
  // Wide strings: the string holds one UTF-16 unit as it is (surrogates too);
  // 0 gives the empty text.
  ICString& Assign(char16_t unit) requires(sizeof(TChar) == 2);

  // The string holds one codepoint, converted as in the constructor (no UTF
  // form or 0: the empty text, in a block). Returns the string.
  ICString& AssignCodepoint(char32_t codepoint);

  // Writes one character as the whole content into storage that already has
  // room for it (never TNullData; a light string's inline buffer too), then the
  // terminator and the length. The conversions are those of the constructors.
  // (Out of line: inlined after a constructor's small allocation, the
  // optimiser warns about the long-header branch of the length store, which
  // never runs for such a block.)
  void _SetSingleChar(char c);
  [[gnu::noinline]] void _SetSingleCodepoint(char32_t codepoint);

  // char strings: takes UTF-8 text unchanged. `length` in bytes; negative:
  // the text is NUL-terminated (TLightStorage then borrows it, as operator=
  // from a text does); 0 or a null text empties the string as Empty does.
  // Returns the string.
  ICString& ConvertFromUTF8String(const char* text,
                                  std::int32_t length) requires(sizeof(TChar) == 1);
  // char strings: the text of another narrow string, all its length.
  ICString& ConvertFromUTF8String(const ICString<char, TUniqueStorage>& source) requires(
      sizeof(TChar) == 1);

 protected:
  // A fresh block of capacity n (1 to kMaxShortCapacity) with a short header
  // holding `length` (uncounted when negative) and policy word 0; returns its
  // character area, uninitialised.
  [[gnu::always_inline]] static TChar* NewShortBlock(std::int64_t n, std::int64_t length) {
    constexpr auto kHeaderUnits =
        static_cast<std::size_t>(TStringHeader::kShortBytes) / sizeof(TChar);
    TChar* const block = new TChar[static_cast<std::size_t>(n) + kHeaderUnits + 1];
    TChar* const chars = block + kHeaderUnits;  // the characters follow the header
    TStringHeader::InitializeShort(chars, n, length);
    return chars;
  }

  // Assign's growing case for TUniqueStorage: when the text is longer than
  // the capacity (and, in an ICStringInline object, than its buffer), it is
  // copied into a new block of exactly its length, which then replaces the old
  // block (an ICStringInline object marks it as its own; its buffer stays).
  // Returns false, having changed nothing, in every other case.
  bool AssignIntoFreshBlock(const TChar* text, std::int64_t length) requires kUnique;
  // _InitStorage's block for a length that needs the long header: a copy of
  // `text`, its terminator and (when `lengthInHeader`) its length. Static,
  // so that constructing a string never takes its address.
  static TChar* NewLongCopy(const TChar* text, std::int64_t length, bool lengthInHeader);

  // Whether `text` points into the storage this string owns: its block, from
  // the data pointer through the capacity and the terminator. False for null,
  // TNullData, borrowed text and a light string's inline buffer (which no write
  // frees). This is the one test of aliasing: every operation that rewrites the
  // string while it reads `text` asks it, and treats such text as if it had
  // been copied before the string changed.
  bool IsOwnText(const TChar* text) const;

 public:
  // ---- Moves, swap, equality and accessors (ic/core/string_move.ipp) ----
  //
  // A move takes the source's block over where the policies allow it and leaves
  // the source empty on TNullData; otherwise it copies and leaves the source
  // unchanged. Never moved: a block of an ICStringInline object (policy bit 0),
  // a TSharedStorage block with other owners, a light string's inline buffer.

  // Move construction: as move assignment into an empty string. Never throws:
  // only a source that is an ICStringInline object is copied (its block never
  // changes owner), and should that small allocation fail the program ends,
  // as in any noexcept function; every other source gives its storage up.
  ICString(ICString&& source) noexcept
      : m_pData(kLight ? source.m_pData : NullChars()),
        m_Light(ic::detail::TLightFields<TChar, TStorage>::MovedFrom(source.m_Light)) {
    if constexpr (kUnique) {
      if ((TStringHeader::PolicyWord(source.m_pData) & kInlineCapable) != 0) {
        _InitStorage(source.m_pData, source.GetLength());
        return;
      }
      m_pData = source.m_pData;
      source.m_pData = NullChars();
    } else if constexpr (kShared) {
      m_pData = source.m_pData;
      source.m_pData = NullChars();
    } else {
      // The pointer, heap flag and cached length are taken as they are, no
      // default stored first: borrowed text keeps its pointer and cached
      // length. Then the two states that differ: inline text is copied into
      // this object's own buffer, and an owned block changes owner.
      if (source.m_Light.Heap) {
        m_Light.Length = 0;
        source.m_pData = NullChars();
        source.m_Light.Length = 0;
      } else if (source.m_pData == source.m_Light.Inline) {
        std::memcpy(m_Light.Inline, source.m_Light.Inline, sizeof m_Light.Inline);
        m_pData = m_Light.Inline;
      }
    }
  }

  // Move assignment within the policy. TUniqueStorage: copies when either
  // block has policy bit 0, else frees its block and takes the source's.
  // TSharedStorage: releases its block and takes the source's. TLightStorage:
  // frees a block it owns; takes an owned source block, copies inline text into
  // its own inline buffer, borrows borrowed text (a copy first when that text
  // lies in the target's own block). A string moved onto itself ends empty
  // (an ICStringInline object is unchanged).
  ICString& operator=(ICString&& source) noexcept(kShared);

  // TUniqueStorage from TSharedStorage: frees its storage; an empty source
  // (length 0; a zero first unit of a longer text is data) is left alone (the
  // target empty); a source whose block is shared, or a target
  // that is an ICStringInline object, copies; otherwise the block is taken.
  ICString& operator=(ICString<TChar, TSharedStorage>&& source) requires kUnique;
  // TSharedStorage from TUniqueStorage: copies from a block with policy bit 0
  // (an ICStringInline object), otherwise releases its block and takes the
  // source's with one owner.
  ICString& operator=(ICString<TChar, TUniqueStorage>&& source) requires kShared;
  // TLightStorage from TUniqueStorage: frees a block it owns and takes the
  // source's (heap flag set); a block of an ICStringInline object is copied.
  ICString& operator=(ICString<TChar, TUniqueStorage>&& source) requires kLight;

  // Exchanges the texts of two strings of one policy. Pointers are exchanged
  // (nothing allocated) except for ICStringInline objects, whose texts are
  // copied so each keeps its own buffer (all or nothing: when an allocation
  // fails, std::bad_alloc passes out and both texts are as they were); light
  // strings exchange all their fields, each inline buffer staying in its object.
  void Swap(ICString& other);

  // TUniqueStorage: equal lengths, then equal code units up to the first
  // difference or the first zero unit (so two texts of equal length that agree
  // up to a zero unit inside them are equal).
  bool operator==(const ICString& other) const requires kUnique;

  // Pointer to the terminator: data pointer + GetLength code units.
  const TChar* GetEnd() const;

  // char strings: a view of {data pointer, GetLength}. It borrows the text: it
  // is valid only while the string lives unchanged.
  TTextView<TChar> GetView() const requires(sizeof(TChar) == 1);

  // TUniqueStorage: a new string object holding a copy of the text, zero units
  // included; an empty text gives an object on TNullData.
  std::unique_ptr<ICString> Clone() const requires kUnique;

  // A new array of GetLength + 1 code units holding the text and its
  // terminator (from operator new[]; the unique_ptr frees it with delete[]).
  std::unique_ptr<TChar[]> CopyToNewBuffer() const;

  // Returns `pointer` unchanged.
  template <class T>
  static T* _PassThrough(T* pointer) {
    return pointer;
  }

  // ---- Storage policies, growth and unsharing (ic/core/string_storage.ipp) ----
  //
  // Where the characters live and how they move. Sizes are code units and
  // never include the terminator. None of these members looks at what the text
  // means; they keep the rule that the data pointer always reaches a zero unit.

  // Changes the capacity to n code units under `mode` (TUniqueStorage, and
  // TLightStorage, which first takes a block of its own). Steps:
  //   n <= 0: with ExactSize drop the storage (TNullData, or an ICStringInline
  //     object back on its emptied buffer); with WriteTerminator empty the text.
  //   on TNullData: a fresh block of n, empty (length 0 with WriteTerminator or
  //     KeepContents, uncounted otherwise).
  //   the capacity already fits (ExactSize: equals n; otherwise at least n):
  //     nothing at all, not even a terminator.
  //   otherwise new storage: an ICStringInline object uses its own buffer when
  //     n fits it (also when it is already on it: then only the cut, the length
  //     and the terminator below happen), else a heap block that inherits policy
  //     bit 0; with KeepContents min(old capacity, n) + 1 units are copied (a
  //     copy cut below the old capacity ends with a terminator at n) and a
  //     stored length is kept, or becomes n when the copy cuts the text (an
  //     uncounted one stays uncounted); without it the new
  //     text is empty with an uncounted length; the old block is freed unless it
  //     is the inline buffer; with WriteTerminator a terminator goes to index n.
  // An allocation failure leaves the string on its old storage.
  void _ReallocateStorage(std::int64_t n, TReallocateMode mode) requires(!kShared);

  // TSharedStorage: moves to a fresh private block of capacity n (meant to be
  // larger than the capacity), copying the whole old character area; a stored
  // length is kept (an uncounted one stays uncounted); the old block is
  // released by the shared rule.
  void _GrowStorage(std::int64_t n) requires kShared;

  // TSharedStorage: gives the string a private block of capacity n (negative:
  // the current capacity; meant to be at most the current capacity) holding the
  // first n + 1 units of the old area and the old length when it was stored
  // (uncounted stays uncounted); n = 0 gives TNullData. Below the length the
  // copy is cut with a terminator at n and length n: the caller sets the end
  // next. The old block is released by the shared rule.
  void _Unshare(std::int64_t n) requires kShared;

  // TSharedStorage: makes the string a copy of `source` by sharing its block
  // (one more owner), without releasing what the string pointed at. A block that
  // already has 0xFFFF further owners is not shared again: the string gets a
  // block of its own holding the source's text (TNullData when it is empty).
  // `source` must be another string.
  void _ShareFrom(const ICString& source) requires kShared {
    if (source._IsNullData()) {
      m_pData = NullChars();
      return;
    }
    const std::uint16_t owners = TStringHeader::PolicyWord(source.m_pData);
    if (owners == 0xFFFF) {
      _InitStorage(source.m_pData, source.GetLength());
      return;
    }
    TStringHeader::SetPolicyWord(source.m_pData, static_cast<std::uint16_t>(owners + 1));
    m_pData = source.m_pData;
  }

  // Makes the string writable in place without growing it: TUniqueStorage
  // nothing; a shared TSharedStorage string _Unshare(-1) (keeping the capacity),
  // or _Unshare(n) in the capacity form; TLightStorage Materialize (the
  // capacity is not used).
  void _MakeWritable();
  void _MakeWritable(std::int64_t n);
  // As _MakeWritable(), then moves `pointer`, a pointer into the text, by as
  // many code units as it lay past the old data pointer onto the new one (a
  // wide pointer at an odd byte distance loses the odd byte). A null pointer
  // stays null.
  void _MakeWritable(TChar*& pointer);
  void _MakeWritable(const TChar*& pointer);

  // Writes the terminator at index `length` (or at the end pointer, measured in
  // whole code units from the data pointer) and stores the length; does not
  // unshare. On TNullData a length of 0 or less does nothing and a positive one
  // throws std::logic_error("ICString::_SetStringEnd attempt to write to a NULL
  // string!"). A light string that borrows or keeps its text inline takes a
  // block of its own first, since borrowed text is never written. The length
  // must lie within 0..capacity.
  void _SetStringEnd(const TChar* end);
  void _SetStringEnd(std::int64_t length);
  template <ic::detail::TOtherInteger TInt>
  void _SetStringEnd(TInt length) {
    _SetStringEnd(static_cast<std::int64_t>(length));
  }

  // Makes the string writable for the new end (a shared TSharedStorage string
  // unshares to a block of `length` units; a light string takes a block of its
  // own; the end pointer is measured before the move), then as _SetStringEnd. A
  // length outside 0..capacity (for a light string that borrows: its length)
  // throws std::logic_error("ICString::SetStringEnd length outside the string's
  // capacity!") and leaves the string unchanged; TNullData keeps the rules of
  // _SetStringEnd.
  void SetStringEnd(const TChar* end);
  void SetStringEnd(std::int64_t length);
  template <ic::detail::TOtherInteger TInt>
  void SetStringEnd(TInt length) {
    SetStringEnd(static_cast<std::int64_t>(length));
  }

  // Terminator at index 0 and length 0, without unsharing; TNullData is left
  // alone. A light string that borrows or keeps its text inline points at
  // TNullData instead (heap flag set), so borrowed text is never written.
  void _SetEmpty();

  // Leaves the string empty: TUniqueStorage keeps its block; a shared
  // TSharedStorage string drops its share and points at TNullData (the other
  // owners keep their text), an unshared one keeps its block; TLightStorage
  // takes a block of its own first, then empties it.
  void Empty();

  // Capacity at least n code units, text kept: TUniqueStorage and TLightStorage
  // reallocate (KeepContents) when the capacity is below n; TSharedStorage grows
  // when it is below n, else unshares a shared block to the larger of n and the
  // length. A light string takes a block of its own first.
  void _Reserve(std::int64_t n);

  // Capacity at least n code units; when new storage is needed the text is not
  // kept and the string reads as empty (length uncounted) until the caller
  // writes it and sets the end. TSharedStorage takes new storage also when the
  // block is shared: it allocates exactly n (TNullData for n <= 0), then
  // releases its share, so a failed allocation leaves the string as it was.
  void _ReserveDiscard(std::int64_t n);

  // TUniqueStorage: capacity exactly the size, text cut at the size with a
  // terminator there (a size of 0 drops the storage). Mode ExactSize |
  // WriteTerminator | KeepContents. A negative size is refused: nothing
  // changes.
  void SetCapacity(TPosition size) requires kUnique;
  // TUniqueStorage: capacity exactly the length, text kept.
  void Compact() requires kUnique;
  // TUniqueStorage: capacity at least the size, text kept, a terminator at the
  // size when the block grows; a size of 0 or less changes nothing.
  void Reserve(TPosition size) requires kUnique;
  // TUniqueStorage: capacity at least the size; when a new block is needed the
  // text is not kept and the string is empty.
  void ReserveDiscard(TPosition size) requires kUnique;

 protected:
  // The capacity in code units that a size given as a TPosition asks for:
  // negative gives 0; in a char string a size in codepoints is multiplied by 4
  // (the most bytes of one codepoint), saturating at INT64_MAX so that an
  // overflowing size reaches the allocator as a size it refuses.
  static std::int64_t UnitsForSize(TPosition size);

  // True for a TSharedStorage string whose block has other owners (policy word
  // not 0); false for every other string.
  bool IsShared() const;

  // TLightStorage: a string that borrows its text or keeps it inline takes a
  // block of its own of exactly its length holding a copy (TNullData when the
  // text is empty) and sets its heap flag; the block's length stays uncounted.
  // The borrowed text is only read. An owned string is left alone.
  void Materialize() requires kLight;
  // Materialize into a block of capacity max(room, length) in one
  // allocation, so that a growing write allocates once; when the allocation
  // fails the string still borrows (or holds inline) what it did. Without
  // `keep` a block larger than the text starts empty (the caller rewrites it).
  void MaterializeWithRoom(std::int64_t room, bool keep = true) requires kLight;

 public:
  // ---- Preparing a write (ic/core/string_storage.ipp) ----
  //
  // Every operation that writes characters into a string calls one of these
  // three first, then writes, then sets the end (_SetStringEnd, or marks the
  // length uncounted). They bring the string into a writable state with room
  // for the result by its policy; nothing else may unshare or materialise
  // before a write. An operation that only reads calls none of them. Text that
  // lies in the string's own storage may move or be freed by them: callers take
  // offsets (or a copy) of such text before the call. An allocation failure
  // passes out as std::bad_alloc; the string is then exactly as it was (text,
  // block, capacity, share; a light string still borrows what it borrowed).

 protected:
  // Assign-prepare: room for n code units where the whole text is rewritten
  // (the old text is not kept). TUniqueStorage: capacity below n ->
  // _ReallocateStorage(n, None). TSharedStorage: capacity below n or shared ->
  // allocate exactly n (TNullData for n <= 0), then release the old block.
  // TLightStorage: MaterializeWithRoom(n, false), then as TUniqueStorage. Afterwards the
  // capacity is at least n, or the string is TNullData when n <= 0: write
  // nothing then.
  void PrepareAssign(std::int64_t n);

  // Append-prepare: room for m code units keeping the text (m at least the
  // length). TUniqueStorage: capacity below m -> _ReallocateStorage(m,
  // KeepContents). TSharedStorage: capacity below m -> _GrowStorage(m), else
  // when shared _Unshare(m) (a private block of exactly m). TLightStorage:
  // MaterializeWithRoom(m), then as TUniqueStorage. Grown storage is exactly m.
  void PrepareAppend(std::int64_t m);

  // Writer-prepare: room for writes that end at offset `needed`, keeping the
  // text; when the capacity is below `needed` the storage grows to `size` (the
  // writer's growth rule, at least `needed`) by _ReallocateStorage(size,
  // KeepContents) or, for TSharedStorage, _GrowStorage(size); otherwise a shared
  // TSharedStorage string takes a private copy of the same capacity
  // (_Unshare(-1)). TLightStorage: Materialize first.
  void PrepareWriter(std::int64_t needed, std::int64_t size);

 public:
  // ---- Positions and extents (ic/core/string_position.ipp) ----
  //
  // Turning TPosition values into offsets, pointers and clamped ranges. In char
  // strings a position whose `inCodeUnits` is 0 counts codepoints (turned into
  // bytes by the lead-byte rule, stopped at the terminator); TPosition::kEnd is
  // never converted. Wide strings always count code units.

  // A cursor record that starts at the end of a string.
  struct TStringCursor {
    ICString* string;       // the string it was made on
    std::int64_t end;       // the string's length when it was made
    std::int64_t position;  // the current position; starts at `end`
    std::int64_t value;     // the caller's value, stored unchanged
    std::uint16_t mark;     // 1 when made

    std::int64_t GetPosition() const { return position; }
  };

  // Normalises `position` in place to code units: negative -> 0 and returns
  // `resultIfNegative`; 0 -> true; codepoints become bytes; at most the length
  // (`knownLength`, or GetLength when negative) -> true; past the end -> with
  // `clamp` the length and true, otherwise false (value left converted). The
  // flag `inCodeUnits` is left as given, so the caller knows the original unit.
  bool _ResolvePosition(TPosition& position, bool resultIfNegative, bool clamp,
                        std::int64_t knownLength = -1) const;

  // The start of the range [start, start + requested) in the text and, in
  // `count`, its length in code units clamped to the text. `requested` counts in
  // the start's unit; negative counts as 0, TPosition::kEnd reaches the end. A
  // negative start uses up part of the count. Returns null (count unwritten) when
  // the start is at or past the end of the text.
  const TChar* _ResolveRange(std::int64_t& count, TPosition start, std::int64_t requested) const;

  // The address of the code unit at `position`: the data pointer for 0 or less,
  // the terminator for the length, null past the end (so always for kEnd).
  const TChar* GetPointerAt(TPosition position) const;

  // The length in the unit the flag selects: code units (GetLength) when
  // `inCodeUnits` is non-zero or the string is wide; in a char string with the
  // flag 0 the codepoints up to the first zero unit.
  std::int64_t GetCharCount(std::int32_t inCodeUnits) const;

  // TUniqueStorage char strings: whether the size (codepoints turned into bytes
  // over the text, kEnd excepted) is at most the capacity; false when negative.
  bool _IsWithinCapacity(TPosition size) const requires(kUnique && sizeof(TChar) == 1);
  bool _IsWithinCapacity(std::int64_t n) const requires(kUnique && sizeof(TChar) == 1);

  // A cursor on this string with end and position at its length, `value` stored
  // unchanged and mark 1.
  TStringCursor GetEndCursor(std::int64_t value);

  // ---- Whole-string case conversion (ic/core/string_case.ipp) ----

  // Lower-cases the whole text and returns the string. Narrow strings map by
  // the Unicode 9.0 table: with `quick` set every codepoint whose lower-case
  // form has another UTF-8 length keeps its bytes, so the byte length never
  // changes and nothing is allocated; with `quick` clear the text is rewritten
  // in full and the block grows (at most once) when the text does. Wide strings
  // change only 'A'-'Z' with `quick` set, and otherwise every unit by the C
  // runtime's towlower in the current C locale (ASCII only in the "C" locale).
  // The whole length is rewritten, zero units inside the text included, and
  // the resulting length is stored. A shared block is unshared and a light
  // string takes its own block first; an empty string on TNullData is left as
  // it is.
  ICString& ConvertToLower(bool quick);
  // As ConvertToLower, with the upper-case mappings.
  ICString& ConvertToUpper(bool quick);

 protected:
  // The body of ConvertToLower and ConvertToUpper: lower-cases when `lower`,
  // else upper-cases.
  ICString& ConvertCase(bool quick, bool lower);

 public:
  // ---- In-place reversal (ic/core/string_reverse.ipp) ----
  //
  // Reverses a range of the text in place and returns the string. The length
  // never changes. In char strings the unit of reversal is the UTF-8 sequence
  // (its bytes stay in their order, so valid UTF-8 stays valid); in wide
  // strings it is the UTF-16 code unit, so a surrogate pair comes out low unit
  // first. A range that cannot be resolved leaves the string unchanged; no form
  // reports an error. A shared TSharedStorage string unshares and a light
  // string takes a block of its own before the first unit moves (std::bad_alloc
  // may pass out then, the text unchanged).

  // Reverses [start, end). Both positions are in/out:
  //   - positions whose code-unit flags disagree change nothing (and are not
  //     written);
  //   - a negative start is stored back as 0; a start past the length changes
  //     nothing;
  //   - a negative end changes nothing; an end past the length is clamped to it;
  //   - in char strings a position that counts codepoints is turned into a byte
  //     offset and stored back as that value, its flag left as it was: trap,
  //     the caller's {3, codepoints} may come back as {4, codepoints}, a value
  //     that now counts bytes; a clamped end is stored back too. Wide strings
  //     store back only the start's 0 and never the clamped end.
  // A code-unit range that cuts a UTF-8 sequence keeps every byte inside
  // [start, end): the cut continuation bytes stay where the reversal put them.
  ICString& Reverse(TPosition& start, TPosition& end);

  // Reverses [0, end) in end's unit. Works on a copy of end, so nothing is
  // stored back. An end of 0 or less changes nothing; TPosition::kEnd (or any
  // end past the length) reverses the whole text.
  ICString& Reverse(TPosition end);

  // ---- Stream insertion and extraction (ic/core/string_stream.ipp) ----
  //
  // Extraction into a string is operator>> (ic/core/string_stream.h), which
  // calls ReadWord. The standard streams carry no char16_t: wide strings go
  // through std::wistream and std::wostream, whose wchar_t is 16 bits on
  // Windows and 32 bits on Linux.

  // Writes the text up to its first zero unit to `out`, one formatted
  // single-character insertion per code unit, so a field width pads the first
  // unit only and a failed stream writes nothing. A wide string writes the
  // byte of each unit up to 0xFF and '?' for larger units (no conversion to
  // UTF-8). Returns `out`; errors show in its state bits only.
  std::ostream& WriteTo(std::ostream& out) const;
  // Wide strings to a wide stream, one unit per insertion. Where wchar_t is 32
  // bits a surrogate pair is written as the one wchar_t of its codepoint; a
  // lone surrogate is written as its unit value.
  std::wostream& WriteTo(std::wostream& out) const requires(sizeof(TChar) == 2);

 protected:
  // Reads one whitespace-delimited word from `in` into this string, as the
  // standard bounded extraction of a character array does: leading white space
  // skipped unless skipws is clear; at most 1023 stream characters (width - 1
  // when the stream's width is set and smaller), stopping before white space,
  // a NUL character or the end of input; the width reset to 0; failbit when no
  // character was taken, eofbit when input ended. The old text is dropped
  // first; the result has a capacity of exactly its length (an empty result
  // holds no block). A narrow stream into a wide string widens each byte to
  // U+0000-U+00FF (no UTF-8 decoding). Where wchar_t is 32 bits a wide
  // character above 0xFFFF becomes its surrogate pair and one above 0x10FFFF
  // becomes U+FFFD. An exception from the stream buffer sets badbit and is
  // rethrown when the stream's exception mask holds badbit; the string is
  // then empty. Returns `in`.
  std::istream& ReadWord(std::istream& in) requires kUnique;
  std::wistream& ReadWord(std::wistream& in) requires(kUnique && sizeof(TChar) == 2);

 public:
  // ---- Strings from builders and pieces (ic/compose/string_builder.ipp) ----
  //
  // Each sums the piece lengths, makes room once (exactly: no over-allocation)
  // and writes the pieces straight into the block. Pieces that point into the
  // string's own text are read as that text was before the call.

  // The builder's text in a block of exactly its length; an empty text gives
  // TNullData (a light string with its heap flag set). Implicit, so that
  // `ICStringA s = a + b;` works.
  ICString(const ICStringBuilder<TChar>& builder);
  // The constructor's body, for an object that holds no block yet.
  void _InitStorage(const ICStringBuilder<TChar>& builder);
  // Replaces the text with the builder's (`s = s + "t"` is safe: the builder
  // is flattened first when a piece points into s). An empty builder empties
  // the string: an own block keeps its capacity, a shared block is released.
  ICString& Assign(const ICStringBuilder<TChar>& builder);
  ICString& operator=(const ICStringBuilder<TChar>& builder) { return Assign(builder); }
  // Appends the builder's text; an empty builder changes nothing.
  ICString& Append(const ICStringBuilder<TChar>& builder);

  // The text of the piece chain from `first`. A chain of total length 0
  // empties the string as Empty does.
  ICString& Assign(const TPiece<TChar>& first);
  // Appends the chain from `first`; a total of 0 changes nothing.
  ICString& Append(const TPiece<TChar>& first);

  // 2 to 10 pieces in text order: links each to the next (the last keeps its
  // Next), then as the chain forms above. The pieces must be non-const.
  template <class... TPieces>
    requires(sizeof...(TPieces) >= 2 && sizeof...(TPieces) <= 10 &&
             (std::same_as<std::remove_reference_t<TPieces>, TPiece<TChar>> && ...))
  ICString& Assign(TPieces&&... pieces) {
    return Assign(LinkPieces(pieces...));
  }
  template <class... TPieces>
    requires(sizeof...(TPieces) >= 2 && sizeof...(TPieces) <= 10 &&
             (std::same_as<std::remove_reference_t<TPieces>, TPiece<TChar>> && ...))
  ICString& Append(TPieces&&... pieces) {
    return Append(LinkPieces(pieces...));
  }

 protected:
  // Links the pieces in argument order and returns the first.
  template <class TFirst, class... TRest>
  static TFirst& LinkPieces(TFirst& first, TRest&... rest) {
    TFirst* chain[] = {&first, &rest...};
    for (std::size_t i = 0; i + 1 < sizeof chain / sizeof chain[0]; ++i) chain[i]->Next = chain[i + 1];
    return first;
  }

  // Whether a text piece of the chain points into this string's own block.
  bool PiecesReadOwnText(const TPiece<TChar>* first) const;

 public:
  // ---- Appending and assigning values (ic/compose/string_append.ipp) ----
  //
  // Appends grow the block to exactly the new length, keeping the text (a
  // shared block is unshared, a light string takes a block of its own);
  // assigns rewrite it. Numbers use the default layouts: plain decimal,
  // "%10.2f" floats, "0x" and upper-case hex. All return the string.

  // `count` code units from `text`, zero units included; a count of 0 or less
  // or a null text appends nothing. The text may be the string's own (appending
  // a string to itself doubles it). A total beyond INT64_MAX throws
  // std::length_error.
  ICString& Append(const TChar* text, std::int64_t count);
  template <ic::detail::TOtherInteger TInt>
  ICString& Append(const TChar* text, TInt count) {
    return Append(text, static_cast<std::int64_t>(count));
  }
  // A NUL-terminated text; null appends nothing.
  ICString& Append(const TChar* text);
  // The whole text of a string of any policy (its length, zero units included).
  template <class TOtherStorage>
  ICString& Append(const ICString<TChar, TOtherStorage>& other) {
    return Append(other.c_str(), other.GetLength());
  }
  // char strings: the view's length units; a negative length reads up to the
  // view's first zero unit; a null text appends nothing.
  ICString& Append(TTextView<TChar> view) requires(sizeof(TChar) == 1);
  // One 8-bit character: char strings 0x01-0x7F as the byte, 0x80-0xFF as the
  // two-byte UTF-8 form of that Latin-1 character; wide strings the unit
  // 0x0001-0x00FF. 0 appends nothing.
  ICString& Append(char c);
  // Wide strings: one UTF-16 unit as it is (surrogates too); 0 appends nothing.
  ICString& Append(char16_t unit) requires(sizeof(TChar) == 2);
  // One codepoint: 1 to 4 UTF-8 bytes, or 1 UTF-16 unit (a surrogate value as
  // itself) or a surrogate pair above 0xFFFF. 0 and values without a form
  // (char: surrogates; both: above 0x10FFFF) append nothing.
  ICString& AppendCodepoint(char32_t codepoint);
  // Decimal text of a signed integer (no overloads for unsigned or 8-bit
  // integers: an 8-bit char is always a character).
  ICString& Append(short value);
  ICString& Append(int value);
  ICString& Append(long value);
  ICString& Append(long long value);
  // "%10.2f" of the value widened to double.
  ICString& Append(float value);
  // "0x" and the upper-case hex digits of all 64 bits.
  ICString& AppendHex(std::uint64_t value);

  // The decimal text of an integer; signed and unsigned char are numbers here.
  ICString& Assign(signed char value);
  ICString& Assign(unsigned char value);
  ICString& Assign(short value);
  ICString& Assign(unsigned short value);
  ICString& Assign(int value);
  ICString& Assign(unsigned value);
  ICString& Assign(long value);
  ICString& Assign(unsigned long value);
  ICString& Assign(long long value);
  ICString& Assign(unsigned long long value);
  // The decimal text of a signed integer in an explicit layout.
  ICString& Assign(signed char value, const TDecimalFormat<TChar>& format);
  ICString& Assign(short value, const TDecimalFormat<TChar>& format);
  ICString& Assign(int value, const TDecimalFormat<TChar>& format);
  ICString& Assign(long value, const TDecimalFormat<TChar>& format);
  ICString& Assign(long long value, const TDecimalFormat<TChar>& format);
  // "%10.2f" of the value widened to double.
  ICString& Assign(float value);
  // "0x" and the upper-case hex digits of all 64 bits.
  ICString& AssignHex(std::uint64_t value);
  // The hex text of `value` masked to `byteWidth` (1, 2, 4; else 64 bits) in
  // `format`.
  ICString& AssignHex(std::uint64_t value, int byteWidth, const THexFormat<TChar>& format);
  // The code units [begin, end); a null pointer or an end before the begin
  // empties the string as Empty does. A range inside the string's own text is
  // kept, also one that starts at its data pointer.
  ICString& Assign(const TChar* begin, const TChar* end);

 protected:
  // length + count, or std::length_error when that passes INT64_MAX.
  static std::int64_t CheckedSum(std::int64_t length, std::int64_t count);
  template <class TInt>
  ICString& AppendDecimal(TInt value);
  template <class TInt>
  ICString& AssignDecimal(TInt value, const TDecimalFormat<TChar>& format);

 public:
  // ---- Floating-point and printf-style text (ic/compose/string_format.ipp) ----

  // TUniqueStorage: the decimal text of `value` with at most `precision`
  // decimals (none when 0 or negative). `nearest` rounds the last decimal half
  // up (else it is cut), and a carry runs into the digits before it; a
  // fraction within `epsilon` of 1 carries and one within `epsilon` of 0 is
  // dropped. `padWithZeros` writes exactly `precision` decimals; `signOfZero`
  // shows '-' for every negative input (-0.0 too), otherwise only when the
  // text is not zero; `forceDecimalPoint` appends ".0" when no decimals are
  // written. Infinities give "INF" and "-INF", NaN reads as 0. The text holds
  // only digits, '.' and '-'. Returns the string.
  ICString& AssignDouble(double value, int precision, bool nearest, double epsilon,
                         bool padWithZeros, bool signOfZero,
                         bool forceDecimalPoint) requires kUnique;

  // TUniqueStorage: replaces the text with `format` filled from the arguments,
  // by the library's own printf-style engine (FormatTextV in
  // ic/compose/format_text.h), the same on every platform; the capacity ends
  // equal to the length. A null format gives the empty string. In a wide
  // format %s takes a char16_t text and %hs a UTF-8 char text; in a narrow
  // format %s takes a char text and %ls a char16_t text. An invalid format,
  // %n, a width or precision above INT32_MAX (a '*' width of INT_MIN too) or
  // a text longer than INT32_MAX units throws
  // std::invalid_argument("ICString::Format invalid format!") before anything
  // is allocated and leaves the string as it was. Returns the string.
  ICString& Format(const TChar* format, ...) requires kUnique;
  // Format over an argument list, which it only reads through copies.
  ICString& FormatV(const TChar* format, std::va_list args) requires kUnique;

  // ---- Alphabetic and roman numbering (ic/compose/string_numbering.ipp) ----

  // Spreadsheet-column letters of n (1 "A", 26 "Z", 27 "AA", 703 "AAA"), upper
  // or lower case; n of 0 or less empties the string as Empty does. Returns
  // the string.
  ICString& AssignAlphabetic(int n, bool upperCase);
  // Roman numerals of n in 1-9999 (thousands as repeated 'M'), upper or lower
  // case, in a block of at least 22 units; any other n empties the string as
  // Empty does. Returns the string.
  ICString& AssignRoman(int n, bool upperCase);

  // ---- Reading numbers (ic/compose/string_parse.ipp) ----
  //
  // They read the text from the data pointer (up to its first zero unit) and
  // never change the string. Positions count code units.

  // The leading integer of the text as atoi reads it (space, TAB, LF, VT, FF
  // and CR skipped, one sign, digits), saturating at the int limits; 0 when
  // there is none.
  int ToInt() const;
  // ParseDouble (ic/compose/parse.h) from index `position`; `position` moves
  // to the index after the last unit consumed. A position past the length
  // gives 0 and is left as it is.
  double AsDouble(std::uint64_t& position, TChar decimalSeparator, TChar groupSeparator) const;
  // ParseDouble from index 0.
  double AsDouble(TChar decimalSeparator, TChar groupSeparator) const;
  // ParseGroupedInt (ic/compose/parse.h) from index `position`, which moves
  // past the units consumed. A position past the length gives 0 and is left
  // as it is.
  std::int32_t ToGroupedInt(std::uint64_t& position, TChar groupSeparator) const;
  // ParseGroupedInt from index 0.
  std::int32_t ToGroupedInt(TChar groupSeparator) const;

  // ---- Cursor writer (ic/compose/string_write.ipp) ----
  //
  // Writes one source at `cursor` (code units), moves the cursor past it and
  // ends the text there: a terminator at the cursor and the stored length
  // marked uncounted (a string still on TNullData is left alone). The cursor,
  // not the length, tells where the text ends. When the capacity is below the
  // end of the write the string grows to that end plus `reserve`, or, with a
  // reserve of 0 (or below), to twice that end and at least 1024 units. A
  // shared block is unshared, a light string takes a block of its own. A
  // source inside the string's own storage is read as it was before the
  // write. A negative cursor, or an end beyond INT64_MAX, is refused: nothing
  // changes. The write-or-measure forms take `write` first; false only adds
  // the measured size to the cursor and touches nothing.

  // The whole text of a string (its GetLength units).
  void WriteAt(const ICString<TChar, TUniqueStorage>& source, std::int64_t& cursor,
               std::int64_t reserve);
  void WriteAt(const ICString<TChar, TSharedStorage>& source, std::int64_t& cursor,
               std::int64_t reserve);
  // One 8-bit unit as its byte value: the byte itself in char strings, U+0000
  // to U+00FF in wide strings. A zero is written like any unit.
  void WriteAt(char c, std::int64_t& cursor, std::int64_t reserve);
  // `count` units of `text`; a negative count reads up to its first zero
  // unit; a null text writes nothing (it measures `count` when that is 0 or
  // more).
  void WriteAt(const TChar* text, std::int64_t& cursor, std::int64_t reserve, std::int64_t count);
  // char strings: the UTF-8 form of a codepoint; a surrogate or a value above
  // 0x10FFFF writes nothing but measures 3 or 4 by its value.
  void WriteAt(char32_t codepoint, std::int64_t& cursor,
               std::int64_t reserve) requires(sizeof(TChar) == 1);
  // Wide strings: one UTF-16 unit as it is (surrogates too).
  void WriteAt(char16_t unit, std::int64_t& cursor,
               std::int64_t reserve) requires(sizeof(TChar) == 2);

  void WriteAt(bool write, const ICString<TChar, TUniqueStorage>& source, std::int64_t& cursor,
               std::int64_t reserve);
  void WriteAt(bool write, const ICString<TChar, TSharedStorage>& source, std::int64_t& cursor,
               std::int64_t reserve);
  void WriteAt(bool write, char c, std::int64_t& cursor, std::int64_t reserve);
  void WriteAt(bool write, const TChar* text, std::int64_t& cursor, std::int64_t reserve,
               std::int64_t count);
  void WriteAt(bool write, char32_t codepoint, std::int64_t& cursor,
               std::int64_t reserve) requires(sizeof(TChar) == 1);
  void WriteAt(bool write, char16_t unit, std::int64_t& cursor,
               std::int64_t reserve) requires(sizeof(TChar) == 2);

  // The raw write: `count` units of `text` at the cursor as above. A negative
  // count is refused (nothing changes); a null text writes nothing.
  void _WriteAt(const TChar* text, std::int64_t& cursor, std::int64_t reserve, std::int64_t count);

  // Growth alone: afterwards writes ending at `needed` (and the terminator
  // behind them) fit without growing; a shared block is unshared, a light
  // string takes a block of its own. Writes no terminator and no length. A
  // negative `needed` does nothing.
  void _EnsureWriteCapacity(std::int64_t needed, std::int64_t reserve);

 protected:
  // The size a write ending at `needed` grows to: needed + reserve for a
  // positive reserve, else 2 x needed and at least 1024; saturated at
  // INT64_MAX, which no allocator serves.
  static std::int64_t WriterGrowthSize(std::int64_t needed, std::int64_t reserve);
  // Ends the text at `cursor` after a write: terminator and uncounted length,
  // unless the string is on TNullData.
  void EndWriteAt(std::int64_t cursor);
  // The write step's common case, here in the class body so that a writer's
  // loop inlines it: the string owns a writable block (not TNullData, not
  // shared, not borrowed) with room for `count` units at `cursor` and their
  // terminator. Then writes them (`text` may lie in the block), ends the text
  // there, advances the cursor and returns true; otherwise changes nothing
  // and returns false, and the caller takes the full write step.
  bool TryWriteInPlace(const TChar* text, std::int64_t& cursor, std::int64_t count) {
    if constexpr (kLight) {
      if (!m_Light.Heap) return false;
    }
    if constexpr (kShared) {
      if (TStringHeader::PolicyWord(m_pData) != 0) return false;
    }
    TChar* const data = m_pData;  // in locals: the copy may not reload them
    const std::int64_t at = cursor;
    if (text == nullptr || at < 0 || count < 0 || data == NullChars() ||
        count > TStringHeader::Capacity(data) - at) {
      return false;
    }
    ic::detail::MoveSmallOrLarge(data + at, text, static_cast<std::size_t>(count) * sizeof(TChar));
    data[at + count] = 0;
    TStringHeader::MarkUncounted(data);
    cursor = at + count;
    return true;
  }

 public:
  // ---- Search, comparison and extraction (ic/search/) ----
  //
  // Positions are TPosition values: in char strings a clear `inCodeUnits`
  // counts UTF-8 codepoints, otherwise (and always in wide strings) code
  // units. Index results of char strings count codepoints from the start of
  // the string when the caller's position counted codepoints, else bytes.
  // Nothing found is -1 or a null pointer. An empty or null pattern never
  // matches. Character arguments: char (its byte value as U+0000-U+00FF),
  // char16_t or char32_t; a value without a form in the string's encoding
  // (char: surrogates and values above 0x10FFFF; wide: above 0xFFFF) matches
  // nothing, it is never truncated.

  // Extraction (ic/search/extract.ipp). Borrowing results: the tail forms of a
  // TLightStorage string (Mid from a position, Right of fewer characters than
  // the whole) point into the source's text without copying, so they are valid
  // only while the source lives unchanged. Partial Left and Mid with a count
  // always have a block of their own. None of them fails.

  // The first n characters; negative or 0: empty; n at or past the length: a
  // copy of the whole string (shared for TSharedStorage, the light copy rule
  // for TLightStorage).
  ICString Left(TPosition n) const;
  // Keeps the first n characters in place; n <= 0 empties the string, n at or
  // past the length changes nothing (nothing unshared or copied).
  ICString& KeepLeft(TPosition n);
  // Keeps the text before `end`, a pointer into the string's own text: at or
  // before the data pointer (null too) empties, at or past the terminator
  // changes nothing.
  ICString& KeepLeft(const TChar* end);
  // Same as KeepLeft.
  ICString& Truncate(TPosition n) { return KeepLeft(n); }
  ICString& Truncate(const TChar* end) { return KeepLeft(end); }
  // The text from `start` to the terminator; start <= 0: a whole copy; start
  // past the length: empty. TLightStorage borrows the tail.
  ICString Mid(TPosition start) const;
  // `count` characters from `start` (count in the start's unit) in a block of
  // their own; a negative start shortens the count; empty when nothing is left.
  ICString Mid(TPosition start, std::int64_t count) const;
  // Assigns the text from `start` into `out` (another string); start <= 0:
  // the whole string; start past the length leaves `out` unchanged. A light
  // `out` borrows the tail, unless the tail lies in `out`'s own block: then it
  // keeps a copy of it.
  void Mid(ICString& out, TPosition start) const;
  // Sets `out` to the character at `start` (the data pointer for start <= 0,
  // the terminator for the length); past the length leaves `out` unchanged.
  void GetMidPointer(const TChar*& out, TPosition start) const;
  // Drops everything before `start` in place; start <= 0 changes nothing,
  // start at or past the length empties the string.
  ICString& KeepMid(TPosition start);
  // Keeps `count` characters from `start` in place (rules of Mid(start,
  // count)); nothing left empties the string.
  ICString& KeepMid(TPosition start, std::int64_t count);
  // The last n characters; negative: empty; n at or past the length: a whole
  // copy; 0: empty (TLightStorage: the empty text at the terminator, borrowed).
  ICString Right(TPosition n) const;
  // Assigns the last n characters into `out` (as Mid(out, start)); a negative
  // n leaves `out` unchanged.
  void Right(ICString& out, TPosition n) const;
  // Pointer to the first of the last n characters: the data pointer when n is
  // at or past the length, the terminator for 0, null for a negative n.
  const TChar* GetRightPointer(TPosition n) const;
  // The same pointer into `out`; a negative n leaves `out` unchanged.
  void GetRightPointer(const TChar*& out, TPosition n) const;
  // Keeps the last n characters in place; negative empties the string.
  ICString& KeepRight(TPosition n);
  // Moves the text from `from` (a pointer into the string's own text, at most
  // its terminator) to the front; a pointer at or before the data pointer
  // changes nothing. A shared block is unshared, borrowed text copied first.
  void KeepFrom(const TChar* from);

  // Comparison (ic/search/compare.ipp). Texts are read up to their first zero
  // unit; a null text is the empty text. Never allocates.

  // Equal texts: with `caseSensitive` set unit by unit; clear, char strings
  // fold both sides to lower case by the Unicode table (CompareUTF8NoCase),
  // wide strings each unit by the C runtime's towlower (current C locale).
  bool Equals(const TChar* other, bool caseSensitive) const;
  static bool Equals(const TChar* a, const TChar* b, bool caseSensitive);
  // Equal once every member of `ignoreSet` (codepoints in char strings, units
  // in wide strings) is skipped on both sides; exact otherwise, no folding.
  bool EqualsIgnoring(const TChar* other, const TChar* ignoreSet) const;

  // Prefix and suffix tests (ic/search/compare.ipp). The flag set means
  // ignore case, folding to lower case (as Equals does). An empty or null
  // pattern or suffix is never matched.

  // The text from `at` begins with `pattern`; a negative position or one past
  // the length gives false.
  bool StartsWith(const TChar* pattern, TPosition at) const {
    return StartsWith(pattern, at, false);
  }
  bool StartsWithNoCase(const TChar* pattern, TPosition at) const {
    return StartsWith(pattern, at, true);
  }
  bool StartsWith(const TChar* pattern, TPosition at, bool ignoreCase) const;
  // The whole text ends with `suffix`: a string (its length), a NUL-terminated
  // text, or `suffixLength` code units (0 or less: false).
  template <class TOtherStorage>
  bool EndsWith(const ICString<TChar, TOtherStorage>& suffix) const {
    return EndsWithUnits(suffix.c_str(), suffix.GetLength(), false);
  }
  bool EndsWith(const TChar* suffix) const;
  bool EndsWith(const TChar* suffix, std::int64_t suffixLength) const {
    return EndsWithUnits(suffix, suffixLength, false);
  }
  template <class TOtherStorage>
  bool EndsWithNoCase(const ICString<TChar, TOtherStorage>& suffix) const {
    return EndsWithUnits(suffix.c_str(), suffix.GetLength(), true);
  }
  bool EndsWithNoCase(const TChar* suffix) const;
  bool EndsWithNoCase(const TChar* suffix, std::int64_t suffixLength) const {
    return EndsWithUnits(suffix, suffixLength, true);
  }
  // The last character is `c` (a codepoint in char strings, a unit in wide
  // strings); false for the empty string.
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  bool EndsWith(TCh c) const {
    return EndsWithValue(ic::detail::CharArgumentValue(c));
  }

  // Forward search (ic/search/find.ipp): the first match at or after `start`
  // within the text up to its first zero unit. A negative start searches the
  // whole text; a start past the length (TPosition::kEnd too) finds nothing;
  // the character 0 finds the terminator. Patterns: a string, a builder
  // (flattened first), a NUL-terminated text or a character; text patterns
  // match unit by unit, exactly.
  template <class TOtherStorage>
  std::int64_t Find(const ICString<TChar, TOtherStorage>& pattern, TPosition start) const {
    return Find(pattern.c_str(), start);
  }
  std::int64_t Find(const ICStringBuilder<TChar>& pattern, TPosition start) const;
  std::int64_t Find(const TChar* pattern, TPosition start) const {
    return IndexOfMatch(FindTextFrom(pattern, start), start);
  }
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  std::int64_t Find(TCh c, TPosition start) const {
    return IndexOfMatch(FindValueFrom(ic::detail::CharArgumentValue(c), start), start);
  }
  // As Find, returning a pointer into the text (valid until the string
  // changes), or null.
  template <class TOtherStorage>
  const TChar* FindPointer(const ICString<TChar, TOtherStorage>& pattern, TPosition start) const {
    return FindTextFrom(pattern.c_str(), start);
  }
  const TChar* FindPointer(const ICStringBuilder<TChar>& pattern, TPosition start) const;
  const TChar* FindPointer(const TChar* pattern, TPosition start) const {
    return FindTextFrom(pattern, start);
  }
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  const TChar* FindPointer(TCh c, TPosition start) const {
    return FindValueFrom(ic::detail::CharArgumentValue(c), start);
  }
  // Second names of Find and FindPointer.
  template <class TPattern>
  std::int64_t IndexOf(const TPattern& pattern, TPosition start) const {
    return Find(pattern, start);
  }
  template <class TPattern>
  const TChar* PointerOf(const TPattern& pattern, TPosition start) const {
    return FindPointer(pattern, start);
  }

  // Case-insensitive forward search (ic/search/find.ipp): as Find with a
  // NUL-terminated pattern, characters equal when their upper-case forms are
  // (char: the Unicode table, so U+017F matches 's'; wide: towupper in the
  // current C locale). Folds UP, unlike Equals and the prefix tests.
  std::int64_t FindNoCase(const TChar* pattern, TPosition start) const {
    return IndexOfMatch(FindPointerNoCase(pattern, start), start);
  }
  const TChar* FindPointerNoCase(const TChar* pattern, TPosition start) const;
  // Second names of FindNoCase and FindPointerNoCase.
  std::int64_t IndexOfNoCase(const TChar* pattern, TPosition start) const {
    return FindNoCase(pattern, start);
  }
  const TChar* PointerOfNoCase(const TChar* pattern, TPosition start) const {
    return FindPointerNoCase(pattern, start);
  }

  // Reverse search (ic/search/find.ipp): the last match that ends at or before
  // `end`, within the first GetLength code units. An end of 0 or less finds
  // nothing; an end past the length (TPosition::kEnd too) searches the whole
  // text. In char strings text matches start only at sequence starts.
  std::int64_t FindLast(const TChar* pattern, TPosition end) const {
    return IndexOfMatch(FindLastPointer(pattern, end), end);
  }
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  std::int64_t FindLast(TCh c, TPosition end) const {
    return IndexOfMatch(FindLastValueBefore(ic::detail::CharArgumentValue(c), end), end);
  }
  const TChar* FindLastPointer(const TChar* pattern, TPosition end) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  const TChar* FindLastPointer(TCh c, TPosition end) const {
    return FindLastValueBefore(ic::detail::CharArgumentValue(c), end);
  }
  // Second names of FindLast and FindLastPointer.
  template <class TPattern>
  std::int64_t LastIndexOf(const TPattern& pattern, TPosition end) const {
    return FindLast(pattern, end);
  }
  template <class TPattern>
  const TChar* LastPointerOf(const TPattern& pattern, TPosition end) const {
    return FindLastPointer(pattern, end);
  }

  // The last occurrence of the `length` code units at `text` (compared
  // exactly, zero units included) that ends at or before `end`, or null; a
  // length of 0 or less or a null text finds nothing. The end is taken by
  // value.
  const TChar* _FindLast(const TChar* text, std::int64_t length, TPosition end) const;
  // char strings: the lead byte of the last sequence equal to `codepoint`
  // that ends at or before `end`, or null. A codepoint below 0x80 is that
  // byte; one without a UTF-8 form matches nothing.
  const char* _FindLastCodepoint(char32_t codepoint, TPosition end) const
      requires(sizeof(TChar) == 1);

 protected:
  // Where the last n characters start (the right part's rule), never before
  // the data pointer; n must not be negative.
  const TChar* RightStart(TPosition n) const;
  // Gives `out` the whole string (copy assignment; TUniqueStorage copies the
  // units) or the tail at `p` (assigned, or borrowed by a light `out`).
  void AssignWholeTo(ICString& out) const;
  void AssignTailTo(ICString& out, const TChar* p) const;

  // The suffix tests' bodies: the whole text ends with the `suffixLength` code
  // units at `suffix` (folded to lower case when `ignoreCase`), or with the
  // character of value `value` (a codepoint in char strings, a unit in wide
  // strings).
  bool EndsWithUnits(const TChar* suffix, std::int64_t suffixLength, bool ignoreCase) const;
  bool EndsWithValue(char32_t value) const;

  // Search helpers: the code-unit offset where a forward search from `start`
  // begins, or -1 when it finds nothing; the match of each pattern kind; and
  // the index result of a match pointer in the unit of the caller's position.
  std::int64_t ForwardOffset(TPosition start) const;
  const TChar* FindTextFrom(const TChar* pattern, TPosition start) const;
  const TChar* FindValueFrom(char32_t value, TPosition start) const;
  const TChar* FindLastValueBefore(char32_t value, TPosition end) const;
  std::int64_t IndexOfMatch(const TChar* match, TPosition origin) const;

 public:
  // ---- Set-driven scans, delimiters, words and counts (ic/search/) ----
  //
  // Positions and index results follow the search section above. None of
  // these changes the string or allocates (GetLength may store a length it
  // had to count).

  // Set-driven scans (ic/search/scan.ipp). `set` is a NUL-terminated text:
  // each codepoint of it is a member in char strings, each unit in wide
  // strings; exact, no folding; 0 is never a member. A null or empty set finds
  // nothing, also for the not-in-set forms. Forward scans read from `start`
  // (negative: 0; past the length: nothing) to the first zero unit; backward
  // scans look at the characters that end at or before `end` (0 or less:
  // nothing; past the length: the whole string).

  // Index of the first character at or after `start` in the set, or -1.
  std::int64_t FindFirstOf(const TChar* set, TPosition start) const {
    return IndexOfMatch(FindFirstOfPointer(set, start), start);
  }
  // Pointer to that character, or null.
  const TChar* FindFirstOfPointer(const TChar* set, TPosition start) const;
  // Index of the first character at or after `start` not in the set, or -1.
  std::int64_t FindFirstNotOf(const TChar* set, TPosition start) const {
    return IndexOfMatch(FindFirstNotOfPointer(set, start), start);
  }
  const TChar* FindFirstNotOfPointer(const TChar* set, TPosition start) const;
  // Index of the last character before `end` in the set, or -1.
  std::int64_t FindLastOf(const TChar* set, TPosition end) const {
    return IndexOfMatch(FindLastOfPointer(set, end), end);
  }
  const TChar* FindLastOfPointer(const TChar* set, TPosition end) const;
  // Index of the last character before `end` not in the set, or -1.
  std::int64_t FindLastNotOf(const TChar* set, TPosition end) const {
    return IndexOfMatch(FindLastNotOfPointer(set, end), end);
  }
  const TChar* FindLastNotOfPointer(const TChar* set, TPosition end) const;
  // The scan cores. `predicate` gets the set lookup of each character (a
  // pointer into `set`, or null: IsSetMember, IsNotSetMember of
  // ic/search/scan.h) and the first (last) character it holds for is the
  // result, null when none. The static cores need a non-null `set`.
  // _FindFirstCharIf reads `text` up to its first zero unit.
  static const TChar* _FindFirstCharIf(const TChar* text, const TChar* set,
                                       bool (*predicate)(const TChar*));
  // From `start` of this string (forward start rule); a null or empty set:
  // null.
  const TChar* _FindFirstCharIfFrom(const TChar* set, TPosition start,
                                    bool (*predicate)(const TChar*)) const;
  // Before `end` of this string (backward end rule); a null or empty set: null.
  const TChar* _FindLastCharIf(const TChar* set, TPosition end,
                               bool (*predicate)(const TChar*)) const;
  // The last character of [begin, end); never reads before `begin`.
  static const TChar* _FindLastCharIfIn(const TChar* begin, const TChar* end, const TChar* set,
                                        bool (*predicate)(const TChar*));

  // Counting (ic/search/scan.ipp): occurrences of one character from `from`
  // (negative: 0; past the length: 0) up to the first zero unit; a codepoint
  // in char strings (a value without a UTF-8 form counts nothing), a unit in
  // wide strings (a value above 0xFFFF counts nothing: a surrogate pair is two
  // units). 0 is never counted. A count above UINT32_MAX stays at UINT32_MAX.
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  std::uint32_t CountOccurrences(TCh c, TPosition from) const {
    return CountValueOccurrences(ic::detail::CharArgumentValue(c), from);
  }

  // Substrings before and after a match (ic/search/cut.ipp). The match is the
  // first or last occurrence in the whole string of a NUL-terminated text
  // (null or empty: none) or of one character (a codepoint in char strings, a
  // unit in wide strings; a value without a form of its own matches nothing);
  // the character 0 is found first at the terminator and never last. When
  // there is no match the result is the default text (null: empty).
  // Borrowing: a TLightStorage result of an After form, and of any form that
  // gives the default, points at that text without copying (heap flag clear,
  // length uncounted): it is valid only while the source string (or the
  // default text) stays alive and unchanged. Other results own their text;
  // Before forms of a match always copy (Left).

  // The text after the first occurrence of `pattern`, or `otherwise`.
  ICString AfterFirst(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  ICString AfterFirst(TCh c, const TChar* otherwise) const {
    return TextAfter(CutAfterFirst(ic::detail::CharArgumentValue(c)), otherwise);
  }
  // The text after the last occurrence, or `otherwise`.
  ICString AfterLast(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  ICString AfterLast(TCh c, const TChar* otherwise) const {
    return TextAfter(CutAfterLast(ic::detail::CharArgumentValue(c)), otherwise);
  }
  // Pointer just after the first (last) occurrence (the terminator for a
  // match at the end), or `otherwise` itself, null included.
  const TChar* AfterFirstPointer(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  const TChar* AfterFirstPointer(TCh c, const TChar* otherwise) const {
    const TChar* const cut = CutAfterFirst(ic::detail::CharArgumentValue(c));
    return cut != nullptr ? cut : otherwise;
  }
  const TChar* AfterLastPointer(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  const TChar* AfterLastPointer(TCh c, const TChar* otherwise) const {
    const TChar* const cut = CutAfterLast(ic::detail::CharArgumentValue(c));
    return cut != nullptr ? cut : otherwise;
  }
  // The text before the first (last) occurrence (empty for a match at the
  // start), or `otherwise`.
  ICString BeforeFirst(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  ICString BeforeFirst(TCh c, const TChar* otherwise) const {
    return TextBefore(FindValueFrom(ic::detail::CharArgumentValue(c), TPosition::CodeUnits(0)),
                       otherwise);
  }
  ICString BeforeLast(const TChar* pattern, const TChar* otherwise) const;
  template <class TCh>
    requires ic::detail::TCharArgument<TCh>
  ICString BeforeLast(TCh c, const TChar* otherwise) const {
      return TextBefore(FindLastValueBefore(ic::detail::CharArgumentValue(c),
                                            TPosition::CodeUnits(TPosition::kEnd)),
                        otherwise);
  }

  // Matching closing delimiter (ic/search/delimit.ipp): the index of the
  // closing delimiter that brings the nesting depth, starting at `depth`
  // (negative: 0; 0: an opening delimiter must come first), back to 0,
  // scanning from `start` (negative: 0; at or past the length: -1). The index
  // counts from the start of the string, codepoints when a char start counts
  // codepoints. Delimiters are the member sequences of the sets (the single
  // flag: one character; the fold flag: the string's characters are folded up
  // first); equal sets open and close by turns. `escape` (compared unfolded,
  // 0: none) makes the next character plain. With `noNesting` an opening
  // delimiter inside a section does not nest. -1 when no section closes, or
  // when a delimiter is empty.
  std::int64_t FindMatchingClose(const ICCharSet<TChar>& open, const ICCharSet<TChar>& close,
                                 char32_t escape, bool noNesting, TPosition start,
                                 std::int32_t depth) const;
  // Delimiters as texts, unfolded, no escape; null or empty: -1.
  std::int64_t FindMatchingClose(const TChar* open, const TChar* close, bool noNesting,
                                 TPosition start, std::int32_t depth) const;
  // One-character delimiters and an escape: codepoints in char strings, units
  // in wide strings (a value above 0xFFFF: the delimiter is empty, the escape
  // never matches).
  std::int64_t FindMatchingClose(char32_t open, char32_t close, char32_t escape, bool noNesting,
                                 TPosition start, std::int32_t depth) const;

  // Whole-word search (ic/search/delimit.ipp): the code-unit offset (bytes
  // in char strings, whatever the start counts) of the first (or, with
  // `backward`, last) occurrence of `pattern` that has a separator or the
  // text's edge on both sides, or -1. Separators: each codepoint (char) or
  // unit (wide) of `separators`; null or empty: -1. Forwards `start` is where
  // the search begins (negative: 0; past the length: -1); backwards it is
  // where matches must end (negative: -1; past the length: the whole
  // string). A failed candidate moves the search one character on.
  std::int64_t FindWholeWord(const TChar* pattern, const TChar* separators, TPosition start,
                             bool backward) const;
  // With the default separators: space , . ; : ! ? CR LF " < > ( ) [ ]
  // (TAB is not one).
  std::int64_t FindWholeWord(const TChar* pattern, TPosition start, bool backward) const;

 protected:
  // CountOccurrences of the character of value `value`.
  std::uint32_t CountValueOccurrences(char32_t value, TPosition from) const;

  // Where the text after the first (last) occurrence of a character starts:
  // the match plus the character's width, or null.
  const TChar* CutAfterFirst(char32_t value) const;
  const TChar* CutAfterLast(char32_t value) const;
  // The string of the text at `cut` up to its first zero unit, or of
  // `otherwise` when `cut` is null (a light string borrows either).
  static ICString TextAfter(const TChar* cut, const TChar* otherwise);
  // Left of the units before `match`, or the text of `otherwise` when null.
  ICString TextBefore(const TChar* match, const TChar* otherwise) const;

 public:
  // ---- Editing (ic/edit/) ----
  //
  // In-place edits: insertion, padding, overwriting, filling, range
  // replacement and deletion. Each returns the string. Refused arguments (a
  // null or empty text, a negative or out-of-range position, a codepoint
  // without a form in this encoding) leave the string exactly as it was,
  // decided before anything is grown or written. In char strings a position
  // whose `inCodeUnits` is 0 counts codepoints, over the stored length (a
  // zero unit inside the text is data and one character); TPosition::kEnd is
  // never converted. Growth is exact (no doubling). A text that lies in the string's
  // own block is read as it stood before the call. Sizes that cannot be
  // represented raise std::bad_alloc with the string unchanged. Codepoints are
  // char32_t; a char stands for U+0000-U+00FF (its byte value, never
  // sign-extended) and a char16_t for its unit value. Other integer types do
  // not compile, so 0 is never taken for a null text.

  // Edit core. Makes room for `count` code units at code-unit `offset` (the
  // caller guarantees 0 <= offset <= length, count >= 0): the block is made
  // writable and grown to exactly length + count, the units from `offset`
  // through the terminator move up by `count`, and the new length is stored.
  // Returns the gap, which holds whatever the block held there. A count of 0
  // only makes the string writable (and moves nothing).
  TChar* _OpenGap(std::int64_t count, std::int64_t offset);

  // Inserts the whole text of `text` (its length, zero units included) at
  // `position`. An empty source, or one whose first unit is 0, changes
  // nothing. `text` may be this string.
  template <class TOtherStorage>
  ICString& Insert(const ICString<TChar, TOtherStorage>& text, TPosition position) {
    return Insert(text.c_str(), text.GetLength(), position);
  }
  // Inserts the builder's text, written straight into the gap (a builder with
  // a piece inside this string is flattened first). An empty builder changes
  // no text but still makes the string writable.
  ICString& Insert(const ICStringBuilder<TChar>& builder, TPosition position);
  // Inserts a NUL-terminated text; null or "" changes nothing.
  ICString& Insert(const TChar* text, TPosition position);
  // Inserts `length` code units of `text` (not checked against the text). A
  // null text, a first unit of 0 or a negative length changes nothing; length
  // 0 only makes the string writable.
  ICString& Insert(const TChar* text, std::int64_t length, TPosition position);
  // Inserts one codepoint: 1 to 4 UTF-8 bytes, or a UTF-16 unit (a surrogate
  // value as itself) or surrogate pair. 0 inserts a zero unit; a value
  // without a form (char: 0xD800-0xDFFF; both: above 0x10FFFF) changes
  // nothing.
  ICString& Insert(char32_t codepoint, TPosition position);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Insert(TCh c, TPosition position) {
    return Insert(ic::detail::CharArgumentValue(c), position);
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Insert(TInt, TPosition) = delete;

  // Puts the NUL-terminated `text` after every `n` characters (codepoints in
  // char strings, UTF-16 units in wide strings), and once more after the last
  // group when `atEnd` is set. A null or empty text, n below 1 or an empty
  // string changes nothing. Builds the result in one new block.
  ICString& InsertEvery(std::int64_t n, const TChar* text, bool atEnd);

  // Brings the string to `width` characters with copies of `fill`, before the
  // text when `atFront`, else after it; a string at least that wide is never
  // cut. char strings: the width counts codepoints, or bytes when its
  // `inCodeUnits` is set (then a fill of more than one byte changes nothing);
  // a fill without a UTF-8 form changes nothing. Wide strings: the width
  // counts units and a fill above 0xFFFF changes nothing. A zero fill is
  // written like any other.
  ICString& Pad(char32_t fill, TPosition width, bool atFront) {
    if (atFront && PadFrontFresh(fill, width)) return *this;
    return PadCore(fill, width, atFront);
  }
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Pad(TCh c, TPosition width, bool atFront) {
    return Pad(ic::detail::CharArgumentValue(c), width, atFront);
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Pad(TInt, TPosition, bool) = delete;

  // Replaces everything from `position` on by the NUL-terminated `text`
  // (null: the empty text, which cuts the string at `position`). A negative
  // position counts as 0; a position at or past the end changes nothing (the
  // string never grows by appending).
  ICString& Overwrite(TPosition position, const TChar* text);
  // As above with one codepoint's text (0: the empty text; above 0xFFFF in
  // wide strings a surrogate pair). A value without a form changes nothing.
  ICString& Overwrite(TPosition position, char32_t codepoint);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Overwrite(TPosition position, TCh c) {
    return Overwrite(position, ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Overwrite(TPosition, TInt) = delete;

  // Writes `count` copies of the `length` units at `text` from `position` on
  // and ends the string after the last copy. A position equal to the length
  // appends. Refused (no change): a null text or first unit 0, a negative
  // length, a negative position or one past the length, a count below 1.
  ICString& Fill(const TChar* text, std::int64_t length, std::int64_t count, TPosition position);
  // As above with the whole text of a string (its length).
  template <class TOtherStorage>
  ICString& Fill(const ICString<TChar, TOtherStorage>& text, std::int64_t count,
                 TPosition position) {
    return Fill(text.c_str(), text.GetLength(), count, position);
  }
  // As above with a builder's text; the builder is flattened first.
  ICString& Fill(const ICStringBuilder<TChar>& builder, std::int64_t count, TPosition position);
  // As above with a NUL-terminated text (null is refused).
  ICString& Fill(const TChar* text, std::int64_t count, TPosition position);
  // As above with one codepoint, written as a run when it is one unit. 0 and
  // values without a UTF-8 form (char) or above 0xFFFF (wide) change nothing.
  ICString& Fill(char32_t codepoint, std::int64_t count, TPosition position);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Fill(TCh c, std::int64_t count, TPosition position) {
    return Fill(ic::detail::CharArgumentValue(c), count, position);
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Fill(TInt, std::int64_t, TPosition) = delete;

  // Replaces the range of `count` characters (in the unit of `start`) from
  // `start` by `length` units of `text`, keeping what follows the range. A
  // start equal to the length appends; a negative count inserts; a count past
  // the end (kEnd included) reaches the end. Refused (no change): a null
  // text, first unit 0 or a length below 1 (removing is Delete's work), a
  // negative start or one past the length. A longer replacement builds the
  // result in one new block; a shorter or equal one works in place.
  ICString& ReplaceRange(TPosition start, std::int64_t count, const TChar* text,
                         std::int64_t length);
  // As above with a NUL-terminated text.
  ICString& ReplaceRange(TPosition start, std::int64_t count, const TChar* text);
  // As above with one codepoint's text (above 0xFFFF in wide strings a
  // surrogate pair); 0 and values without a form change nothing.
  ICString& ReplaceRange(TPosition start, std::int64_t count, char32_t codepoint);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& ReplaceRange(TPosition start, std::int64_t count, TCh c) {
    return ReplaceRange(start, count, ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& ReplaceRange(TPosition, std::int64_t, TInt) = delete;

  // Removes `count` characters (in the unit of `start`) from `start` and
  // closes the gap. A negative start drops the part of the range before the
  // text (count + start from 0); a negative or zero count, or a start at or
  // past the end, changes nothing; kEnd reaches the end. Never allocates for
  // TUniqueStorage; removing everything from 0 leaves a shared string on
  // TNullData (its other owners keep the block).
  ICString& Delete(TPosition start, std::int64_t count);

  // Gives this string the text of `source` from `start` to its end (start <= 0:
  // all of it; past the end: the empty text). With this string as the source
  // the tail moves to the front in place. Codepoint starts count over the
  // stored length (a zero unit is a character). TUniqueStorage and
  // TSharedStorage copy the tail by the source's length, zero units included;
  // TLightStorage borrows the source's text without copying, to its first
  // zero unit (valid only while the source lives unchanged; text inside this
  // string's own block is copied first).
  void AssignMid(const ICString& source, TPosition start);

 protected:
  // Edit core. Whether a result built in a fresh block can take this string's
  // place without a copy back: false only for an ICStringInline object, whose
  // block (policy bit 0) never changes owner and grows through the
  // reallocation, which keeps its bit.
  bool MayTakeFreshBlock() const {
    if constexpr (kUnique) {
      return (TStringHeader::PolicyWord(m_pData) & kInlineCapable) == 0;
    } else {
      return true;
    }
  }
  // Edit core. Makes the string writable with a capacity of at least `m` code
  // units, keeping its first min(length, m) units: TUniqueStorage grows to
  // exactly m when it is smaller; TSharedStorage takes a fresh block of m when
  // it is smaller, else unshares a shared block to m; TLightStorage copies
  // borrowed or inline text straight into a block of m (TNullData for m <= 0),
  // then grows as TUniqueStorage. The caller writes and sets the end.
  void PrepareEdit(std::int64_t m);
  // Edit core. The code-unit offset of an insertion point: -1 (refused) for a
  // negative position or one past the length; codepoint positions count over
  // the stored length (a zero unit is a character), and those past the last
  // character are the end; kEnd is refused unless it equals the length.
  std::int64_t EditOffset(TPosition position) const;
  // Edit core. Points the string at a fresh block of `total` code units that
  // `write(chars, oldText)` fills (its first `total` units and the
  // terminator) while the old text is still there, then releases the old
  // storage by the policy's rule. The allocation comes first, so when it
  // throws the string is unchanged. Only where MayTakeFreshBlock holds.
  template <class TWrite>
  void WriteFreshBlock(std::int64_t total, TWrite&& write);

  // Pad's general form (every case; Pad takes the common one inline first).
  ICString& PadCore(char32_t fill, TPosition width, bool atFront);

  // Pad's common case: a one-unit fill in front (below 0x80 in char strings,
  // up to 0xFFFF in wide ones), a width in code units, a counted short
  // length, and growth into a fresh block (not an ICStringInline buffer, not
  // borrowed or inline light text). The fill and then the text go straight
  // into a new block of exactly the width, which takes the string's place.
  // Returns false, having changed nothing, in every other case.
  bool PadFrontFresh(char32_t fill, TPosition width) {
    constexpr char32_t kOneUnit = sizeof(TChar) == 1 ? 0x80 : 0x10000;
    if (fill >= kOneUnit || CountsCodepoints(width)) return false;
    if constexpr (kLight) {
      if (!m_Light.Heap) return false;
    }
    const std::int32_t length = TStringHeader::ShortLengthField(m_pData);
    const std::int64_t total = width.value;
    if (length < 0 || total <= length || total > TStringHeader::kMaxShortCapacity ||
        TStringHeader::Capacity(m_pData) >= total || !MayTakeFreshBlock()) {
      return false;
    }
    TChar* const old = m_pData;
    TChar* const chars = NewShortBlock(total, total);  // throws before any change
    const std::int64_t k = total - length;
    ic::detail::FillUnits(chars, static_cast<TChar>(fill), k);
    // The text's units (zero units inside included), then a terminator of
    // its own.
    std::memcpy(chars + k, old, static_cast<std::size_t>(length) * sizeof(TChar));
    chars[total] = 0;
    m_pData = chars;
    if constexpr (kShared) {
      ReleaseShared(old);
    } else if (old != NullChars()) {
      // A plain block with a short header (its length field is counted).
      constexpr std::ptrdiff_t kHeaderUnits =
          TStringHeader::kShortBytes / static_cast<std::ptrdiff_t>(sizeof(TChar));
      delete[] (old - kHeaderUnits);
    }
    return true;
  }

 public:
  // ---- Replacing, trimming, collapsing and title case (ic/edit/) ----
  //
  // In-place rewrites that search the text: pattern and codepoint
  // replacement, trimming at either end, collapsing runs and title case. Each
  // returns the string. A call that finds nothing to change leaves the block
  // as it was (a shared block stays shared, borrowed text stays borrowed),
  // except where a member says it always makes the string writable. A text
  // argument that lies in the string's own block is read as it stood before
  // the call. Blanks are exactly space, TAB, LF and CR. Wide strings treat a
  // codepoint above 0xFFFF as no match (never its low 16 bits); char strings
  // treat a codepoint without a UTF-8 form the same way.

  // Replaces the first `count` occurrences (0: all) of the NUL-terminated
  // `pattern` by `replacementLength` units of `replacement` (null: the empty
  // text, so the occurrences are deleted). Occurrences are found left to
  // right before the first zero unit and never overlap; the replacement is
  // never searched. The pattern is measured to its first zero unit, whatever
  // `patternLength` says. A null or empty pattern, a negative count or a
  // negative replacement length change nothing. Equal lengths work in place;
  // otherwise the string grows at most once, to exactly the larger of the old
  // and the new length, and a shrinking replacement keeps the capacity.
  ICString& Replace(const TChar* pattern, std::int64_t patternLength, const TChar* replacement,
                    std::int64_t replacementLength, std::int64_t count);
  // The same with the pattern and the replacement each given as a
  // TUniqueStorage or TSharedStorage string of this character type (its whole
  // text), a builder (flattened first) or a NUL-terminated text (null: the
  // empty text). Sixteen pairings, each measuring its arguments only.
  template <class TPattern, class TReplacement>
    requires(ic::detail::TReplaceArgument<TPattern, TChar> &&
             ic::detail::TReplaceArgument<TReplacement, TChar>)
  ICString& Replace(const TPattern& pattern, const TReplacement& replacement,
                    std::int64_t count = 0) {
    const TChar* p = nullptr;
    const TChar* r = nullptr;
    const std::int64_t pl = ic::detail::ReplaceArgumentText(pattern, p);
    const std::int64_t rl = ic::detail::ReplaceArgumentText(replacement, r);
    return Replace(p, pl, r, rl, count);
  }

  // Replaces every `from` by `to` (char strings: their UTF-8 forms, growing
  // or shrinking as the core form does; wide strings: one unit each). A
  // `from` or `to` of 0, a value without a UTF-8 form (char) or above 0xFFFF
  // (wide) changes nothing. Searches before the first zero unit.
  ICString& ReplaceCodepoint(char32_t from, char32_t to);
  template <class TFrom, class TTo>
    requires(ic::detail::TCharArgument<TFrom> && ic::detail::TCharArgument<TTo> &&
             !(std::same_as<TFrom, char32_t> && std::same_as<TTo, char32_t>))
  ICString& ReplaceCodepoint(TFrom from, TTo to) {
    return ReplaceCodepoint(ic::detail::CharArgumentValue(from), ic::detail::CharArgumentValue(to));
  }
  template <class TFrom, class TTo>
    requires(!ic::detail::TCharArgument<TFrom> || !ic::detail::TCharArgument<TTo>)
  ICString& ReplaceCodepoint(TFrom, TTo) = delete;

  // Replaces every space that is followed by another space by the
  // NUL-terminated `text` (null: the empty text), so a run of k spaces becomes
  // k - 1 copies of the text and one space. Char strings are walked by UTF-8
  // sequence (lead-byte rule). No such space: no change; otherwise the result
  // is built in one block of exactly its size.
  ICString& ReplaceExtraSpaces(const TChar* text);

  // Removes the longest leading run of blanks. Nothing removed: no change.
  ICString& TrimLeft();
  // Removes the longest leading run of the characters of the NUL-terminated
  // `set` (codepoints in char strings, units in wide strings); null or "":
  // no change.
  ICString& TrimLeft(const TChar* set);
  // Removes the longest leading run of `codepoint`.
  ICString& TrimLeft(char32_t codepoint);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& TrimLeft(TCh c) {
    return TrimLeft(ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& TrimLeft(TInt) = delete;

  // As TrimLeft at the end of the text. A shared block unshares to exactly
  // the remaining length; borrowed text is copied only when something goes.
  ICString& TrimRight();
  ICString& TrimRight(const TChar* set);
  ICString& TrimRight(char32_t codepoint);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& TrimRight(TCh c) {
    return TrimRight(ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& TrimRight(TInt) = delete;

  // TrimLeft, then (unless the string is empty) TrimRight, with the same run.
  ICString& Trim();
  ICString& Trim(const TChar* set);
  ICString& Trim(char32_t codepoint);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Trim(TCh c) {
    return Trim(ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Trim(TInt) = delete;

  // The first unit after the leading run (blanks, members of `set`, or
  // `codepoint`), the terminator when the whole text is the run, the data
  // pointer when there is none. Reads only.
  const TChar* _SkipLeading() const;
  const TChar* _SkipLeading(const TChar* set) const;
  const TChar* _SkipLeading(char32_t codepoint) const;

  // Runs of characters of `runSet` become one `replacement` (char: a byte
  // above 0 and below 0x80, else a space; wide: any unit, 0 gives a space);
  // a stretch from a character of `quoteSet` to the next same character is
  // copied unchanged. Null or empty sets match nothing. Always makes the
  // string writable (an empty string stays as it is); never changes the
  // capacity. Other characters keep their bytes, malformed ones included.
  ICString& CollapseRuns(const TChar* runSet, TChar replacement, const TChar* quoteSet);
  // As CollapseRuns, dropping a run at the start or at the end of the text.
  ICString& CollapseRunsAndTrim(const TChar* runSet, TChar replacement, const TChar* quoteSet);
  // Second name of CollapseRuns.
  ICString& Simplify(const TChar* runSet, TChar replacement, const TChar* quoteSet) {
    return CollapseRuns(runSet, replacement, quoteSet);
  }
  // Second name of CollapseRunsAndTrim.
  ICString& SimplifyAndTrim(const TChar* runSet, TChar replacement, const TChar* quoteSet) {
    return CollapseRunsAndTrim(runSet, replacement, quoteSet);
  }
  // The free CollapseRuns on a NUL-terminated text: returns its new length in
  // code units (0 for null).
  static std::int64_t Simplify(TChar* text, const TChar* runSet, TChar replacement,
                               const TChar* quoteSet, bool trim);

  // Lower-cases the whole text (ConvertToLower(false)), then upper-cases the
  // first character of every word (a run of non-blanks). Char strings map by
  // the Unicode 9.0 table and rebuild the text, into a block of four times
  // its new length, from the first word whose first letter changes its UTF-8
  // length; wide strings map by unit in the current C locale. An empty string
  // is left as it is.
  ICString& ConvertToTitleCase();

 protected:
  // Ends the text at `cut` (a pointer into it, before the end): a shared
  // block unshares to exactly the rest, borrowed text is copied first. A cut
  // at or past the end changes nothing.
  ICString& CutAt(const TChar* cut);

  // The body of CollapseRuns, CollapseRunsAndTrim and their second names:
  // `trim` drops runs at either end.
  ICString& CollapseRunsCore(const TChar* runSet, TChar replacement, const TChar* quoteSet,
                             bool trim);

 public:
  // ---- Line endings, lines, join and split, colon names (ic/edit/) ----
  //
  // A line break is CR LF (one break of two units), a lone CR or a lone LF;
  // nothing else ends a line. Lines and columns count code units from 0. In
  // char strings a conversion copies a UTF-8 sequence whole; no sequence holds
  // an ASCII byte, so every CR or LF byte is a break, also right after a
  // malformed sequence. Free companions: ic/edit/lines.h.

  // The fixed endings "\r", "\r\n" and "\n".
  static constexpr TChar kLineEndingCR[] = {TChar('\r'), TChar(0)};
  static constexpr TChar kLineEndingCRLF[] = {TChar('\r'), TChar('\n'), TChar(0)};
  static constexpr TChar kLineEndingLF[] = {TChar('\n'), TChar(0)};

  // The string becomes the NUL-terminated `source` (null: empty) with every
  // line break replaced by `ending`. Accepted endings: CR or LF alone, or two
  // units of which the first is CR or the second is LF; any other ending
  // (null, empty, one other unit, three or more units) leaves the string
  // untouched. `source` may be the string's own text (the data pointer: its
  // whole length is converted) or lie elsewhere in its block (read as it stood
  // before the call). With ending CR LF on a source that has only CR LF breaks
  // a TLightStorage string borrows a foreign source (valid only while that
  // text lives unchanged). Returns the string.
  ICString& ConvertLineEndings(const TChar* source, const TChar* ending);
  // The same with the string's own text as the source.
  ICString& ConvertLineEndings(const TChar* ending) { return ConvertLineEndings(m_pData, ending); }
  // ConvertLineEndings with the ending "\r", "\r\n" or "\n".
  ICString& ConvertLineEndingsToCR(const TChar* source) {
    return ConvertLineEndings(source, kLineEndingCR);
  }
  ICString& ConvertLineEndingsToCRLF(const TChar* source) {
    return ConvertLineEndings(source, kLineEndingCRLF);
  }
  ICString& ConvertLineEndingsToLF(const TChar* source) {
    return ConvertLineEndings(source, kLineEndingLF);
  }
  // Returns `text` itself, the string untouched, when every break of `text`
  // already is `ending` or `ending` is not one of CR, LF, CR LF, LF LF;
  // otherwise converts `text` into the string and returns the string's text
  // (valid while the string lives unchanged).
  const TChar* ConvertLineEndingsIfNeeded(const TChar* text, const TChar* ending);
  // A new string "\r\n", "\r" or "\n" after the first break of the text; a
  // copy of `defaultEnding` (null: empty) when the text has no CR or LF.
  // TLightStorage: "\r\n" borrows a constant, "\r" and "\n" are inline, the
  // default is borrowed (it must outlive the result).
  ICString DetectLineEnding(const TChar* defaultEnding) const;
  // True when the unit at `position` is CR or LF (char strings: a codepoint
  // position is turned into bytes first). False for a negative position,
  // kEnd and positions at or past the length.
  bool IsLineBreakAt(TPosition position) const;

  // A new string of the first `count` lines, joined by the breaks that
  // followed them in the text; with `skipEmpty` empty lines (after trimming)
  // and their breaks are left out and not counted; with `trim` each line loses
  // its leading and trailing space, TAB, CR and LF. When lines with a
  // non-blank unit are left over, `suffix` (null or empty: none) follows the
  // last line taken. The result owns its block.
  ICString LeftLines(std::int64_t count, bool skipEmpty, bool trim, const TChar* suffix) const;
  // The line and column (code units, from 0) of code-unit `offset`. True when
  // the offset was reached exactly; false past the end (line and column of the
  // end) or on the LF of a CR LF pair (the next line, column 0).
  bool OffsetToLineColumn(std::uint64_t offset, std::uint64_t& line, std::uint64_t& column) const;
  // The code-unit offset of `column` in line `line` (0 or less: the first).
  // False when a break ends the line before the column (the offset is that
  // break); a line or column past the text gives the end and true.
  bool LineColumnToOffset(std::int64_t line, std::uint64_t column, std::uint64_t& offset) const;

  // Replaces the text by the elements joined with the NUL-terminated
  // `separator` (null: none) between each two neighbours; an empty vector
  // empties the string. Elements are copied whole (their lengths, zero units
  // included); elements and a separator inside this string are read as they
  // stood. Allocates at most once, exactly. Returns the string.
  ICString& Join(const std::vector<ICString<TChar, TUniqueStorage>>& elements,
                 const TChar* separator);
  // As above with one codepoint as the separator: its UTF-8 form, or in wide
  // strings one unit (a surrogate value as itself) or a surrogate pair above
  // 0xFFFF. 0 and values without a form give no separator.
  ICString& Join(const std::vector<ICString<TChar, TUniqueStorage>>& elements, char32_t separator);
  template <class TCh>
    requires(ic::detail::TCharArgument<TCh> && !std::same_as<TCh, char32_t>)
  ICString& Join(const std::vector<ICString<TChar, TUniqueStorage>>& elements, TCh c) {
    return Join(elements, ic::detail::CharArgumentValue(c));
  }
  template <ic::detail::TOtherInteger TInt>
    requires(!ic::detail::TCharArgument<TInt>)
  ICString& Join(const std::vector<ICString<TChar, TUniqueStorage>>&, TInt) = delete;

  // A new string of the units after the first ':'; a copy of the whole text
  // when there is none. TLightStorage borrows the text after the colon: valid
  // only while this string lives unchanged.
  ICString GetAfterColon() const;
  // A new string of the units before the first ':'; empty when there is none.
  ICString GetBeforeColon() const;
  // Cuts the string just before its first ':'; empties it when there is none.
  // Returns the string.
  ICString& KeepBeforeColon();
  // A new string: this text, ':' and the NUL-terminated `rest` (null: empty),
  // in one block of exactly that length; `rest` alone when this text is empty
  // (TLightStorage then borrows `rest`, which must outlive the result).
  ICString JoinWithColon(const TChar* rest) const;

  // ---- Escaping (ic/textservices/) ----
  //
  // XML and HTML escaping, decoding of character references, and
  // quoted-printable. The escapers append piece by piece through one writer
  // (TEscapeWriter): it grows the block to max(1024, 2 x the length needed),
  // writes a terminator after every piece and leaves the length uncounted, to
  // be counted once on demand. 8-bit text is walked by the lead-byte rule to
  // the terminator byte, a sequence ending before any byte below 0x80, so
  // every markup byte is seen; a malformed sequence (cut short, stray or
  // overlong) is copied as read, or named by &#65533; where a reference is
  // written for it; wide text is walked by unit, a surrogate pair taken together where a
  // reference is written for it. A numeric reference is "&#", the decimal
  // value, ';'; a value without a character (a surrogate, above 0x10FFFF) is
  // written as &#65533;.

  // Appends to `out` the XML form of the NUL-terminated `source`, but only once
  // something needs escaping: '<', '>', '&' become entities, and in
  // `attributeMode` also '"' and '\''; the controls 0-31 other than TAB, LF and
  // CR become numeric references, as does any other character of the
  // NUL-terminated `extraSet` (null: none; the quotes never through it). While
  // nothing needs escaping nothing is written. Returns true when something was
  // escaped (then `out` holds its old text and the escaped source), else false
  // with `out` untouched. A null source is the empty text; a source inside
  // `out`'s block is read as it was before `out` grew.
  static bool _EscapeXml(const TChar* source, ICString<TChar, TUniqueStorage>& out,
                         bool attributeMode, const TChar* extraSet);
  // The same over the units [source, end): a zero unit inside is escaped as the
  // control 0 ("&#0;").
  static bool _EscapeXml(const TChar* source, const TChar* end,
                         ICString<TChar, TUniqueStorage>& out, bool attributeMode,
                         const TChar* extraSet);
  // Escapes the string's whole text (zero units included) for XML as
  // _EscapeXml does and returns the string. When nothing needs escaping the
  // string is left exactly as it was (same block, sharing or borrowing, nothing
  // allocated); otherwise the escaped block takes its place (TakeResult).
  ICString& EscapeXml(bool attributeMode, const TChar* extraSet);
  // A new string holding the XML form of the NUL-terminated `text` (null: the
  // empty string). When nothing needs escaping it is a copy of `text`, and in
  // TLightStorage a string that borrows `text`: valid only while `text` lives
  // unchanged.
  static ICString EscapeXml(const TChar* text, bool attributeMode, const TChar* extraSet);

  // Decodes in place the numeric character references (when `numeric`) and the
  // five XML entities (when `named`) of the whole text, zero units included,
  // and returns the string. Unrecognised references stay as they are. 8-bit
  // strings write the UTF-8 form of each value, wide strings a unit or a
  // surrogate pair (a surrogate value as one unit); a value above 0x10FFFF (and
  // in 8-bit strings a surrogate) writes nothing. The text never grows. Text
  // without '&' is not touched (no unsharing, no copy of borrowed text).
  ICString& DecodeCharacterReferences(bool numeric, bool named);
  // DecodeCharacterReferences(true, false).
  ICString& DecodeNumericReferences() { return DecodeCharacterReferences(true, false); }
  // DecodeCharacterReferences(false, true).
  ICString& DecodeNamedEntities() { return DecodeCharacterReferences(false, true); }

  // Replaces the text with the HTML form of the NUL-terminated `text` (null:
  // the empty text): '<', '>', '&', '"' and the named Latin-1 letters
  // (THtmlEntityNames) become "&name;", every other character outside
  // printable ASCII a numeric reference (a wide surrogate pair one reference of
  // its codepoint). Line breaks (CR LF, CR, LF) are copied, or with
  // `lineBreaksAsBR` each written as "<BR>\r\n". The string is emptied first
  // (its block kept unless it is shared); `text` inside the string's own block
  // is read as it was.
  void AssignHtml(const TChar* text, bool lineBreaksAsBR);
  // Replaces the whole text (zero units included) by its HTML form and returns
  // the string. A block that is not shared and is large enough is kept.
  ICString& EscapeHtml(bool lineBreaksAsBR);
  // A new string holding the HTML form of the NUL-terminated `text`; an empty
  // or null text gives the empty string.
  static ICString MakeHtml(const TChar* text, bool lineBreaksAsBR);

  // Wide TUniqueStorage strings: encodes the whole text as quoted-printable
  // Latin-1 octets and returns the string. '=', controls other than TAB, units
  // above '~' and a '.' that starts a line become "=XX" (upper-case hex); a
  // unit above 0xFF (a surrogate pair as one) has no octet and becomes "=3F"
  // ('?'). CR LF and a lone CR become CR LF; a lone LF is "=0A". A space or TAB
  // before a line break or at the end of the text is encoded. After 70 units a
  // line gets a soft break "=\r\n", so no line exceeds 76 units. The encoded
  // text takes the string's place (an empty text leaves it on TNullData).
  ICString& EncodeQuotedPrintable() requires(kUnique && sizeof(TChar) == 2);

 protected:
  // AssignHtml over the units [text, end); a zero unit inside becomes "&#0;".
  void AssignHtmlRange(const TChar* text, const TChar* end, bool lineBreaksAsBR);


  // The appender of the escapers (ic/textservices/escape_writer.ipp).
  class TEscapeWriter;

 public:
  // ---- Regular expressions (ic/charsets/string_regex.ipp) ----
  //
  // ECMAScript patterns (ic/charsets/regex_engine.h) of the string's own unit
  // type, NUL-terminated, compiled on every call; they match code units (a '.'
  // takes one byte of a char string). The text searched is `mask`'s text
  // (TRegexMask::Apply) up to its first zero unit. A null or empty pattern, an
  // invalid one and an engine limit all give the no-match result.

  // Index of the first match at or after `start`: a byte offset when `start`
  // counts code units, else (char) the number of UTF-8 sequences before the
  // match; wide strings count units. -1 when there is none or `start` lies
  // beyond the length (TPosition::kEnd always does).
  std::int64_t FindRegex(const TChar* pattern, const TPosition& start,
                         TRegexMask<TChar>& mask) const;
  // FindRegex as a pointer into the string's own text; null when there is none.
  const TChar* FindRegexPointer(const TChar* pattern, const TPosition& start,
                                TRegexMask<TChar>& mask) const;
  // True when the whole text matches `pattern`; false otherwise.
  bool MatchesRegex(const TChar* pattern, TRegexMask<TChar>& mask) const;
  // ---- UTF conversion, clipboard and system texts (ic/textservices/) ----

  // Wide strings: replaces the text with the UTF-16 form of `length` bytes of
  // UTF-8 (negative: the text is NUL-terminated), by the toolkit's own
  // converter on every platform: each maximal ill-formed subpart becomes one
  // U+FFFD (the characters around it are kept), zero bytes become zero units.
  // A null text or no bytes empties the string as Empty does. The block is
  // reused when it is large enough (and not shared). Throws std::length_error
  // for 2^31 bytes or more (the string unchanged).
  ICString& ConvertFromUTF8String(const char* text,
                                  std::int32_t length) requires(sizeof(TChar) == 2);
  // Wide strings: the whole text of a narrow string, zero bytes included.
  ICString& ConvertFromUTF8String(const ICString<char, TUniqueStorage>& source) requires(
      sizeof(TChar) == 2);
  // Both character types: the text of `buffer` without its terminator (size - 1
  // bytes), so that a round trip gives back the wide text; an empty buffer
  // empties the string.
  ICString& ConvertFromUTF8String(const TUTF8Buffer& buffer);

  // A new narrow string holding the UTF-8 bytes of `text` (NUL-terminated),
  // copied unchecked; null gives the empty string.
  static ICString<char, TUniqueStorage> MakeUTF8(const char* text);
  // A new narrow string holding the UTF-8 form of the NUL-terminated UTF-16
  // `text`. A high surrogate followed by a low one is one codepoint; any other
  // surrogate becomes U+FFFD (EF BF BD) and takes only its own unit. Capacity
  // exactly the byte length; null or empty gives TNullData.
  static ICString<char, TUniqueStorage> MakeUTF8(const char16_t* text);
  // As above for `count` units (zero units included, converted to zero bytes);
  // a pair is never formed across `count`. A count of 0 or less gives TNullData.
  static ICString<char, TUniqueStorage> MakeUTF8(const char16_t* text, std::int64_t count);
  // MakeUTF8(nullptr): the empty string.
  static ICString<char, TUniqueStorage> MakeUTF8(std::nullptr_t);

  // Narrow strings: the string itself (UTF-8 already); nothing is copied.
  const ICString& ToUTF8() const requires(sizeof(TChar) == 1) { return *this; }
  // Wide strings: a new narrow string with the UTF-8 form of the whole text
  // (its length, zero units included), as MakeUTF8 encodes it.
  ICString<char, TUniqueStorage> ToUTF8() const requires(sizeof(TChar) == 2);

  // Narrow strings: true when the text begins with every codepoint of the
  // NUL-terminated UTF-8 `prefix`, compared exactly; false for a null or empty
  // prefix. A sequence cut short by either terminator compares as the bytes it
  // has, and nothing is read past a terminator.
  bool StartsWith(const char* prefix) const requires(sizeof(TChar) == 1);

  // Puts the text and its terminator (length + 1 units) on the clipboard under
  // `format`, opening, emptying and closing it. The units cross unconverted:
  // narrow text goes to the 8-bit text format as its UTF-8 bytes, which other
  // programs read in their ANSI code page. True when the clipboard took it.
  bool CopyToClipboard(std::uint32_t format) const;
  // CopyToClipboard in the text format of the character type (1 for char, 13
  // for wide).
  bool CopyToClipboard() const;
  // As CopyToClipboard on a clipboard the caller has opened: a block of `count`
  // units (0: length + 1) holding the first `count` units (a shorter count
  // gives a prefix with no terminator; units beyond length + 1 are zero). True
  // when the clipboard took it; nothing leaks when it does not.
  bool PutOnClipboard(std::uint32_t format, std::uint64_t count) const;
  // A new global-memory block of `count` units (0: length + 1) holding the text
  // as PutOnClipboard copies it, unlocked, for the caller to own; null when no
  // block can be had.
  void* CopyToGlobalMemory(std::uint64_t count) const;
  // TUniqueStorage: replaces the text with the clipboard's block of `format`
  // (default: the character type's text format), up to its first zero unit, or
  // all of it when it holds none. False, string unchanged, when the clipboard
  // cannot be opened or holds no such data. The clipboard is closed and the
  // block unlocked on every path.
  bool PasteFromClipboard(std::uint32_t format) requires kUnique;
  bool PasteFromClipboard() requires kUnique;
  // TUniqueStorage: as PasteFromClipboard from the global-memory block
  // `handle`, which is neither freed nor changed. False, string unchanged, for
  // an empty block or one that cannot be locked.
  bool AssignFromGlobalMemory(void* handle) requires kUnique;

  // Wide TUniqueStorage: the system's text for error `code` (a trailing CR LF
  // kept), or "Unknown error 0x" and eight lower-case hexadecimal digits when
  // the system has none. Returns the string.
  ICString& AssignSystemErrorText(std::uint32_t code) requires(kUnique && sizeof(TChar) == 2);
  // Wide TUniqueStorage: the locale information item `type` of the user's
  // default locale (0x400), or of `locale`. False, string unchanged, when the
  // item cannot be measured; when only the fetch fails the earlier text stays
  // (length to be counted).
  bool AssignLocaleInfo(std::uint32_t type) requires(kUnique && sizeof(TChar) == 2);
  bool AssignLocaleInfo(std::uint32_t locale,
                        std::uint32_t type) requires(kUnique && sizeof(TChar) == 2);

 protected:
  // The common core of PasteFromClipboard and AssignFromGlobalMemory, on a
  // locked block of `bytes` bytes.
  void AssignFromBlock(const void* data, std::uint64_t bytes) requires kUnique;

 public:
  // ---- Paths, extensions and file names (ic/textservices/) ----
  //
  // A path or URL is plain text: '/' and '\\' are equivalent separators, a ':'
  // marks a drive or a scheme. Positions and counts are code units. Backward
  // scans of char text never take a byte inside a UTF-8 sequence for a
  // separator. Path operations never fail: a missing separator, dot or drive
  // gives the empty string or leaves the text as it was. The free functions
  // and ICUrlHook are in ic/textservices/paths.h.

  // Pointer to the last '/' or '\\' of the whole text, or with
  // `afterSeparator` to the unit after it (maybe the terminator); null when
  // the text has no separator.
  const TChar* FindLastSeparator(bool afterSeparator) const;
  // Drops trailing blanks, then appends '\\' (when the text holds a backslash)
  // or '/' unless the text is empty or already ends in a separator. Returns
  // the string.
  ICString& EnsureTrailingSeparator();
  // A copy (shared or light by policy) with EnsureTrailingSeparator applied.
  ICString WithTrailingSeparator() const;
  // The text before the last separator (through it with `keepSeparator`); the
  // empty string when there is no separator.
  ICString GetDirectory(bool keepSeparator) const;
  // GetDirectory in place: no separator empties the string. Returns it.
  ICString& KeepDirectory(bool keepSeparator);
  // The text after the last separator (maybe empty), or a copy of the whole
  // text when there is none. Trap: the TLightStorage result borrows this
  // string's text and is valid only while it lives unchanged.
  ICString GetFileName() const;
  // GetFileName in place; no separator changes nothing. Returns the string.
  ICString& KeepFileName();
  // The text before the `levels`-th separator counted back from the unit
  // before the last (so a trailing separator does not count; levels below 1
  // count as 1), through it with `keepSeparator`. Empty when there are not so
  // many separators or the text has fewer than two units.
  ICString GetParentDirectory(bool keepSeparator, std::int32_t levels) const;
  // Drops the text through the first ':' and the separators right after it
  // ("C:\\x" -> "x", "ftp://srv/x" -> "srv/x"); no ':' changes nothing.
  ICString& StripDriveOrScheme();

  // Pointer to the '.' that starts the extension: the last '.' of the text up
  // to its first zero unit, when no space, '#', '%', ';', '/' or '\\' follows
  // it; null otherwise.
  const TChar* FindExtension() const;
  // The extension without its dot (empty when there is none). The installed
  // ICUrlHook is asked first; when it answers false the built-in rule runs,
  // and a text without an extension gives what the hook wrote. With
  // `lowerCase` the result is lower-cased in full (wide: per unit, the C
  // locale). Trap: a TLightStorage result that is not lower-cased borrows
  // this string's text.
  ICString GetExtension(bool lowerCase) const;
  // The text before the extension's dot, or a copy of the whole text.
  ICString WithoutExtension() const;
  // Cuts the text at the extension's dot; no extension changes nothing.
  ICString& RemoveExtension();

  // Whether the text (up to its first zero unit) is a valid Windows file name;
  // see the free IsValidFileName.
  bool IsValidFileName() const;

  // Normalises the path in place: collapses separator runs, drops "."
  // segments (`dropDotSegments`) and resolves ".." against the segment before
  // it (`resolveDotDot`), never above a drive (also a file URL's:
  // "file:///C:/../x" gives "file:///C:/x"), scheme, host or the first
  // segment of a relative path. The units from a zero unit inside the text on
  // are kept behind the result. An empty string is left alone. Returns it.
  ICString& NormalizePath(bool dropDotSegments, bool resolveDotDot);
  // NormalizePath(true, true), except that a relative path (non-empty, no ':',
  // no leading separator) is left as it is.
  ICString& NormalizeAbsolutePath();
  // The comparison form in place: lower case (quick unless `full`), every
  // '\\' made '/', and with `full` NormalizePath(true, true).
  ICString& CanonicalizePath(bool full);

  // Resolving a relative path against a base, and expressing a path relative
  // to a base folder (ic/textservices/path_resolve.ipp). Texts given as
  // pointers are NUL-terminated; null reads as "".

  // Gives `output` the path `path` resolved against `base`, the path of a file
  // or document whose folder is used (or of a URL). An absolute path (empty,
  // holding a ':', or beginning with two separators) is copied as it is (the
  // policy's copy: shared, or borrowing when a light path borrows). Otherwise
  // the installed ICUrlHook may adjust a private copy of the base, which is
  // then cut after its last separator ("ftp://srv" gains a '/'; a base without
  // a separator keeps its text through its last ':', and one without either
  // is a bare file name with an empty folder). An empty folder is replaced by
  // `defaultBase` (a '\\' appended when it lacks a trailing separator). A
  // root-relative path keeps the folder's scheme and host (its '\\' made
  // '/') or its drive; other relative paths are appended to the folder and,
  // when either flag is set, normalised as NormalizePath does. `output` may be
  // `path`; the path is read before the output is written.
  static void _ResolvePath(ICString& output, const ICString& path, const TChar* base,
                           const TChar* defaultBase, bool dropDotSegments, bool resolveDotDot);
  // The path resolved as _ResolvePath does, in a new string of this policy.
  ICString GetResolvedPath(const TChar* base, const TChar* defaultBase, bool dropDotSegments,
                           bool resolveDotDot) const;
  // Resolves the path in place. Returns the string.
  ICString& ResolvePath(const TChar* base, const TChar* defaultBase, bool dropDotSegments,
                        bool resolveDotDot);

  // Gives `output` the path `path` relative to a base folder: `baseFile`'s
  // text through its last separator when `baseFile` is not empty (no
  // separator: no base), else `baseDir` with EnsureTrailingSeparator applied.
  // Case (quick lower case: char by the Unicode table where the UTF-8 length
  // stays, wide 'A'-'Z' only) and '/' versus '\\' are ignored in the
  // comparison; the result keeps the path's own text. A path inside the base
  // gives the rest after the base ("." for a folder, `pathIsDir`, that is the
  // base; "" for a file path equal to it); with `allowUp`, a path on the same
  // one-character drive gives one "..\\" per base folder below the common
  // one, then the rest. Anything else gives the path unchanged (the policy's
  // copy). Trap: a light result that is a tail borrows `path`'s text and is
  // valid only while `path` lives unchanged. `output` may be `path`.
  static void _MakeRelativePath(ICString& output, const ICString& path, const TChar* baseFile,
                                const TChar* baseDir, bool allowUp, bool pathIsDir);
  // The path relative to the base as _MakeRelativePath gives it, in a new
  // string of this policy; this string is unchanged.
  ICString GetRelativePath(const TChar* baseFile, const TChar* baseDir, bool allowUp,
                           bool pathIsDir) const;
  // Makes the path relative in place. Returns the string.
  ICString& MakeRelativePath(const TChar* baseFile, const TChar* baseDir, bool allowUp,
                             bool pathIsDir);

 protected:
  // Prepares the string for a hook that takes a TUniqueStorage string (a
  // shared block is unshared, borrowed light text copied), lends it the block
  // as such a string for `call`, and takes back the block the hook leaves.
  template <class TCall>
  void WithHookString(TCall&& call);

 public:
  // ---- Percent-encoding and file URLs (ic/textservices/percent.ipp, file_url.ipp) ----
  //
  // Escapes are '%' and two hexadecimal digits per UTF-8 byte; wide text is
  // escaped and unescaped through its UTF-8 form. The whole length is read,
  // zero units included.

  // Decodes "%XX" escapes (either case of digits) in place and returns the
  // string. "%%" gives '%'; a '%' that ends the text stays; a malformed escape
  // is dropped: '%' and a non-digit (2 units), '%', a digit and a non-digit
  // (3 units), '%' and a digit that end the text. "%00" is not decoded (the
  // three units stay), so no zero unit appears that a C API would stop at.
  // Char strings rewrite in place without allocating; wide strings decode
  // their UTF-8 form and convert the bytes back, so every unit survives
  // except that bytes which are not UTF-8 and lone surrogates become U+FFFD.
  // Text without '%' is not touched (no unsharing, no copy of borrowed text).
  ICString& PercentDecode() { return PercentDecodeCore(false); }
  // Escapes the UTF-8 bytes of the text in place and returns the string.
  // Every mode escapes bytes outside '!'..'~' and " % < > ^ ` { | }; mode 1
  // also # $ & + , / : ; = ? @, mode 2 those and '\\'; any other mode is 0.
  // The result takes a fresh block of three times the byte length (a wide
  // string: units, one per byte); an empty string stays as it is.
  ICString& PercentEncode(std::uint32_t mode) { return PercentEncodeCore(mode, false); }
  // Wide strings: replaces the UTF-16 text by its UTF-8 bytes, one byte per
  // unit (a lone surrogate gives the bytes of U+FFFD); ASCII text is left as
  // it is. Char strings: nothing. Returns the string.
  ICString& _ConvertToUTF8Units();

  // Turns a path into a file URL in place and returns the string. Leading
  // blanks are dropped. A drive path gets "file:///" in front; a UNC path
  // ("\\\\server\\share") becomes "file://server/share" ("file://server/"
  // for a bare server); a path that begins with "//" gets "file:///" too. Both
  // are then escaped in mode 0, a '%' as "%25". Relative text (no ':' and no
  // two leading separators), URLs ("://", or what the installed ICUrlHook
  // says is not a file-system path) and text that begins with "file:" in any
  // case get no prefix and are escaped in mode 0 keeping the escapes they
  // hold. Last, every '\\' becomes '/'.
  ICString& ConvertPathToFileUrl();
  // ConvertPathToFileUrl on a copy of the NUL-terminated `path` (null: empty).
  // Trap: a TLightStorage result borrows `path` when nothing was written.
  static ICString PathToFileUrl(const TChar* path);
  // Turns a "file:" URL into a path in place and returns the string. Leading
  // blanks are dropped; text that does not begin with "file:" (lower case)
  // keeps the rest. "file:///C:/x", "file://C:/x" and "file:C:/x" give
  // "C:\\x"; "file://server/x" gives "\\\\server\\x". The escapes are decoded
  // except "%00", "%2F" and "%5C", so an escaped separator never becomes path
  // structure, and every '/' becomes '\\'. The result is not confined: it may
  // hold ".." segments or name any drive or server; callers normalise and
  // check it before they use it.
  ICString& ConvertFileUrlToPath();
  // ConvertFileUrlToPath on a copy of the NUL-terminated `url` (null: empty).
  // Trap: a TLightStorage result borrows `url` when nothing was written.
  static ICString FileUrlToPath(const TChar* url);

 protected:
  // PercentDecode, where with `keepSeparators` "%2F" and "%5C" (either case)
  // are not decoded either.
  ICString& PercentDecodeCore(bool keepSeparators);

  // PercentEncode, where with `keepEscapes` a '%' that starts a well-formed escape
  // ('%' and two hexadecimal digits) is copied with its digits, so text that
  // is already escaped is not escaped twice.
  ICString& PercentEncodeCore(std::uint32_t mode, bool keepEscapes);

 public:
  // ---- Tokenizers, set-driven rewrites and translation (ic/charsets/) ----
  //
  // Tokenizers cut a text one token per call: `position` (code units, bytes in
  // char strings) is where the scan starts and, on return, the index just past
  // the delimiter that ended the token, or the index of the terminator. They
  // scan to the first zero unit. `quotes` (null or "": none) protect the
  // delimiters inside a quoted run and stay in the token; a character in both
  // sets is a quote. `skipEmpty` passes over empty tokens; `skipN` (negative:
  // 0) tokens are passed over first, the last one is returned when fewer
  // remain. `atEnd` (may be null) is cleared on a valid start and set when the
  // terminator was reached. A start below 0 or at or beyond the bound (the
  // object forms: the length + 1; the text forms: `count`), or a null text,
  // gives the empty string and touches neither `position` nor `atEnd`.
  // Results own their block. Char strings compare decoded codepoints; a
  // sequence cut short by the terminator matches nothing. Wide strings compare
  // units; a codepoint above 0xFFFF delimits nothing.
  //
  // The rewrites (RemoveChars, KeepChars, ReplaceChars, RemoveSections,
  // Translate) work in place over the whole length (zero units are data) and
  // return the string. They leave the text before the first change as it is
  // and make the string writable only at that change (RemoveSections: always,
  // before its scan), so a string without a change stays shared or borrowed.
  // From the first change on, char strings write each codepoint in its
  // shortest UTF-8 form: surrogate values and values above 0x10FFFF are
  // dropped; a malformed sequence (cut short, a stray byte, an overlong form)
  // is copied as read, so no rewrite turns bytes of 0x80 and above into ASCII.
  // A codepoint argument without a form (wide: above 0xFFFF; char: a surrogate
  // or above 0x10FFFF; any: negative) is refused: no match, no change.

  // The scanning routine of every tokenizer: writes the next token into
  // `result` and returns it. `setMode`: each member delimits on its own;
  // otherwise the members in order form one delimiter string.
  // What `result` held before is released (after the token is copied, so the
  // text may lie in it).
  static ICString& _NextToken(ICString& result, const TChar* text, std::int64_t bound,
                              const ICCharSet<TChar>& delimiters, bool setMode, bool skipEmpty,
                              const ICCharSet<TChar>& quotes, std::int64_t& position,
                              std::int32_t skipN, bool* atEnd);
  // The next token ended by any character of the NUL-terminated `delimiters`
  // (null or "": the rest of the text is the token).
  ICString NextToken(const TChar* delimiters, std::int64_t& position, const TChar* quotes = nullptr,
                     bool skipEmpty = false, std::int32_t skipN = 0, bool* atEnd = nullptr) const;
  // The next token ended by the codepoint `delimiter` (0: nothing delimits).
  ICString NextToken(std::int32_t delimiter, std::int64_t& position, const TChar* quotes = nullptr,
                     bool skipEmpty = false, std::int32_t skipN = 0, bool* atEnd = nullptr) const;
  // The next token ended by the whole NUL-terminated `delimiters` text.
  ICString NextTokenByString(const TChar* delimiters, std::int64_t& position,
                             const TChar* quotes = nullptr, bool skipEmpty = false,
                             std::int32_t skipN = 0, bool* atEnd = nullptr) const;
  // Text forms of the three: scan the NUL-terminated `text`; `count` bounds
  // only the start position.
  static ICString NextToken(const TChar* text, std::int64_t count, const TChar* delimiters,
                            std::int64_t& position, const TChar* quotes = nullptr,
                            bool skipEmpty = false, std::int32_t skipN = 0, bool* atEnd = nullptr);
  static ICString NextToken(const TChar* text, std::int64_t count, std::int32_t delimiter,
                            std::int64_t& position, const TChar* quotes = nullptr,
                            bool skipEmpty = false, std::int32_t skipN = 0, bool* atEnd = nullptr);
  static ICString NextTokenByString(const TChar* text, std::int64_t count, const TChar* delimiters,
                                    std::int64_t& position, const TChar* quotes = nullptr,
                                    bool skipEmpty = false, std::int32_t skipN = 0,
                                    bool* atEnd = nullptr);

  // Removes every character that is a member of `set` (folded first when the
  // set folds). An empty set changes nothing.
  ICString& RemoveChars(const ICCharSet<TChar>& set);
  // Removes every occurrence of `codepoint`; 0 changes nothing.
  ICString& RemoveChars(std::int32_t codepoint);
  // Removes every character of the NUL-terminated `set` (null or "": none).
  ICString& RemoveChars(const TChar* set);
  // Keeps only the characters of the NUL-terminated `set`, where "a..z" names
  // the inclusive range a-z; null or "" empties the string.
  ICString& KeepChars(const TChar* set);
  // Replaces every character of the NUL-terminated `set` by `replacement`
  // (char strings: only 1..127; wide strings: any unit 0..0xFFFF). Null or ""
  // changes nothing.
  ICString& ReplaceChars(const TChar* set, std::int32_t replacement);

  // Removes every section from an `open` delimiter to its `close` delimiter,
  // both included (each set's members in order form the delimiter). Sections
  // nest unless `noNesting`; equal delimiters toggle. `escape` (0: none)
  // protects the character after it. Empty sets change nothing; otherwise the
  // string is made writable first, even when nothing is removed.
  ICString& RemoveSections(const ICCharSet<TChar>& open, const ICCharSet<TChar>& close,
                           std::int32_t escape, bool noNesting);
  // The same with NUL-terminated delimiter texts and no escape.
  ICString& RemoveSections(const TChar* open, const TChar* close, bool noNesting);
  // The same with one-character delimiters; 0 for either changes nothing.
  ICString& RemoveSections(std::int32_t open, std::int32_t close, std::int32_t escape,
                           bool noNesting);

  // Maps member i of `source` to member i of `target`, or removes it when the
  // target has fewer members (the first equal source member wins; a folding
  // source folds the text first). Char strings grow when a target member is
  // longer in UTF-8 than its source member.
  ICString& Translate(const ICCharSet<TChar>& source, const ICCharSet<TChar>& target);
  // The same with NUL-terminated set texts.
  ICString& Translate(const TChar* source, const TChar* target);
  // The first source member becomes `target`, the others are removed.
  ICString& Translate(const TChar* source, std::int32_t target);
  // `source` becomes the first member of `target` ("": it is removed).
  ICString& Translate(std::int32_t source, const TChar* target);
  // ReplaceCodepoint(source, target).
  ICString& Translate(std::int32_t source, std::int32_t target);

 protected:
  // Stores what a scan found: the token in `result`, which gets a block of its
  // own and releases what it held, then `position` and `atEnd` (left as they
  // were when the allocation fails).
  static void TakeSpan(ICString& result, const TChar* text, const ic::charsets::TTokenSpan& span,
                        std::int64_t& position, bool* atEnd);

  // Shared walk of the in-place rewrites: makes the string writable, then
  // from `start` (offset of the first change) to the end `decide`(value,
  // whole) gives per character the value to write, kRewriteKeep or
  // kRewriteDrop (ic/charsets/set_rewrite.h). `reserve` >= 0: first raises
  // the capacity to it and reads from a copy (a growing rewrite).
  template <class TDecide>
  void RewriteFrom(std::int64_t start, const TDecide& decide, std::int64_t reserve = -1);
  // The offset of the first character for which `decide` does not keep, or -1.
  template <class TDecide>
  std::int64_t FindFirstChange(const TDecide& decide) const;

  // ---- Storage helpers of every section, and the data (ic/core/) ----

  template <class, class>
  friend class ICString;
  // The adapters that write into strings or read their text through the
  // helpers: the cursor writer (PrepareAppend, TryWriteInPlace), builders
  // and edit texts (IsOwnText), and stream extraction (ReadWord).
  template <class, class>
  friend class ICStringWriter;
  template <class>
  friend class TBuilderSource;
  template <class>
  friend class ic::edit::TEditText;
  friend inline std::istream& operator>>(std::istream& in, ICString<char, TUniqueStorage>& target);
  friend inline std::istream& operator>>(std::istream& in,
                                         ICString<char16_t, TUniqueStorage>& target);
  friend inline std::wistream& operator>>(std::wistream& in,
                                          ICString<char16_t, TUniqueStorage>& target);

  // `result`, a block just built, takes the string's place by this policy's
  // move rule: TUniqueStorage frees its block and
  // takes the new one (an ICStringInline object copies the text in and the new
  // block is freed); TSharedStorage releases its share and takes the block;
  // TLightStorage frees an own block, takes the new one and sets its heap
  // flag. `result` ends empty.
  void TakeResult(ICString<TChar, TUniqueStorage>&& result);
  // A TLightStorage string that borrows the text at `p` (length uncounted).
  static ICString BorrowText(const TChar* p) requires kLight;
  // TLightStorage: frees a block the string owns (TNullData and borrowed or
  // inline text are left alone) without changing the data pointer.
  void FreeOwnedBlock() requires kLight;
  // TLightStorage: becomes a copy of another light string's storage state
  // (`source` not this): its inline text into the own inline buffer, borrowed
  // text borrowed; an owned source block is not handled here.
  void CopyLightUnowned(const ICString& source) requires kLight {
    if (source.m_pData == source.m_Light.Inline) {
      std::memcpy(m_Light.Inline, source.m_Light.Inline, sizeof m_Light.Inline);
      m_pData = m_Light.Inline;
    } else {
      m_pData = source.m_pData;
    }
    m_Light.Heap = false;
    m_Light.Length = source.m_Light.Length;
  }
  // TLightStorage: takes over `chars`, a block no other string owns, with the
  // heap flag set; the caller has freed what the string owned.
  void AdoptBlock(TChar* chars) requires kLight;

  // True when the data pointer is a block header's character area (always for
  // TUniqueStorage and TSharedStorage; for TLightStorage while Heap is set).
  bool HasBlock() const;

  // Releases the storage by the policy's rule, without resetting the pointer.
  void ReleaseStorage();

  // Frees the block whose character area is `chars`.
  static void FreeBlock(TChar* chars);
  // TSharedStorage rule for the block at `chars`: TNullData nothing, other
  // owners one fewer, else freed.
  static void ReleaseShared(TChar* chars);
  // TSharedStorage and TLightStorage: releases the storage and points the
  // string at TNullData (a light string then has its heap flag set).
  void DropBlock() requires(!kUnique);
  // True when the position counts codepoints here (char strings, flag 0).
  static constexpr bool CountsCodepoints(const TPosition& position) {
    return TCharTraits<TChar>::kCountsCodepoints && position.inCodeUnits == 0;
  }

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

  // Copies the text into this object (its buffer when it fits); moves copy
  // too, since a buffer never changes owner.
  ICStringInline(const ICStringInline& source) : ICStringInline() {
    this->Assign(source.c_str(), source.GetLength());
  }
  explicit ICStringInline(const TBase& source) : ICStringInline() {
    this->Assign(source.c_str(), source.GetLength());
  }
  using TBase::operator=;
  ICStringInline& operator=(const ICStringInline& source) {
    if (this != &source) TBase::operator=(source);
    return *this;
  }

 protected:
  // The object's own buffer.
  TChar* GetInlineBuffer() { return m_aInlineBuffer; }

 private:
  friend struct ICStringInlineLayout;

  std::int32_t m_nInlineLength;
  std::int32_t m_nInlineCapacity;
  std::uint16_t m_nInlinePolicyWord;
  TChar m_aInlineBuffer[N + 1];
};

// Code that does not know N finds the header and buffer of every ICStringInline
// at the same offsets; a few sizes are pinned here, and the constructor checks
// the size it is instantiated with.
static_assert(ICStringInlineLayout::Check<char, 1>());
static_assert(ICStringInlineLayout::Check<char, 7>());
static_assert(ICStringInlineLayout::Check<char, 260>());
static_assert(ICStringInlineLayout::Check<char16_t, 1>());
static_assert(ICStringInlineLayout::Check<char16_t, 64>());

// Moves never throw, so containers move strings instead of copying them.
static_assert(std::is_nothrow_move_constructible_v<ICString<char, TUniqueStorage>>);
static_assert(std::is_nothrow_move_constructible_v<ICString<char, TSharedStorage>>);
static_assert(std::is_nothrow_move_constructible_v<ICString<char, TLightStorage>>);
static_assert(std::is_nothrow_move_constructible_v<ICString<char16_t, TUniqueStorage>>);
static_assert(std::is_nothrow_move_constructible_v<ICString<char16_t, TSharedStorage>>);
static_assert(std::is_nothrow_move_constructible_v<ICString<char16_t, TLightStorage>>);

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

// ---- Pass-through helpers (ic/core/string_move.cpp) ----
//
// Adds `amount` to `word` in place, with wrap-around; the 32-bit forms return
// the amount (the signed one sign-extended before the addition).
std::int32_t AdvanceBy(std::uint64_t& word, std::int32_t amount);
std::uint32_t AdvanceBy(std::uint64_t& word, std::uint32_t amount);
void AdvanceBy(std::uint64_t& word, std::uint64_t amount);

using ICStringA = ICString<char, TUniqueStorage>;
using ICStringW = ICString<char16_t, TUniqueStorage>;
