// Case of single UTF-16 code units, as the C runtime's current locale sees it.
//
// Wide text folds unit by unit with the C runtime's towlower/towupper, applied
// to the unit's value, so it follows the C locale the host has set. In the
// default "C" locale only 'A'-'Z' and 'a'-'z' change, on Linux and on Windows
// alike; 'é' stays 'é' until the host selects a locale that knows it. (8-bit
// text folds with the Unicode table instead: case_mapping.h.)
//
// Every wide case operation of the library goes through these two functions.
// They change units, not codepoints: a surrogate is returned unchanged, so a
// pair never changes case. The library never sets the locale; reading it from
// several threads is safe, changing it while another thread folds is not.
#pragma once

// The C runtime's towupper of `unit`; the unit itself when the result would not
// fit in 16 bits (never truncated).
char16_t UTF16UnitToUpper(char16_t unit);

// The C runtime's towlower of `unit`; the unit itself when the result would not
// fit in 16 bits (never truncated).
char16_t UTF16UnitToLower(char16_t unit);

// True when the current C locale maps ASCII letters only: its LC_CTYPE is "C"
// or "POSIX" and (where threads may have their own locale) the calling thread
// uses the global one. Then towupper/towlower change 'a'-'z' and 'A'-'Z' and
// leave every other unit as it is, so a whole-text fold may map ASCII itself
// and skip the runtime. Ask once per text, not per unit.
bool UTF16CaseIsASCIIOnly();

// Compares two NUL-terminated UTF-16 texts unit by unit after UTF16UnitToLower,
// as unsigned values: negative when `a` sorts first, 0 when equal, positive
// when `b` sorts first (a proper prefix sorts first). Null sorts before any text.
int CompareUTF16NoCase(const char16_t* a, const char16_t* b);
