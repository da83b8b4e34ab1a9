// The usage example in the comment of ic/textservices/utf8_buffer.h, compiled
// and run with checks of what the comment says it does. Change the two
// together.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ic/core/string.h"
#include "ic/textservices/utf8_buffer.h"

namespace {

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
