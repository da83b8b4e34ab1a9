// The usage examples in the comments of ic/core's headers, compiled and run:
// each test holds one header's example as its comment shows it, with checks
// of what the comment says it does. Change the two together.
#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>

#include "ic/core/case_mapping.h"
#include "ic/core/position.h"
#include "ic/core/string.h"
#include "ic/core/string_stream.h"
#include "ic/core/utf8_buffer.h"
#include "ic/core/utf8_case.h"

namespace {

// Points the standard stream `stream` at another buffer while it lives.
class TRedirect {
 public:
  TRedirect(std::ios& stream, std::streambuf* buffer) : m_Stream(stream), m_Old(stream.rdbuf()) {
    stream.rdbuf(buffer);
  }
  ~TRedirect() { m_Stream.rdbuf(m_Old); }
  TRedirect(const TRedirect&) = delete;
  TRedirect& operator=(const TRedirect&) = delete;

 private:
  std::ios& m_Stream;
  std::streambuf* m_Old;
};

TEST(HeaderExamples, Position) {
  const ICStringA s("\xC3\xA9t\xC3\xA9");  // three codepoints, five bytes
  // position.h:
  const char* afterTwoCodepoints = s.GetPointerAt(TPosition::Codepoints(2));
  const char* afterTwoUnits = s.GetPointerAt(TPosition::CodeUnits(2));
  const char* end = s.GetPointerAt(TPosition::End());
  EXPECT_EQ(afterTwoCodepoints, s.c_str() + 3);
  EXPECT_EQ(afterTwoUnits, s.c_str() + 2);
  EXPECT_EQ(end, nullptr);
}

TEST(HeaderExamples, StringStream) {
  std::istringstream input("  first second");
  std::ostringstream output;
  const TRedirect in(std::cin, input.rdbuf());
  const TRedirect out(std::cout, output.rdbuf());
  // string_stream.h:
  ICStringA word;
  std::cin >> word;         // one whitespace-delimited word, at most 1023 bytes
  word.WriteTo(std::cout);  // the text, byte by byte
  EXPECT_EQ(output.str(), "first");
}

TEST(HeaderExamples, CaseMapping) {
  // case_mapping.h:
  EXPECT_TRUE(CodepointToLower(0x0130) == 'i');
  EXPECT_TRUE(CodepointToUpper(0x0130) == 0x0130);
  EXPECT_TRUE(CodepointToLower(0x0131) == 0x0131);
  EXPECT_TRUE(CodepointToUpper(0x0131) == 'I');
  EXPECT_TRUE(CodepointToLower(0x017F) == 0x017F);
  EXPECT_TRUE(CodepointToUpper(0x017F) == 'S');
  EXPECT_TRUE(CodepointToLower(0x212A) == 'k');
  EXPECT_TRUE(CodepointToUpper(0x212A) == 0x212A);
}

TEST(HeaderExamples, Utf8Case) {
  // utf8_case.h:
  EXPECT_TRUE(CompareUTF8NoCase("\u017F", "s") != 0);  // long s has no lower mapping
  EXPECT_TRUE(CompareUTF8NoCase("\u0130", "i") == 0);  // dotted capital I lowers to i
  EXPECT_TRUE(CompareUTF8NoCase("\u212A", "k") == 0);  // Kelvin sign lowers to k
}

TEST(HeaderExamples, Utf8Buffer) {
  const ICStringW wide(u"caf\u00E9 cr\u00E8me");
  std::string received;
  const auto Call = [&received](const char* text, std::size_t size) {
    received.assign(text, size);
  };
  // utf8_buffer.h:
  TUTF8Buffer utf8(wide.c_str());
  Call(utf8.text, utf8.size - 1);
  EXPECT_EQ(received, "caf\xC3\xA9 cr\xC3\xA8me");
}

}  // namespace
