#include "ic/compose/format_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "ic/compose/number_format.h"
#include "ic/core/char_traits.h"
#include "ic/core/utf8.h"

namespace {

// The output: counts every unit and stores those that fit before the
// terminator's slot.
template <class TChar>
struct TSink {
  TChar* buffer;
  std::int64_t room;  // units that may be stored (size - 1, or 0)
  std::int64_t length = 0;

  void Put(TChar unit) {
    if (length < room) buffer[length] = unit;
    ++length;
  }
  void Fill(TChar unit, std::int64_t n) {
    if (n <= 0) return;
    if (length < room) {
      const std::int64_t stored = std::min(n, room - length);
      std::fill_n(buffer + length, stored, unit);
    }
    length += n;
  }
  void PutUnits(const TChar* units, std::int64_t n) {
    if (length < room) {
      const std::int64_t stored = std::min(n, room - length);
      std::memcpy(buffer + length, units, static_cast<std::size_t>(stored) * sizeof(TChar));
    }
    length += n;
  }
  // ASCII text, widened unit by unit for char16_t.
  void PutAscii(const char* text, std::int64_t n) {
    if constexpr (sizeof(TChar) == 1) {
      PutUnits(text, n);
    } else {
      if (length < room) {
        const std::int64_t stored = std::min(n, room - length);
        for (std::int64_t i = 0; i < stored; ++i) buffer[length + i] = static_cast<TChar>(text[i]);
      }
      length += n;
    }
  }
};

// One conversion specification after its '%'.
struct TSpec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  std::int64_t width = 0;
  std::int64_t precision = -1;  // -1: none
  enum TLength { None, HH, H, L, LL, J, Z, T, BigL } length = None;
};

// Width and precision beyond this are refused, and so is a whole text longer
// than this (as snprintf refuses a text whose length passes INT_MAX): a
// width or precision from the arguments never makes a caller allocate more.
constexpr std::int64_t kMaxField = std::numeric_limits<std::int32_t>::max();

// Pads a body of `bodyLength` units (after a prefix of `prefixLength` units)
// to the width: the spaces before it, or with '0' the zeros between prefix
// and body. Returns the zeros to write after the prefix.
template <class TChar>
std::int64_t PadBefore(TSink<TChar>& sink, const TSpec& spec, std::int64_t total, bool zeroPad) {
  const std::int64_t pad = spec.width > total ? spec.width - total : 0;
  if (spec.left || pad == 0) return 0;
  if (zeroPad) return pad;
  sink.Fill(TChar(' '), pad);
  return 0;
}

template <class TChar>
void PadAfter(TSink<TChar>& sink, const TSpec& spec, std::int64_t total) {
  if (spec.left && spec.width > total) sink.Fill(TChar(' '), spec.width - total);
}

// ---- Integers ----

template <class TChar>
void WriteInteger(TSink<TChar>& sink, const TSpec& spec, std::uint64_t magnitude, bool negative,
                  char conversion) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* first = end;
  const bool upper = conversion == 'X';
  if (conversion == 'o') {
    for (std::uint64_t v = magnitude; v != 0; v >>= 3) *--first = static_cast<char>('0' + (v & 7));
  } else if (conversion == 'x' || conversion == 'X') {
    const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (std::uint64_t v = magnitude; v != 0; v >>= 4) *--first = hex[v & 0xF];
  } else if (magnitude != 0) {
    first = ic::detail::WriteDecimalDigitsBackwards(end, magnitude);
  }
  std::int64_t count = end - first;
  // No precision: at least one digit. Precision 0 and the value 0: none.
  const std::int64_t minimum = spec.precision < 0 ? 1 : spec.precision;
  std::int64_t zeros = minimum > count ? minimum - count : 0;
  if (conversion == 'o' && spec.alternate && zeros == 0 && (count == 0 || *first != '0')) zeros = 1;

  char prefix[2];
  int prefixLength = 0;
  if (negative) {
    prefix[prefixLength++] = '-';
  } else if (conversion == 'd' || conversion == 'i') {
    if (spec.plus) {
      prefix[prefixLength++] = '+';
    } else if (spec.space) {
      prefix[prefixLength++] = ' ';
    }
  }
  if ((conversion == 'x' || conversion == 'X') && spec.alternate && magnitude != 0) {
    prefix[prefixLength++] = '0';
    prefix[prefixLength++] = upper ? 'X' : 'x';
  }
  const std::int64_t total = prefixLength + zeros + count;
  const bool zeroPad = spec.zero && !spec.left && spec.precision < 0;
  const std::int64_t padZeros = PadBefore(sink, spec, total, zeroPad);
  sink.PutAscii(prefix, prefixLength);
  sink.Fill(TChar('0'), padZeros + zeros);
  sink.PutAscii(first, count);
  PadAfter(sink, spec, total);
}

