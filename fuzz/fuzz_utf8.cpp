// UTF-8 stepping, counting and position conversion on arbitrary bytes, with
// and without an end bound, zero bytes included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/utf8.h"

using fuzz_model::Sequence;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Bounded walk over an exact-size copy without a terminator: a read past
  // the limit is a heap overflow.
  {
    const std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
    for (std::size_t i = 0; i < size; ++i) exact[i] = text[i];
    const char* const limit = exact.get() + size;
    std::size_t at = 0;
    for (;;) {
      const TUTF8Sequence got = ReadUTF8Sequence(exact.get() + at, limit);
      const fuzz_model::TSequence want = Sequence(text, at, size);
      FUZZ_CHECK(got.length == static_cast<std::int64_t>(want.length));
      if (want.length == 0) break;
      FUZZ_CHECK(got.codepoint == want.value);
      at += want.length;
    }
    // Backward walk: never before the start, the forward walk's sequences
    // and values (a zero byte is a unit of value 0).
    std::size_t end = size;
    while (end > 0) {
      const TUTF8Sequence back = ReadUTF8SequenceBefore(exact.get(), exact.get() + end);
      const fuzz_model::TSequence want = fuzz_model::SequenceBefore(text, 0, end);
      FUZZ_CHECK(back.length == static_cast<std::int64_t>(want.length));
      FUZZ_CHECK(back.codepoint == want.value);
      end -= static_cast<std::size_t>(back.length);
    }
  }

  // Terminated walks from every segment start (after each zero byte).
  for (std::size_t start = 0; start <= size; ++start) {
    if (start != 0 && text[start - 1] != 0) continue;
    const char* const p = text.c_str() + start;
    std::int64_t count = 0;
    std::size_t bytes = 0;
    const char* stepped = p;
    for (;;) {
      const fuzz_model::TSequence s = Sequence(text, start + bytes, size);
      if (s.length == 0) break;
      ++count;
      bytes += s.length;
      stepped = StepUTF8(stepped);
      FUZZ_CHECK(stepped == p + bytes);
    }
    FUZZ_CHECK(CountUTF8Codepoints(p) == count);
    const std::int64_t probes[] = {INT64_MIN, -1,    0,         1,        count / 2,
                                   count - 1, count, count + 1, INT64_MAX};
    for (const std::int64_t n : probes) {
      std::size_t want = 0;
      for (std::int64_t i = 0; i < n; ++i) {
        const fuzz_model::TSequence s = Sequence(text, start + want, size);
        if (s.length == 0) break;
        want += s.length;
      }
      FUZZ_CHECK(UTF8CodepointsToBytes(p, n) == static_cast<std::int64_t>(want));
    }
    if (bytes > 0) {
      // The last sequence found from the end, within the segment.
      const TUTF8Sequence last = ReadUTF8SequenceBefore(p, p + bytes);
      FUZZ_CHECK(last.length >= 1 && last.length <= static_cast<std::int64_t>(bytes));
      const char first = *p;
      FUZZ_CHECK(FindUTF8Codepoint(p, 0) == p + bytes);
      if (static_cast<unsigned char>(first) < 0x80) {
        FUZZ_CHECK(FindUTF8Codepoint(p, static_cast<unsigned char>(first)) == p);
        const char* found = FindLastUTF8Codepoint(p, static_cast<unsigned char>(first));
        FUZZ_CHECK(found != nullptr && found >= p && found < p + bytes && *found == first);
      }
    }
  }
  return 0;
}
