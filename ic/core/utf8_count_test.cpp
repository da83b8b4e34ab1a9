#include "ic/core/utf8_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "ic/core/utf8.h"

namespace {

// The reference: one ReadUTF8Sequence step after another.
std::int64_t StepWalkCount(const char* text, const char* end) {
  std::int64_t count = 0;
  while (text < end) {
    text += ReadUTF8Sequence(text, end).length;
    ++count;
  }
  return count;
}

// Random text without zero bytes: well-formed runs of 1- to 4-byte
// characters, mixed with stray continuation bytes, cut sequences, leads that
// no UTF-8 has and leads followed by ASCII or by another lead.
std::string RandomText(std::mt19937& random, int pieces) {
  static const char* const kPieces[] = {"a",
                                        "Z",
                                        " ",
                                        "\xC3\xA9",
                                        "\xD0\x96",
                                        "\xE6\x97\xA5",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\x80",
                                        "\xBF",
                                        "\xC3",
                                        "\xE6\x97",
                                        "\xF0\x9F",
                                        "\xF8\x80\x80\x80",
                                        "\xFF",
                                        "\xC0\x80",
                                        "\xE0\x80\x80",
                                        "\xED\xA0\x80",
                                        "\xC3\x61",
                                        "\xE6\xC3\xA9",
                                        "\xF4\x90\x80\x80"};
  std::uniform_int_distribution<int> pick(0, sizeof kPieces / sizeof kPieces[0] - 1);
  std::uniform_int_distribution<int> wellFormed(0, 7);
  std::string out;
  for (int i = 0; i < pieces; ++i) {
    // Mostly well-formed, so that whole blocks pass the block test.
    out += kPieces[wellFormed(random) == 0 ? pick(random) : pick(random) % 8];
  }
  return out;
}

// Every length and every start inside a block, so that each block width,
// the sequences that run on from one block into the next, and the tails are
// all met: the block count equals the step walk.
TEST(Utf8Count, BlocksCountAsTheStepWalk) {
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomText(random, round % 60);
    for (std::size_t start = 0; start < std::min<std::size_t>(text.size(), 33); ++start) {
      const char* const begin = text.data() + start;
      const char* const end = text.data() + text.size();
      ASSERT_EQ(CountUTF8SequencesInRange(begin, end), StepWalkCount(begin, end))
          << "round " << round << " start " << start;
    }
    for (std::size_t length = 0; length <= text.size(); ++length) {
      ASSERT_EQ(CountUTF8SequencesInRange(text.data(), text.data() + length),
                StepWalkCount(text.data(), text.data() + length))
          << "round " << round << " length " << length;
    }
  }
}

// Rows where a block is well built except for one byte.
TEST(Utf8Count, OneOddByteInAWellBuiltBlock) {
  const std::string run(40, 'a');
  for (const char* odd : {"\x80", "\xC3", "\xE6\x97", "\xF0\x9F\x98", "\xF8\x80\x80\x80",
                          "\xC3\x61", "\xE6\x97\x61"}) {
    for (std::size_t at = 0; at <= run.size(); ++at) {
      std::string text = run;
      text.insert(at, odd);
      const char* const end = text.data() + text.size();
      ASSERT_EQ(CountUTF8SequencesInRange(text.data(), end), StepWalkCount(text.data(), end))
          << "at " << at;
    }
  }
  EXPECT_EQ(CountUTF8SequencesInRange(run.data(), run.data()), 0);
}

}  // namespace
