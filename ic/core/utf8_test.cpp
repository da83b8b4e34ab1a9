#include "ic/core/utf8.h"

#include "ic/core/char_traits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A text of exactly these bytes plus its terminator, in a heap buffer of that
// size, so that AddressSanitizer reports any read past the terminator or
// before the start.
class TText {
 public:
  TText(std::initializer_list<int> bytes) {
    for (int b : bytes) m_Bytes.push_back(static_cast<char>(b));
    m_Bytes.push_back(0);
    m_Bytes.shrink_to_fit();
  }
  explicit TText(const char* text) : m_Bytes(text, text + std::strlen(text) + 1) {}
  const char* begin() const { return m_Bytes.data(); }
  const char* end() const { return m_Bytes.data() + m_Bytes.size() - 1; }  // the terminator
  std::int64_t size() const { return static_cast<std::int64_t>(m_Bytes.size()) - 1; }

 private:
  std::vector<char> m_Bytes;
};

std::string Hex(const char* p, std::int64_t n) {
  std::string out;
  static const char kDigits[] = "0123456789ABCDEF";
  for (std::int64_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (i != 0) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The lengths that the first byte announces, as the table states them: a
// continuation byte opens no sequence.
int TableLength(int b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

TEST(UTF8, LeadLengthFollowsTheTableForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(UTF8LeadLength(static_cast<unsigned char>(b)), TableLength(b)) << "byte " << b;
    EXPECT_EQ(IsUTF8Continuation(static_cast<unsigned char>(b)), b >= 0x80 && b < 0xC0);
  }
}

// The rule that keeps ASCII visible: after any lead byte, an ASCII byte, a
// lead byte or the terminator ends the sequence, for every lead and at every
// place it could fall.
TEST(UTF8, ASequenceEndsBeforeTheFirstByteThatDoesNotContinueIt) {
  for (int lead = 0xC0; lead < 0x100; ++lead) {
    const int announced = TableLength(lead);
    for (int at = 1; at < announced; ++at) {
      for (int stop : {0x00, 0x2F, 0x5C, 0x3A, 0x2E, 0x7F, 0xC3, 0xE2, 0xF0}) {
        std::string bytes(1, static_cast<char>(lead));
        bytes.append(static_cast<std::size_t>(at - 1), '\x80');
        bytes += static_cast<char>(stop);
        bytes += 'z';
        const TText text(bytes.c_str());  // a zero `stop` ends the text there
        const TUTF8Sequence s = ReadUTF8Sequence(text.begin());
        ASSERT_EQ(s.length, at) << Hex(text.begin(), text.size());
        const TUTF8Sequence back = ReadUTF8SequenceBefore(text.begin(), text.begin() + at);
        ASSERT_EQ(back.length, at) << Hex(text.begin(), text.size());
        ASSERT_EQ(back.codepoint, s.codepoint) << Hex(text.begin(), text.size());
        EXPECT_TRUE(IsMalformedUTF8Value(s.codepoint)) << Hex(text.begin(), text.size());
        if (stop != 0) {
          // The byte that ended it is a sequence of its own and is counted.
          EXPECT_EQ(StepUTF8(text.begin() + at), text.begin() + at + 1);
          EXPECT_EQ(CountUTF8Codepoints(text.begin()), 3) << Hex(text.begin(), text.size());
          if (stop < 0x80) {
            EXPECT_EQ(ReadUTF8Sequence(text.begin() + at).codepoint, static_cast<char32_t>(stop));
          }
        }
      }
    }
  }
}

TEST(UTF8, EncodeWritesTheShortestFormOrRefuses) {
  struct TCase {
    char32_t codepoint;
    const char* bytes;  // null: refused
  };
  const TCase cases[] = {
      {0x0, "00"},
      {0x41, "41"},
      {0x7F, "7F"},
      {0x80, "C2 80"},
      {0xE9, "C3 A9"},
      {0x7FF, "DF BF"},
      {0x800, "E0 A0 80"},
      {0x20AC, "E2 82 AC"},
      {0xD7FF, "ED 9F BF"},
      {0xD800, nullptr},
      {0xDFFF, nullptr},
      {0xE000, "EE 80 80"},
      {0xFFFF, "EF BF BF"},
      {0x10000, "F0 90 80 80"},
      {0x1F600, "F0 9F 98 80"},
      {0x10FFFF, "F4 8F BF BF"},
      {0x110000, nullptr},
      {0xFFFFFFFF, nullptr},
  };
  for (const TCase& c : cases) {
    char buffer[8];
    std::memset(buffer, 0x55, sizeof buffer);
    char* cursor = buffer;
    const bool written = EncodeUTF8Codepoint(cursor, c.codepoint);
    if (c.bytes == nullptr) {
      EXPECT_FALSE(written) << std::hex << static_cast<std::uint32_t>(c.codepoint);
      EXPECT_EQ(cursor, buffer);
      EXPECT_EQ(buffer[0], 0x55);
      EXPECT_EQ(UTF8EncodedLength(c.codepoint), 0);
    } else {
      EXPECT_TRUE(written) << std::hex << static_cast<std::uint32_t>(c.codepoint);
      EXPECT_EQ(Hex(buffer, cursor - buffer), c.bytes)
          << std::hex << static_cast<std::uint32_t>(c.codepoint);
      EXPECT_EQ(UTF8EncodedLength(c.codepoint), cursor - buffer);
      EXPECT_EQ(*cursor, 0x55) << "no terminator is written";
    }
  }
}

// Every codepoint that has a UTF-8 form decodes back forwards and backwards.
TEST(UTF8, EveryEncodedCodepointDecodesBackBothWays) {
  for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp == 0xD800) cp = 0xE000;
    char buffer[5] = {};
    char* cursor = buffer;
    ASSERT_TRUE(EncodeUTF8Codepoint(cursor, cp));
    const std::int64_t length = cursor - buffer;
    const TUTF8Sequence forward = ReadUTF8Sequence(buffer);
    const TUTF8Sequence backward = ReadUTF8SequenceBefore(buffer, cursor);
    if (forward.codepoint != cp || forward.length != length || backward.codepoint != cp ||
        backward.length != length) {
      FAIL() << "codepoint " << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
}

TEST(UTF8, ForwardReadOfEveryLeadClassStopsAtTheTerminator) {
  struct TCase {
    TText text;
    char32_t codepoint;
    std::int64_t length;
  };
  const TCase cases[] = {
      {{}, 0, 0},         // the terminator itself
      {{0x61}, 0x61, 1},  // ASCII
      {{0x7F, 0x41}, 0x7F, 1},
      {{0xC3, 0xA9}, 0xE9, 2},                  // 2-byte lead
      {{0xE2, 0x82, 0xAC}, 0x20AC, 3},          // 3-byte lead
      {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},   // 4-byte lead
      {{0xED, 0xA0, 0x80}, 0xD800, 3},          // surrogates decode as they come
      {{0xF7, 0xBF, 0xBF, 0xBF}, 0x1FFFFF, 4},  // so do values above 0x10FFFF
      {{0xF8, 0x90, 0x80, 0x80}, 0x10000, 4},   // invalid leads 0xF8-0xFF announce four
      {{0xE0, 0xA0, 0x80}, 0x800, 3},           // the shortest forms at each length
      {{0xF0, 0x90, 0x80, 0x80}, 0x10000, 4},
      // Overlong forms are malformed: the mark, the length and the bytes (four
      // bytes: the lead's low four bits, six bits of each continuation byte).
      {{0xC0, 0x80}, 0x8200C080, 2},
      {{0xC0, 0xAE}, 0x8200C0AE, 2},
      {{0xC1, 0xBF}, 0x8200C1BF, 2},
      {{0xE0, 0x80, 0xAF}, 0x83E080AF, 3},
      {{0xE0, 0x9F, 0xBF}, 0x83E09FBF, 3},
      {{0xF0, 0x80, 0x80, 0xAE}, 0x8400002E, 4},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 0x8400FFFF, 4},
      {{0xF8, 0x80, 0x80, 0x80}, 0x84200000, 4},
      {{0xF8, 0x80, 0x80, 0xAF}, 0x8420002F, 4},
      {{0xC3, 0xA9, 0xA9}, 0xE9, 2},            // no more than the lead announces
      // Not whole: kMalformedUTF8 | length << 24 | the bytes.
      // A stray continuation byte is one byte.
      {{0x80, 0x61, 0x62, 0x63}, 0x81000080, 1},
      {{0xA0, 0x61, 0x62}, 0x810000A0, 1},
      {{0xB5, 0x61, 0x62, 0x63}, 0x810000B5, 1},
      {{0xBF, 0xBF}, 0x810000BF, 1},
      // A sequence ends before an ASCII byte or another lead.
      {{0xFF, 0x41, 0x42, 0x43}, 0x810000FF, 1},
      {{0xC3, 0x41}, 0x810000C3, 1},
      {{0xC9, 0x2F}, 0x810000C9, 1},  // never a TAB
      {{0xE2, 0x82, 0x5C}, 0x8200E282, 2},
      {{0xE0, 0xAF, 0x78}, 0x8200E0AF, 2},  // never a '/'
      {{0xF0, 0x9F, 0x98, 0x3A}, 0x83F09F98, 3},
      {{0xC3, 0xC3, 0xA9}, 0x810000C3, 1},
      {{0xE2, 0xF0, 0x9F, 0x98, 0x80}, 0x810000E2, 1},
      // Sequences cut short by the terminator: the same.
      {{0xC3}, 0x810000C3, 1},
      {{0xE2, 0x82}, 0x8200E282, 2},
      {{0xF0, 0x9F, 0x98}, 0x83F09F98, 3},
      {{0x80}, 0x81000080, 1},
      {{0xA0, 0x61}, 0x810000A0, 1},
  };
  for (const TCase& c : cases) {
    const TUTF8Sequence s = ReadUTF8Sequence(c.text.begin());
    EXPECT_EQ(s.codepoint, c.codepoint) << Hex(c.text.begin(), c.text.size());
    EXPECT_EQ(s.length, c.length) << Hex(c.text.begin(), c.text.size());
    EXPECT_EQ(StepUTF8(c.text.begin()), c.text.begin() + c.length);
  }
}

TEST(UTF8, ForwardReadStopsAtTheLimit) {
  const TText text{0xE2, 0x82, 0xAC};
  EXPECT_EQ(ReadUTF8Sequence(text.begin(), text.begin()).length, 0);
  const TUTF8Sequence one = ReadUTF8Sequence(text.begin(), text.begin() + 1);
  EXPECT_EQ(one.length, 1);
  EXPECT_EQ(one.codepoint, 0x810000E2u);
  const TUTF8Sequence two = ReadUTF8Sequence(text.begin(), text.begin() + 2);
  EXPECT_EQ(two.length, 2);
  EXPECT_EQ(two.codepoint, 0x8200E282u);
  EXPECT_EQ(ReadUTF8Sequence(text.begin(), text.end()).codepoint, 0x20ACu);
}

TEST(UTF8, BackwardReadNeverStepsBeforeTheStart) {
  struct TCase {
    TText text;
    char32_t codepoint;
    std::int64_t length;
  };
  const TCase cases[] = {
      {{0x61}, 0x61, 1},
      {{0x61, 0xC3, 0xA9}, 0xE9, 2},
      {{0xE2, 0x82, 0xAC}, 0x20AC, 3},
      {{0x61, 0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},
      // Not whole: the same values as the forward read gives.
      {{0xC3}, 0x810000C3, 1},  // a lone lead
      {{0x61, 0xE2}, 0x810000E2, 1},
      {{0x61, 0xE2, 0x82}, 0x8200E282, 2},  // cut short
      {{0xF0, 0x9F, 0x98}, 0x83F09F98, 3},
      // Stray continuation bytes: each one byte.
      {{0xA9}, 0x810000A9, 1},  // the run reaches the start
      {{0x80, 0x80}, 0x81000080, 1},
      {{0x9F, 0x98, 0x80}, 0x81000080, 1},
      {{0x62, 0xA9}, 0x810000A9, 1},        // an ASCII byte leads nothing
      {{0xC3, 0xA9, 0xA9}, 0x810000A9, 1},  // more than the lead announces
      {{0xC3, 0x82, 0xAC}, 0x810000AC, 1},
      {{0xF0, 0x80, 0x80, 0x80, 0x80}, 0x81000080, 1},
      {{0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0x810000BF, 1},
      {{0x61, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81}, 0x81000081, 1},
  };
  for (const TCase& c : cases) {
    const TUTF8Sequence s = ReadUTF8SequenceBefore(c.text.begin(), c.text.end());
    EXPECT_EQ(s.codepoint, c.codepoint) << Hex(c.text.begin(), c.text.size());
    EXPECT_EQ(s.length, c.length) << Hex(c.text.begin(), c.text.size());
  }
  const TText empty{};
  EXPECT_EQ(ReadUTF8SequenceBefore(empty.begin(), empty.end()).length, 0);
}

TEST(UTF8, DecodeBeforeAnEnd) {
  const TText e{0xC3, 0xA9};
  EXPECT_EQ(DecodeUTF8CodepointBefore(e.end()), 0xE9u);
  const TText lone{0xC3};
  EXPECT_EQ(DecodeUTF8CodepointBefore(lone.end()), 0x810000C3u);
  const TText mixed{0x61, 0xE2, 0x82, 0xAC, 0x62};
  EXPECT_EQ(DecodeUTF8CodepointBefore(mixed.end()), 0x62u);
  EXPECT_EQ(DecodeUTF8CodepointBefore(mixed.end() - 1), 0x20ACu);
  const TText cut{0x61, 0xE2, 0x82};
  EXPECT_EQ(DecodeUTF8CodepointBefore(cut.end()), 0x8200E282u);
  const TText extra{0x61, 0xC3, 0xA9, 0xA9};
  EXPECT_EQ(DecodeUTF8CodepointBefore(extra.end()), 0x810000A9u);
  EXPECT_EQ(DecodeUTF8CodepointBefore(extra.end() - 1), 0xE9u);
}

TEST(UTF8, CountAndConvertCodepoints) {
  struct TCase {
    TText text;
    std::int64_t codepoints;
  };
  const TCase counts[] = {
      {{}, 0},
      {{0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, 4},
      {{0x80, 0x61, 0x62, 0x63}, 4},  // a stray 0x80 is one, the letters three
      {{0xA0, 0x61, 0x62}, 3},
      {{0x80, 0x61, 0x62, 0x63, 0x64}, 5},
      {{0xC3}, 1},  // cut short: still one codepoint
      {{0x61, 0xF0, 0x62}, 3},
      {{0x61, 0x2F, 0x80, 0x80, 0x78}, 5},
      {{0xC3, 0x2F, 0x2E, 0x2E}, 4},
      {{0xE2, 0x82, 0xAC, 0xAC}, 2},
      {{0xC3, 0xC3, 0xA9}, 2},
      {{0xF0, 0x9F, 0x98, 0x80, 0x80, 0x80}, 3},
  };
  for (const TCase& c : counts) {
    EXPECT_EQ(CountUTF8Codepoints(c.text.begin()), c.codepoints)
        << Hex(c.text.begin(), c.text.size());
    // All of them take the whole text.
    EXPECT_EQ(UTF8CodepointsToBytes(c.text.begin(), c.codepoints), c.text.size());
  }

  struct TBytesCase {
    std::int64_t n;
    std::int64_t bytes;
  };
  const TText aeEuro{0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC};
  const TBytesCase bytes[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 6}, {10, 6}, {INT64_MAX, 6}};
  for (const TBytesCase& c : bytes) {
    EXPECT_EQ(UTF8CodepointsToBytes(aeEuro.begin(), c.n), c.bytes) << c.n;
  }
  const TText cut{0x61, 0xE2, 0x82};
  EXPECT_EQ(UTF8CodepointsToBytes(cut.begin(), 5), 3);
  // The second codepoint of "\xC3/x" is the '/', not the x.
  const TText lone{0xC3, 0x2F, 0x78};
  EXPECT_EQ(UTF8CodepointsToBytes(lone.begin(), 1), 1);
  EXPECT_EQ(UTF8CodepointsToBytes(lone.begin(), 2), 2);
  EXPECT_EQ(TCharTraits<char>::PointerAfterCodepoints(lone.begin(), 1), lone.begin() + 1);
}

// Texts that mix well-formed runs long enough for the word-at-a-time paths
// (8-byte words, 64-byte blocks) with malformed bytes at every offset: stray
// continuation bytes, cut sequences, invalid leads and lone leads before
// ASCII. Deterministic, the same on every platform.
std::vector<std::string> MixedTexts() {
  static const char* const kPieces[] = {
      "abcdefgh",
      "Hello, ",
      "e",
      "\xC3\xA9",
      "\xC3\x91",
      "\xE2\x82\xAC",
      "\xE6\x97\xA5\xE6\x9C\xAC",
      "\xF0\x9F\x98\x80",
      "\x80",
      "\xBF",
      "\xA0",
      "\xC3",
      "\xE2\x82",
      "\xF0\x9F",
      "\xF8\x80\x80\x80",
      "\xFF",
      "\xC1\x81",
      "\xED\xA0\x80",
      "  ",
  };
  std::vector<std::string> texts;
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };
  for (int t = 0; t < 300; ++t) {
    std::string text;
    const std::uint32_t pieces = next(40);
    // Most texts stay well formed for a while before the first odd piece.
    const std::uint32_t cleanUpTo = next(2) == 0 ? pieces : next(pieces + 1);
    for (std::uint32_t i = 0; i < pieces; ++i) {
      text += kPieces[next(i < cleanUpTo ? 8 : std::size(kPieces))];
    }
    texts.push_back(text);
  }
  return texts;
}

// The sequence walk by ReadUTF8Sequence that the word-at-a-time walks must
// reproduce: sequences stepped (at most n) and bytes they take.
std::int64_t ReferenceWalk(const char* text, const char* limit, std::int64_t n,
                           std::int64_t& count) {
  const char* p = text;
  for (count = 0; count < n; ++count) {
    const std::int64_t length = ReadUTF8Sequence(p, limit).length;
    if (length == 0) break;
    p += length;
  }
  return p - text;
}

TEST(UTF8, WordAtATimeWalksMatchTheSequenceWalk) {
  for (const std::string& raw : MixedTexts()) {
    const TText text(raw.c_str());
    SCOPED_TRACE(Hex(text.begin(), text.size()));
    std::int64_t total = 0;
    ReferenceWalk(text.begin(), nullptr, INT64_MAX, total);
    ASSERT_EQ(CountUTF8Codepoints(text.begin()), total);
    for (std::int64_t n = 0; n <= total + 2; ++n) {
      std::int64_t count = 0;
      const std::int64_t bytes = ReferenceWalk(text.begin(), nullptr, n, count);
      ASSERT_EQ(UTF8CodepointsToBytes(text.begin(), n), bytes) << "n " << n;
      if (n > 0) {
        const char* const after = TCharTraits<char>::PointerAfterCodepoints(text.begin(), n);
        ASSERT_EQ(after, count < n ? nullptr : text.begin() + bytes) << "n " << n;
      }
    }
    // The backward walk from the terminator meets the same sequences.
    std::vector<std::int64_t> forward;
    for (const char* p = text.begin(); *p != 0; p = StepUTF8(p))
      forward.push_back(p - text.begin());
    std::vector<std::int64_t> backward;
    for (const char* p = text.end(); p != text.begin();) {
      p -= ReadUTF8SequenceBefore(text.begin(), p).length;
      backward.insert(backward.begin(), p - text.begin());
    }
    ASSERT_EQ(backward, forward);
    // A range that ends inside the text cuts the last sequence there.
    for (std::int64_t cut = 0; cut <= text.size(); cut += 7) {
      std::int64_t expected = 0;
      const std::int64_t bytes =
          ReferenceWalk(text.begin(), text.begin() + cut, INT64_MAX, expected);
      std::int64_t count = 0;
      const char* const stop =
          StepUTF8Codepoints(text.begin(), text.begin() + cut, INT64_MAX, count);
      ASSERT_EQ(count, expected) << "cut " << cut;
      ASSERT_EQ(stop, text.begin() + bytes) << "cut " << cut;
    }
  }
}

TEST(UTF8, FindFirstAndLast) {
  const TText cafe{0x63, 0x61, 0xC3, 0xA9};
  EXPECT_EQ(FindUTF8Codepoint(cafe.begin(), 0xE9), cafe.begin() + 2);
  EXPECT_EQ(FindUTF8Codepoint(cafe.begin(), 'a'), cafe.begin() + 1);
  EXPECT_EQ(FindUTF8Codepoint(cafe.begin(), 0), cafe.end());
  EXPECT_EQ(FindUTF8Codepoint(cafe.begin(), 0x20AC), nullptr);
  EXPECT_EQ(FindUTF8Codepoint(cafe.begin(), 'z'), nullptr);

  const TText twice{0xC3, 0xA9, 0x61, 0xC3, 0xA9};
  EXPECT_EQ(FindLastUTF8Codepoint(twice.begin(), 0xE9), twice.begin() + 3);
  EXPECT_EQ(FindUTF8Codepoint(twice.begin(), 0xE9), twice.begin());
  EXPECT_EQ(FindLastUTF8Codepoint(twice.begin(), 'a'), twice.begin() + 2);
  EXPECT_EQ(FindLastUTF8Codepoint(twice.begin(), 0), twice.end());
  EXPECT_EQ(FindLastUTF8Codepoint(twice.begin(), 0x20AC), nullptr);

  // Malformed text: the reverse walk stops at the start.
  const TText stray{0xA9, 0xA9, 0xA9};
  EXPECT_EQ(FindLastUTF8Codepoint(stray.begin(), 0x20AC), nullptr);
  // A sequence cut by the terminator is no codepoint; only its own value finds
  // it.
  const TText cut{0x61, 0xE2, 0x82};
  EXPECT_EQ(FindUTF8Codepoint(cut.begin(), 0x82), nullptr);
  EXPECT_EQ(FindUTF8Codepoint(cut.begin(), 0x8200E282), cut.begin() + 1);
  EXPECT_EQ(FindLastUTF8Codepoint(cut.begin(), 0x8200E282), cut.begin() + 1);
  // A lone lead does not take the sequence after it, forwards or backwards.
  const TText lead{0xE2, 0xC3, 0xA9, 0xE2};
  EXPECT_EQ(FindUTF8Codepoint(lead.begin(), 0xE9), lead.begin() + 1);
  EXPECT_EQ(FindLastUTF8Codepoint(lead.begin(), 0xE9), lead.begin() + 1);
  const TText extra{0xC3, 0xA9, 0xA9, 0x61};
  EXPECT_EQ(FindLastUTF8Codepoint(extra.begin(), 0xE9), extra.begin());
  // A stray byte is no character that can be searched for.
  EXPECT_EQ(FindUTF8Codepoint(extra.begin(), 0xA9), nullptr);
  EXPECT_EQ(FindLastUTF8Codepoint(extra.begin(), 0xA9), nullptr);
  EXPECT_EQ(FindUTF8Codepoint(extra.begin(), 0x29), nullptr);
}

TEST(UTF8, Spans) {
  const TText e{0xC3, 0xA9};
  const TText eeA{0xC3, 0xA9, 0xC3, 0xA9, 0x61};
  const TText abE{0x61, 0x62, 0xC3, 0xA9};
  EXPECT_EQ(SpanNotInASCIISet("abc", e.begin()), 0);
  EXPECT_EQ(SpanInASCIISet("abc", e.begin()), 0);
  EXPECT_EQ(SpanNotInASCIISet("abc", ""), 3);
  EXPECT_EQ(SpanNotInASCIISet("abc,d", ",;"), 3);
  EXPECT_EQ(SpanInASCIISet("  \tx ", " \t"), 3);

  EXPECT_EQ(SpanUTF8InSet(eeA.begin(), e.begin()), 2);
  EXPECT_EQ(SpanUTF8NotInSet(abE.begin(), e.begin()), 2);
  EXPECT_EQ(SpanUTF8InSet(abE.begin(), "ab"), 2);
  EXPECT_EQ(SpanUTF8NotInSet(eeA.begin(), "a"), 2);
  EXPECT_EQ(SpanUTF8InSet("", "a"), 0);
  // An overlong NUL is not a member of any set.
  const TText overlongNul{0xC0, 0x80, 0x61};
  EXPECT_EQ(SpanUTF8InSet(overlongNul.begin(), "a"), 0);
  EXPECT_EQ(SpanUTF8NotInSet(overlongNul.begin(), "a"), 1);
}

TEST(UTF8, CopyWholeSequences) {
  struct TCase {
    TText source;
    std::int64_t n;
    const char* written;  // the bytes written into the destination
  };
  const TCase cases[] = {
      {{0x61, 0xC3, 0xA9}, 5, "61 C3 A9 00 00 00"},
      {{0x61, 0xC3, 0xA9}, 2, "61 C3 A9"},
      {{0x61, 0xC3, 0xA9}, 1, "61"},
      {{0x61, 0xC3, 0xA9}, 0, ""},
      {{0x61, 0xE2, 0x82}, 3, "61 E2 82 00"},  // a cut sequence is copied as it stands
      {{0x61, 0xE2, 0x41}, 2, "61 E2"},        // and ends before the ASCII byte
      {{0x80, 0x80, 0x61}, 2, "80 80"},
  };
  for (const TCase& c : cases) {
    char buffer[16];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(CopyUTF8Codepoints(buffer, c.source.begin(), c.n), buffer);
    const std::int64_t written = static_cast<std::int64_t>((std::strlen(c.written) + 1) / 3);
    EXPECT_EQ(Hex(buffer, written), c.written);
    EXPECT_EQ(static_cast<unsigned char>(buffer[written]), 0x55) << c.written;
  }
}

TEST(UTF8, CompareCodepoints) {
  struct TCase {
    TText a;
    TText b;
    std::int64_t n;
    std::int32_t result;
  };
  const TCase cases[] = {
      {TText("abc"), TText("abd"), 2, 0},
      {TText("abc"), TText("abd"), 3, -1},
      {TText("abd"), TText("abc"), 3, 1},
      {TText("ab"), TText("abc"), 5, -1},
      {TText("abc"), TText("ab"), 5, 1},
      {TText("abc"), TText("abc"), 5, 0},
      {TText("abc"), TText("xyz"), 0, 0},
      {TText("abc"), TText("xyz"), -1, 0},
      {TText(""), TText(""), 1, 0},
      // Compared by value, unsigned: U+00E9 is above 'z', U+20AC above U+00E9.
      {{0xC3, 0xA9}, TText("z"), 1, 1},
      {{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, 1, -1},
      {{0x61, 0xC3, 0xA9}, {0x61, 0xC3, 0xA9}, 2, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CompareUTF8N(c.a.begin(), c.b.begin(), c.n), c.result)
        << Hex(c.a.begin(), c.a.size()) << " / " << Hex(c.b.begin(), c.b.size()) << " n=" << c.n;
  }
  // A mapping is applied to both sides before the comparison.
  const auto lowerASCII = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  EXPECT_EQ(CompareUTF8CodepointsBy("ABC", "abd", 2, lowerASCII), 0);
  EXPECT_EQ(CompareUTF8CodepointsBy("ABC", "abd", 3, lowerASCII), -1);
  EXPECT_EQ(CompareUTF8N("ABC", "abc", 3), -1);
}

}  // namespace
