#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "ic/core/string.h"
#include "ic/core/string_stream.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

// ---- Extraction: the three stream and string pairs ----

// A narrow stream into a char string, a narrow stream into a wide string and a
// wide stream into a wide string.
template <class TStreamChar, class TStringChar>
struct TForm {
  using TStream = std::basic_istringstream<TStreamChar>;
  using TString = ICString<TStringChar, TUniqueStorage>;
  using TChar = TStringChar;

  // The ASCII (or byte-valued) text as stream characters.
  static std::basic_string<TStreamChar> In(const std::string& bytes) {
    std::basic_string<TStreamChar> out;
    for (const char b : bytes)
      out.push_back(static_cast<TStreamChar>(static_cast<unsigned char>(b)));
    return out;
  }
  // What is left in the stream, as bytes (ASCII only).
  static std::string Rest(TStream& in) {
    std::string out;
    for (auto c = in.rdbuf()->sbumpc(); c != std::char_traits<TStreamChar>::eof();
         c = in.rdbuf()->sbumpc()) {
      out.push_back(static_cast<char>(c));
    }
    return out;
  }
};
using TForms = ::testing::Types<TForm<char, char>, TForm<char, char16_t>, TForm<wchar_t, char16_t>>;

template <class TFormType>
class ExtractTest : public ::testing::Test {
 protected:
  using TStream = typename TFormType::TStream;
  using TString = typename TFormType::TString;
  using TChar = typename TFormType::TChar;
  static std::basic_string<TChar> U(const char* text) { return Units<TChar>(text); }
};
TYPED_TEST_SUITE(ExtractTest, TForms);

TYPED_TEST(ExtractTest, OneWordAtATime) {
  typename TestFixture::TStream in(TypeParam::In("  hello world"));
  typename TestFixture::TString s;
  in >> s;
  EXPECT_EQ(Text(s), this->U("hello"));
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_TRUE(in.good());
  in >> s;
  EXPECT_EQ(Text(s), this->U("world"));
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());
}

TYPED_TEST(ExtractTest, LeavesTheDelimiterInTheStream) {
  typename TestFixture::TStream in(TypeParam::In("  hello world"));
  typename TestFixture::TString s;
  in >> s;
  EXPECT_EQ(TypeParam::Rest(in), " world");
}

// The final shrink keeps the word: capacity exactly the length, text intact.
TYPED_TEST(ExtractTest, ShrinkKeepsTheWord) {
  typename TestFixture::TStream in(TypeParam::In("hello"));
  typename TestFixture::TString s;
  in >> s;
  EXPECT_EQ(Text(s), this->U("hello"));
  EXPECT_EQ(s.GetCapacity(), 5);
  EXPECT_EQ(s._GetStoredLength(), 5);
}

TYPED_TEST(ExtractTest, LongWordIsCutAt1023) {
  const std::string word(2000, 'x');
  typename TestFixture::TStream in(TypeParam::In(word + " y"));
  typename TestFixture::TString s;
  in >> s;
  EXPECT_EQ(s.GetLength(), 1023);
  EXPECT_EQ(Text(s), this->U(std::string(1023, 'x').c_str()));
  EXPECT_TRUE(in.good());
  in >> s;
  EXPECT_EQ(s.GetLength(), 2000 - 1023);
}

// The width bounds the word (width - 1 characters) and is reset. eofbit is set
// when the input ended, also when its last character filled the word exactly
// (width 7 over six characters), as the standard extraction does.
TYPED_TEST(ExtractTest, WidthLimitsAndIsReset) {
  struct TCase {
    std::streamsize width;
    const char* word;
    bool eof;
  };
  const TCase cases[] = {
      {4, "abc", false},      {1, "", false},         {0, "abcdef", true},
      {2000, "abcdef", true}, {7, "abcdef", true},
  };
  for (const TCase& c : cases) {
    typename TestFixture::TStream in(TypeParam::In("abcdef"));
    in.width(c.width);
    typename TestFixture::TString s;
    in >> s;
    EXPECT_EQ(Text(s), this->U(c.word)) << c.width;
    EXPECT_EQ(in.fail(), *c.word == 0) << c.width;
    EXPECT_EQ(in.eof(), c.eof) << c.width;
    EXPECT_EQ(in.width(), 0) << c.width;
  }
}

// Nothing to read: the old text is gone, the block released, fail and eof set.
TYPED_TEST(ExtractTest, EndOfInput) {
  for (const char* input : {"", "   "}) {
    typename TestFixture::TStream in(TypeParam::In(input));
    typename TestFixture::TString s;
    SetText(s, this->U("old text"));
    TAllocationScope scope;
    in >> s;
    EXPECT_TRUE(s._IsNullData());
    // The old block and the reading block are both gone.
    EXPECT_EQ(scope.DeleteArrays() - scope.NewArrays(), 1);
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(in.eof());
  }
}

