/*
 * Turns a chain of typed pieces into text in one pass over a single buffer, for UTF-8 and UTF-16
 * alike. Both overloads hand on to one template, whose cursor moves past what each piece wrote, so
 * the next piece starts there. The caller must have summed the lengths and made room beforehand,
 * because nothing here knows the buffer's size.
 */
#include "ic/compose/builder.h"

namespace {

template <class TChar>
void WritePiecesImpl(TChar* cursor, const TPiece<TChar>* piece) {
  using TKind = typename TPiece<TChar>::TKind;
  for (; piece != nullptr; piece = piece->Next) {
    const std::int64_t length = piece->Length;
    if (length <= 0) continue;
    switch (piece->Kind) {
      case TKind::Text:
        std::memcpy(cursor, piece->Value.Chars, static_cast<std::size_t>(length) * sizeof(TChar));
        cursor += length;
        break;
      case TKind::Codepoint:
        // The cursor moves by what the encoder writes; a piece whose length is
        // too small for the codepoint's form writes nothing rather than run
        // past the room it was given.
        if (TCharTraits<TChar>::EncodedLength(piece->Value.Codepoint) <= length) {
          TCharTraits<TChar>::Encode(cursor, piece->Value.Codepoint);
        }
        break;
      case TKind::Float:
        // The formatter gets one unit beyond the piece's length, which the next piece or the final
        // terminator overwrites. On failure the cursor stays, so whatever follows starts in this
        // piece's place.
        if (FormatFloat(cursor, length + 1, piece->Value.Real) == 0) cursor += length;
        break;
      case TKind::Int64:
        if (FormatDecimal(cursor, length + 1, piece->Value.Signed,
                          TDecimalFormat<TChar>::Default) == 0) {
          cursor += length;
        }
        break;
      case TKind::UInt64:
        if (FormatDecimal(cursor, length + 1, piece->Value.Unsigned,
                          TDecimalFormat<TChar>::Default) == 0) {
          cursor += length;
        }
        break;
      case TKind::Hex:
        if (FormatHex(cursor, length + 1, piece->Value.Unsigned) == 0) cursor += length;
        break;
      default:
        break;
    }
  }
  *cursor = 0;
}

}  // namespace

void WritePieces(char* buffer, const TPiece<char>* first) {
  WritePiecesImpl(buffer, first);
}

void WritePieces(char16_t* buffer, const TPiece<char16_t>* first) {
  WritePiecesImpl(buffer, first);
}
