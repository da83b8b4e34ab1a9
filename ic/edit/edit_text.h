// The edit core: what the in-place editing members of ICString share.
//
// An edit takes a text from its caller (a string, a NUL-terminated text, a
// pointer and a length, a codepoint, a builder), makes the string writable with
// room for the result, and writes the text into it. Three small pieces keep
// every such member short and safe:
//
//   TEditText<TChar>   the text to write, as {units, length}, made before the
//                      string changes. Text that lies in the target's own block
//                      is copied first (the target's IsOwnText decides), so
//                      the edit reads it as it stood before the call, however
//                      the block moves; a builder whose piece points into the
//                      target is flattened first; a codepoint is encoded into
//                      the object itself. Nothing is copied otherwise.
//   SaturatingAdd/Mul  sizes that cannot be represented become INT64_MAX, a
//                      size the allocator refuses with std::bad_alloc before
//                      anything is written.
//   WriteRepeated      a text written count times, as a unit run when it is
//                      one unit long, else by doubling copies.
//
// The ICString side of the core (ic/edit/edit_core.ipp) opens gaps
// (_OpenGap), prepares room keeping the text (PrepareEdit), resolves
// insertion offsets (EditOffset) and lets a result built in a fresh
// TUniqueStorage block take the string's place (TakeResult).
//
// Typical use inside a member:
//
//   const std::int64_t offset = EditOffset(position);     // refusals first
//   if (offset < 0) return *this;
//   const ic::edit::TEditText<TChar> source(this, text, length);  // copy-first
//   source.CopyTo(_OpenGap(source.GetLength(), offset));
//   (compiled and run in ic/edit/header_examples_test.cpp)
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ic/compose/builder.h"
#include "ic/core/char_traits.h"
#include "ic/core/string.h"

namespace ic::edit {

// a + b for a, b >= 0; INT64_MAX when the sum does not fit.
constexpr std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  return b > INT64_MAX - a ? INT64_MAX : a + b;
}

// a x b for a, b >= 0; INT64_MAX when the product does not fit.
constexpr std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > INT64_MAX / b ? INT64_MAX : a * b;
}

// Copies `units` code units from `src` to `dst` (no overlap). Short copies,
// the common case of walks that copy a few characters at a time, take two
// overlapping fixed-size moves instead of a call.
template <class TChar>
inline void CopyUnits(TChar* dst, const TChar* src, std::int64_t units) {
  const auto bytes = static_cast<std::size_t>(units) * sizeof(TChar);
  auto* d = reinterpret_cast<unsigned char*>(dst);
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  if (bytes >= 16) {
    std::memcpy(d, s, bytes);
  } else if (bytes >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + bytes - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + bytes - 8, &tail, 8);
  } else if (bytes >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + bytes - 4, 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + bytes - 4, &tail, 4);
  } else if (bytes > 0) {
    d[0] = s[0];
    d[bytes / 2] = s[bytes / 2];
    d[bytes - 1] = s[bytes - 1];
  }
}

// Writes `count` copies of the `length` units at `text` from `dst` on
// (length x count units, no terminator). `text` must not overlap the output.
template <class TChar>
void WriteRepeated(TChar* dst, const TChar* text, std::int64_t length, std::int64_t count) {
  if (length <= 0 || count <= 0) return;
  const std::int64_t total = length * count;
  if (length == 1) {
    ic::detail::FillUnits(dst, *text, total);
    return;
  }
  std::memcpy(dst, text, static_cast<std::size_t>(length) * sizeof(TChar));
  // Each round copies what is already written: log2(count) copies in all.
  for (std::int64_t done = length; done < total;) {
    const std::int64_t chunk = std::min(done, total - done);
    std::memcpy(dst + done, dst, static_cast<std::size_t>(chunk) * sizeof(TChar));
    done += chunk;
  }
}

// The text an edit writes. Make it after the edit's refusals (it may copy) and
// before the string changes; it must not outlive the call. Not copyable: it
// may point into itself.
template <class TChar>
class TEditText {
 public:
  // `length` units at `text`. When `target` is given and the text starts in
  // its own block, the units are copied first (one allocation); otherwise the
  // text is used where it is.
  template <class TStorage>
  TEditText(const ICString<TChar, TStorage>* target, const TChar* text, std::int64_t length)
      : m_Text(text), m_Length(length) {
    if (target != nullptr && length > 0 && target->IsOwnText(text)) {
      m_Copy.Assign(text, length);
      m_Text = m_Copy.c_str();
    }
  }

  // The UTF-8 (char) or UTF-16 (char16_t) form of `codepoint`: 1 to 4 bytes,
  // or 1 unit (a surrogate value as itself) or a surrogate pair above 0xFFFF.
  // A value without a form gives length 0 (IsEmpty). Codepoint 0 is one zero
  // unit.
  explicit TEditText(char32_t codepoint) : m_Text(m_Units) {
    TChar* cursor = m_Units;
    if (TCharTraits<TChar>::Encode(cursor, codepoint)) m_Length = cursor - m_Units;
  }

  // A builder's text. When one of its text pieces points into `target`'s own
  // block the builder is flattened first; a flattened builder is read from its
  // cache, any other is written piece by piece.
  template <class TStorage>
  TEditText(const ICString<TChar, TStorage>* target, const ICStringBuilder<TChar>& builder)
      : m_Builder(&builder) {
    const TBuilderSource<TChar> guarded(builder, target);
    m_Length = builder.GetLength();
    if (builder.IsFlattened()) {
      m_Text = builder.Flattened.c_str();
      m_Builder = nullptr;
    }
  }

  TEditText(const TEditText&) = delete;
  TEditText& operator=(const TEditText&) = delete;

  // The length in code units.
  std::int64_t GetLength() const { return m_Length; }
  bool IsEmpty() const { return m_Length <= 0; }
  // The units, or null for a builder that is written piece by piece.
  const TChar* GetUnits() const { return m_Text; }

  // Writes the GetLength() units at `dst` and nothing after them (a builder
  // written piece by piece borrows dst[GetLength()] for its terminator and
  // puts the unit back, so that unit must be readable and writable).
  void CopyTo(TChar* dst) const {
    if (m_Length <= 0) return;
    if (m_Builder == nullptr) {
      std::memcpy(dst, m_Text, static_cast<std::size_t>(m_Length) * sizeof(TChar));
      return;
    }
    const TChar saved = dst[m_Length];
    WritePieces(dst, m_Builder->First);
    dst[m_Length] = saved;
  }

 private:
  const TChar* m_Text = nullptr;
  std::int64_t m_Length = 0;
  const ICStringBuilder<TChar>* m_Builder = nullptr;
  TChar m_Units[4] = {};
  ICString<TChar, TUniqueStorage> m_Copy;
};

}  // namespace ic::edit
