// Collapsing runs: every run of characters from a run set becomes one
// replacement character, in one pass and in place, while a stretch that opens
// with a quote character is copied unchanged up to and including the next
// occurrence of that same character (an unterminated quote copies the rest).
// With trim set, a run at the start or at the end of the text is dropped.
//
//   char text[] = "  a \t b  'x   y'  ";
//   CollapseRuns(text, " \t", ' ', "'", true);   // "a b 'x   y'", returns 11
//   (compiled and run in ic/edit/header_examples_test.cpp)
//
// Sets are NUL-terminated texts of the text's character type; null or "" is
// the empty set. char: the sets' UTF-8 codepoints, compared exactly with each
// decoded sequence of the text (lead-byte rule); the replacement is an ASCII
// byte, and 0 or a byte of 0x80 and above stands for a space. char16_t: the
// sets' units, compared with each unit; a replacement of 0 stands for a
// space. Characters that are copied keep their units exactly, malformed UTF-8
// included. The result is never longer than the text.
#pragma once

#include <cstdint>

// Rewrites the NUL-terminated `text` in place and returns its new length in
// code units, a terminator written after it; null gives 0.
std::int64_t CollapseRuns(char* text, const char* runSet, char replacement, const char* quoteSet,
                          bool trim);
std::int64_t CollapseRuns(char16_t* text, const char16_t* runSet, char16_t replacement,
                          const char16_t* quoteSet, bool trim);

namespace ic::edit {

// CollapseRuns over the `length` units at `text` (text[length] is its
// terminator); a zero unit inside is a character like any other.
std::int64_t CollapseRunsIn(char* text, std::int64_t length, const char* runSet, char replacement,
                            const char* quoteSet, bool trim);
std::int64_t CollapseRunsIn(char16_t* text, std::int64_t length, const char16_t* runSet,
                            char16_t replacement, const char16_t* quoteSet, bool trim);

}  // namespace ic::edit
