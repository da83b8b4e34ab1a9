// Concatenation without intermediate strings.
//
// `a + ':' + name` does not build strings step by step. Each operator+ makes an
// ICStringBuilder, a small object that records the result as a chain of typed
// pieces (TPiece), each knowing how many code units it will write. Whatever
// consumes the expression (a constructor, an assignment, an append, a search
// that takes the builder as its pattern) sums the lengths, makes room once and
// writes every piece straight into the final buffer:
//
//   ICStringA path = directory + '/' + name + ".txt";   // one allocation
//   label.Append(" (" + name + ")");                     // three pieces at once
//   (compiled and run in ic/compose/header_examples_test.cpp)
//
// Traps:
//   - Lifetime. Text pieces point at the operands' characters, and chained
//     builders point at each other's pieces. Every operand and every builder of
//     the expression must outlive its use, which holds for temporaries of one
//     full expression. Builders can therefore be neither copied nor moved, and
//     operator+ chains only a builder rvalue: `auto b = s + t; b + u` does not
//     compile, so a named builder cannot be chained twice or outlive operands.
//   - Aliasing. A builder written into a string whose own text is one of its
//     pieces is first flattened (copied into the builder's cache), so
//     `s = s + "t"` and `s.Append(s + "t")` read s as it was before the call.
//
// There is one piece type and one builder type per character type: char text is
// UTF-8, char16_t text UTF-16.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ic/compose/number_format.h"
#include "ic/core/char_traits.h"
#include "ic/core/string.h"

// One typed piece of a concatenation. Its Length is fixed when it is made and
// every reader relies on it; nothing measures a piece again.
template <class TChar>
struct TPiece {
  // What Value holds and how the piece is written.
  enum TKind : std::int32_t {
    None = 0,       // nothing
    Text = 1,       // Length units at Value.Chars, copied as they are
    Codepoint = 2,  // Value.Codepoint in UTF-8 (char) or UTF-16 (char16_t)
    Float = 3,      // Value.Real as "%10.2f" (FormatFloat)
    Int64 = 4,      // Value.Signed in decimal
    UInt64 = 5,     // Value.Unsigned in decimal
    Hex = 6,        // Value.Unsigned as "0x" and upper-case hex digits
  };
  union TValue {
    std::uint64_t Unsigned;
    std::int64_t Signed;
    const TChar* Chars;
    char32_t Codepoint;
    float Real;
  };

  // Code units the piece writes.
  std::int64_t Length = 0;
  // The next piece of the chain; null at the end.
  TPiece* Next = nullptr;
  // A TKind value; any other number writes nothing.
  std::int32_t Kind = None;
  TValue Value = {0};

  // `length` units at `text` (a negative length or null text gives an empty
  // piece). The text must outlive the piece's use.
  static TPiece FromText(const TChar* text, std::int64_t length) {
    TPiece piece;
    piece.Kind = Text;
    piece.Value.Chars = text;
    piece.Length = text == nullptr || length < 0 ? 0 : length;
    return piece;
  }
  // A NUL-terminated text (null counts as empty).
  static TPiece From(const TChar* text) {
    return FromText(
        text, text == nullptr ? 0 : static_cast<std::int64_t>(TCharTraits<TChar>::Length(text)));
  }
  // A string's text: its data pointer and length (zero units inside included).
  template <class TStorage>
  static TPiece From(const ICString<TChar, TStorage>& string) {
    return FromText(string.c_str(), string.GetLength());
  }
  // A codepoint in the string's encoding: 1 to 4 UTF-8 bytes, or 1 UTF-16 unit
  // (a surrogate value stays one unit) or a surrogate pair above 0xFFFF. A
  // value without a form (char: surrogates; both: above 0x10FFFF) gets length
  // 0 and writes nothing.
  static TPiece From(char32_t codepoint) {
    TPiece piece;
    piece.Kind = Codepoint;
    piece.Value.Codepoint = codepoint;
    piece.Length = TCharTraits<TChar>::EncodedLength(codepoint);
    return piece;
  }
  // One 8-bit character: its byte value as a codepoint (0x80-0xFF as the
  // Latin-1 character), never sign-extended.
  static TPiece From(char c) { return From(static_cast<char32_t>(static_cast<unsigned char>(c))); }
  // Wide: one UTF-16 unit as it is.
  static TPiece From(char16_t unit) requires(sizeof(TChar) == 2) {
    return From(static_cast<char32_t>(unit));
  }
  // Numbers in the library's default layouts.
  static TPiece FromFloat(float value) {
    TPiece piece;
    piece.Kind = Float;
    piece.Value.Real = value;
    piece.Length = GetFloatLength(value);
    return piece;
  }
  static TPiece FromInt64(std::int64_t value) {
    TPiece piece;
    piece.Kind = Int64;
    piece.Value.Signed = value;
    piece.Length = GetDecimalLength(value, TDecimalFormat<TChar>::Default);
    return piece;
  }
  static TPiece FromUInt64(std::uint64_t value) {
    TPiece piece;
    piece.Kind = UInt64;
    piece.Value.Unsigned = value;
    piece.Length = GetDecimalLength(value, TDecimalFormat<TChar>::Default);
    return piece;
  }
  static TPiece FromHex(std::uint64_t value) {
    TPiece piece;
    piece.Kind = Hex;
    piece.Value.Unsigned = value;
    piece.Length = GetHexLength(value, 8, THexFormat<TChar>::Default);
    return piece;
  }
};

namespace ic::detail {
// What operator+ and the builder's constructor take as an operand: a string of
// any policy, a NUL-terminated text, a codepoint or a character.
template <class TChar, class T>
concept TPieceOperand = requires(const T& operand) {
  TPiece<TChar>::From(operand);
};
}  // namespace ic::detail

