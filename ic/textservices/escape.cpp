/*
 * Decodes one reference that follows an '&' and defines the constant entity name tables. The
 * public overloads for char and char16_t forward to shared templates. These read through a local
 * pointer and write the caller's cursor and value only on success, so after a failure another
 * decoder can be tried at the same place.
 */
#include "ic/textservices/escape.h"

#include <cstdint>
#include <type_traits>

// constinit demands initialisation at compile time, so the tables are ready even for code that
// runs during static initialisation.
template <>
constinit const THtmlEntityNames<char> THtmlEntityNames<char>::Table{};
template <>
constinit const THtmlEntityNames<char16_t> THtmlEntityNames<char16_t>::Table{};

namespace {

// The value of a hexadecimal digit unit, or -1.
template <class TChar>
int HexDigitValue(TChar unit) {
  const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(unit));
  // Unsigned subtraction turns units below '0' into huge numbers, so one comparison checks both
  // ends.
  if (c - '0' < 10) return static_cast<int>(c - '0');
  // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 0x61 and gives 10.
  const std::uint32_t letter = (c | 0x20) - 'a';
  return letter < 6 ? static_cast<int>(letter + 10) : -1;
}

template <class TChar>
bool DecodeNumericReferenceImpl(const TChar*& cursor, char32_t& value) {
  const TChar* p = cursor;
  if (p[0] != TChar('#') || p[1] == 0) return false;
  ++p;
  const bool hex = *p == TChar('x');
  if (hex) ++p;
  const TChar* digits = p;
  std::uint32_t v = 0;
  // Decimal example: at 429496729 a digit 5 still fits, while a 6 exceeds the limit and gives
  // kMax, which further digits keep.
  constexpr std::uint32_t kMax = 0xFFFFFFFFu;
  for (;; ++p) {
    if (*p == TChar(';')) break;
    std::uint32_t digit;
    std::uint32_t base;
    if (hex) {
      const int d = HexDigitValue(*p);
      if (d < 0) return false;
      digit = static_cast<std::uint32_t>(d);
      base = 16;
    } else {
      const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<TChar>>(*p));
      if (c - '0' >= 10) return false;
      digit = c - '0';
      base = 10;
    }
    // Saturates: a value past the 32-bit range names no character and must
    // not wrap around onto one.
    v = v > (kMax - digit) / base ? kMax : v * base + digit;
  }
  if (p == digits) return false;
  value = v == 0 ? U'?' : v;
  cursor = p + 1;
  return true;
}

template <class TChar>
bool DecodeNamedEntityImpl(const TChar*& cursor, char32_t& value) {
  struct TEntity {
    const char* name;  // with its ';'
    char32_t value;
  };
  // With the ';' included no name is a prefix of another, so the order doesn't matter.
  static constexpr TEntity kEntities[] = {
      {"amp;", U'&'}, {"apos;", U'\''}, {"gt;", U'>'}, {"lt;", U'<'}, {"quot;", U'"'}};
  for (const TEntity& entity : kEntities) {
    const TChar* p = cursor;
    const char* n = entity.name;
    // Stops at the first differing unit, so a terminator ends the comparison.
    while (*n != 0 && *p == TChar(*n)) {
      ++p;
      ++n;
    }
    if (*n == 0) {
      value = entity.value;
      cursor = p;
      return true;
    }
  }
  return false;
}

}  // namespace

bool DecodeNumericReference(const char*& cursor, char32_t& value) {
  return DecodeNumericReferenceImpl(cursor, value);
}
bool DecodeNumericReference(const char16_t*& cursor, char32_t& value) {
  return DecodeNumericReferenceImpl(cursor, value);
}
bool DecodeNamedEntity(const char*& cursor, char32_t& value) {
  return DecodeNamedEntityImpl(cursor, value);
}
bool DecodeNamedEntity(const char16_t*& cursor, char32_t& value) {
  return DecodeNamedEntityImpl(cursor, value);
}