// ---- Floating point ----

// Precision given to std::to_chars; beyond it a double has no further
// non-zero digit in any layout, so larger precisions only add zeros.
constexpr int kMaxDigits = 1100;

// Writes `value` (not negative, finite) in the layout of the conversion into
// `text`; returns its length. `extraZeros` receives zeros that belong before
// `*zerosAt` (the exponent, or the end) for precisions beyond kMaxDigits.
int FloatBody(char (&text)[1500], double value, char conversion, std::int64_t precision,
              bool alternate, std::int64_t& extraZeros, int& zerosAt) {
  const char lower = static_cast<char>(conversion | 0x20);
  extraZeros = 0;
  char* const end = text + sizeof text;
  int length = 0;
  auto clampPrecision = [&](std::int64_t p) {
    if (p > kMaxDigits) {
      extraZeros = p - kMaxDigits;
      return kMaxDigits;
    }
    return static_cast<int>(p);
  };
  if (lower == 'a') {
    text[0] = '0';
    text[1] = 'x';
    const auto result = precision < 0 ? std::to_chars(text + 2, end, value, std::chars_format::hex)
                                      : std::to_chars(text + 2, end, value, std::chars_format::hex,
                                                      clampPrecision(precision));
    length = static_cast<int>(result.ptr - text);
    if (alternate && std::memchr(text, '.', static_cast<std::size_t>(length)) == nullptr) {
      char* p = static_cast<char*>(std::memchr(text, 'p', static_cast<std::size_t>(length)));
      std::memmove(p + 1, p, static_cast<std::size_t>(text + length - p));
      *p = '.';
      ++length;
    }
  } else {
    std::int64_t p = precision < 0 ? 6 : precision;
    bool fixed = lower == 'f';
    bool strip = false;
    if (lower == 'g') {
      // %g: the exponent X of the e-layout with P - 1 decimals picks the
      // layout: fixed with P - 1 - X decimals when P > X >= -4.
      if (p == 0) p = 1;
      const int probe = clampPrecision(p - 1);
      const auto scientific = std::to_chars(text, end, value, std::chars_format::scientific, probe);
      const char* e = static_cast<const char*>(
          std::memchr(text, 'e', static_cast<std::size_t>(scientific.ptr - text)));
      int exponent = 0;
      std::from_chars(e[1] == '+' ? e + 2 : e + 1, scientific.ptr, exponent);
      if (p > exponent && exponent >= -4) {
        fixed = true;
        p = p - 1 - exponent;
      } else {
        p = p - 1;
      }
      strip = !alternate;
    }
    extraZeros = 0;
    const int digits = clampPrecision(p);
    const auto result = std::to_chars(
        text, end, value, fixed ? std::chars_format::fixed : std::chars_format::scientific, digits);
    length = static_cast<int>(result.ptr - text);
    if (strip) {
      // Trailing zeros of the decimals go, and the '.' when none remain.
      extraZeros = 0;
      char* e = static_cast<char*>(std::memchr(text, 'e', static_cast<std::size_t>(length)));
      char* mantissaEnd = e != nullptr ? e : text + length;
      if (std::memchr(text, '.', static_cast<std::size_t>(mantissaEnd - text)) != nullptr) {
        char* cut = mantissaEnd;
        while (cut[-1] == '0') --cut;
        if (cut[-1] == '.') --cut;
        std::memmove(cut, mantissaEnd, static_cast<std::size_t>(text + length - mantissaEnd));
        length -= static_cast<int>(mantissaEnd - cut);
      }
    } else if (alternate && std::memchr(text, '.', static_cast<std::size_t>(length)) == nullptr) {
      char* e = static_cast<char*>(std::memchr(text, 'e', static_cast<std::size_t>(length)));
      char* at = e != nullptr ? e : text + length;
      std::memmove(at + 1, at, static_cast<std::size_t>(text + length - at));
      *at = '.';
      ++length;
    }
  }
  const char* marker = static_cast<const char*>(
      std::memchr(text, lower == 'a' ? 'p' : 'e', static_cast<std::size_t>(length)));
  zerosAt = marker != nullptr ? static_cast<int>(marker - text) : length;
  if (conversion != lower) {
    for (int i = 0; i < length; ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 0x20);
    }
  }
  return length;
}

