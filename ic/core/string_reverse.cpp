#include "ic/core/string_reverse.h"

#include <algorithm>

#include "ic/core/utf8.h"

namespace ic::detail {

void TReverseRules<char>::ReverseUnits(char* begin, char* end) {
  std::reverse(begin, end);
  char* p = begin;
  while (p < end) {
    if (!IsUTF8Continuation(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    // A run of continuation bytes: the sequence's lead now follows it.
    char* lead = p + 1;
    while (lead < end && IsUTF8Continuation(static_cast<unsigned char>(*lead))) ++lead;
    if (lead == end) break;  // no lead inside the range: leave the run
    std::reverse(p, lead + 1);
    p = lead + 1;
  }
}

}  // namespace ic::detail