// The sum of the Length fields along the chain from `first` (0 for null).
template <class TChar>
std::int64_t GetPiecesLength(const TPiece<TChar>* first) {
  std::int64_t total = 0;
  for (; first != nullptr; first = first->Next) total += first->Length;
  return total;
}

// Writes every piece of the chain from `first` in order, then a terminator.
// Pieces of length 0 and of unknown kinds are skipped; a number piece whose
// text is longer than its Length writes nothing and does not advance. The
// buffer must hold GetPiecesLength(first) + 1 units.
void WritePieces(char* buffer, const TPiece<char>* first);
void WritePieces(char16_t* buffer, const TPiece<char16_t>* first);

// A concatenation: the chain of pieces an operator+ expression made, and a
// cache of its whole text.
template <class TChar>
class ICStringBuilder {
 public:
  // Two operands, neither a builder: strings, texts, codepoints or characters
  // (this is how "(" + s or two texts make a builder).
  template <class TLeft, class TRight>
  requires ic::detail::TPieceOperand<TChar, TLeft> && ic::detail::TPieceOperand<TChar, TRight>
  ICStringBuilder(const TLeft& left, const TRight& right)
      : First(&LeftPiece),
        Last(&RightPiece),
        LeftPiece(TPiece<TChar>::From(left)),
        RightPiece(TPiece<TChar>::From(right)) {
    LeftPiece.Next = &RightPiece;
  }

  // Chains one more operand onto `left`: the new piece is linked after left's
  // last piece, so left's own chain ends with it too. A builder is chained
  // onto at most once, and `left` must outlive this builder.
  template <class TRight>
  requires ic::detail::TPieceOperand<TChar, TRight> ICStringBuilder(ICStringBuilder&& left,
                                                                    const TRight& right)
      : First(left.First), Last(&RightPiece), RightPiece(TPiece<TChar>::From(right)) {
    left.Last->Next = &RightPiece;
  }

  ICStringBuilder(const ICStringBuilder&) = delete;
  ICStringBuilder& operator=(const ICStringBuilder&) = delete;

  // True once the whole text is cached in Flattened.
  bool IsFlattened() const { return !Flattened._IsNullData(); }

  // The length of the text in code units: the cache's, or the sum of the
  // pieces.
  std::int64_t GetLength() const {
    return IsFlattened() ? Flattened.GetLength() : GetPiecesLength(First);
  }

  // Caches the whole text in Flattened (once); afterwards Flattened is never
  // TNullData, even for an empty text (it then has a block of its own).
  // Allowed on a const builder: the cache is a cache.
  void Flatten() const;

  // Writes the text and a terminator to `buffer` (GetLength() + 1 units).
  void CopyTo(TChar* buffer) const;

  TPiece<TChar>* First;
  TPiece<TChar>* Last;
  TPiece<TChar> LeftPiece;
  TPiece<TChar> RightPiece;
  // The cached text; TNullData until flattened.
  mutable ICString<TChar, TUniqueStorage> Flattened;
};

// A builder prepared for being written into `target`: when one of its text
// pieces starts inside the target's own block (data pointer through capacity,
// inclusive), the builder is flattened first, so the target may then be
// reallocated, unshared or overwritten before the copy.
template <class TChar>
class TBuilderSource {
 public:
  template <class TStorage>
  TBuilderSource(const ICStringBuilder<TChar>& builder, const ICString<TChar, TStorage>* target)
      : Builder(&builder) {
    if (builder.IsFlattened() || target == nullptr) return;
    for (const TPiece<TChar>* piece = builder.First; piece != nullptr; piece = piece->Next) {
      if (piece->Kind == TPiece<TChar>::Text && target->IsOwnText(piece->Value.Chars)) {
        builder.Flattened.Assign(*builder.First);
        return;
      }
    }
  }

  std::int64_t GetLength() const { return Builder->GetLength(); }
  void CopyTo(TChar* buffer) const { Builder->CopyTo(buffer); }

  const ICStringBuilder<TChar>* Builder;
};

template <class TChar>
void ICStringBuilder<TChar>::Flatten() const {
  if (IsFlattened()) return;
  Flattened.Assign(*First);
  if (Flattened._IsNullData()) {
    Flattened._ReallocateStorage(sizeof(TChar) == 1 ? 4 : 1, TReallocateMode::None);
    Flattened._SetStringEnd(std::int64_t{0});
  }
}

template <class TChar>
void ICStringBuilder<TChar>::CopyTo(TChar* buffer) const {
  if (IsFlattened()) {
    std::memcpy(buffer, Flattened.c_str(),
                static_cast<std::size_t>(Flattened.GetLength() + 1) * sizeof(TChar));
  } else {
    WritePieces(buffer, First);
  }
}

// ---- operator+ ----
//
// string + (string | text | codepoint | char), text + string, and
// builder rvalue + (string | text | codepoint | char).

template <class TChar, class TStorage, class TRight>
requires ic::detail::TPieceOperand<TChar, TRight> ICStringBuilder<TChar>
operator+(const ICString<TChar, TStorage>& left, const TRight& right) {
  return {left, right};
}

template <class TChar, class TStorage>
ICStringBuilder<TChar> operator+(const TChar* left, const ICString<TChar, TStorage>& right) {
  return {left, right};
}

template <class TChar, class TRight>
requires ic::detail::TPieceOperand<TChar, TRight> ICStringBuilder<TChar>
operator+(ICStringBuilder<TChar>&& left, const TRight& right) {
  return {std::move(left), right};
}
