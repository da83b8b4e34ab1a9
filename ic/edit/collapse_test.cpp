#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <random>
#include <string_view>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/edit/collapse_runs.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(CollapseTest);

template <class S>
std::function<void(S&)> Collapse(const std::optional<TUnits<S>>& runs,
                                 typename S::TCharType replacement,
                                 const std::optional<TUnits<S>>& quotes, bool trim) {
  return [runs, replacement, quotes, trim](S& s) {
    const auto* r = runs ? runs->c_str() : nullptr;
    const auto* q = quotes ? quotes->c_str() : nullptr;
    if (trim) {
      s.CollapseRunsAndTrim(r, replacement, q);
    } else {
      s.CollapseRuns(r, replacement, q);
    }
  };
}

TYPED_TEST(CollapseTest, RunsQuotesAndTrim) {
  using S = TypeParam;
  using T = typename S::TCharType;
  const auto u = [](const char* t) { return U<S>(t); };
  const auto text = u("  a \t b  'x   y'  ");
  RunRows<S>({
      {"trim on", text, Collapse<S>(u(" \t"), T(' '), u("'"), true), u("a b 'x   y'")},
      {"trim off", text, Collapse<S>(u(" \t"), T(' '), u("'"), false), u(" a b 'x   y' ")},
      {"unterminated quote", u("a  'b  c"), Collapse<S>(u(" "), T(' '), u("'"), false),
       u("a 'b  c")},
      {"one whole run", u("   "), Collapse<S>(u(" "), T('_'), u(""), false), u("_")},
      {"one whole run, trim", u("   "), Collapse<S>(u(" "), T('_'), u(""), true), u("")},
      {"replacement 0", u("a  b"), Collapse<S>(u(" "), T(0), std::nullopt, false), u("a b")},
      {"null sets", u("a  b"), Collapse<S>(std::nullopt, T('_'), std::nullopt, false), u("a  b")},
      {"empty sets", u("a  b"), Collapse<S>(u(""), T('_'), u(""), true), u("a  b")},
      {"quote in the run set", u("a ' ' b"), Collapse<S>(u(" '"), T('_'), u(""), false), u("a_b")},
      {"zero unit inside", U<S>("a  \0  b", 7), Collapse<S>(u(" "), T('_'), std::nullopt, false),
       U<S>("a_\0_b", 5)},
  });
  // An empty string stays empty (and TNullData unwritten) under every member.
  S empty;
  empty.CollapseRuns(u(" ").c_str(), T(' '), nullptr);
  empty.CollapseRunsAndTrim(u(" ").c_str(), T(' '), nullptr);
  empty.Simplify(u(" ").c_str(), T(' '), nullptr);
  empty.SimplifyAndTrim(u(" ").c_str(), T(' '), nullptr);
  EXPECT_TRUE(empty._IsNullData());
}

TYPED_TEST(CollapseTest, ReplacementPerCharacterType) {
  using S = TypeParam;
  if constexpr (kNarrow<S>) {
    RunRows<S>(
        {{"0xE9 gives a space", U<S>("a  b"),
          Collapse<S>(U<S>(" "), static_cast<char>(0xE9), std::nullopt, false), U<S>("a b")}});
  } else {
    RunRows<S>(
        {{"U+3000 written", U<S>("a  b"), Collapse<S>(U<S>(" "), u'\u3000', std::nullopt, false),
          std::u16string(u"a\u3000b")}});
  }
}

// Characters that no rule changes keep their bytes: malformed sequences and
// the encoded surrogate ED A0 80 survive, also inside quotes; a cut sequence
// at the end of an exact block ends the pass inside the text.
TYPED_TEST(CollapseTest, UnchangedSequencesKeepTheirBytes) {
  using S = TypeParam;
  if constexpr (kNarrow<S>) {
    const std::string surrogate = "a\xED\xA0\x80  b";
    RunRows<S>({
        {"surrogate form", surrogate, Collapse<S>(U<S>(" "), ' ', std::nullopt, false),
         std::string("a\xED\xA0\x80 b")},
        {"no set applies", surrogate, Collapse<S>(std::nullopt, ' ', std::nullopt, false),
         surrogate},
        // A stray byte hides no blank after it: the blank is a run of its own.
        {"stray continuation", std::string("\x80 \x80"),
         Collapse<S>(U<S>(" "), '_', std::nullopt, false), std::string("\x80_\x80")},
        {"lone lead", std::string("\xC3  \xE2\x82  x"),
         Collapse<S>(U<S>(" "), '_', std::nullopt, false), std::string("\xC3_\xE2\x82_x")},
        {"cut at the end", std::string("a  \xE2\x82"),
         Collapse<S>(U<S>(" "), '_', std::nullopt, true), std::string("a_\xE2\x82")},
        {"quote with malformed bytes", std::string("'\xFF  \xC3'  x"),
         Collapse<S>(U<S>(" "), '_', U<S>("'"), false), std::string("'\xFF  \xC3'_x")},
    });
  }
}