// A NUL character ends the word like white space and stays in the stream, so
// the next extraction takes nothing.
TYPED_TEST(ExtractTest, NulEndsTheWord) {
  typename TestFixture::TStream in(TypeParam::In(std::string("ab\0cd", 5)));
  typename TestFixture::TString s;
  in >> s;
  EXPECT_EQ(Text(s), this->U("ab"));
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_TRUE(in.good());
  in >> s;
  EXPECT_TRUE(s._IsNullData());
  EXPECT_TRUE(in.fail());
  in.clear();
  EXPECT_EQ(TypeParam::Rest(in), std::string("\0cd", 3));
}

TYPED_TEST(ExtractTest, NoSkipWs) {
  typename TestFixture::TStream in(TypeParam::In(" ab"));
  in >> std::noskipws;
  typename TestFixture::TString s;
  in >> s;
  EXPECT_TRUE(s._IsNullData());
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.eof());
}

TYPED_TEST(ExtractTest, FailedStreamReadsNothing) {
  typename TestFixture::TStream in(TypeParam::In("word"));
  in.setstate(std::ios_base::failbit);
  typename TestFixture::TString s;
  SetText(s, this->U("old"));
  in >> s;
  EXPECT_TRUE(s._IsNullData());
  in.clear();
  EXPECT_EQ(TypeParam::Rest(in), "word");
}

// A stream buffer that serves "ab" and then throws.
template <class TStreamChar>
class TThrowingBuffer : public std::basic_streambuf<TStreamChar> {
 protected:
  typename std::basic_streambuf<TStreamChar>::int_type underflow() override {
    if (m_Served) throw std::runtime_error("read failed");
    m_Served = true;
    this->setg(m_Text, m_Text, m_Text + 2);
    return m_Text[0];
  }

 private:
  bool m_Served = false;
  TStreamChar m_Text[2] = {'a', 'b'};
};

TYPED_TEST(ExtractTest, BufferExceptionSetsBadbit) {
  using TStreamChar = typename TestFixture::TStream::char_type;
  {
    TThrowingBuffer<TStreamChar> buffer;
    std::basic_istream<TStreamChar> in(&buffer);
    typename TestFixture::TString s;
    in >> s;  // swallowed: the stream asks for no exceptions
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(Text(s), this->U("ab"));
  }
  {
    TThrowingBuffer<TStreamChar> buffer;
    std::basic_istream<TStreamChar> in(&buffer);
    in.exceptions(std::ios_base::badbit);
    typename TestFixture::TString s;
    EXPECT_THROW(in >> s, std::runtime_error);
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(s.GetLength(), 0);
  }
}

// An ICStringInline target goes back to its own buffer when the word fits it.
TYPED_TEST(ExtractTest, InlineTargetEndsOnItsBuffer) {
  typename TestFixture::TStream in(TypeParam::In("hello"));
  ICStringInline<typename TestFixture::TChar, 16> s;
  TAllocationScope scope;
  in >> s;
  EXPECT_EQ(Text(s), this->U("hello"));
  EXPECT_EQ(s.c_str(), Probe(s).GetInlineBuffer());
  EXPECT_EQ(scope.NewArrays(), scope.DeleteArrays());
}

// ---- Extraction: per-form conversions ----

// A narrow stream widens each byte to U+0000-U+00FF, never by sign extension.
TEST(NarrowToWideExtractTest, BytesBecomeLatin1Units) {
  struct TCase {
    std::string in;
    std::u16string out;
  };
  const TCase cases[] = {
      {"\xE9", u"\x00E9"},
      {"\x80\xFF", u"\x0080\x00FF"},
      {"\xC3\xA9", u"\x00C3\x00A9"},  // no UTF-8 decoding
      {"a\x7F", u"a\x007F"},
  };
  for (const TCase& c : cases) {
    std::istringstream in(c.in);
    ICString<char16_t, TUniqueStorage> s;
    in >> s;
    EXPECT_EQ(Text(s), c.out);
  }
}

TEST(NarrowExtractTest, BytesAreKept) {
  std::istringstream in("\xC3\xA9t\xC3\xA9 x");
  ICString<char, TUniqueStorage> s;
  in >> s;
  EXPECT_EQ(Text(s), "\xC3\xA9t\xC3\xA9");
}

// Wide characters above 0xFFFF: where wchar_t is 32 bits a stream character is
// a codepoint and becomes its surrogate pair; where it is 16 bits the pair
// arrives as two units already.
TEST(WideExtractTest, CodepointsAboveFFFFBecomePairs) {
  std::wstring text;
  if constexpr (sizeof(wchar_t) > 2) {
    text = {static_cast<wchar_t>(0x1F600), L'a'};
  } else {
    text = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), L'a'};
  }
  std::wistringstream in(text);
  ICString<char16_t, TUniqueStorage> s;
  in >> s;
  EXPECT_EQ(Text(s), std::u16string(u"\xD83D\xDE00"
                                    u"a"));
}

TEST(WideExtractTest, ValuesBeyondUnicodeBecomeReplacementCharacter) {
  if constexpr (sizeof(wchar_t) == 2) GTEST_SKIP() << "a 16-bit wchar_t holds no such value";
  const std::wstring text = {L'a', static_cast<wchar_t>(0x110000), L'b'};
  std::wistringstream in(text);
  ICString<char16_t, TUniqueStorage> s;
  in >> s;
  EXPECT_EQ(Text(s), std::u16string(u"a\xFFFD"
                                    u"b"));
}

