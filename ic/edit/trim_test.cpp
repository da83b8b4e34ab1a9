#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/search/search.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(TrimTest);

TYPED_TEST(TrimTest, TrimBlanks) {
  using S = TypeParam;
  const auto text = U<S>("  a b \t\r\n");
  RunRows<S>({
      {"right", text, [](S& s) { s.TrimRight(); }, U<S>("  a b")},
      {"left", text, [](S& s) { s.TrimLeft(); }, U<S>("a b \t\r\n")},
      {"both", text, [](S& s) { s.Trim(); }, U<S>("a b")},
      {"all blanks, trim", U<S>("   "), [](S& s) { s.Trim(); }, U<S>("")},
      {"all blanks, left", U<S>("\t\r\n"), [](S& s) { s.TrimLeft(); }, U<S>("")},
      {"all blanks, right", U<S>("\t\r\n"), [](S& s) { s.TrimRight(); }, U<S>("")},
      {"empty", U<S>(""), [](S& s) { s.Trim(); }, std::nullopt},
      {"nothing to trim", U<S>("ab"), [](S& s) { s.Trim(); }, std::nullopt},
      {"zero unit inside stays", U<S>(" a\0b ", 5), [](S& s) { s.Trim(); }, U<S>("a\0b", 3)},
  });
}

// Only space, TAB, LF and CR are blanks.
TYPED_TEST(TrimTest, VerticalTabFormFeedAndNoBreakSpaceAreNotBlanks) {
  using S = TypeParam;
  const auto nbsp = Pick<S>(" \xC2\xA0", u" \u00A0");
  RunRows<S>({
      {"VT", U<S>("\va\v"), [](S& s) { s.Trim(); }, std::nullopt},
      {"FF", U<S>("\fa\f"), [](S& s) { s.Trim(); }, std::nullopt},
      {"U+00A0 after a space", nbsp, [](S& s) { s.Trim(); }, Pick<S>("\xC2\xA0", u"\u00A0")},
  });
  EXPECT_FALSE(IsBlankText(u"\u00A0"));
  EXPECT_FALSE(IsBlankText("\xC2\xA0"));
  EXPECT_FALSE(IsBlankText("\v"));
}

TYPED_TEST(TrimTest, TrimSet) {
  using S = TypeParam;
  const auto set = [](const std::optional<TUnits<S>>& members, int which) {
    return [members, which](S& s) {
      const auto* m = members ? members->c_str() : nullptr;
      if (which == 0) s.TrimLeft(m);
      if (which == 1) s.TrimRight(m);
      if (which == 2) s.Trim(m);
    };
  };
  const auto xy = U<S>("xy");
  const auto text = U<S>("xyyxaxy");
  const auto e = Pick<S>("\xC3\xA9", u"\u00E9");
  RunRows<S>({
      {"left", text, set(xy, 0), U<S>("axy")},
      {"right", text, set(xy, 1), U<S>("xyyxa")},
      {"both", text, set(xy, 2), U<S>("a")},
      {"two-byte member",
       Pick<S>("\xC3\xA9\xC3\xA9"
               "a\xC3\xA9",
               u"\u00E9\u00E9a\u00E9"),
       set(e, 2), U<S>("a")},
      {"null set", text, set(std::nullopt, 2), std::nullopt},
      {"empty set", text, set(U<S>(""), 2), std::nullopt},
      {"whole text", U<S>("xyx"), set(xy, 1), U<S>("")},
  });
}

TYPED_TEST(TrimTest, TrimCodepoint) {
  using S = TypeParam;
  const auto cp = [](char32_t c, int which) {
    return [c, which](S& s) {
      if (which == 0) s.TrimLeft(c);
      if (which == 1) s.TrimRight(c);
      if (which == 2) s.Trim(c);
    };
  };
  RunRows<S>({
      {"right", U<S>("a//"), cp(U'/', 1), U<S>("a")},
      {"all", U<S>("///"), cp(U'/', 1), U<S>("")},
      {"left", U<S>("//a/"), cp(U'/', 0), U<S>("a/")},
      {"both", U<S>("/a/"), cp(U'/', 2), U<S>("a")},
      {"two-byte",
       Pick<S>("\xC3\xA9"
               "a\xC3\xA9",
               u"\u00E9a\u00E9"),
       cp(0xE9, 2), U<S>("a")},
      {"0", U<S>("a"), cp(0, 2), std::nullopt},
      {"above 0x10FFFF", U<S>("a"), cp(0x110000, 2), std::nullopt},
      // Wide strings never take the low 16 bits: 0x1002F is not '/'.
      {"0x1002F", U<S>("/a/"), cp(0x1002F, 2), std::nullopt},
      {"char", U<S>("-a-"), [](S& s) { s.Trim('-'); }, U<S>("a")},
  });
}

// Malformed UTF-8 walks stay inside the text, both ways.
TYPED_TEST(TrimTest, MalformedUTF8StaysInsideTheText) {
  using S = TypeParam;
  if constexpr (kNarrow<S>) {
    // Walking back from the end means looking for the start of a sequence. In 0x82 0x82 "a" the
    // "a" goes, and then only continuation bytes are left with no lead in front of them, so the
    // search must stop at unit 0.
    RunRows<S>({
        {"cut lead at the end", std::string("a\xE2\x82"), [](S& s) { s.TrimRight("\xE2"); },
         std::nullopt},
        {"continuation bytes at the start",
         std::string("\x82\x82"
                     "a"),
         [](S& s) { s.TrimRight("a"); }, std::string("\x82\x82")},
        {"continuations only", std::string("\x82\x82"), [](S& s) { s.TrimRight("x"); },
         std::nullopt},
        {"cut lead, left", std::string("\xC3"), [](S& s) { s.TrimLeft("\xC3\xA9"); }, std::nullopt},
        {"surrogate form not refused as text", std::string("\xED\xA0\x80"),
         [](S& s) { s.Trim(char32_t{0xD800}); }, std::nullopt},
    });
  }
}

// Trimming a shared string unshares to exactly what is left; the other owner
// keeps its text; without a change the block stays shared.
TYPED_TEST(TrimTest, SharedBlockUnsharesOnlyWhenSomethingGoes) {
  using S = TypeParam;
  if constexpr (S::kShared) {
    S s;
    SetText(s, U<S>("ab "));
    S other(s);
    s.TrimRight();
    EXPECT_EQ(All(s), U<S>("ab"));
    EXPECT_EQ(s.GetCapacity(), 2);
    EXPECT_EQ(All(other), U<S>("ab "));
    S kept(other);
    kept.TrimLeft();
    EXPECT_EQ(kept.c_str(), other.c_str());
    S blank;
    SetText(blank, U<S>("  "));
    S second(blank);
    blank.Trim();
    EXPECT_TRUE(blank._IsNullData());
    EXPECT_EQ(All(second), U<S>("  "));
  }
}

}  // namespace
