// ICString members of construction and assignment.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/core/char_traits.h"
#include "ic/core/string.h"
#include "ic/core/string_storage.ipp"
#include "ic/core/utf8.h"

template <class TChar, class TStorage>
TChar* ICString<TChar, TStorage>::NewLongCopy(const TChar* text, std::int64_t length,
                                               bool lengthInHeader) {
  ICString<TChar, TUniqueStorage> block;
  block._AllocateStorage(length);
  TChar* const chars = block.m_pData;
  std::memcpy(chars, text, static_cast<std::size_t>(length) * sizeof(TChar));
  chars[length] = 0;
  if (lengthInHeader) TStringHeader::StoreLength(chars, length);
  block.m_pData = NullChars();
  return chars;
}

// ---- Aliasing ----

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::IsOwnText(const TChar* text) const {
  if (text == nullptr || _IsNullData() || !HasBlock()) return false;
  // Compared as addresses: `text` may belong to any other object.
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  const auto first = reinterpret_cast<std::uintptr_t>(m_pData);
  const auto last = reinterpret_cast<std::uintptr_t>(m_pData + TStringHeader::Capacity(m_pData));
  return address >= first && address <= last;
}

// ---- Constructors ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(const TChar* begin, const TChar* end) : m_pData(NullChars()) {
  if (begin != nullptr && end != nullptr) _InitStorage(begin, ic::detail::UnitDistance(begin, end));
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(const TChar* text, TPosition count) : m_pData(NullChars()) {
  if (text == nullptr || count.value <= 0) return;
  std::int64_t units = count.value;
  if (units == TPosition::kEnd) {
    units = static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
  } else if (CountsCodepoints(count)) {
    units = TCharTraits<TChar>::CodepointsToUnits(text, units);
  }
  _InitStorage(text, units);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(char c) : m_pData(NullChars()) {
  if constexpr (kLight) {
    m_pData = m_Light.Inline;
    m_Light.Heap = false;
  } else {
    _AllocateStorage(ic::detail::RoomForChar<TChar>(c));
  }
  _SetSingleChar(c);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(char16_t unit) requires(sizeof(TChar) == 2)
    : m_pData(NullChars()) {
  if constexpr (kLight) {
    m_pData = m_Light.Inline;
    m_Light.Heap = false;
  } else {
    _AllocateStorage(1);
  }
  _SetSingleCodepoint(unit);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(char32_t codepoint) : m_pData(NullChars()) {
  _AllocateStorage(ic::detail::RoomForCodepoint<TChar>(codepoint));
  _SetSingleCodepoint(codepoint);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>::ICString(TPosition size, bool zeroFill) requires(kUnique)
    : m_pData(NullChars()) {
  if (size.value <= 0) return;
  const std::int64_t n = UnitsForSize(size);
  _AllocateStorage(n);
  if (zeroFill) std::memset(m_pData, 0, static_cast<std::size_t>(n + 1) * sizeof(TChar));
  m_pData[0] = 0;
  _SetLength(std::int64_t{0});
}

// ---- Copy assignment ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(const ICString& source) {
  if (this == &source) return *this;
  if constexpr (kUnique) {
    Assign(source.m_pData, source.GetLength());
  } else if constexpr (kShared) {
    ReleaseShared(m_pData);
    m_pData = NullChars();
    _ShareFrom(source);
  } else {
    if (source.m_Light.Heap || IsOwnText(source.m_pData)) {
      // A block of its own first (also for borrowed text inside the block this
      // string owns), then the old block goes.
      ICString<TChar, TUniqueStorage> copy(source.m_pData, source.GetLength());
      *this = std::move(copy);
    } else {
      FreeOwnedBlock();
      CopyLightUnowned(source);
    }
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::operator=(const TChar* text) requires kLight {
  if (IsOwnText(text)) {
    ICString<TChar, TUniqueStorage> copy(text);
    return *this = std::move(copy);
  }
  FreeOwnedBlock();
  if (text == nullptr) {
    m_pData = NullChars();
    m_Light.Heap = true;
    m_Light.Length = 0;
  } else {
    m_pData = const_cast<TChar*>(text);
    m_Light.Heap = false;
    m_Light.Length = -1;
  }
  return *this;
}

// ---- Assign ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(const TChar* text,
                                                             std::int64_t length) {
  if (text == nullptr || length < 0) length = 0;
  if constexpr (kUnique) {
    TChar* const chars = m_pData;
    if (length <= TStringHeader::Capacity(chars)) {
      // The block keeps the text (TNullData only ever gets the empty one,
      // and stays as it is); text inside the block moves with overlap.
      if (chars == NullChars()) return *this;
      ic::detail::MoveSmallOrLarge(chars, text, static_cast<std::size_t>(length) * sizeof(TChar));
      chars[length] = 0;
      TStringHeader::StoreLength(chars, length);
      return *this;
    }
    if (AssignIntoFreshBlock(text, length)) return *this;
  }
  // Text inside the string's own block (IsOwnText) survives the preparation
  // where it is: a block with room for `length` units from inside it is large
  // enough and is kept, a shared block is only released (it lives on for its
  // other owners), and a light string's borrowed or inline text is only read.
  // So the units are moved from there, with overlap allowed.
  PrepareAssign(length);
  if (_IsNullData()) return *this;
  if (length > 0) std::memmove(m_pData, text, static_cast<std::size_t>(length) * sizeof(TChar));
  _SetStringEnd(length);
  return *this;
}

template <class TChar, class TStorage>
bool ICString<TChar, TStorage>::AssignIntoFreshBlock(const TChar* text,
                                                      std::int64_t length) requires kUnique {
  if (length > TStringHeader::kMaxShortCapacity) return false;
  TChar* const old = m_pData;
  if (length <= TStringHeader::Capacity(old)) return false;
  const std::uint16_t flags = TStringHeader::PolicyWord(old);  // TNullData: 0
  if ((flags & kInlineCapable) != 0 &&
      length <= TStringHeader::Capacity(ICStringInlineLayout::Buffer<TChar>(this))) {
    return false;  // the object's own buffer takes it
  }
  TChar* const chars = NewShortBlock(length, length);  // throws before any change
  if ((flags & kInlineCapable) != 0) TStringHeader::SetPolicyWord(chars, kInlineCapable);
  std::memcpy(chars, text, static_cast<std::size_t>(length) * sizeof(TChar));
  chars[length] = 0;
  m_pData = chars;
  if (old != NullChars() && (flags & kNotOwned) == 0) FreeBlock(old);
  return true;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(const TChar* text, TPosition count) {
  if (text == nullptr || count.value <= 0) {
    Empty();
    return *this;
  }
  std::int64_t units = count.value;
  if (units == TPosition::kEnd) {
    units = static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
  } else if (CountsCodepoints(count)) {
    units = TCharTraits<TChar>::CodepointsToUnits(text, units);
  }
  return Assign(text, units);
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(char c) {
  PrepareAssign(ic::detail::RoomForChar<TChar>(c));
  _SetSingleChar(c);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::Assign(char16_t unit) requires(
    sizeof(TChar) == 2) {
  PrepareAssign(1);
  _SetSingleCodepoint(unit);
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::AssignCodepoint(char32_t codepoint) {
  PrepareAssign(ic::detail::RoomForCodepoint<TChar>(codepoint));
  _SetSingleCodepoint(codepoint);
  return *this;
}

// ---- Single-character storage ----

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetSingleChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  _SetSingleCodepoint(static_cast<char32_t>(byte));
}

template <class TChar, class TStorage>
void ICString<TChar, TStorage>::_SetSingleCodepoint(char32_t codepoint) {
  std::int64_t units = 0;
  TChar* cursor = m_pData;
  if constexpr (sizeof(TChar) == 1) {
    if (codepoint != 0 && EncodeUTF8Codepoint(cursor, codepoint)) units = cursor - m_pData;
  } else {
    if (codepoint != 0 && EncodeUTF16Codepoint(cursor, codepoint)) units = cursor - m_pData;
  }
  m_pData[units] = 0;
  _SetLength(units);
}

// ---- Narrow ConvertFromUTF8String ----

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFromUTF8String(
    const char* text, std::int32_t length) requires(sizeof(TChar) == 1) {
  if (text == nullptr || length == 0) {
    Empty();
  } else if (length < 0) {
    if constexpr (kLight) {
      *this = text;
    } else {
      Assign(text, static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
    }
  } else {
    Assign(text, static_cast<std::int64_t>(length));
  }
  return *this;
}

template <class TChar, class TStorage>
ICString<TChar, TStorage>& ICString<TChar, TStorage>::ConvertFromUTF8String(
    const ICString<char, TUniqueStorage>& source) requires(sizeof(TChar) == 1) {
  const std::int64_t length = source.GetLength();
  if (length == 0) {
    Empty();
  } else {
    Assign(source.c_str(), length);
  }
  return *this;
}
