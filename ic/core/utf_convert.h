// The toolkit's own converters between UTF-8 and UTF-16, without the string
// types: the UTF-16 to UTF-8 encoder behind ICString::MakeUTF8, TUTF8Buffer
// and wide percent-encoding, and the replacing UTF-8 decoder behind the wide
// ConvertFromUTF8String and percent-decoding. Every UTF-8 and UTF-16
// conversion of the library goes through them, on every platform, so all
// give the same units for the same input.
#pragma once

#include <cstdint>

namespace ic::textservices {

// UTF-8 bytes that the `count` UTF-16 units at `text` encode to. A high
// surrogate directly followed by a low one is one codepoint of four bytes;
// every other surrogate counts as U+FFFD (three bytes). Zero units count.
std::int64_t Utf8LengthOfUtf16(const char16_t* text, std::int64_t count);

// Writes the UTF-8 form of the `count` units at `text` to `out`, which holds
// exactly Utf8LengthOfUtf16(text, count) bytes; writes no terminator. Returns
// the end of what was written.
char* EncodeUtf16AsUtf8(const char16_t* text, std::int64_t count, char* out);

// UTF-16 units that the `length` UTF-8 bytes at `text` decode to, each
// maximal ill-formed subpart becoming one U+FFFD (not the lead-byte rule of
// the walks in ic/core/utf8.h; utf_convert.cpp says why they differ).
std::int64_t Utf16LengthOfUtf8(const char* text, std::int64_t length);

// Decodes the `length` UTF-8 bytes at `text` into `out`, which holds exactly
// Utf16LengthOfUtf8(text, length) units, replacing as that counts. Returns the
// end of what was written.
char16_t* DecodeUtf8AsUtf16(const char* text, std::int64_t length, char16_t* out);

// Decodes as DecodeUtf8AsUtf16 into `out`, which holds `capacity` units, and
// stops before the first character whose units would not fit. Sets
// `consumed` to the bytes decoded (`length` when everything fitted) and
// returns the units written. One pass: nothing is measured first.
std::int64_t DecodeUtf8AsUtf16Bounded(const char* text, std::int64_t length, char16_t* out,
                                      std::int64_t capacity, std::int64_t& consumed);

}  // namespace ic::textservices
