// The tokenizer and the set-driven rewrites over arbitrary bytes and sets, as
// 8-bit text and as UTF-16 units, in exact-size blocks, zero units included:
// no walk reads past the text, tokens tile the text, and no rewrite outgrows
// its input except a growing Translate; the object form's tokens equal the
// text form's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/charsets/set_rewrite.ipp"  // the character walk, as the reference
#include "ic/core/char_set.h"
#include "ic/core/string.h"

namespace {

// A string whose rewrite walk can be driven directly.
template <class TChar, class TStorage>
struct TWalkString : ICString<TChar, TStorage> {
  using ICString<TChar, TStorage>::ICString;
  using ICString<TChar, TStorage>::FindFirstChange;
  using ICString<TChar, TStorage>::RewriteFrom;
};

template <class TChar, class TStorage>
void Rewrites(const std::basic_string<TChar>& text, const std::basic_string<TChar>& set,
              const std::basic_string<TChar>& target, std::uint8_t mode) {
  using S = ICString<TChar, TStorage>;
  const auto size = static_cast<std::int64_t>(text.size());
  {
    // Removal equals the character walk of the rewrites (the block paths of
    // ASCII sets included).
    S s(text.c_str(), size);
    const ICCharSet<TChar> members(set.c_str());
    TWalkString<TChar, TStorage> walk(text.c_str(), size);
    const auto decide = [&members](char32_t value, bool whole) {
      return whole && members.IsMember(value) ? ic::charsets::kRewriteDrop
                                              : ic::charsets::kRewriteKeep;
    };
    s.RemoveChars(set.c_str());
    if (members.Members()[0] != 0) {
      const std::int64_t first = walk.FindFirstChange(decide);
      if (first >= 0) walk.RewriteFrom(first, decide);
    }
    FUZZ_CHECK(s.GetLength() == walk.GetLength());
    FUZZ_CHECK(std::basic_string<TChar>(s.c_str(), static_cast<std::size_t>(s.GetLength())) ==
               std::basic_string<TChar>(walk.c_str(), static_cast<std::size_t>(walk.GetLength())));
  }
  {
    S s(text.c_str(), size);
    const S other(s);
    s.RemoveChars(set.c_str());
    FUZZ_CHECK(s.GetLength() <= size);
    s.KeepChars(set.c_str());
    FUZZ_CHECK(s.GetLength() <= size);
    FUZZ_CHECK(other.GetLength() == size);
  }
  {
    S s(text.c_str(), size);
    s.ReplaceChars(set.c_str(), static_cast<std::int32_t>(mode & 0x7F));
    FUZZ_CHECK(s.GetLength() <= size);
    s.RemoveSections(set.c_str(), target.c_str(), (mode & 0x80) != 0);
    FUZZ_CHECK(s.GetLength() <= size);
  }
  {
    S s(text.c_str(), size);
    const ICCharSet<TChar> from(set.c_str(), (mode & 1) != 0);
    const ICCharSet<TChar> to(target.c_str());
    s.Translate(from, to);
    if (sizeof(TChar) == 2 || !ICCharSet<TChar>::TranslationGrows(from, to)) {
      FUZZ_CHECK(s.GetLength() <= size || (mode & 1) != 0);
    }
    FUZZ_CHECK(s.GetLength() <= 4 * size);
  }
}

template <class TChar>
void Tokens(const std::basic_string<TChar>& text, const std::basic_string<TChar>& set,
            const std::basic_string<TChar>& quotes, std::uint8_t mode) {
  using S = ICString<TChar, TUniqueStorage>;
  const S s(text.c_str(), static_cast<std::int64_t>(text.size()));
  // Tokenizing ends at the first zero unit, so positions are held to this length and not to the
  // full size of the text.
  const std::int64_t visible =
      static_cast<std::int64_t>(std::char_traits<TChar>::length(text.c_str()));
  std::int64_t position = 0;
  bool atEnd = false;
  // The text form beside the object form: it does not know where the text
  // ends and reads it unit by unit, where the object form reads blocks.
  std::int64_t textPosition = 0;
  bool textAtEnd = false;
  // Each call must advance or report the end, so visible + 2 calls are enough: 4 for "ab". A walk
  // that stalls leaves the loop by the guard and fails the check of atEnd after it.
  for (int guard = 0; !atEnd && guard <= visible + 1; ++guard) {
    const std::int64_t before = position;
    const S token = (mode & 2) != 0 ? s.NextTokenByString(set.c_str(), position, quotes.c_str(),
                                                          (mode & 4) != 0, mode >> 4, &atEnd)
                                    : s.NextToken(set.c_str(), position, quotes.c_str(),
                                                  (mode & 4) != 0, mode >> 4, &atEnd);
    FUZZ_CHECK(position > before || atEnd);
    FUZZ_CHECK(position <= visible);
    // A token may be shorter than the stretch it consumed, since delimiters and quotes move the
    // position too, but it can never be longer.
    FUZZ_CHECK(token.GetLength() <= position - before);
    if ((mode & 2) == 0) {
      // The length passed here counts the terminator as well. This form keeps its own position and
      // end flag, so a divergence shows at the call where it first happens.
      const S viaText = S::NextToken(s.c_str(), s.GetLength() + 1, set.c_str(), textPosition,
                                     quotes.c_str(), (mode & 4) != 0, mode >> 4, &textAtEnd);
      const auto length = static_cast<std::size_t>(token.GetLength());
      FUZZ_CHECK(viaText.GetLength() == token.GetLength());
      FUZZ_CHECK(std::char_traits<TChar>::compare(viaText.c_str(), token.c_str(), length) == 0);
      FUZZ_CHECK(textPosition == position && textAtEnd == atEnd);
    }
  }
  FUZZ_CHECK(atEnd);
}

// The third string plays two parts: the quotes for Tokens, and the section ends or translation
// target for Rewrites. Only Rewrites runs under all three storage policies.
template <class TChar>
void All(const std::basic_string<TChar>& text, const std::basic_string<TChar>& set,
         const std::basic_string<TChar>& other, std::uint8_t mode) {
  Tokens(text, set, other, mode);
  Rewrites<TChar, TUniqueStorage>(text, set, other, mode);
  Rewrites<TChar, TSharedStorage>(text, set, other, mode);
  Rewrites<TChar, TLightStorage>(text, set, other, mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t mode = data[0];
  // Both sizes come out as 0 to 7, so the sets stay short and most of a long input is left for the
  // text; a byte of 10 gives 2.
  const std::size_t setSize = data[1] % 8;
  const std::size_t otherSize = data[2] % 8;
  data += 3;
  size -= 3;
  // Without this check the subtraction that sizes the text would wrap around, and the strings
  // below would read past the input.
  if (size < setSize + otherSize) return 0;
  const std::string set(reinterpret_cast<const char*>(data), setSize);
  const std::string other(reinterpret_cast<const char*>(data) + setSize, otherSize);
  const std::string text(reinterpret_cast<const char*>(data) + setSize + otherSize,
                         size - setSize - otherSize);
  // Going through c_str() cuts the set and the other string at their first zero, while the text
  // keeps its zero units.
  All(text, std::string(set.c_str()), std::string(other.c_str()), mode);
  // Two bytes make one unit in the machine's byte order, and an odd last byte is dropped: 7 bytes
  // give 3 units. Copying the bytes avoids reading char16_t from an unaligned address.
  std::u16string wide(text.size() / 2, u'\0');
  std::memcpy(wide.data(), text.data(), wide.size() * 2);
  std::u16string wset(set.size() / 2, u'\0');
  std::memcpy(wset.data(), set.data(), wset.size() * 2);
  std::u16string wother(other.size() / 2, u'\0');
  std::memcpy(wother.data(), other.data(), wother.size() * 2);
  All(wide, std::u16string(wset.c_str()), std::u16string(wother.c_str()), mode);
  return 0;
}