template <class TChar>
void WriteFloat(TSink<TChar>& sink, const TSpec& spec, double value, char conversion) {
  const bool negative = std::signbit(value);
  char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
  const int signLength = sign != 0 ? 1 : 0;
  const bool upper = conversion >= 'A' && conversion <= 'Z';
  if (!std::isfinite(value)) {
    const char* body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    const std::int64_t total = signLength + 3;
    PadBefore(sink, spec, total, false);
    if (sign != 0) sink.Put(TChar(sign));
    sink.PutAscii(body, 3);
    PadAfter(sink, spec, total);
    return;
  }
  char text[1500];
  std::int64_t extraZeros;
  int zerosAt;
  const int length = FloatBody(text, std::fabs(value), conversion, spec.precision, spec.alternate,
                               extraZeros, zerosAt);
  // The "0x" of %a stays in front of zero padding.
  const int prefixLength = (conversion | 0x20) == 'a' ? 2 : 0;
  const std::int64_t total = signLength + length + extraZeros;
  const bool zeroPad = spec.zero && !spec.left;
  const std::int64_t padZeros = PadBefore(sink, spec, total, zeroPad);
  if (sign != 0) sink.Put(TChar(sign));
  sink.PutAscii(text, prefixLength);
  sink.Fill(TChar('0'), padZeros);
  sink.PutAscii(text + prefixLength, zerosAt - prefixLength);
  sink.Fill(TChar('0'), extraZeros);
  sink.PutAscii(text + zerosAt, length - zerosAt);
  PadAfter(sink, spec, total);
}

// ---- Texts ----

// Decodes one UTF-8 sequence strictly: a malformed or cut sequence is U+FFFD
// for its first byte. Never reads past a zero byte.
char32_t DecodeStrictUTF8(const char*& text) {
  const auto lead = static_cast<unsigned char>(*text);
  if (lead < 0x80) {
    ++text;
    return lead;
  }
  int length;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++text;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsUTF8Continuation(byte)) {
      ++text;
      return 0xFFFD;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++text;
    return 0xFFFD;
  }
  text += length;
  return value;
}

// Decodes one UTF-16 unit or pair; a lone surrogate is U+FFFD.
char32_t DecodeUTF16(const char16_t*& text) {
  const char16_t unit = *text++;
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && *text >= 0xDC00 && *text <= 0xDFFF) {
    const char16_t low = *text++;
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
  }
  return 0xFFFD;
}

// Writes (or, with a null sink, only counts) the text of the other character
// type, converted, at most `limit` units (negative: no limit) and never a
// partial sequence. Returns the units.
template <class TChar, class TOther>
std::int64_t WriteConverted(TSink<TChar>* sink, const TOther* text, std::int64_t limit) {
  std::int64_t n = 0;
  while (*text != 0) {
    char32_t codepoint;
    if constexpr (sizeof(TOther) == 1) {
      codepoint = DecodeStrictUTF8(text);
    } else {
      codepoint = DecodeUTF16(text);
    }
    TChar units[4];
    TChar* cursor = units;
    TCharTraits<TChar>::Encode(cursor, codepoint);
    const std::int64_t count = cursor - units;
    if (limit >= 0 && n + count > limit) break;
    if (sink != nullptr) sink->PutUnits(units, count);
    n += count;
  }
  return n;
}

template <class TChar, class TText>
void WriteText(TSink<TChar>& sink, const TSpec& spec, const TText* text) {
  static constexpr TText kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (text == nullptr) text = kNull;
  std::int64_t length;
  if constexpr (sizeof(TText) == sizeof(TChar)) {
    length = 0;
    if (spec.precision < 0) {
      length = static_cast<std::int64_t>(TCharTraits<TChar>::Length(text));
    } else {
      while (length < spec.precision && text[length] != 0) ++length;
    }
  } else {
    length = WriteConverted<TChar>(nullptr, text, spec.precision);
  }
  PadBefore(sink, spec, length, false);
  if constexpr (sizeof(TText) == sizeof(TChar)) {
    sink.PutUnits(text, length);
  } else {
    WriteConverted(&sink, text, spec.precision);
  }
  PadAfter(sink, spec, length);
}