// The members always make the string writable: a shared string owns its block
// afterwards, even when the text did not change.
TYPED_TEST(CollapseTest, SharedStringOwnsItsBlockAfterwards) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    S s;
    SetText(s, U<S>("ab"));
    S other(s);
    s.CollapseRuns(U<S>(" ").c_str(), ' ', nullptr);
    EXPECT_NE(s.c_str(), other.c_str());
    EXPECT_FALSE(Probe(s).IsShared());
    EXPECT_EQ(All(s), U<S>("ab"));
  }
}

// Long 8-bit texts, where most of the work goes sixteen bytes at a time,
// against the character rules: runs that cross from one block into the next,
// a run at either end under trim, quotes, multi-byte sequences and zero bytes
// and malformed bytes between the blocks, every policy.
TYPED_TEST(CollapseTest, LongTextsFollowTheCharacterRules) {
  using S = TypeParam;
  if constexpr (kNarrow<S>) {
    using namespace std::literals;
    struct TSetup {
      std::string_view alphabet;  // what the texts are drawn from
      const char* runs;
      const char* quotes;
      char replacement;
      bool trim;
    };
    const TSetup setups[] = {
        {"abcdefgh   \t"sv, " \t", "'", ' ', true},
        {"abcdefgh   \t"sv, " \t", "", '_', false},
        {"ab  \t\r\n"sv, " \t\r\n", "", '_', true},
        {"ab   '\"xyz"sv, " ", "'\"", '-', false},
        {"ab   '\"xyz"sv, " '", "'", '-', true},  // ' is a quote that also runs
        {"abc  \xC3\xE2"sv, " ", "", '.', true},  // C3 and E2 stand for U+00E9, U+20AC
        // Malformed bytes as they come: a lone lead decodes to a value below
        // 0x20, so never to a space or a quote.
        {"abc  '\x80\xBF\xF0\xFF"sv, " ", "'", '.', true},
        {"abc  \t\0\0"sv, "\t ", "", '.', false},
        {"a                  "sv, " ", "", '+', true},  // long runs
        {"abcdefghijklmnopqrs "sv, "x ", "", '+', false},
    };
    std::mt19937 random(11);
    for (const TSetup& setup : setups) {
      const std::string_view alphabet = setup.alphabet;
      for (int round = 0; round < 40; ++round) {
        std::string text;
        const std::size_t size = 1 + random() % 300;
        for (std::size_t i = 0; i < size; ++i) {
          const char c = alphabet[random() % alphabet.size()];
          text += c == '\xC3'   ? "\xC3\xA9"sv
                  : c == '\xE2' ? "\xE2\x82\xAC"sv
                                : std::string_view(&c, 1);
        }
        S s;
        SetText(s, text);
        if (setup.trim) {
          s.CollapseRunsAndTrim(setup.runs, setup.replacement, setup.quotes);
        } else {
          s.CollapseRuns(setup.runs, setup.replacement, setup.quotes);
        }
        const std::string expected = fuzz_model::CollapseAscii(text, setup.runs, setup.replacement,
                                                               setup.quotes, setup.trim);
        ASSERT_EQ(All(s), expected) << setup.runs << " on [" << text << "]";
        ASSERT_EQ(s.c_str()[s.GetLength()], 0);
      }
    }
  }
}

TEST(CollapseRunsFree, NullTextAndStaticForm) {
  EXPECT_EQ(CollapseRuns(static_cast<char*>(nullptr), " ", ' ', nullptr, false), 0);
  EXPECT_EQ(CollapseRuns(static_cast<char16_t*>(nullptr), u" ", u' ', nullptr, false), 0);
  char text[] = "  a   b  ";
  using TNarrow = ICString<char, TUniqueStorage>;
  EXPECT_EQ(TNarrow::Simplify(text, " ", ' ', nullptr, true), 3);
  EXPECT_STREQ(text, "a b");
  char16_t wide[] = u"x\t\ty";
  EXPECT_EQ(CollapseRuns(wide, u"\t", u'-', nullptr, false), 3);
  EXPECT_EQ(std::u16string(wide), u"x-y");
}

}  // namespace