// 1023 wide characters above 0xFFFF fill 2046 units.
TEST(WideExtractTest, LongWordOfPairs) {
  if constexpr (sizeof(wchar_t) == 2) GTEST_SKIP() << "a 16-bit wchar_t reads units";
  std::wistringstream in(std::wstring(1100, static_cast<wchar_t>(0x10000)));
  ICString<char16_t, TUniqueStorage> s;
  in >> s;
  ASSERT_EQ(s.GetLength(), 2046);
  EXPECT_EQ(s.c_str()[2044], u'\xD800');
  EXPECT_EQ(s.c_str()[2045], u'\xDC00');
}

// ---- Insertion ----

template <class TString>
class WriteToTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  static std::basic_string<TChar> U(const char* text) { return Units<TChar>(text); }
};
TYPED_TEST_SUITE(WriteToTest, ic::testing::TAllStringTypes);

TYPED_TEST(WriteToTest, WritesEachUnit) {
  TypeParam s;
  SetText(s, this->U("abc"));
  std::ostringstream out;
  EXPECT_EQ(&s.WriteTo(out), &out);
  EXPECT_EQ(out.str(), "abc");
}

// Each unit is its own insertion: the width pads the first one only.
TYPED_TEST(WriteToTest, WidthPadsTheFirstUnit) {
  TypeParam s;
  SetText(s, this->U("abc"));
  std::ostringstream out;
  out.width(5);
  s.WriteTo(out);
  EXPECT_EQ(out.str(), "    abc");
  EXPECT_EQ(out.width(), 0);
}

TYPED_TEST(WriteToTest, StopsAtTheFirstZeroAndFailedStreamsWriteNothing) {
  TypeParam s;
  const typename TestFixture::TChar text[] = {'a', 0, 'b'};
  SetText(s, std::basic_string<typename TestFixture::TChar>(text, 3));
  std::ostringstream out;
  s.WriteTo(out);
  EXPECT_EQ(out.str(), "a");
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  s.WriteTo(failed);
  EXPECT_EQ(failed.str(), "");
}

TYPED_TEST(WriteToTest, EmptyStringWritesNothing) {
  TypeParam s;
  std::ostringstream out;
  s.WriteTo(out);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(out.good());
}

// A wide string on a narrow stream: the byte of each unit up to 0xFF, '?' for
// the others (never the low byte: U+4E2D is not 0x2D).
TEST(WideToNarrowWriteTest, UnitsAboveFFBecomeQuestionMarks) {
  struct TCase {
    char16_t unit;
    std::string out;
  };
  const TCase cases[] = {
      {u'A', "A"},      {u'\x00E9', "\xE9"}, {u'\x00FF', "\xFF"}, {u'\x0100', "?"},
      {u'\x4E2D', "?"}, {u'\xD83D', "?"},    {u'\xFF41', "?"},
  };
  for (const TCase& c : cases) {
    ICString<char16_t, TSharedStorage> s;
    SetText(s, std::u16string(1, c.unit));
    std::ostringstream out;
    s.WriteTo(out);
    EXPECT_EQ(out.str(), c.out) << static_cast<int>(c.unit);
  }
}

template <class TString>
class WideWriteToTest : public ::testing::Test {};
TYPED_TEST_SUITE(WideWriteToTest, TWideStringTypes);

TYPED_TEST(WideWriteToTest, WritesWideCharacters) {
  TypeParam s;
  SetText(s, std::u16string(u"a\x4E2D\x00E9"));
  std::wostringstream out;
  out.width(4);
  EXPECT_EQ(&s.WriteTo(out), &out);
  EXPECT_EQ(out.str(), std::wstring(L"   a\x4E2D\x00E9"));
}

// Where wchar_t is 32 bits a pair is written as its codepoint and a lone
// surrogate as its value; where it is 16 bits every unit as it is.
TYPED_TEST(WideWriteToTest, SurrogatePairs) {
  TypeParam s;
  SetText(s, std::u16string(u"\xD83D\xDE00\xDC00"
                            u"a\xD800"));
  std::wostringstream out;
  s.WriteTo(out);
  std::wstring expected;
  if constexpr (sizeof(wchar_t) > 2) {
    expected = {static_cast<wchar_t>(0x1F600), static_cast<wchar_t>(0xDC00), L'a',
                static_cast<wchar_t>(0xD800)};
  } else {
    expected = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00),
                static_cast<wchar_t>(0xDC00), L'a', static_cast<wchar_t>(0xD800)};
  }
  EXPECT_EQ(out.str(), expected);
}

// What a wide stream writes, a wide stream reads back.
TEST(WideStreamTest, RoundTrip) {
  ICString<char16_t, TUniqueStorage> s;
  SetText(s, std::u16string(u"x\xD83D\xDE00\x4E2D"));
  std::wstringstream io;
  s.WriteTo(io);
  ICString<char16_t, TUniqueStorage> back;
  io >> back;
  EXPECT_EQ(Text(back), Text(s));
}

}  // namespace