template <class TChar>
void WriteCharacter(TSink<TChar>& sink, const TSpec& spec, const TChar* units, std::int64_t n) {
  PadBefore(sink, spec, n, false);
  sink.PutUnits(units, n);
  PadAfter(sink, spec, n);
}

// Reads a decimal field (width or precision) at `format`; false when it
// passes kMaxField.
template <class TChar>
bool ReadField(const TChar*& format, std::int64_t& value) {
  value = 0;
  while (static_cast<std::uint32_t>(*format) - '0' < 10) {
    value = value * 10 + (*format++ - '0');
    if (value > kMaxField) return false;
  }
  return true;
}

template <class TChar>
std::int64_t FormatInto(TChar* buffer, std::int64_t size, const TChar* format, std::va_list list) {
  TSink<TChar> sink{buffer, buffer != nullptr && size > 0 ? size - 1 : 0};
  std::va_list args;
  va_copy(args, list);
  std::int64_t result = 0;
  for (;;) {
    // The literal run up to the next '%' or the end, in one copy.
    const TChar* run = format;
    while (*format != 0 && *format != TChar('%')) ++format;
    sink.PutUnits(run, format - run);
    if (*format == 0) break;
    ++format;

    TSpec spec;
    for (bool flags = true; flags;) {
      switch (*format) {
        case '-':
          spec.left = true, ++format;
          break;
        case '+':
          spec.plus = true, ++format;
          break;
        case ' ':
          spec.space = true, ++format;
          break;
        case '#':
          spec.alternate = true, ++format;
          break;
        case '0':
          spec.zero = true, ++format;
          break;
        default:
          flags = false;
      }
    }
    if (*format == TChar('*')) {
      ++format;
      const int width = va_arg(args, int);
      if (width < 0) {
        spec.left = true;
        spec.width = -static_cast<std::int64_t>(width);
      } else {
        spec.width = width;
      }
      if (spec.width > kMaxField) {  // INT_MIN, negated
        result = -1;
        break;
      }
    } else if (!ReadField(format, spec.width)) {
      result = -1;
      break;
    }
    if (*format == TChar('.')) {
      ++format;
      if (*format == TChar('*')) {
        ++format;
        const int precision = va_arg(args, int);
        spec.precision = precision < 0 ? -1 : precision;
      } else if (!ReadField(format, spec.precision)) {
        result = -1;
        break;
      }
    }
    switch (*format) {
      case 'h':
        ++format;
        spec.length = *format == TChar('h') ? (++format, TSpec::HH) : TSpec::H;
        break;
      case 'l':
        ++format;
        spec.length = *format == TChar('l') ? (++format, TSpec::LL) : TSpec::L;
        break;
      case 'j':
        ++format, spec.length = TSpec::J;
        break;
      case 'z':
        ++format, spec.length = TSpec::Z;
        break;
      case 't':
        ++format, spec.length = TSpec::T;
        break;
      case 'L':
        ++format, spec.length = TSpec::BigL;
        break;
      default:
        break;
    }
    const TChar conversion = *format;
    if (conversion == 0) {
      result = -1;
      break;
    }
    ++format;
    switch (conversion) {
      case '%':
        sink.Put(TChar('%'));
        break;
      case 'd':
      case 'i': {
        std::int64_t value;
        // The types of j, z and t are those of l or ll, by platform.
        // NOLINTBEGIN(bugprone-branch-clone)
        switch (spec.length) {
          case TSpec::HH: {
            // The low 8 bits as a signed value.
            const auto low = static_cast<std::int64_t>(va_arg(args, int) & 0xFF);
            value = low >= 0x80 ? low - 0x100 : low;
            break;
          }
          case TSpec::H:
            value = static_cast<short>(va_arg(args, int));
            break;
          case TSpec::L:
            value = va_arg(args, long);
            break;
          case TSpec::LL:
          case TSpec::BigL:
            value = va_arg(args, long long);
            break;
          case TSpec::J:
            value = va_arg(args, std::intmax_t);
            break;
          case TSpec::Z:
          case TSpec::T:
            value = va_arg(args, std::ptrdiff_t);
            break;
          default:
            value = va_arg(args, int);
            break;
        }
        // NOLINTEND(bugprone-branch-clone)
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        WriteInteger(sink, spec, magnitude, negative, 'd');
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        std::uint64_t value;
        // NOLINTBEGIN(bugprone-branch-clone)
        switch (spec.length) {
          case TSpec::HH:
            value = static_cast<unsigned char>(va_arg(args, unsigned));
            break;
          case TSpec::H:
            value = static_cast<unsigned short>(va_arg(args, unsigned));
            break;
          case TSpec::L:
            value = va_arg(args, unsigned long);
            break;
          case TSpec::LL:
          case TSpec::BigL:
            value = va_arg(args, unsigned long long);
            break;
          case TSpec::J:
            value = va_arg(args, std::uintmax_t);
            break;
          case TSpec::Z:
            value = va_arg(args, std::size_t);
            break;
          case TSpec::T:
            value = static_cast<std::uint64_t>(va_arg(args, std::ptrdiff_t));
            break;
          default:
            value = va_arg(args, unsigned);
            break;
        }
        // NOLINTEND(bugprone-branch-clone)
        WriteInteger(sink, spec, value, false, static_cast<char>(conversion));
        break;
      }
      case 'p': {
        const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        spec.alternate = false;
        spec.precision = -1;
        char digits[20] = {'0', 'x'};
        char* end = digits + 2;
        end += ic::detail::CountHexDigits(value);
        char* cursor = end;
        std::uint64_t v = value;
        do {
          *--cursor = "0123456789abcdef"[v & 0xF];
          v >>= 4;
        } while (v != 0);
        const std::int64_t total = end - digits;
        PadBefore(sink, spec, total, false);
        sink.PutAscii(digits, total);
        PadAfter(sink, spec, total);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        const double value = spec.length == TSpec::BigL
                                 ? static_cast<double>(va_arg(args, long double))
                                 : va_arg(args, double);
        WriteFloat(sink, spec, value, static_cast<char>(conversion));
        break;
      }
      case 'c': {
        // A 16-bit unit arrives as a non-negative int, so a negative one is a
        // sign-extended 8-bit char: it widens by its byte value.
        int argument = va_arg(args, int);
        if (argument < 0 && argument >= -128) argument &= 0xFF;
        // The format's own unit, or with h (wide) / l (narrow) the other one.
        const bool other = sizeof(TChar) == 1 ? spec.length == TSpec::L : spec.length == TSpec::H;
        TChar units[4];
        TChar* cursor = units;
        if (!other) {
          // The format's own unit: the low 8 or 16 bits of the argument.
          *cursor++ = static_cast<TChar>(argument);
        } else if constexpr (sizeof(TChar) == 1) {
          char32_t unit = static_cast<char16_t>(argument);
          if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
          TCharTraits<TChar>::Encode(cursor, unit);
        } else {
          *cursor++ = static_cast<TChar>(static_cast<unsigned char>(argument));
        }
        WriteCharacter(sink, spec, units, cursor - units);
        break;
      }
      case 's': {
        // The format's own text, or with l (narrow) / h (wide) the other one.
        const bool narrowText =
            sizeof(TChar) == 1 ? spec.length != TSpec::L : spec.length == TSpec::H;
        if (narrowText) {  // NOLINT(bugprone-branch-clone): the argument types differ
          WriteText(sink, spec, va_arg(args, const char*));
        } else {
          WriteText(sink, spec, va_arg(args, const char16_t*));
        }
        break;
      }
      default:
        // %n and everything unknown.
        result = -1;
        break;
    }
    if (result < 0) break;
    if (sink.length > kMaxField) {
      result = -1;
      break;
    }
  }
  va_end(args);
  if (sink.length > kMaxField) result = -1;
  if (result < 0) return -1;
  if (buffer != nullptr && size > 0) buffer[std::min(sink.length, sink.room)] = 0;
  return sink.length;
}

}  // namespace

std::int64_t FormatTextV(char* buffer, std::int64_t size, const char* format, std::va_list args) {
  return FormatInto(buffer, size, format, args);
}

std::int64_t FormatTextV(char16_t* buffer, std::int64_t size, const char16_t* format,
                         std::va_list args) {
  return FormatInto(buffer, size, format, args);
}
