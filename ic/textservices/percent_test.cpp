#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"
#include "ic/testing/string_states.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(PercentTest);

// Wraps one mode as a row operation. The mode is captured by value because the rows are collected
// in a vector and run after the loop variable is gone.
template <class S>
std::function<void(S&)> Encode(std::uint32_t mode) {
  return [mode](S& s) { s.PercentEncode(mode); };
}

TYPED_TEST(PercentTest, Decode) {
  using S = TypeParam;
  const auto decode = [](S& s) { s.PercentDecode(); };
  RunRows<S>({
      {"escaped space", U<S>("a%20b"), decode, U<S>("a b")},
      {"two escapes", U<S>("%41%62"), decode, U<S>("Ab")},
      {"lower-case digits", U<S>("%4a"), decode, U<S>("J")},
      {"upper-case digits", U<S>("%4A"), decode, U<S>("J")},
      {"double percent", U<S>("100%%"), decode, U<S>("100%")},
      {"double percent before digits", U<S>("%%41"), decode, U<S>("%41")},
      {"percent ends the text", U<S>("abc%"), decode, U<S>("abc%")},
      {"percent and a digit end the text", U<S>("abc%4"), decode, U<S>("abc")},
      {"percent and a non-digit dropped", U<S>("%zz"), decode, U<S>("z")},
      {"digit and a non-digit dropped", U<S>("%4z"), decode, U<S>("")},
      {"non-digit first", U<S>("x%g1y"), decode, U<S>("x1y")},
      {"separators decode", U<S>("a%2Fb%5Cc"), decode, U<S>("a/b\\c")},
      {"no percent: untouched", U<S>("abc"), decode, std::nullopt},
      {"empty: untouched", U<S>(""), decode, std::nullopt},
      {"zero unit inside is data", U<S>("a\0%41", 5), decode, U<S>("a\0A", 3)},
      {"zero unit after a digit drops three", U<S>("%4\0b", 4), decode, U<S>("b")},
      {"UTF-8 escapes", U<S>("%C3%A9"), decode, Pick<S>("\xC3\xA9", u"\u00E9")},
      {"four-byte escapes", U<S>("%F0%9F%98%80"), decode,
       Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600")},
      {"no percent keeps wide units", Pick<S>("\xE4\xB8\xAD", u"\u4E2D"), decode, std::nullopt},
  });
}

// "%00" would put a zero unit into the text that a path check and a C API
// read differently, so it stays as it is.
TYPED_TEST(PercentTest, EscapedZeroIsNotDecoded) {
  using S = TypeParam;
  const auto decode = [](S& s) { s.PercentDecode(); };
  RunRows<S>({
      {"a%00b", U<S>("a%00b"), decode, U<S>("a%00b")},
      {"%00 beside escapes", U<S>("%41%00%42"), decode, U<S>("A%00B")},
  });
}

// The wide decoder works on the UTF-8 form, so units above 0xFF and Latin-1
// units beside an escape come through unchanged.
TYPED_TEST(PercentTest, WideUnitsSurviveDecoding) {
  using S = TypeParam;
  const auto decode = [](S& s) { s.PercentDecode(); };
  RunRows<S>({
      {"omega beside an escape", Pick<S>("\xCE\xA9%20", u"\u03A9%20"), decode,
       Pick<S>("\xCE\xA9 ", u"\u03A9 ")},
      {"e-acute beside an escape", Pick<S>("\xC3\xA9%41", u"\u00E9%41"), decode,
       Pick<S>("\xC3\xA9"
               "A",
               u"\u00E9A")},
      {"surrogate pair beside an escape", Pick<S>("\xF0\x9F\x98\x80%2B", u"\U0001F600%2B"), decode,
       Pick<S>("\xF0\x9F\x98\x80+", u"\U0001F600+")},
      // A byte that is not UTF-8: kept as the byte in char text, U+FFFD in wide.
      {"stray byte", U<S>("x%E9y"), decode, Pick<S>("x\xE9y", u"x\uFFFDy")},
  });
}

TEST(PercentDecode, LoneSurrogateBesideAnEscapeBecomesReplacement) {
  // Built unit by unit because a string literal cannot name a lone surrogate. It has no UTF-8
  // form, so the decoder's route through UTF-8 turns it into U+FFFD while "%41" becomes 'A'.
  const std::u16string text = {0xD800, u'%', u'4', u'1'};
  ICStringW s(text.c_str(), static_cast<std::int64_t>(text.size()));
  s.PercentDecode();
  EXPECT_EQ(std::u16string(s.c_str(), s.GetLength()), u"\uFFFDA");
}

// A sequence cut short at the end of an exact-size block is escaped whole and
// decodes back to the same byte.
TEST(PercentDecode, CutSequenceInExactBlock) {
  ICStringA s("ab\xC3", 3);
  s.PercentEncode(0);
  EXPECT_EQ(std::string(s.c_str()), "ab%C3");
  s.PercentDecode();
  EXPECT_EQ(std::string(s.c_str(), 3), "ab\xC3");
  EXPECT_EQ(s.GetLength(), 3);
}

TEST(PercentDecode, NarrowDecodesInPlaceWithoutAllocating) {
  ICStringA s("a%20b%41");
  // Decoding only shortens the text, here from 8 bytes to 4, so the result fits where the input
  // stood and the pointer must not change.
  const char* data = s.c_str();
  ic::testing::TAllocationScope scope;
  s.PercentDecode();
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_EQ(s.c_str(), data);
  EXPECT_EQ(std::string(s.c_str()), "a bA");
}

TYPED_TEST(PercentTest, DecodeKeepingSeparators) {
  using S = TypeParam;
  RunRows<S>({
      {"escaped separators stay", U<S>("a%2Fb%5cc%2f%41"),
       [](S& s) { Probe(s).PercentDecodeCore(true); }, U<S>("a%2Fb%5cc%2fA")},
  });
}

TYPED_TEST(PercentTest, Encode) {
  using S = TypeParam;
  std::vector<TEditRow<S>> rows;
  for (std::uint32_t mode : {0u, 1u, 2u, 3u, 7u, 0xFFFFFFFFu}) {
    const std::string m = " mode " + std::to_string(mode);
    rows.push_back({"space" + m, U<S>("a b"), Encode<S>(mode), U<S>("a%20b")});
    rows.push_back({"empty" + m, U<S>(""), Encode<S>(mode), std::nullopt});
    rows.push_back({"percent" + m, U<S>("100%"), Encode<S>(mode), U<S>("100%25")});
    rows.push_back({"braces" + m, U<S>("{~}"), Encode<S>(mode), U<S>("%7B~%7D")});
    rows.push_back({"always escaped" + m, U<S>("\"<>^`|\x7F\x01"), Encode<S>(mode),
                    U<S>("%22%3C%3E%5E%60%7C%7F%01")});
    rows.push_back({"zero unit" + m, U<S>("a\0b", 3), Encode<S>(mode), U<S>("a%00b")});
    rows.push_back(
        {"e-acute" + m, Pick<S>("\xC3\xA9", u"\u00E9"), Encode<S>(mode), U<S>("%C3%A9")});
    rows.push_back({"surrogate pair" + m, Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600"),
                    Encode<S>(mode), U<S>("%F0%9F%98%80")});
  }
  const bool reserved[] = {false, true, true, false, false, false};
  const std::uint32_t modes[] = {0, 1, 2, 3, 7, 0xFFFFFFFF};
  for (int i = 0; i < 6; ++i) {
    const std::string m = " mode " + std::to_string(modes[i]);
    rows.push_back({"query" + m, U<S>("a/b?c=d&e"), Encode<S>(modes[i]),
                    reserved[i] ? U<S>("a%2Fb%3Fc%3Dd%26e") : U<S>("a/b?c=d&e")});
  }
  rows.push_back({"drive mode 0", U<S>("C:\\x y"), Encode<S>(0), U<S>("C:\\x%20y")});
  rows.push_back({"drive mode 1", U<S>("C:\\x y"), Encode<S>(1), U<S>("C%3A\\x%20y")});
  rows.push_back({"drive mode 2", U<S>("C:\\x y"), Encode<S>(2), U<S>("C%3A%5Cx%20y")});
  rows.push_back({"mode 0 kept set", U<S>("azAZ09!#$&'()*+,-./:;=?@[\\]_~"), Encode<S>(0),
                  U<S>("azAZ09!#$&'()*+,-./:;=?@[\\]_~")});
  rows.push_back({"mode 1 set", U<S>("#$&+,/:;=?@\\"), Encode<S>(1),
                  U<S>("%23%24%26%2B%2C%2F%3A%3B%3D%3F%40\\")});
  RunRows<S>(rows);
}

// A length whose escapes would overflow a size is refused before the text is
// read or anything allocated (a borrowed text whose cached length claims it).
TYPED_TEST(PercentTest, EncodeRefusesALengthWhoseEscapesOverflow) {
  using S = TypeParam;
  if constexpr (S::kLight) {
    const auto text = U<S>("a b");
    // INT64_MAX / 3 + 1 is the smallest length whose triple no longer fits into an int64. Only 3
    // units really exist behind the pointer, so reading up to the claimed length would run off the
    // buffer.
    for (const std::int64_t length : {INT64_MAX / 3 + 1, INT64_MAX}) {
      S s;
      ic::testing::TStringProbe<S>::Borrow(s, text.c_str(), length);
      ic::testing::TAllocationScope scope;
      EXPECT_THROW(s.PercentEncode(0), std::length_error);
      // Pointer and length are as before the call, so the refusal leaves the string as it was.
      EXPECT_EQ(s.c_str(), text.c_str());
      EXPECT_EQ(s.GetLength(), length);
      EXPECT_EQ(scope.NewArrays(), 0);
    }
  }
}

TEST(PercentEncode, WideLoneSurrogateGivesReplacementBytes) {
  const std::u16string text = {u'a', 0xDC00};
  ICStringW s(text.c_str(), static_cast<std::int64_t>(text.size()));
  s.PercentEncode(0);
  // The unpaired unit is encoded as U+FFFD, whose UTF-8 bytes are EF BF BD.
  EXPECT_EQ(std::u16string(s.c_str()), u"a%EF%BF%BD");
}

TYPED_TEST(PercentTest, EncodeTakesOneBlockOfThreeTimesTheBytes) {
  using S = TypeParam;
  const auto text = U<S>("a b/c");
  S s(text.c_str());
  ic::testing::TAllocationScope scope;
  s.PercentEncode(1);
  EXPECT_EQ(All(s), U<S>("a%20b%2Fc"));
  EXPECT_EQ(s.GetCapacity(), 15);
  EXPECT_EQ(scope.NewArrays(), 1);
}

TEST(PercentEncode, InlineStringKeepsItsBuffer) {
  // The worst case for three bytes is 9 units, which fits the inline buffer, so the text must stay
  // at the same address.
  ICStringInline<char, 32> s;
  s.Assign("a b", 3);
  const char* buffer = s.c_str();
  s.PercentEncode(0);
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(std::string(s.c_str()), "a%20b");
}

TYPED_TEST(PercentTest, EncodeKeepingEscapes) {
  using S = TypeParam;
  const auto keep = [](S& s) { Probe(s).PercentEncodeCore(0, true); };
  RunRows<S>({
      {"escapes stay, lone percents escaped", U<S>("a%2Fb%zz%4%"), keep, U<S>("a%2Fb%25zz%254%25")},
      {"lower-case escape stays", U<S>("%2e%2E x"), keep, U<S>("%2e%2E%20x")},
  });
}

TYPED_TEST(PercentTest, ConvertToUTF8Units) {
  using S = TypeParam;
  const auto convert = [](S& s) { s._ConvertToUTF8Units(); };
  RunRows<S>({
      {"ASCII untouched", U<S>("abc"), convert, std::nullopt},
      {"non-ASCII", Pick<S>("A\xC3\xA9", u"A\u00E9"), convert,
       Pick<S>("A\xC3\xA9", U<ICStringW>("A\xC3\xA9", 3))},
      {"pair", Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600"), convert,
       Pick<S>("\xF0\x9F\x98\x80", U<ICStringW>("\xF0\x9F\x98\x80", 4))},
  });
}

// Generated texts over the characters every mode treats differently.
template <class S>
std::vector<TUnits<S>> GeneratedTexts() {
  const std::vector<TUnits<S>> pieces = {U<S>("a"),
                                         U<S>("Z"),
                                         U<S>("5"),
                                         U<S>(" "),
                                         U<S>("%"),
                                         U<S>("%41"),
                                         U<S>("/"),
                                         U<S>("\\"),
                                         U<S>("?"),
                                         U<S>("#"),
                                         U<S>("~"),
                                         U<S>("{"),
                                         U<S>("\x7F"),
                                         U<S>("\t"),
                                         U<S>(":"),
                                         Pick<S>("\xC3\xA9", u"\u00E9"),
                                         Pick<S>("\xE4\xB8\xAD", u"\u4E2D"),
                                         Pick<S>("\xF0\x9F\x98\x80", u"\U0001F600"),
                                         Pick<S>("\xEF\xBF\xBD", u"\uFFFD")};
  std::mt19937 random(27);
  std::vector<TUnits<S>> texts;
  for (int n = 0; n < 300; ++n) {
    TUnits<S> text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    texts.push_back(text);
  }
  return texts;
}

TYPED_TEST(PercentTest, EncodeThenDecodeGivesTheTextBack) {
  using S = TypeParam;
  for (const auto& text : GeneratedTexts<S>()) {
    for (std::uint32_t mode : {0u, 1u, 2u}) {
      S s(text.c_str());
      s.PercentEncode(mode);
      s.PercentDecode();
      EXPECT_EQ(All(s), text) << "mode " << mode;
    }
  }
}

}  // namespace
