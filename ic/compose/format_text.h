// The library's printf-style engine, for char (UTF-8) and char16_t (UTF-16)
// formats alike. It is written here rather than taken from the C runtime so
// that a format gives the same text on every platform and wide formats work
// where the runtime has no 16-bit printing.
//
// Conversions: %d %i %u %o %x %X %c %s %p %f %F %e %E %g %G %a %A and %%, with
// the flags '-', '+', ' ', '#' and '0', a width and a precision (each may be
// '*', read from the arguments as int), and the length modifiers hh, h, l,
// ll, j, z, t and L. Floating-point digits come from std::to_chars, so they
// are correctly rounded; infinities and NaNs read "inf" and "nan" ("INF",
// "NAN" for the upper-case conversions). %p writes "0x" and lower-case hex
// digits.
//
// Text arguments: in a char format %s takes const char* and %ls const
// char16_t* (written as UTF-8); in a char16_t format %s takes const char16_t*
// and %hs const char* (UTF-8, read as UTF-16). %c takes the unit of the
// format's type; %lc in a char format and %hc in a char16_t format take the
// other one; an 8-bit char always widens by its byte value (U+0000-U+00FF).
// A null text writes "(null)". Precision limits a text's units written.
// Invalid UTF sequences become U+FFFD.
//
// Refused: %n (it would write through an argument), every conversion not
// listed (including a '%' at the end of the format), a width or precision
// above INT32_MAX (a '*' width of INT_MIN among them), and a whole text longer
// than INT32_MAX units.
#pragma once

#include <cstdarg>
#include <cstdint>

// Writes the formatted text into `buffer` as vsnprintf does: at most size - 1
// units and a terminator (nothing for a null buffer or a size of 0 or less).
// Returns the length of the whole text in code units, also when it did not
// fit, or -1 for a refused format (the buffer's contents are then
// unspecified). `args` is read once; pass a copy to call again.
std::int64_t FormatTextV(char* buffer, std::int64_t size, const char* format, std::va_list args);
std::int64_t FormatTextV(char16_t* buffer, std::int64_t size, const char16_t* format,
                         std::va_list args);
