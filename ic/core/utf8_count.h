// Counting the sequences of a range of UTF-8 text by blocks: 32 bytes at a
// time with AVX2 or 16 with SSE2 (chosen at run time), so that long texts are
// counted at close to the speed of reading them.
//
// A block whose sequences are complete and well built (every lead byte
// followed by exactly the continuation bytes it announces, no continuation
// byte standing alone) holds as many sequences as it has bytes that are not
// continuation bytes (0x80-0xBF): every step rule gives that count there. A
// block with anything else is walked sequence by sequence with
// ReadUTF8Sequence, the step every walk uses, so malformed text is counted by
// that rule and by nothing else.
#pragma once

#include <cstdint>

// The number of sequences in [text, end), a range without zero bytes, as a
// walk of ReadUTF8Sequence(p, end) steps counts them (a sequence that `end`
// cuts short ends there).
std::int64_t CountUTF8SequencesInRange(const char* text, const char* end);
